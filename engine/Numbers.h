// Number reading and the integer operators shared by the lexer, the grammar and the
// statistics pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace termulo {

// Length of the run of digits and points that starts at `text[0]`.
std::size_t NumberRunLength(std::string_view text);

// The value of a run of digits and points: the decimal number written up to its second point.
// False when no digit stands before the second point or the end of the run (`.`, `..5`).
bool ReadNumberRun(std::string_view run, double& value);

// Room for any double in fixed notation with 15 decimals.
inline constexpr std::size_t kFixedNumberSize = 400;

// Room for any double printed by FormatGeneral15.
inline constexpr std::size_t kFormattedNumberSize = 32;

// Writes `value` as "%.15g" does and returns the end of the text.
char* FormatGeneral15(char* first, char* last, double value);

// `!` and `~`. Each operand is truncated toward zero and held to the 32-bit signed range, so
// that an operand beyond it, infinities included, counts as the largest or the smallest one. n!
// is 1 for n < 1 and +inf from 171 on; n~k is 1 for k > n, n < 0 or k < 0, +inf from n = 171
// on, else n! / ((n-k)! * k!). A NaN operand gives NaN.
double Factorial(double operand);
double Binomial(double nOperand, double kOperand);

}  // namespace termulo
