// The built-in functions and the system constants.
#pragma once

#include <array>
#include <string_view>

#include "MathEngine.h"

struct BuiltinFunction {
  std::string_view name;
  MathFunction function;
};

// pi, the double nearest to it (bit pattern 400921FB54442D18).
inline constexpr double kPi = 3.141592653589793;
// The constant `e` is the 12-place decimal 2.718281828459, not Euler's number.
inline constexpr double kE = 2.718281828459;

// In the order of registration, which is also their order in the symbol table.
extern const std::array<BuiltinFunction, 19> kBuiltinFunctions;
