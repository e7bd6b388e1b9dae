#include "Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// n! for n = 0 .. 170, each multiplied from n down to 1 so that every product is rounded
// exactly as the plain loop rounds it.
constexpr int kLargestFiniteFactorial = 170;

constexpr std::array<double, kLargestFiniteFactorial + 1> MakeFactorials() {
  std::array<double, kLargestFiniteFactorial + 1> table{};
  for (int n = 0; n <= kLargestFiniteFactorial; ++n) {
    double r = 1.0;
    for (int k = n; k >= 1; --k) r *= k;
    table[n] = r;
  }
  return table;
}

constexpr auto kFactorials = MakeFactorials();

// 10^0 .. 10^22, all exact in a double.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

std::size_t NumberRunLength(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (IsDigit(text[n]) || text[n] == '.')) ++n;
  return n;
}

bool ReadNumberRun(std::string_view run, double& value) {
  // The number ends before the second point and needs a digit.
  std::size_t length = 0;
  bool pointSeen = false;
  bool digitSeen = false;
  for (; length < run.size(); ++length) {
    if (run[length] == '.') {
      if (pointSeen) break;
      pointSeen = true;
    } else {
      digitSeen = true;
    }
  }
  if (!digitSeen) return false;
  const std::string_view number = run.substr(0, length);

  // Zeros at the end of the decimals change nothing; without them the mantissa stays short.
  std::string_view significant = number;
  if (pointSeen) {
    while (significant.ends_with('0')) significant.remove_suffix(1);
  }

  // Most numbers are short: with at most 19 digits, a mantissa below 2^53 and at most 22
  // decimals, one division by an exact power of ten is correctly rounded.
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool inFraction = false;
  for (char c : significant) {
    if (c == '.') {
      inFraction = true;
      continue;
    }
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits;
    if (inFraction) ++decimals;
    if (digits == 19) break;
  }
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  if (digits < 19 && mantissa <= kExactLimit && decimals <= 22) {
    value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    return true;
  }

  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Out of range is an overflow when the integer part is not zero, else an underflow.
    const std::string_view integerPart = number.substr(0, number.find('.'));
    value = integerPart.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
    return true;
  }
  return end == number.data() + number.size();
}

namespace {

constexpr int kPrecision = 15;

char* FormatExactly(char* first, char* last, double value) {
  return std::to_chars(first, last, value, std::chars_format::general, kPrecision).ptr;
}

// Writes [-]n / 10^decimals in plain notation, without trailing zeros.
char* WriteDecimals(char* out, bool negative, std::uint64_t n, int decimals) {
  char digits[24];
  char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, n).ptr;
  int count = static_cast<int>(digitsEnd - digits);
  while (decimals > 0 && digits[count - 1] == '0') {
    --count;
    --decimals;
  }
  if (negative) *out++ = '-';
  if (count <= decimals) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, decimals - count, '0');
    return std::copy(digits, digits + count, out);
  }
  out = std::copy(digits, digits + count - decimals, out);
  if (decimals == 0) return out;
  *out++ = '.';
  return std::copy(digits + count - decimals, digits + count, out);
}

// Compares `magnitude`, a positive normal double, exactly with midpoint * 10^scale. Gives -1, 0
// or 1, or kUnknown where the two sides do not fit 128-bit integers.
constexpr int kUnknown = 2;

int CompareWithDecimal(double magnitude, std::uint64_t midpoint, int scale) {
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = binaryExponent - 53;  // magnitude = mantissa * 2^shift
  // Four bits per decimal digit are more than enough room.
  const int leftBits = 53 + std::max(shift, 0) + 4 * std::max(-scale, 0);
  const int rightBits = 54 + std::max(-shift, 0) + 4 * std::max(scale, 0);
  if (leftBits > 127 || rightBits > 127) return kUnknown;

  unsigned __int128 left = mantissa;
  unsigned __int128 right = midpoint;
  if (shift > 0) {
    left <<= shift;
  } else {
    right <<= -shift;
  }
  for (int i = 0; i < -scale; ++i) left *= 10;
  for (int i = 0; i < scale; ++i) right *= 10;
  return left < right ? -1 : (left > right ? 1 : 0);
}

// Rounds the shortest round-trip digits of a normal double to 15 places, the digits "%.15g"
// gives. The exact value lies within half an ulp of the shortest digits, so they decide unless
// they lie close to the rounding midpoint; then the exact value is compared with the midpoint.
// False when even that cannot decide (an exact tie, or numbers out of reach), which leaves the
// case to the exact formatting. `digits` may grow by a carry into `exponent`.
bool RoundToPrecision(double value, char* digits, int& count, int& exponent) {
  if (count <= kPrecision) return true;
  const int tail =
      (digits[kPrecision] - '0') * 10 + (count > kPrecision + 1 ? digits[16] - '0' : 0);
  // Half an ulp in units of the 17th digit: 2^-53 * 10^16 * leading digits / binary mantissa.
  int binaryExponent = 0;
  const double binaryMantissa = std::frexp(std::fabs(value), &binaryExponent) * 2;
  const double leading = (digits[0] - '0') + (digits[1] - '0') / 10.0 + 0.1;
  const double halfUlp = 1.1102230246251565 * leading / binaryMantissa;
  bool roundUp = tail > 50;
  if (std::abs(tail - 50) <= halfUlp * 1.05 + 1) {
    std::uint64_t midpoint = 0;
    for (int i = 0; i < kPrecision; ++i) midpoint = midpoint * 10 + (digits[i] - '0');
    midpoint = midpoint * 10 + 5;
    const int order = CompareWithDecimal(std::fabs(value), midpoint, exponent - kPrecision);
    if (order == kUnknown || order == 0) return false;
    roundUp = order > 0;
  }

  count = kPrecision;
  if (roundUp) {
    int i = kPrecision - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  return true;
}

}  // namespace

char* FormatGeneral15(char* first, char* last, double value) {
  // Subnormal numbers are left to the exact path: their shortest digits can be fewer than
  // the 15 that rounding gives.
  if (!std::isnormal(value)) return FormatExactly(first, last, value);
  // Whole numbers of up to 15 digits are printed as they are.
  constexpr double kLargestPlain = 1e15;
  if (value > -kLargestPlain && value < kLargestPlain && value == std::trunc(value)) {
    return std::to_chars(first, last, static_cast<std::int64_t>(value)).ptr;
  }
  // So are numbers with a few decimals, such as 16.5: when value * 10^k rounds to a whole
  // number n of at most 15 digits, the exact value lies within half an ulp of n / 10^k, which
  // has at most 15 digits itself and so is what rounding to 15 places gives.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-4 && magnitude < kLargestPlain) {
    for (int decimals = 1; decimals <= 6; ++decimals) {
      const double scaled = magnitude * kPowersOfTen[decimals];
      if (scaled >= kLargestPlain) break;
      if (scaled != std::trunc(scaled)) continue;
      return WriteDecimals(first, value < 0, static_cast<std::uint64_t>(scaled), decimals);
    }
  }

  // The shortest round-trip form, [-]d[.ddd]e±xx, is far cheaper than exact rounding.
  char shortest[kFormattedNumberSize];
  char* const shortestEnd =
      std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
  const std::string_view text(shortest, static_cast<std::size_t>(shortestEnd - shortest));
  const std::size_t exponentAt = text.find('e');
  char digits[20];
  int count = 0;
  for (char c : text.substr(0, exponentAt)) {
    if (c >= '0' && c <= '9') digits[count++] = c;
  }
  int exponent = 0;
  std::from_chars(text.data() + exponentAt + (text[exponentAt + 1] == '+' ? 2 : 1),
                  text.data() + text.size(), exponent);
  if (!RoundToPrecision(value, digits, count, exponent)) return FormatExactly(first, last, value);

  char* out = first;
  if (value < 0) *out++ = '-';
  if (exponent < -4 || exponent >= kPrecision) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = std::copy(digits + 1, digits + count, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, last, magnitude).ptr;
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy(digits, digits + count, out);
  }
  const int integerDigits = exponent + 1;
  if (count <= integerDigits) {
    out = std::copy(digits, digits + count, out);
    return std::fill_n(out, integerDigits - count, '0');
  }
  out = std::copy(digits, digits + integerDigits, out);
  *out++ = '.';
  return std::copy(digits + integerDigits, digits + count, out);
}

std::int32_t TruncateOperand(double value) {
  // 2^63: the first magnitude an int64_t cannot hold.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return 0;
  const auto wide = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

double Factorial(std::int32_t n) {
  if (n < 1) return 1.0;
  if (n > kLargestFiniteFactorial) return HUGE_VAL;
  return kFactorials[n];
}

double Binomial(std::int32_t n, std::int32_t k) {
  if (k > n || n < 0 || k < 0) return 1.0;
  return Factorial(n) / (Factorial(n - k) * Factorial(k));
}
