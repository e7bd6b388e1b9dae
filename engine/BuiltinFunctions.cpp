#include "BuiltinFunctions.h"

#include <cmath>

#include "Elementary.h"

namespace builtin {

// The angle and circle functions use this fixed pi, never the symbol `pi`, which a state
// file may change. Their order of operations is part of their results.
double Deg2Rad(double x) { return (x / 180) * kPi; }
double Gon2Deg(double x) { return (x * 360) / 400; }
double Gon2Rad(double x) { return (x / 200) * kPi; }

// `!(x >= 0)` holds for negative values and for NaN alike: both give 0.
double CircleArea(double x) { return !(x >= 0) ? 0 : (x * x) * kPi; }
double CircleCircumference(double x) { return !(x >= 0) ? 0 : (x + x) * kPi; }

double Acos(double x) { return termulo_math::Acos(x); }
double Asin(double x) { return termulo_math::Asin(x); }
double Atan(double x) { return termulo_math::Atan(x); }
double Cos(double x) { return termulo_math::Cos(x); }
double Cosh(double x) { return termulo_math::Cosh(x); }
double Exp(double x) { return termulo_math::Exp(x); }
double Fabs(double x) { return std::fabs(x); }
double Log(double x) { return termulo_math::Log(x); }
double Log10(double x) { return termulo_math::Log10(x); }
double Sin(double x) { return termulo_math::Sin(x); }
double Sinh(double x) { return termulo_math::Sinh(x); }
double Tan(double x) { return termulo_math::Tan(x); }
double Tanh(double x) { return termulo_math::Tanh(x); }
double Sqrt(double x) { return std::sqrt(x); }

}  // namespace builtin
