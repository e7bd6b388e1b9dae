#include "BuiltinFunctions.h"

#include <cmath>
#include <limits>

namespace termulo::builtin {
namespace {

constexpr double kInvalid = -std::numeric_limits<double>::quiet_NaN();

// A NaN operand passes through as the processor passes it; a NaN made here is kInvalid.
double Checked(double result, double a, double b) {
  return std::isnan(result) && !std::isnan(a) && !std::isnan(b) ? kInvalid : result;
}

}  // namespace

// The angle and circle functions use this fixed pi, never the symbol `pi`, which a state
// file may change. Their order of operations is part of their results.
double Deg2Rad(double x) { return (x / 180) * kPi; }
double Gon2Deg(double x) { return (x * 360) / 400; }
double Gon2Rad(double x) { return (x / 200) * kPi; }

// `!(x >= 0)` holds for negative values and for NaN alike: both give 0.
double CircleArea(double x) { return !(x >= 0) ? 0 : (x * x) * kPi; }
double CircleCircumference(double x) { return !(x >= 0) ? 0 : (x + x) * kPi; }

double Fabs(double x) { return std::fabs(x); }
double Sqrt(double x) { return x < 0 ? kInvalid : std::sqrt(x); }

double Add(double a, double b) { return Checked(a + b, a, b); }
double Subtract(double a, double b) { return Checked(a - b, a, b); }
double Multiply(double a, double b) { return Checked(a * b, a, b); }
double Divide(double a, double b) { return Checked(a / b, a, b); }

}  // namespace termulo::builtin
