// The text of numbers as the language reads and shows them, which the state files share: the
// run of digits and points that the lexer takes for a number, and "%.15g" without the locale.
#pragma once

#include <cstddef>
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

}  // namespace termulo
