// The built-in functions and the system constants.
#pragma once

namespace termulo {

// pi, the double nearest to it (bit pattern 400921FB54442D18).
inline constexpr double kPi = 3.141592653589793;
// The constant `e` is the 12-place decimal 2.718281828459, not Euler's number.
inline constexpr double kE = 2.718281828459;

// The functions that the names of LanguageNames.h stand for, beside the elementary ones of
// Elementary.h.
namespace builtin {

double Deg2Rad(double x);
double Fabs(double x);
double Gon2Deg(double x);
double Gon2Rad(double x);
double CircleArea(double x);
double CircleCircumference(double x);
double Sqrt(double x);

// The arithmetic operators. An invalid operation (0/0, inf - inf, 0 * inf, like the square root
// of a negative number) gives the NaN that x86-64 processors make, its sign bit set, on every
// processor: others make it without the sign, which would show "nan" where Linux shows "-nan".
double Add(double a, double b);
double Subtract(double a, double b);
double Multiply(double a, double b);
double Divide(double a, double b);

}  // namespace builtin

}  // namespace termulo
