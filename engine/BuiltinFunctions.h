// The built-in functions and the system constants.
#pragma once

// pi, the double nearest to it (bit pattern 400921FB54442D18).
inline constexpr double kPi = 3.141592653589793;
// The constant `e` is the 12-place decimal 2.718281828459, not Euler's number.
inline constexpr double kE = 2.718281828459;

// The functions that the names of LanguageNames.h stand for.
namespace builtin {

double Acos(double x);
double Asin(double x);
double Atan(double x);
double Cos(double x);
double Cosh(double x);
double Deg2Rad(double x);
double Exp(double x);
double Fabs(double x);
double Gon2Deg(double x);
double Gon2Rad(double x);
double CircleArea(double x);
double CircleCircumference(double x);
double Log(double x);
double Log10(double x);
double Sin(double x);
double Sinh(double x);
double Tan(double x);
double Tanh(double x);
double Sqrt(double x);

}  // namespace builtin
