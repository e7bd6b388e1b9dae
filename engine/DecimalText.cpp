#include "termulo/DecimalText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace termulo::decimal {

namespace {

bool IsPlainNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
         std::count(text.begin(), text.end(), '.') <= 1 && text != ".";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(const char* first, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - first) < word.size()) return false;
  return std::equal(word.begin(), word.end(), first,
                    [](char w, char c) { return w == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

// The end of the text that from_chars's general format takes as a number, or `first`.
const char* NumberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last &&
             (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) {
        ++q;
      }
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  const char* const digitsStart = p;
  while (p != last && IsDigit(*p)) ++p;
  bool digits = p != digitsStart;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* const exponentDigits = q;
    while (q != last && IsDigit(*q)) ++q;
    if (q != exponentDigits) p = q;
  }
  return p;
}

}  // namespace

namespace c_library {

namespace {

// printf into [first, last), with the decimal point of any locale written as '.'.
char* Print(char* first, char* last, const char* format, int precision, double value) {
  const auto room = static_cast<std::size_t>(last - first);
  const int length = std::snprintf(first, room, format, precision, value);
  if (length < 0 || static_cast<std::size_t>(length) >= room) return first;
  char* const end = first + length;
  std::replace(first, end, ',', '.');
  return end;
}

}  // namespace

char* WriteGeneral(char* first, char* last, double value, int precision) {
  return Print(first, last, "%.*g", precision, value);
}

char* WriteFixed(char* first, char* last, double value, int precision) {
  return Print(first, last, "%.*f", precision, value);
}

char* WriteShortest(char* first, char* last, double value) {
  if (!std::isfinite(value)) return Print(first, last, "%.*g", 0, value);
  // The fewest significant digits that read back as the value; the correctly rounded text of
  // that many digits is the closest such text, which is what the shortest conversion writes.
  char scientific[40];
  char* scientificEnd = scientific;
  int digits = 1;
  for (; digits <= 17; ++digits) {
    scientificEnd = Print(scientific, scientific + sizeof scientific, "%.*e", digits - 1, value);
    if (std::strtod(std::string(scientific, scientificEnd).c_str(), nullptr) == value) break;
  }
  // The same digits in fixed notation reach this many places below the point.
  const int exponent = std::atoi(std::find(scientific, scientificEnd, 'e') + 1);
  char fixed[400];
  char* const fixedEnd =
      Print(fixed, fixed + sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), value);
  const bool useFixed = fixedEnd - fixed <= scientificEnd - scientific;
  const char* const source = useFixed ? fixed : scientific;
  const char* const sourceEnd = useFixed ? fixedEnd : scientificEnd;
  if (last - first < sourceEnd - source) return first;
  return std::copy(source, sourceEnd, first);
}

bool ReadPlain(std::string_view text, double& value) {
  if (!IsPlainNumber(text)) return false;
  // strtod rounds correctly and gives inf on overflow and 0 on underflow.
  value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

const char* ReadPrefix(const char* first, const char* last, double& value, bool& outOfRange) {
  const char* const end = NumberEnd(first, last);
  outOfRange = false;
  if (end == first) return first;
  const std::string number(first, end);
  errno = 0;
  const double read = std::strtod(number.c_str(), nullptr);
  // strtod also reports a subnormal result as out of range; only infinity and zero from a
  // number beyond the range are.
  const bool infinityWritten = StartsWithWord(number[0] == '-' ? first + 1 : first, end, "inf");
  outOfRange = errno == ERANGE && ((std::isinf(read) && !infinityWritten) || read == 0.0);
  value = read;
  return end;
}

}  // namespace c_library

#ifdef TERMULO_NO_FLOATING_CHARCONV

char* WriteGeneral(char* first, char* last, double value, int precision) {
  return c_library::WriteGeneral(first, last, value, precision);
}

char* WriteFixed(char* first, char* last, double value, int precision) {
  return c_library::WriteFixed(first, last, value, precision);
}

char* WriteShortest(char* first, char* last, double value) {
  return c_library::WriteShortest(first, last, value);
}

bool ReadPlain(std::string_view text, double& value) { return c_library::ReadPlain(text, value); }

const char* ReadPrefix(const char* first, const char* last, double& value, bool& outOfRange) {
  return c_library::ReadPrefix(first, last, value, outOfRange);
}

#else

char* WriteGeneral(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::general, precision).ptr;
}

char* WriteFixed(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision).ptr;
}

char* WriteShortest(char* first, char* last, double value) {
  return std::to_chars(first, last, value).ptr;
}

bool ReadPlain(std::string_view text, double& value) {
  if (!IsPlainNumber(text)) return false;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error == std::errc::result_out_of_range) {
    // Beyond the doubles when the integer part is not zero, else below them.
    const std::string_view integerPart = text.substr(0, text.find('.'));
    value = integerPart.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
    return true;
  }
  return end == last;
}

const char* ReadPrefix(const char* first, const char* last, double& value, bool& outOfRange) {
  const auto [end, error] = std::from_chars(first, last, value);
  outOfRange = error == std::errc::result_out_of_range;
  return error == std::errc::invalid_argument ? first : end;
}

#endif

}  // namespace termulo::decimal
