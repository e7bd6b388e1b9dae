// The engine's elementary functions called by the names the tests give them (kElementaryNames).
#pragma once

#include <string_view>

#include "Elementary.h"

namespace termulo::testing {

// The function called `name` of x; any other name is pow, of x and y.
inline double ElementaryByName(std::string_view name, double x, double y) {
  namespace tm = termulo::math;
  if (name == "sin") return tm::Sin(x);
  if (name == "cos") return tm::Cos(x);
  if (name == "tan") return tm::Tan(x);
  if (name == "asin") return tm::Asin(x);
  if (name == "acos") return tm::Acos(x);
  if (name == "atan") return tm::Atan(x);
  if (name == "sinh") return tm::Sinh(x);
  if (name == "cosh") return tm::Cosh(x);
  if (name == "tanh") return tm::Tanh(x);
  if (name == "log") return tm::Log(x);
  if (name == "log10") return tm::Log10(x);
  if (name == "exp") return tm::Exp(x);
  return tm::Power(x, y);
}

}  // namespace termulo::testing
