#include "termulo/DecimalText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DoubleDouble.h"

namespace termulo::decimal {

namespace {

// Accepts "5", "5." and ".5"; refuses empty text, a lone ".", a second point, and any sign or
// exponent.
bool IsPlainNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
         std::count(text.begin(), text.end(), '.') <= 1 && text != ".";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `word` must be in lower case, since capitals are folded in the text alone. The length test comes
// first so that the comparison cannot run past `last`.
bool StartsWithWord(const char* first, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - first) < word.size()) return false;
  return std::equal(word.begin(), word.end(), first,
                    [](char w, char c) { return w == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

// The end of the text that from_chars's general format takes as a number, or `first`.
const char* NumberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // The longer word is tried first; otherwise "infinity" would end after its first three letters.
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    // q looks ahead while p keeps the accepted end, so an unclosed "nan(12" ends after "nan".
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
  // Digits on one side of the point are enough. With none at all, as in "-." or "-", the result is
  // `first`, which gives back the minus sign too.
  bool digits = p != digitsStart;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // The exponent counts only once a digit follows: "2e+3" is taken whole, "2e+" ends after the
    // "2".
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
  // snprintf returns the length the whole text needs, without its terminating null. A text of 5
  // characters therefore needs a range of at least 6; a shorter one gives `first`.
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
  if (last - first <= sourceEnd - source) return first;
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
  // Cutting the text at NumberEnd stops strtod from reading further than from_chars would: "0x10"
  // yields 0 and ends before the "x".
  const std::string number(first, end);
  // strtod does not clear errno on success, so an ERANGE left by an earlier call would otherwise
  // be mistaken for this one's.
  errno = 0;
  const double read = std::strtod(number.c_str(), nullptr);
  // strtod also reports a subnormal result as out of range; only infinity and zero from a
  // number beyond the range are.
  const bool infinityWritten = StartsWithWord(number[0] == '-' ? first + 1 : first, end, "inf");
  // "1e400" and "1e-400" set the flag, while a written "inf" or "0" does not.
  outOfRange = errno == ERANGE && ((std::isinf(read) && !infinityWritten) || read == 0.0);
  value = read;
  return end;
}

}  // namespace c_library

namespace exact_first {

namespace {

// 10^0 .. 10^22, all exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

// The whole number nearest to magnitude * 10^scale, ties to even, for |scale| <= 22 and a
// product below 2^52 (a larger one comes out at least as large as the true one). The product
// or quotient is rounded to a double q; the exact rest, whose sign is all that matters, is
// known only where q lies halfway between two whole numbers.
std::uint64_t RoundScaled(double magnitude, int scale) {
  double q;
  double rest;
  if (scale >= 0) {
    const math::DoubleDouble product = math::TwoProduct(magnitude, kPowersOfTen[scale]);
    q = product.hi;
    rest = product.lo;
  } else {
    // The remainder of a correctly rounded quotient is a double: with q * p = hi + lo exactly,
    // magnitude - hi is exact (the two are close) and so is the subtraction of lo.
    const double power = kPowersOfTen[-scale];
    q = magnitude / power;
    const math::DoubleDouble product = math::TwoProduct(q, power);
    rest = (magnitude - product.hi) - product.lo;
  }
  // nearbyint rounds a half to even, which is right when the rest is zero.
  const double nearest = std::nearbyint(q);
  const double offset = q - nearest;
  auto n = static_cast<std::uint64_t>(nearest);
  if (offset == 0.5 && rest > 0) ++n;
  if (offset == -0.5 && rest < 0) --n;
  return n;
}

// The `precision` significant digits of a positive normal magnitude as printf rounds them:
// 10^(precision-1) <= digits < 10^precision, with `exponent` that of the first digit. False
// where a power of ten that the scaling needs is not exact.
bool RoundedDigits(double magnitude, int precision, std::uint64_t& digits, int& exponent) {
  const auto low = static_cast<std::uint64_t>(kPowersOfTen[precision - 1]);
  const auto high = static_cast<std::uint64_t>(kPowersOfTen[precision]);
  // log10(2) from below; the loop corrects an estimate one off either way.
  exponent = static_cast<int>(std::floor(std::ilogb(magnitude) * 0.30102999566398));
  for (int tries = 0; tries < 3; ++tries) {
    const int scale = precision - 1 - exponent;
    if (scale > kLargestExactPower || scale < -kLargestExactPower) return false;
    digits = RoundScaled(magnitude, scale);
    if (digits < low) {
      --exponent;
    } else if (digits >= high) {
      // Either the magnitude has another digit, or it rounds up to the next power of ten: the
      // next exponent gives 10^(precision-1) for both.
      ++exponent;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

// Like the C library's, it returns `first` unless the text leaves room for a NUL after it, which
// it does not write: one rule for the text that it writes and the one that it leaves to printf.
char* WriteGeneral(char* first, char* last, double value, int precision) {
  // Zeros, infinities and NaN are words, with the value's sign.
  if (value == 0 || !std::isfinite(value)) {
    const std::string_view word = value == 0 ? "0" : std::isnan(value) ? "nan" : "inf";
    const bool negative = std::signbit(value);
    if (last - first <= static_cast<std::ptrdiff_t>(word.size() + negative)) return first;
    if (negative) *first++ = '-';
    return std::copy(word.begin(), word.end(), first);
  }
  std::uint64_t n = 0;
  int exponent = 0;
  if (precision < 1 || precision > 15 || !std::isnormal(value) ||
      !RoundedDigits(std::fabs(value), precision, n, exponent)) {
    return c_library::WriteGeneral(first, last, value, precision);
  }
  char digits[16];
  for (int i = precision - 1; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
  int count = precision;
  while (count > 1 && digits[count - 1] == '0') --count;

  // %g: fixed notation for exponents from -4 to precision - 1, else exponent notation, both
  // without trailing zeros.
  char text[40];
  char* out = text;
  if (value < 0) *out++ = '-';
  if (exponent >= 0 && exponent < precision) {
    const int whole = exponent + 1;
    out = std::copy(digits, digits + whole, out);
    if (count > whole) {
      *out++ = '.';
      out = std::copy(digits + whole, digits + count, out);
    }
  } else if (exponent < 0 && exponent >= -4) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    out = std::copy(digits, digits + count, out);
  } else {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = std::copy(digits + 1, digits + count, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int power = std::abs(exponent);
    if (power >= 100) *out++ = static_cast<char>('0' + power / 100);
    *out++ = static_cast<char>('0' + power / 10 % 10);
    *out++ = static_cast<char>('0' + power % 10);
  }
  if (last - first <= out - text) return first;
  return std::copy(text, out, first);
}

bool ReadPlain(std::string_view text, double& value) {
  if (!IsPlainNumber(text)) return false;
  // Zeros at the end of the decimals change nothing.
  std::string_view number = text;
  if (number.find('.') != std::string_view::npos) {
    while (number.ends_with('0')) number.remove_suffix(1);
  }
  std::uint64_t mantissa = 0;
  int significant = 0;
  int decimals = 0;
  bool inFraction = false;
  for (const char c : number) {
    if (c == '.') {
      inFraction = true;
      continue;
    }
    if (inFraction) ++decimals;
    if (mantissa == 0 && c == '0') continue;
    if (++significant > 19) return c_library::ReadPlain(text, value);
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (decimals > kLargestExactPower) return c_library::ReadPlain(text, value);
  const double power = kPowersOfTen[decimals];
  // Below 2^53 the mantissa is exact, and one division rounds correctly.
  if (mantissa <= std::uint64_t{1} << 53) {
    value = static_cast<double>(mantissa) / power;
    return true;
  }
  // A longer mantissa is hi + lo exactly (|lo| < 2^11). The quotient q of hi and the power,
  // corrected by (hi - q * power + lo) / power, is within 2^-51 of that correction of the
  // value; where both ends of that interval round alike, that is the value.
  const double hi = static_cast<double>(mantissa);
  const double lo =
      static_cast<double>(static_cast<std::int64_t>(mantissa - static_cast<std::uint64_t>(hi)));
  if (decimals == 0) {
    value = hi;
    return true;
  }
  const double q = hi / power;
  const math::DoubleDouble product = math::TwoProduct(q, power);
  const double correction = (((hi - product.hi) - product.lo) + lo) / power;
  if (math::RoundsSurely(q, correction, std::fabs(correction) * 0x1p-50, value)) return true;
  return c_library::ReadPlain(text, value);
}

}  // namespace exact_first

#ifdef TERMULO_NO_FLOATING_CHARCONV

char* WriteGeneral(char* first, char* last, double value, int precision) {
  return exact_first::WriteGeneral(first, last, value, precision);
}

char* WriteFixed(char* first, char* last, double value, int precision) {
  return c_library::WriteFixed(first, last, value, precision);
}

char* WriteShortest(char* first, char* last, double value) {
  return c_library::WriteShortest(first, last, value);
}

bool ReadPlain(std::string_view text, double& value) { return exact_first::ReadPlain(text, value); }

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
  // from_chars leaves `value` unchanged here, so the result is derived from the text. Without a
  // point, find returns npos and the whole text is the integer part.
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
  // For a number out of range, from_chars still reports where its text ends, so the caller can
  // continue after it.
  return error == std::errc::invalid_argument ? first : end;
}

#endif

}  // namespace termulo::decimal
