#include "AtofEmulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "WhiteSpace.h"
#include "termulo/DecimalText.h"
#include "termulo/NumberText.h"

namespace termulo {

namespace {

// Skips what atof skips before a number. False for "+-", which the number reader would read as "-".
bool SkipToNumber(std::string_view& text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  // The number reader takes a "-" but no "+".
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  return true;
}

// For a decimal number (digits, point, exponent; no sign) that does not fit a double: whether
// it is too large rather than too small, from the power of ten of its first significant digit
// and its exponent.
bool IsTooLarge(std::string_view number) {
  const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponentAt);
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const auto point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto at = static_cast<long long>(first);
  const long long place = at < point ? point - at - 1 : point - at;

  long long exponent = 0;
  if (exponentAt < number.size()) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    // The mantissa is at most one line long, so an exponent this large decides alone.
    constexpr long long kExponentCap = 1'000'000'000;
    for (const char c : digits) {
      if (exponent >= kExponentCap) break;
      exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent >= 0;
}

}  // namespace

double ReadNumber(std::string_view text) {
  if (!SkipToNumber(text)) return 0;
  // The usual value, digits with at most one point and no exponent, takes the quick path.
  const bool negative = text.starts_with('-');
  const std::string_view magnitude = negative ? text.substr(1) : text;
  const std::size_t run = NumberRunLength(magnitude);
  double value = 0;
  if (run > 0 && (run == magnitude.size() || (magnitude[run] != 'e' && magnitude[run] != 'E')) &&
      ReadNumberRun(magnitude.substr(0, run), value)) {
    return negative ? -value : value;
  }
  const char* begin = text.data();
  bool outOfRange = false;
  const char* const end = decimal::ReadPrefix(begin, begin + text.size(), value, outOfRange);
  if (outOfRange) {
    std::string_view number(begin, static_cast<std::size_t>(end - begin));
    if (negative) number.remove_prefix(1);
    value = IsTooLarge(number) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
  }
  return end != begin ? value : 0;
}

bool BeginsWithNumber(std::string_view text) {
  if (!SkipToNumber(text)) return false;
  double value = 0;
  bool outOfRange = false;
  return decimal::ReadPrefix(text.data(), text.data() + text.size(), value, outOfRange) !=
         text.data();
}

}  // namespace termulo
