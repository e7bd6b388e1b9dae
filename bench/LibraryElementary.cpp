// The C library's functions behind the interface of the engine's elementary functions: linked
// before the engine's library, they take the place of its own (termulo_fresh_line_glibc).
#include <cmath>

#include "Elementary.h"

namespace termulo::math {

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Exp(double x) { return std::exp(x); }
double Power(double x, double y) { return std::pow(x, y); }

}  // namespace termulo::math
