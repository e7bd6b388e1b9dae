#include "Elementary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace termulo::math {
namespace {

using Long = long double;
static_assert(std::numeric_limits<Long>::digits == 64, "the functions need the x87 long double");

// ln 2 as a sum of two long doubles, the high part short enough that k * it is
// exact for every k that the exponential meets.
constexpr Long kLn2High = 0x1.62e42fefa39ep-1L;
constexpr Long kLn2Low = 1.688525005076197806790396056774985255254e-15L;
constexpr Long kLog10OfE = 0.4342944819032518276511289189166050822944L;
constexpr Long kSqrtHalf = 0.7071067811865475244008443621048490392848L;
constexpr double kLog2OfE = 1.4426950408889634;

// The coefficients of the series, rounded by the compiler: c[j] = sign^j / (first + step j)!
// (or / (first + step j) without `factorial`).
template <std::size_t N>
constexpr std::array<Long, N> Series(int first, int step, bool alternating, bool factorial) {
  std::array<Long, N> c{};
  for (std::size_t j = 0; j < N; ++j) {
    const int n = first + step * static_cast<int>(j);
    Long denominator = n;
    if (factorial) {
      denominator = 1;
      for (int i = 2; i <= n; ++i) denominator *= i;
    }
    c[j] = (alternating && j % 2 == 1 ? -1 : 1) / denominator;
  }
  return c;
}

// e^r = 1 + r + r^2/2! + ..., to r^17.
constexpr auto kExpSeries = Series<18>(0, 1, false, true);
// ln m = 2 (s + s z (1/3 + z/5 + ...)), z = s^2, to s^33.
constexpr auto kLogSeries = Series<16>(3, 2, false, false);
// sinh x = x + x z (1/3! + z/5! + ...) and cosh x - 1 = z (1/2! + z/4! + ...), to x^28.
constexpr auto kSinhSeries = Series<14>(3, 2, false, true);
constexpr auto kCoshSeries = Series<14>(2, 2, false, true);

// c[0] + c[1] z + c[2] z^2 + ..., by two chains of Horner's rule in z^2 that the processor
// works on side by side.
template <std::size_t N>
Long Polynomial(const std::array<Long, N>& c, Long z) {
  static_assert(N % 2 == 0);
  const Long z2 = z * z;
  Long even = c[N - 2];
  Long odd = c[N - 1];
  for (std::size_t i = N - 2; i >= 2; i -= 2) {
    even = even * z2 + c[i - 2];
    odd = odd * z2 + c[i - 1];
  }
  return even + z * odd;
}

// x = m * 2^e with an integer m of 53 bits (the top one set), for a finite x > 0.
std::uint64_t Decompose(double x, int& e) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto field = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((1ULL << 52) - 1);
  if (field == 0) {
    const int shift = std::countl_zero(m) - 11;
    e = -1074 - shift;
    return m << shift;
  }
  e = field - 1075;
  return m | (1ULL << 52);
}

// 2^k, made from its bits (ldexpl costs more than a whole series); k is clamped to the range of
// the normal long doubles, beyond which every result here is 0 or infinite as a double anyway.
Long PowerOfTwo(std::int64_t k) {
  const struct {
    std::uint64_t mantissa;
    std::uint16_t exponent;
  } bits{1ULL << 63,
         static_cast<std::uint16_t>(std::clamp<std::int64_t>(k, -16382, 16383) + 16383)};
  Long value = 0;
  std::memcpy(&value, &bits, 10);
  return value;
}

// e^x for a finite x of at most 12000 in magnitude.
Long ExpLong(Long x, Long tail = 0) {
  // x / ln 2 rounded to an integer: adding and taking away 1.5 * 2^52 rounds a double.
  const double k = (static_cast<double>(x) * kLog2OfE + 0x1.8p52) - 0x1.8p52;
  const Long r = ((x - k * kLn2High) - k * kLn2Low) + tail;
  return Polynomial(kExpSeries, r) * PowerOfTwo(static_cast<std::int64_t>(k));
}

// a * b = product + error exactly (Dekker's product: the halves of 32 bits multiply exactly).
Long TwoProduct(Long a, Long b, Long& error) {
  constexpr Long kSplitter = 0x1p32L + 1;
  const Long ta = kSplitter * a;
  const Long a1 = ta - (ta - a);
  const Long a2 = a - a1;
  const Long tb = kSplitter * b;
  const Long b1 = tb - (tb - b);
  const Long b2 = b - b1;
  const Long product = a * b;
  error = ((a1 * b1 - product) + a1 * b2 + a2 * b1) + a2 * b2;
  return product;
}

// ln x = result + low for a finite x > 0, to about 2^-75 of the result: pow multiplies it by
// exponents up to 12000 / ln x.
Long LogLong(double x, Long& low) {
  int exponent = 0;
  const std::uint64_t bits = Decompose(x, exponent);
  exponent += 52;
  Long m = static_cast<Long>(bits) * 0x1p-52L;  // [1, 2)
  if (m >= 2 * kSqrtHalf) {
    m /= 2;
    ++exponent;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1) = s + sLow, |s| <= 0.172; m - 1 and m + 1 are exact.
  const Long numerator = m - 1;
  const Long denominator = m + 1;
  const Long s = numerator / denominator;
  Long error = 0;
  const Long product = TwoProduct(s, denominator, error);
  const Long sLow = ((numerator - product) - error) / denominator;
  const Long z = s * s;
  const Long k = exponent;
  // k ln2High + 2 s, both exact, added with their rounding error.
  const Long a = k * kLn2High;
  const Long b = 2 * s;
  const Long sum = a + b;
  const Long bPart = sum - a;
  const Long rounding = (a - (sum - bPart)) + (b - bPart);
  const Long rest = rounding + (k * kLn2Low + 2 * (sLow + s * z * Polynomial(kLogSeries, z)));
  // The rest is far smaller than the sum: their sum and its rounding error.
  const Long high = sum + rest;
  low = rest - (high - sum);
  return high;
}

Long LogLong(double x) {
  Long low = 0;
  const Long high = LogLong(x, low);
  return high + low;
}

// The series of sinh and of cosh - 1 for |x| < 1.
Long SinhSeries(Long x) {
  const Long z = x * x;
  return x + x * z * Polynomial(kSinhSeries, z);
}

Long CoshSeriesMinusOne(Long x) {
  const Long z = x * x;
  return z * Polynomial(kCoshSeries, z);
}

// a^n for a finite a > 0 and an integer n, |n| <= 2^20, where it can be had without the
// logarithm: exactly (and then rounded once, ties included) when the power of the odd part of a
// fits 64 bits, else by at most 12 steps of multiplication, whose rounding errors stay far below
// the last bit of a double. False where neither works.
bool IntegerPower(double a, int n, Long& value) {
  const std::int64_t count = n < 0 ? -static_cast<std::int64_t>(n) : n;
  int exponent = 0;
  const std::uint64_t bits = Decompose(a, exponent);
  const int zeros = std::countr_zero(bits);
  const std::uint64_t odd = bits >> zeros;
  if (odd == 1 || std::bit_width(odd) * count <= 64) {
    std::uint64_t power = 1;
    for (std::int64_t i = 0; odd != 1 && i < count; ++i) power *= odd;
    // a = odd * 2^(exponent + zeros).
    value = static_cast<Long>(power) * PowerOfTwo((exponent + zeros) * count);
  } else if (count <= 64) {
    Long base = a;
    value = 1;
    for (std::int64_t rest = count; rest != 0; rest >>= 1) {
      if ((rest & 1) != 0) value *= base;
      base *= base;
    }
  } else {
    return false;
  }
  if (n < 0) value = 1 / value;
  return true;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

double Sinh(double x) {
  if (std::isnan(x) || x == 0) return x;
  const Long a = std::fabs(static_cast<Long>(x));
  Long value = 0;
  if (a > 1000) {
    value = kInfinity;
  } else if (a < 1) {
    value = SinhSeries(a);
  } else {
    const Long e = ExpLong(a);
    value = (e - 1 / e) / 2;
  }
  return static_cast<double>(x < 0 ? -value : value);
}

double Cosh(double x) {
  if (std::isnan(x)) return x;
  const Long a = std::fabs(static_cast<Long>(x));
  if (a > 1000) return kInfinity;
  if (a < 1) return static_cast<double>(1 + CoshSeriesMinusOne(a));
  const Long e = ExpLong(a);
  return static_cast<double>((e + 1 / e) / 2);
}

double Tanh(double x) {
  if (std::isnan(x) || x == 0) return x;
  const Long a = std::fabs(static_cast<Long>(x));
  Long value = 1;
  if (a < 1) {
    value = SinhSeries(a) / (1 + CoshSeriesMinusOne(a));
  } else if (a < 40) {
    value = 1 - 2 / (ExpLong(2 * a) + 1);
  }
  return static_cast<double>(x < 0 ? -value : value);
}

double Log(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return -kNaN;
  if (x == 0) return -kInfinity;
  if (std::isinf(x)) return x;
  return static_cast<double>(LogLong(x));
}

double Log10(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInfinity;
  if (std::isinf(x)) return x;
  return static_cast<double>(LogLong(x) * kLog10OfE);
}

double Exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 12000) return kInfinity;
  if (x < -12000) return 0;
  return static_cast<double>(ExpLong(x));
}

double Power(double x, double y) {
  // The cases of C's pow that the formulas below do not give by themselves.
  if (y == 0 || x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double a = std::fabs(x);
  if (std::isinf(y)) {
    // (-1)^±inf = 1 as well; otherwise only |x| against 1 counts, for negative x too.
    if (a == 1) return 1;
    return (a < 1) == (y < 0) ? kInfinity : 0;
  }
  const bool integer = y == std::trunc(y);
  const bool odd = integer && std::fabs(y) < 0x1p53 && std::fmod(y, 2) != 0;
  if (x < 0 && std::isfinite(x) && !integer) return -kNaN;
  Long value = 0;
  if (a == 0 || std::isinf(a)) {
    value = (a == 0) == (y < 0) ? kInfinity : 0;
  } else if (!(integer && std::fabs(y) <= 0x1p20 && IntegerPower(a, static_cast<int>(y), value))) {
    // e^(y ln a), with y ln a to about 2^-75 of its size.
    Long logLow = 0;
    const Long logHigh = LogLong(a, logLow);
    Long error = 0;
    const Long exponent = TwoProduct(y, logHigh, error);
    value = exponent > 12000    ? kInfinity
            : exponent < -12000 ? 0
                                : ExpLong(exponent, error + y * logLow);
  }
  // The sign of an odd power is the base's, of -0 too.
  return static_cast<double>(odd && std::signbit(x) ? -value : value);
}

}  // namespace termulo::math
