#include "Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "termulo/DecimalText.h"

namespace termulo {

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

  return decimal::ReadPlain(number, value);
}

namespace {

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

}  // namespace

char* FormatGeneral15(char* first, char* last, double value) {
  // Most results are whole numbers or have a few decimals, and printing those directly costs a
  // fraction of the general conversion. Zeros (with their sign), subnormal numbers, infinities
  // and NaN go straight to it.
  if (std::isnormal(value)) {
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
  }
  return decimal::WriteGeneral(first, last, value, 15);
}

namespace {

// The operand truncated toward zero and held to the 32-bit range: an operand beyond it behaves
// like the largest or the smallest one, so that its factorial is +inf or 1 as the operand's
// size says, never that of some low bits. Not called for NaN.
std::int32_t SaturatedOperand(double value) {
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
  if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

double Factorial(double operand) {
  if (std::isnan(operand)) return operand;
  const std::int32_t n = SaturatedOperand(operand);
  if (n < 1) return 1.0;
  if (n > kLargestFiniteFactorial) return HUGE_VAL;
  return kFactorials[n];
}

double Binomial(double nOperand, double kOperand) {
  if (std::isnan(nOperand) || std::isnan(kOperand)) return std::nan("");
  const std::int32_t n = SaturatedOperand(nOperand);
  const std::int32_t k = SaturatedOperand(kOperand);
  if (k > n || n < 0 || k < 0) return 1.0;
  // The numerator overflows; the quotient of the overflowed factorials would be inf / inf for
  // most k, a NaN where the true value is merely huge.
  if (n > kLargestFiniteFactorial) return HUGE_VAL;
  return kFactorials[n] / (kFactorials[n - k] * kFactorials[k]);
}

}  // namespace termulo
