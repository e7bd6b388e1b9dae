#include "StateValue.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "AtofEmulation.h"

namespace termulo {

namespace {

// Whether `a` and `b` show alike in the result field.
bool ShowAlike(double a, double b) {
  if (a == b) return true;
  char shownA[kFormattedNumberSize];
  char shownB[kFormattedNumberSize];
  const char* endA = FormatGeneral15(shownA, shownA + sizeof shownA, a);
  const char* endB = FormatGeneral15(shownB, shownB + sizeof shownB, b);
  return std::string_view(shownA, static_cast<std::size_t>(endA - shownA)) ==
         std::string_view(shownB, static_cast<std::size_t>(endB - shownB));
}

}  // namespace

std::string_view FormatStateValue(double value, char (&buffer)[kFixedNumberSize]) {
  const auto fixed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
  const std::string_view text(buffer, static_cast<std::size_t>(fixed.ptr - buffer));
  if (!std::isfinite(value) || ShowAlike(ReadNumber(text), value)) return text;
  const auto exact = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(exact.ptr - buffer)};
}

}  // namespace termulo
