#include "BuiltinFunctions.h"

#include <cmath>

namespace termulo::builtin {

// The angle and circle functions use this fixed pi, never the symbol `pi`, which a state
// file may change. Their order of operations is part of their results.
double Deg2Rad(double x) { return (x / 180) * kPi; }
double Gon2Deg(double x) { return (x * 360) / 400; }
double Gon2Rad(double x) { return (x / 200) * kPi; }

// `!(x >= 0)` holds for negative values and for NaN alike: both give 0.
double CircleArea(double x) { return !(x >= 0) ? 0 : (x * x) * kPi; }
double CircleCircumference(double x) { return !(x >= 0) ? 0 : (x + x) * kPi; }

double Fabs(double x) { return std::fabs(x); }
double Sqrt(double x) { return std::sqrt(x); }

}  // namespace termulo::builtin
