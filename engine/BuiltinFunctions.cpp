#include "BuiltinFunctions.h"

#include <cmath>

namespace builtin {

// The angle and circle functions use this fixed pi, never the symbol `pi`, which a state
// file may change. Their order of operations is part of their results.
double Deg2Rad(double x) { return (x / 180) * kPi; }
double Gon2Deg(double x) { return (x * 360) / 400; }
double Gon2Rad(double x) { return (x / 200) * kPi; }

// `!(x >= 0)` holds for negative values and for NaN alike: both give 0.
double CircleArea(double x) { return !(x >= 0) ? 0 : (x * x) * kPi; }
double CircleCircumference(double x) { return !(x >= 0) ? 0 : (x + x) * kPi; }

double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Cosh(double x) { return std::cosh(x); }
double Exp(double x) { return std::exp(x); }
double Fabs(double x) { return std::fabs(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sin(double x) { return std::sin(x); }
double Sinh(double x) { return std::sinh(x); }
double Tan(double x) { return std::tan(x); }
double Tanh(double x) { return std::tanh(x); }
double Sqrt(double x) { return std::sqrt(x); }

}  // namespace builtin
