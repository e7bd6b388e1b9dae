#include "BuiltinFunctions.h"

#include <cmath>

#include "Elementary.h"

namespace {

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

using termulo_math::Acos;
using termulo_math::Asin;
using termulo_math::Atan;
using termulo_math::Cos;
using termulo_math::Cosh;
using termulo_math::Exp;
using termulo_math::Log;
using termulo_math::Log10;
using termulo_math::Sin;
using termulo_math::Sinh;
using termulo_math::Tan;
using termulo_math::Tanh;

}  // namespace

const std::array<BuiltinFunction, 19> kBuiltinFunctions = {{
    {"acos", Acos},       {"asin", Asin},       {"atan", Atan},     {"cos", Cos},
    {"cosh", Cosh},       {"deg2rad", Deg2Rad}, {"exp", Exp},       {"fabs", Fabs},
    {"gon2deg", Gon2Deg}, {"gon2rad", Gon2Rad}, {"kf", CircleArea}, {"ku", CircleCircumference},
    {"ln", Log},          {"log10", Log10},     {"sin", Sin},       {"sinh", Sinh},
    {"tan", Tan},         {"tanh", Tanh},       {"sqrt", Sqrt},
}};
