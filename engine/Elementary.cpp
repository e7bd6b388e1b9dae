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
// pi/2 as a sum of three long doubles, to about 2^-152; the first two of 44 bits, so that k
// times them is exact for k < 2^20.
constexpr Long kHalfPi1 = 0x1.921fb54442c00000p0L;
constexpr Long kHalfPi2 = 0x1.18469898cc400000p-44L;
constexpr Long kHalfPi3 = 0x1.1701b839a252049cp-88L;
constexpr double kTwoOverPiDouble = 0.63661977236758134;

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

// sin r = r - r z (1/3! - z/5! + ...), z = r^2, to r^23.
constexpr auto kSinSeries = Series<10>(3, 2, true, true);
// cos r = 1 - z (1/2! - z/4! + ...), to r^24.
constexpr auto kCosSeries = Series<12>(2, 2, true, true);
// atan a = a - a z (1/3 - z/5 + ...), to a^31.
constexpr auto kAtanSeries = Series<14>(3, 2, true, false);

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

  bool Bit(int position) const { return ((word[position / 64] >> (position % 64)) & 1) != 0; }
  // The 64 bits that end at `top` (bits top-63 .. top), zeros below bit 0; 0 <= top < 256.
  std::uint64_t Bits(int top) const {
    const int low = top - 63;
    if (low < 0) return word[0] << -low;
    const int shift = low % 64;
    std::uint64_t bits = word[low / 64] >> shift;
    if (shift != 0) bits |= word[low / 64 + 1] << (64 - shift);
    return bits;
  }
  // The highest bit set below `end`, or -1.
  int Top(int end) const {
    for (int index = (end - 1) / 64; index >= 0; --index) {
      std::uint64_t bits = word[index];
      if (index == (end - 1) / 64 && end % 64 != 0) bits &= (1ULL << (end % 64)) - 1;
      if (bits != 0) return index * 64 + 63 - std::countl_zero(bits);
    }
    return -1;
  }
};

// x = k * pi/2 + r with |r| <= pi/4 (about), for a finite x > 0: returns r and sets `quadrant` to
// k mod 4. Beyond 2^19 the reduction multiplies the bits of x with as many bits of 2/pi as it
// needs, so that r keeps its precision whatever the size of x.
Long Reduce(double x, int& quadrant) {
  if (x < 0x1p19) {
    // k = x * 2/pi rounded (or its neighbour). x - k * kHalfPi1 is exact (the two are within a
    // factor of 2), and so is the next step where it cancels; what stays is the last product's
    // rounding, 2^-132 at most, far below the smallest r of these x.
    const double k = (x * kTwoOverPiDouble + 0x1.8p52) - 0x1.8p52;
    quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
    const Long multiple = k;
    return ((x - multiple * kHalfPi1) - multiple * kHalfPi2) - multiple * kHalfPi3;
  }
  int e = 0;
  const std::uint64_t m = Decompose(x, e);  // x = m * 2^e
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
  const int top = product.Top(point);
  if (top < 0) return 0;
  const Long fraction = static_cast<Long>(product.Bits(top)) * PowerOfTwo(top - 63 - point);
  const Long r = fraction * kHalfPiHigh + fraction * kHalfPiLow;
  return negative ? -r : r;
}

// sin and cos of |r| <= pi/4 (a little more is fine), by their series.
Long SinKernel(Long r) {
  const Long z = r * r;
  return r - r * z * Polynomial(kSinSeries, z);
}

Long CosKernel(Long r) {
  const Long z = r * r;
  return 1 - z * Polynomial(kCosSeries, z);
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
  const Long z = a * a;
  const Long angle = 4 * (a - a * z * Polynomial(kAtanSeries, z));
  return inverted ? (kHalfPiHigh - angle) + kHalfPiLow : angle;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

}  // namespace termulo::math
