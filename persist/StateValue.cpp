/*
 * Writes a value with fixed decimals, reads that text back, and switches to the shortest exact
 * form when the two numbers would show differently.
 */
#include "StateValue.h"

#include <cmath>
#include <cstddef>

#include "AtofEmulation.h"
#include "termulo/DecimalText.h"

namespace termulo {

namespace {

// Whether `a` and `b` show alike in the result field.
bool ShowAlike(double a, double b) {
  // Equal numbers skip the formatting; 0 and -0 count as equal here.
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
  const char* const fixed = decimal::WriteFixed(buffer, buffer + sizeof buffer, value, 15);
  const std::string_view text(buffer, static_cast<std::size_t>(fixed - buffer));
  // Infinities and NaN are never read back. 1.2e-15 is written as 0.000000000000001, reads back as
  // 1e-15 and so falls through.
  if (!std::isfinite(value) || ShowAlike(ReadNumber(text), value)) return text;
  // This overwrites the bytes `text` views, so `text` is stale from here on.
  const char* const exact = decimal::WriteShortest(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(exact - buffer)};
}

}  // namespace termulo
