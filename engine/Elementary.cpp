#include "Elementary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace termulo_math {
namespace {

using Long = long double;

// 2/pi in binary: bit j after the point (j = 1, 2, ...) is bit 63 - (j - 1) % 64 of word
// (j - 1) / 64. Enough words for the largest double's reduction.
constexpr std::uint64_t kTwoOverPi[] = {
    0xa2f9836e4e441529ULL, 0xfc2757d1f534ddc0ULL, 0xdb6295993c439041ULL, 0xfe5163abdebbc561ULL,
    0xb7246e3a424dd2e0ULL, 0x06492eea09d1921cULL, 0xfe1deb1cb129a73eULL, 0xe88235f52ebb4484ULL,
    0xe99c7026b45f7e41ULL, 0x3991d639835339f4ULL, 0x9c845f8bbdf9283bULL, 0x1ff897ffde05980fULL,
    0xef2f118b5a0a6d1fULL, 0x6d367ecf27cb09b7ULL, 0x4f463f669e5fea2dULL, 0x7527bac7ebe5f17bULL,
    0x3d0739f78a5292eaULL, 0x6bfb5fb11f8d5d08ULL, 0x56033046fc7b6babULL, 0xf0cfbc209af4361dULL,
    0xa9e391615ee61b08ULL, 0x6599855f14a06840ULL,
};

// pi/2 = 1.921fb54442d18469 898cc51701b839a2... (hexadecimal), as a sum of two long doubles.
constexpr Long kHalfPiHigh = 0x1.921fb54442d18468p0L;
constexpr Long kHalfPiLow = 0x1.898cc51701b839a2p-64L;
// ln 2 as a sum of two long doubles, the high part short enough that k * it is
// exact for every k that the exponential meets.
constexpr Long kLn2High = 0x1.62e42fefa39ep-1L;
constexpr Long kLn2Low = 1.688525005076197806790396056774985255254e-15L;
constexpr Long kLog10OfE = 0.4342944819032518276511289189166050822944L;
constexpr Long kSqrtHalf = 0.7071067811865475244008443621048490392848L;

// Bits [position, position + 64) of 2/pi, counted from 1 after the point, as one word.
std::uint64_t TwoOverPiBits(int position) {
  const int word = (position - 1) / 64;
  const int offset = (position - 1) % 64;
  std::uint64_t bits = kTwoOverPi[word] << offset;
  if (offset != 0) bits |= kTwoOverPi[word + 1] >> (64 - offset);
  return bits;
}

// A 256-bit number, least significant word first.
struct Wide {
  std::uint64_t word[4];

  bool Bit(int position) const {
    return position >= 0 && position < 256 && ((word[position / 64] >> (position % 64)) & 1) != 0;
  }
  // The 64 bits that end at `top` (bits top-63 .. top), zeros below bit 0.
  std::uint64_t Bits(int top) const {
    std::uint64_t bits = 0;
    for (int position = top; position > top - 64; --position) {
      bits = (bits << 1) | (Bit(position) ? 1 : 0);
    }
    return bits;
  }
};

// x = k * pi/2 + r with |r| <= pi/4 (about), for a finite x > 0: returns r and sets `quadrant` to
// k mod 4. The reduction multiplies the bits of x with as many bits of 2/pi as it needs, so
// that r keeps its precision whatever the size of x.
Long Reduce(double x, int& quadrant) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int e = exponent - 53;  // |x| = m * 2^e
  // Bits of 2/pi before `first` contribute multiples of 4 to x * 2/pi, which change nothing.
  const int first = e - 1 > 1 ? e - 1 : 1;
  const std::uint64_t window[3] = {TwoOverPiBits(first + 128), TwoOverPiBits(first + 64),
                                   TwoOverPiBits(first)};
  Wide product{};
  unsigned __int128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const unsigned __int128 part = static_cast<unsigned __int128>(m) * window[i] + carry;
    product.word[i] = static_cast<std::uint64_t>(part);
    carry = part >> 64;
  }
  product.word[3] = static_cast<std::uint64_t>(carry);
  // x * 2/pi = product * 2^-point (mod 4).
  const int point = first + 191 - e;
  quadrant = (product.Bit(point) ? 1 : 0) + (product.Bit(point + 1) ? 2 : 0);
  bool negative = false;
  if (product.Bit(point - 1)) {
    // A fraction of a half or more belongs to the next quadrant: r = fraction - 1.
    quadrant = (quadrant + 1) & 3;
    negative = true;
    // 2^point - fraction, in the bits below `point`.
    bool borrow = false;
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t value = product.word[i];
      product.word[i] = 0 - value - (borrow ? 1 : 0);
      borrow = borrow || value != 0;
    }
  }
  int top = point - 1;
  while (top >= 0 && !product.Bit(top)) --top;
  if (top < 0) return 0;
  const Long fraction = std::ldexp(static_cast<Long>(product.Bits(top)), top - 63 - point);
  const Long r = fraction * kHalfPiHigh + fraction * kHalfPiLow;
  return negative ? -r : r;
}

// sin and cos of |r| <= pi/4 (a little more is fine), by their series.
Long SinKernel(Long r) {
  const Long r2 = r * r;
  Long sum = 0;
  for (int n = 23; n >= 3; n -= 2) sum = (sum + 1) * r2 / (-(n - 1) * static_cast<Long>(n));
  return r + r * sum;
}

Long CosKernel(Long r) {
  const Long r2 = r * r;
  Long sum = 0;
  for (int n = 24; n >= 2; n -= 2) sum = (sum + 1) * r2 / (-(n - 1) * static_cast<Long>(n));
  return 1 + sum;
}

// sin or cos (`cosine`) of a finite x: the reduction works on |x|, and sin(-x) = -sin(x).
Long SinOrCos(double x, bool cosine) {
  int quadrant = 0;
  const double a = std::fabs(x);
  const Long r = a <= 0.785 ? static_cast<Long>(a) : Reduce(a, quadrant);
  if (cosine) {
    quadrant = (quadrant + 1) & 3;
  } else if (x < 0) {
    quadrant = (quadrant + 2) & 3;
  }
  switch (quadrant) {
    case 0:
      return SinKernel(r);
    case 1:
      return CosKernel(r);
    case 2:
      return -SinKernel(r);
    default:
      return -CosKernel(r);
  }
}

// e^x for a finite x of at most 12000 in magnitude.
Long ExpLong(Long x) {
  const Long k = std::nearbyint(x / (kLn2High + kLn2Low));
  const Long r = (x - k * kLn2High) - k * kLn2Low;
  Long sum = 1;
  for (int n = 20; n >= 1; --n) sum = 1 + sum * r / n;
  return std::ldexp(sum, static_cast<int>(k));
}

// ln x for a finite x > 0.
Long LogLong(Long x) {
  int exponent = 0;
  Long m = std::frexp(x, &exponent);
  if (m < kSqrtHalf) {
    m *= 2;
    --exponent;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
  const Long s = (m - 1) / (m + 1);
  const Long s2 = s * s;
  Long sum = 0;
  for (int n = 31; n >= 3; n -= 2) sum = (sum + static_cast<Long>(1) / n) * s2;
  const Long k = exponent;
  return k * kLn2High + (k * kLn2Low + 2 * (s + s * sum));
}

// atan of a >= 0, a finite or infinite.
Long AtanLong(Long a) {
  bool inverted = false;
  if (a > 1) {
    a = 1 / a;
    inverted = true;
  }
  // Two halvings of the angle bring a below tan(pi/16) < 0.2.
  a = a / (1 + std::sqrt(1 + a * a));
  a = a / (1 + std::sqrt(1 + a * a));
  const Long a2 = a * a;
  Long sum = 0;
  for (int n = 29; n >= 3; n -= 2) sum = (static_cast<Long>(n % 4 == 1 ? 1 : -1) / n + sum) * a2;
  const Long angle = 4 * (a + a * sum);
  return inverted ? (kHalfPiHigh - angle) + kHalfPiLow : angle;
}

// The series of sinh and of cosh - 1 for |x| < 1.
Long SinhSeries(Long x) {
  const Long x2 = x * x;
  Long sum = 0;
  for (int n = 27; n >= 3; n -= 2) sum = (sum + 1) * x2 / ((n - 1) * static_cast<Long>(n));
  return x + x * sum;
}

Long CoshSeriesMinusOne(Long x) {
  const Long x2 = x * x;
  Long sum = 0;
  for (int n = 28; n >= 4; n -= 2) sum = (sum + 1) * x2 / ((n - 1) * static_cast<Long>(n));
  return x2 / 2 * (1 + sum);
}

// a^n for a finite a > 0 and an integer n, |n| <= 2^20, where it can be had without the
// logarithm: exactly (and then rounded once, ties included) when the power of the odd part of a
// fits 64 bits, else by at most 12 steps of multiplication, whose rounding errors stay far below
// the last bit of a double. False where neither works.
bool IntegerPower(double a, int n, Long& value) {
  const std::int64_t count = n < 0 ? -static_cast<std::int64_t>(n) : n;
  int exponent = 0;
  const auto bits = static_cast<std::uint64_t>(std::ldexp(std::frexp(a, &exponent), 53));
  const int zeros = std::countr_zero(bits);
  const std::uint64_t odd = bits >> zeros;
  if (odd == 1 || std::bit_width(odd) * count <= 64) {
    std::uint64_t power = 1;
    for (std::int64_t i = 0; odd != 1 && i < count; ++i) power *= odd;
    // a = odd * 2^(exponent - 53 + zeros); beyond 2^±20000 a double result is 0 or infinite.
    const std::int64_t scale =
        std::clamp<std::int64_t>((exponent - 53 + zeros) * count, -20000, 20000);
    value = std::ldexp(static_cast<Long>(power), static_cast<int>(scale));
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

double Sin(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return -kNaN;
  if (x == 0) return x;
  return static_cast<double>(SinOrCos(x, false));
}

double Cos(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return -kNaN;
  return static_cast<double>(SinOrCos(x, true));
}

double Tan(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return -kNaN;
  if (x == 0) return x;
  int quadrant = 0;
  const double a = std::fabs(x);
  const Long r = a <= 0.785 ? static_cast<Long>(a) : Reduce(a, quadrant);
  const Long sine = SinKernel(r);
  const Long cosine = CosKernel(r);
  const Long value = (quadrant & 1) == 0 ? sine / cosine : -cosine / sine;
  return static_cast<double>(x < 0 ? -value : value);
}

double Asin(double x) {
  if (std::isnan(x)) return x;
  if (!(std::fabs(x) <= 1)) return kNaN;
  if (x == 0) return x;
  const Long a = std::fabs(static_cast<Long>(x));
  const Long angle = AtanLong(a / std::sqrt((1 - a) * (1 + a)));
  return static_cast<double>(x < 0 ? -angle : angle);
}

double Acos(double x) {
  if (std::isnan(x)) return x;
  if (!(std::fabs(x) <= 1)) return kNaN;
  const Long a = x;
  return static_cast<double>(2 * AtanLong(std::sqrt((1 - a) / (1 + a))));
}

double Atan(double x) {
  if (std::isnan(x)) return x;
  if (x == 0) return x;
  const Long angle = AtanLong(std::fabs(static_cast<Long>(x)));
  return static_cast<double>(x < 0 ? -angle : angle);
}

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
  const bool integer = y == std::nearbyint(y);
  const bool odd = integer && std::fabs(y) < 0x1p53 && std::fmod(y, 2) != 0;
  if (x < 0 && std::isfinite(x) && !integer) return -kNaN;
  Long value = 0;
  if (a == 0 || std::isinf(a)) {
    value = (a == 0) == (y < 0) ? kInfinity : 0;
  } else if (!(integer && std::fabs(y) <= 0x1p20 && IntegerPower(a, static_cast<int>(y), value))) {
    const Long exponent = y * LogLong(a);
    value = exponent > 12000 ? kInfinity : exponent < -12000 ? 0 : ExpLong(exponent);
  }
  // The sign of an odd power is the base's, of -0 too.
  return static_cast<double>(odd && std::signbit(x) ? -value : value);
}

}  // namespace termulo_math
