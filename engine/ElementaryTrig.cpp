// sin, cos, tan, asin, acos and atan, correctly rounded, in double arithmetic only.
//
// Each function computes its value as a double-double h + l in a fast path whose relative error
// is bounded (the bounds are given below), and returns h + l rounded if every number within the
// bound rounds to the same double; else it calls the accurate path (ElementaryTrigSlow.cpp).
// The bounds are a little pessimistic on purpose: a fast result is trusted only where the bound
// proves it.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "DoubleDouble.h"
#include "Elementary.h"
#include "ElementaryTrigInternal.h"
#include "ElementaryTrigTables.h"
#include "ProcessorFeatures.h"

static_assert(FLT_EVAL_METHOD == 0, "the double-double steps need double evaluation");

#ifndef TERMULO_TRIG_FMA_VARIANT
#define TERMULO_TRIG_VARIANT plain
#endif

namespace termulo::math {
namespace {

using namespace trig;

constexpr std::uint64_t kNegativeNaN = 0xfff8000000000000ULL;
constexpr std::uint64_t kPositiveNaN = 0x7ff8000000000000ULL;

// A NaN argument comes back quieted, sign and payload kept, as glibc gives it.
inline double Quiet(double x) { return FromBits(BitsOf(x) | 0x0008000000000000ULL); }

// ---- sin and cos ---------------------------------------------------------------------------

// |x| = i pi/512 + u, |u| <= pi/1024 (a little more where i is x 512/pi's neighbour), u = uh + ul
// with an absolute error of at most `error`; index = i mod 1024.
struct Reduced {
  unsigned index;
  double uh;
  double ul;
  double error;
};

// For a >= 2^24, and for 2^-7 <= a < 2^24 where u is tiny: a 512/pi from 192 bits of 2/pi.
[[gnu::noinline]] void ReduceLarge(double a, Reduced& r) {
  // The bits after them make less than 2^-129 (units of pi/512), the fraction is cut to 128 bits
  // (2^-128) and then to 106 (relative 2^-105).
  const WideProduct<3> p = MultiplyByTwoOverPi<3>(a, 8);
  const std::uint64_t integer = p.Bits(p.point + 64);
  const unsigned __int128 fraction =
      (static_cast<unsigned __int128>(p.Bits(p.point)) << 64) | p.Bits(p.point - 64);
  // The nearest integer: a fraction of a half or more counts as fraction - 1.
  const bool up = (fraction >> 127) != 0;
  r.index = static_cast<unsigned>(integer + (up ? 1 : 0)) & 1023;
  unsigned __int128 magnitude = up ? -fraction : fraction;
  if (magnitude != 0) {
    const auto top = static_cast<std::uint64_t>(magnitude >> 64);
    const int zeros = top != 0 ? std::countl_zero(top)
                               : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude));
    magnitude <<= zeros;
    // value = magnitude 2^(-128 - zeros): its first 53 bits and the next 53, exactly.
    const double scale = FromBits(static_cast<std::uint64_t>(1023 - 128 - zeros) << 52);
    const double th =
        static_cast<double>(static_cast<std::uint64_t>(magnitude >> 75)) * (scale * 0x1p75);
    const double tl =
        static_cast<double>(static_cast<std::uint64_t>(magnitude >> 22) & ((1ULL << 53) - 1)) *
        (scale * 0x1p22);
    const DoubleDouble u = TwoProduct(th, kPiOver512High);
    const double low = u.lo + (th * kPiOver512Low + tl * kPiOver512High);
    r.uh = up ? -u.hi : u.hi;
    r.ul = up ? -low : low;
  }
  r.error = 0x1p-133;
}

// For 2^-7 <= a < 2^24 by Cody and Waite's method with pi/512 in pieces short enough that
// i times each is exact, and for larger a with the bits of 2/pi.
[[gnu::always_inline]] inline Reduced Reduce(double a) {
  Reduced r{};
  if (a < 0x1p12) {
    // i < 2^20: i kCody3[0] and i kCody3[1] are exact, a - i kCody3[0] too (Sterbenz), and the
    // rest is added with its rounding error; left out: i 2^-127 < 2^-107 and the rounding of
    // i kCody3[2] (< 2^-112).
    const double i = (a * kPiOver512Inverse + 0x1.8p52) - 0x1.8p52;
    const double y1 = a - i * kCody3[0];
    const DoubleDouble y2 = TwoSum(y1, -i * kCody3[1]);
    const DoubleDouble u = FastTwoSum(y2.hi, y2.lo - i * kCody3[2]);
    r.index = static_cast<unsigned>(static_cast<std::int64_t>(i)) & 1023;
    r.uh = u.hi;
    r.ul = u.lo;
    r.error = 0x1p-104;
  } else if (a < 0x1p24) {
    // i < 2^32 with four pieces: left out i 2^-124 < 2^-92 and the roundings (< 2^-96).
    const double i = (a * kPiOver512Inverse + 0x1.8p52) - 0x1.8p52;
    const double y1 = a - i * kCody4[0];
    const DoubleDouble y2 = TwoSum(y1, -i * kCody4[1]);
    const DoubleDouble y3 = TwoSum(y2.hi, -i * kCody4[2]);
    const DoubleDouble u = FastTwoSum(y3.hi, (y2.lo + y3.lo) - i * kCody4[3]);
    r.index = static_cast<unsigned>(static_cast<std::int64_t>(i)) & 1023;
    r.uh = u.hi;
    r.ul = u.lo;
    r.error = 0x1p-90;
  } else {
    ReduceLarge(a, r);
  }
  // Within 2^-30 of a multiple of pi/512 the absolute error of Cody and Waite's u would be
  // large against u (x near a multiple of pi is the case that matters): the bits of 2/pi give
  // u to 2^-133 there too.
  if (std::fabs(r.uh) < 0x1p-30 && a < 0x1p24) ReduceLarge(a, r);
  return r;
}

// Taylor coefficients, rounded by the compiler: sin u = u + u^3 (s3 + u^2 (s5 + u^2 s7)) and
// cos u = 1 + u^2 (c2 + u^2 (c4 + u^2 c6)); for |u| <= pi/1024 (2^-8.35) what they leave out is
// below 2^-77 |u| and 2^-80.
constexpr double kS3 = -1.0 / 6;
constexpr double kS5 = 1.0 / 120;
constexpr double kS7 = -1.0 / 5040;
constexpr double kC2 = -0.5;
constexpr double kC4 = 1.0 / 24;
constexpr double kC6 = -1.0 / 720;

// sin(j pi/512 + u) or cos for the reduced argument, as high + low.
//
// Error: relative 0x1.ap-67 (2^-66.3), plus the absolute error of u. With A, B = (S, C) or
// (C, -S), the table's sin and cos of j pi/512, the value is A + B u + [B (sin u - u) +
// A (cos u - 1)], |u| <= 2^-8.35. A + B uh is exact (26-bit head of B times 26-bit head of uh,
// and |A| >= 2 |B uh| unless A = 0); what the tables and the heads' tails leave is below 2^-76.
// Relative to the result R, |A| <= 2.05 |R| (the worst case: j = 1 and u = -pi/1024) and
// |B u| <= |R|. A (cos u - 1), at most 2^-16.7 |R|, carries 6 roundings (u^2, the polynomial's
// first sum, its product, the subtraction of uh ul, the product with A, A's own): 2^-67.1;
// B (sin u - u), at most 2^-19.3 |R|, 6 roundings: 2^-69.7; the three sums of the bracket
// (at most 2^-16.5 |R|): 2^-67.9; the Taylor truncations 2^-77. In all 0x1.9ep-67.
constexpr double kSinCosError = 0x1.ap-67;

constexpr double kSigns[2] = {1.0, -1.0};

// Quadrant shift 0 gives sin, 1 gives cos; `negate` (0 or 1) flips the result's sign. No branch
// depends on the argument: the quadrant and the sign of j choose table entries and signs.
[[gnu::always_inline]] inline DoubleDouble SinCosKernel(const Reduced& r, unsigned quadrantShift,
                                                        unsigned negate) {
  const unsigned shifted = r.index + 128;
  const int j = static_cast<int>(shifted & 255) - 128;
  const unsigned quadrant = ((shifted >> 8) + quadrantShift) & 3;
  const int mask = j >> 31;
  const double* t = kSinCos[(j ^ mask) - mask];
  const unsigned negativeJ = static_cast<unsigned>(mask) & 1;
  const unsigned odd = quadrant & 1;
  const unsigned half = (quadrant >> 1) ^ negate;
  // Even quadrant: sin(a + u) = S cos u + C sin u, A = S, B = C; odd: cos(a + u) =
  // C cos u - S sin u, A = C, B = -S (S with the sign of j).
  const unsigned a = 2 * odd;
  const unsigned b = 2 - a;
  const unsigned flipA = half ^ (negativeJ & (odd ^ 1));
  const unsigned flipB = half ^ (odd & (negativeJ ^ 1));
  const double signA = kSigns[flipA];
  const double signB = kSigns[flipB];
  const double ah = t[a] * signA;
  const double al = t[a + 1] * signA;
  const double bh = t[b] * signB;
  const double bHead = t[4 + b] * signB;
  const double bTail = t[5 + b] * signB;

  const double uh = r.uh;
  const double ul = r.ul;
  // uh = uHead + (uh - uHead), uHead of 26 bits: bHead uHead is exact.
  const double split = uh * 0x1.0000002p27;
  const double uHead = split - (split - uh);
  const double uRest = (uh - uHead) + ul;
  const double u2 = uh * uh;
  const double sinRest = uh * u2 * (kS3 + u2 * (kS5 + u2 * kS7));       // sin uh - uh
  const double cosRest = u2 * (kC2 + u2 * (kC4 + u2 * kC6)) - uh * ul;  // cos u - 1
  const DoubleDouble s = FastTwoSum(ah, bHead * uHead);
  const double low = (s.lo + (bHead * uRest + bTail * uh)) + ((al + bh * sinRest) + ah * cosRest);
  return FastTwoSum(s.hi, low);
}

// tan: sin/cos with both from the kernel above (relative 0x1.ap-67 each, and the absolute error
// of u in both), divided as double-doubles (2^-100).
constexpr double kTanError = 0x1.a1p-66;

// ---- atan, asin, acos ----------------------------------------------------------------------

// f(c + h) = A + a1 h + h^2 (a2 + h (a3 + ... + h a9)) from one row of kAtanTaylor or
// kAsinTaylor, for h = hh + hl (hl far below hh) where kLow, else for h = hh: the polynomial part
// takes hh + hl rounded. (An added zero costs operations: the compiler may not drop it.)
//
// Error: relative 0x1.8p-66 (2^-65.4) of the result R. The rows are spaced so that |h| <= 2^-8
// (atan: c = k/128, convergence radius >= 1) or 2^-9 (asin: c = k/256 <= 3/4, radius >= 1/4;
// G: c <= 1/8, radius >= 7/8): the Taylor terms left out are below 2^-71 |R| (2^-77 for asin
// at c = 3/4). A + a1 hh is exact
// (two-product, |A| >= 2 |a1 hh| unless A = 0) and the tables' low parts err by 2^-106. The
// polynomial part is at most 2^-15 |R| (h^2 a2 against atan(c + h) for k = 1) and carries
// 5 roundings (h^2, a2, the sum a2 + h w, the product, the sum into the low part): 2^-65.7. w,
// the polynomial in h from a3 on, is evaluated in pairs (Estrin's scheme) for a shorter chain of
// dependent operations: two roundings more than Horner's, of h^3 w, which is below 2^-17.5 |R|
// (2^-69.5). The double-double steps after the kernel (1/x for atan, pi/2 or pi minus it) add
// 2^-100: 2^-65.5 in all.
constexpr double kTaylorBound = 0x1.8p-66;

template <bool kLow>
[[gnu::always_inline]] inline DoubleDouble TaylorKernel(const double* t, double hh, double hl) {
  const double h = kLow ? hh + hl : hh;
  const double h2 = h * h;
  const double w =
      (t[5] + h * t[6]) + h2 * ((t[7] + h * t[8]) + h2 * ((t[9] + h * t[10]) + h2 * t[11]));
  const double poly = h2 * (t[4] + h * w);
  const DoubleDouble p = TwoProduct(t[2], hh);
  const DoubleDouble s = FastTwoSum(t[0], p.hi);
  const double a1Low = kLow ? t[3] * hh + t[2] * hl : t[3] * hh;
  const double low = ((s.lo + p.lo) + (t[1] + a1Low)) + poly;
  return FastTwoSum(s.hi, low);
}

// The row k of centre c = k / rows nearest to 0 <= a <= 1 and h = a - c: k rounded by adding
// 1.5 2^52 (its bits then end in k), h exact (Sterbenz for k >= 1).
struct Centred {
  int k;
  double h;
};

[[gnu::always_inline]] inline Centred Centre(double a, double rows) {
  const double shifted = a * rows + 0x1.8p52;
  const double kd = shifted - 0x1.8p52;
  return {static_cast<int>(BitsOf(shifted) & 0xfff), a - kd * (1 / rows)};
}

// atan of 0 <= a <= 1 (or of 1/y given as the double-double a + al).
DoubleDouble AtanKernel(double a, double al) {
  const Centred c = Centre(a, 128);
  return TaylorKernel<true>(kAtanTaylor[c.k], c.h, al);
}

// asin of 0 <= a <= 3/4.
[[gnu::always_inline]] inline DoubleDouble AsinKernel(double a) {
  const Centred c = Centre(a, 256);
  return TaylorKernel<false>(kAsinTaylor[c.k], c.h, 0);
}

// acos a for 3/4 < a <= 1 as 2 sqrt(z) G(z), z = (1 - a)/2 (exact), G(z) = asin(sqrt z)/sqrt z
// from kAsinRootTaylor (no cancellation: G near 1, its rows' convergence radius at least 7/8, so
// the Taylor kernel's bound holds). sqrt z is rounded and its error added from the exact
// residual (relative 2^-104); the square root and the division run beside the polynomial.
// Relative error that of the Taylor kernel and 2^-100.
[[gnu::always_inline]] inline DoubleDouble AcosNearOne(double a) {
  const double z = (1 - a) * 0.5;
  const Centred c = Centre(z, 256);
  const DoubleDouble g = TaylorKernel<false>(kAsinRootTaylor[c.k], c.h, 0);
  const double s = std::sqrt(z);
  const DoubleDouble square = TwoSquare(s);
  const double sl = z == 0 ? 0 : ((z - square.hi) - square.lo) / (2 * s);
  const DoubleDouble p = TwoProduct(s, g.hi);
  const DoubleDouble v = FastTwoSum(p.hi, p.lo + (s * g.lo + sl * g.hi));
  return {2 * v.hi, 2 * v.lo};
}

// x - y for double-doubles x > y >= 0 with x - y >= y / 1.2: the callers' errors grow by the
// cancellation, a factor 1.2 at most relative to the result.
inline DoubleDouble Subtract(double xh, double xl, double yh, double yl) {
  const DoubleDouble s = FastTwoSum(xh, -yh);
  return {s.hi, s.lo + (xl - yl)};
}

// ---- small arguments ----------------------------------------------------------------------

// Taylor coefficients (rounded by the compiler) of the odd functions f(x) = x + x^3 P(x^2) and of
// cos x = 1 + x^2 Q(x^2), for |x| < 2^-7: the terms left out are below 2^-56 of the tail x^3 P
// or x^2 Q (the first of them is at most x^(2N) times a coefficient not larger than the first).
constexpr double kSinSmall[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880};
constexpr double kCosSmall[] = {-0.5, 1.0 / 24, -1.0 / 720, 1.0 / 40320};
constexpr double kTanSmall[] = {1.0 / 3,     2.0 / 15,        17.0 / 315,
                                62.0 / 2835, 1382.0 / 155925, 21844.0 / 6081075};
constexpr double kAtanSmall[] = {-1.0 / 3, 1.0 / 5, -1.0 / 7, 1.0 / 9, -1.0 / 11, 1.0 / 13};
constexpr double kAsinSmall[] = {1.0 / 6,     3.0 / 40,    5.0 / 112,
                                 35.0 / 1152, 63.0 / 2816, 231.0 / 13312};

template <std::size_t N>
[[gnu::always_inline]] inline double Series(const double (&c)[N], double z) {
  double sum = c[N - 1];
  for (std::size_t i = N - 1; i > 0; --i) sum = c[i - 1] + z * sum;
  return sum;
}

// x + x^3 P(x^2) as head x and tail (|tail| < 2^-14 |x|) normalised: the tail's relative error
// is at most 6 roundings, the coefficients' and the truncation (2^-49.9 in all). So the bound is
// tiny where the value is closest to x, the narrow ranges near 2^-26 included.
template <std::size_t N>
[[gnu::always_inline]] inline DoubleDouble SmallOdd(double x, const double (&c)[N], double& bound) {
  const double z = x * x;
  const double tail = x * z * Series(c, z);
  bound = std::fabs(tail) * 0x1p-49;
  return FastTwoSum(x, tail);
}

}  // namespace

// The fast paths below exist twice on x86-64: here, and in ElementaryTrigFma.cpp, which includes
// this file compiled for processors with fused multiply-add (its exact products cost two
// instructions instead of Dekker's seventeen). Both give the same bits: the products are exact
// either way and nothing is contracted. The public functions at the end choose at run time.
namespace TERMULO_TRIG_VARIANT {

double Atan(double x) {
  const double a = std::fabs(x);
  if (a < 0x1p-7) {
    // atan x = x - x^3/3 + ...: for |x| < 2^-27, x^3/3 is below half an ulp of x (under a power
    // of two too).
    if (a < 0x1p-27) return x;
    double bound = 0;
    const DoubleDouble v = SmallOdd(x, kAtanSmall, bound);
    double result = 0;
    if (RoundsSurely(v.hi, v.lo, bound, result)) return result;
    return trig::AtanSlow(x, std::fabs(v.hi), std::fabs(v.lo));
  }
  {
    if (std::isnan(x)) return Quiet(x);
    // atan x = pi/2 - 1/x + ...: beyond 2^60 pi/2 - 1/x lies within a quarter ulp of
    // kHalfPiHigh (pi/2 - kHalfPiHigh = 0.28 ulp), infinity included.
    if (a > 0x1p60) return x < 0 ? -kHalfPiHigh : kHalfPiHigh;
    DoubleDouble v{};
    if (a <= 1) {
      v = AtanKernel(a, 0);
    } else {
      // pi/2 - atan(1/a), 1/a as a double-double (its residual is exact), the difference at
      // least pi/4: relative error that of the kernel and 2^-100.
      const double w = 1 / a;
      const DoubleDouble product = TwoProduct(w, a);
      const double wl = ((1 - product.hi) - product.lo) * w;
      const DoubleDouble r = AtanKernel(w, wl);
      v = Subtract(kHalfPiHigh, kHalfPiLow, r.hi, r.lo);
    }
    double result = 0;
    if (RoundsSurely(v.hi, v.lo, std::fabs(v.hi) * kTaylorBound, result)) {
      return x < 0 ? -result : result;
    }
    return trig::AtanSlow(x, v.hi, v.lo);
  }
}

double Asin(double x) {
  const double a = std::fabs(x);
  double bound = 0;
  DoubleDouble v{};
  if (a < 0x1p-7) {
    // asin x = x + x^3/6 + ...: for |x| < 2^-26, x^3/6 is below half an ulp of x.
    if (a < 0x1p-26) return x;
    v = SmallOdd(x, kAsinSmall, bound);
  } else {
    if (std::isnan(x)) return Quiet(x);
    if (!(a <= 1)) return FromBits(kPositiveNaN);
    if (a <= 0.75) {
      v = AsinKernel(a);
      bound = std::fabs(v.hi) * kTaylorBound;
    } else {
      // asin a = pi/2 - acos a, acos a below 0.73: at most twice the kernel's relative error.
      const DoubleDouble r = AcosNearOne(a);
      v = Subtract(kHalfPiHigh, kHalfPiLow, r.hi, r.lo);
      bound = std::fabs(v.hi) * (2 * kTaylorBound);
    }
    if (x < 0) v = {-v.hi, -v.lo};
  }
  double result = 0;
  if (RoundsSurely(v.hi, v.lo, bound, result)) return result;
  return trig::AsinSlow(x, std::fabs(v.hi), x < 0 ? -v.lo : v.lo);
}

double Acos(double x) {
  const double a = std::fabs(x);
  if (std::isnan(x)) return Quiet(x);
  if (!(a <= 1)) return FromBits(kPositiveNaN);
  DoubleDouble v{};
  double bound = 0;
  if (a < 0x1p-7) {
    // pi/2 - x lies within 0.28 +- 0.125 ulp of kHalfPiHigh below 2^-55 (zeros and subnormals
    // too, whose sums would cost more).
    if (a < 0x1p-55) return kHalfPiHigh;
    // pi/2 - asin x, asin x as for Asin.
    double asinBound = 0;
    const DoubleDouble r = SmallOdd(x, kAsinSmall, asinBound);
    const DoubleDouble s = FastTwoSum(kHalfPiHigh, -r.hi);
    v = {s.hi, s.lo + (kHalfPiLow - r.lo)};
    bound = asinBound + 0x1p-104;
  } else if (a <= 0.75) {
    // pi/2 - asin x, at least 0.72 (asin x <= 0.85): at most 1.18 times the kernel's relative
    // error, and without cancellation for x < 0.
    const DoubleDouble r = AsinKernel(a);
    if (x < 0) {
      const DoubleDouble s = FastTwoSum(kHalfPiHigh, r.hi);
      v = {s.hi, s.lo + (kHalfPiLow + r.lo)};
    } else {
      v = Subtract(kHalfPiHigh, kHalfPiLow, r.hi, r.lo);
    }
    bound = std::fabs(v.hi) * (1.25 * kTaylorBound);
  } else {
    // acos |x| for x > 0, pi minus it for x < 0 (at least 2 pi/3): the kernel's error.
    const DoubleDouble r = AcosNearOne(a);
    v = x < 0 ? Subtract(kPiHigh, kPiLow, r.hi, r.lo) : r;
    bound = std::fabs(v.hi) * kTaylorBound;
  }
  double result = 0;
  if (RoundsSurely(v.hi, v.lo, bound, result)) return result;
  return trig::AcosSlow(x, v.hi, v.lo);
}

double Sin(double x) {
  const double a = std::fabs(x);
  double result = 0;
  if (a < 0x1p-7) {
    // sin x = x - x^3/6 + ...: for |x| < 2^-26, x^3/6 is below half an ulp of x (even below a
    // power of two, where the ulp underneath is half as large), so x is the rounded value; 0 and
    // subnormals included.
    if (a < 0x1p-26) return x;
    double bound = 0;
    const DoubleDouble v = SmallOdd(x, kSinSmall, bound);
    if (RoundsSurely(v.hi, v.lo, bound, result)) return result;
  } else {
    if (!(a <= std::numeric_limits<double>::max())) {
      return std::isnan(x) ? Quiet(x) : FromBits(kNegativeNaN);
    }
    const Reduced r = Reduce(a);
    const DoubleDouble v = SinCosKernel(r, 0, x < 0 ? 1 : 0);
    if (RoundsSurely(v.hi, v.lo, std::fabs(v.hi) * kSinCosError + r.error, result)) return result;
  }
  return trig::SinSlow(x);
}

double Cos(double x) {
  const double a = std::fabs(x);
  double result = 0;
  if (a < 0x1p-7) {
    // cos x = 1 - x^2/2 + ...: for |x| < 2^-27, x^2/2 < 2^-55, below half the ulp under 1.
    if (a < 0x1p-27) return 1.0;
    // 1 + x^2 Q(x^2): the tail's relative error at most 4 roundings and the truncation.
    const double z = x * x;
    const double tail = z * Series(kCosSmall, z);
    const DoubleDouble v = FastTwoSum(1.0, tail);
    if (RoundsSurely(v.hi, v.lo, std::fabs(tail) * 0x1p-49, result)) return result;
  } else {
    if (!(a <= std::numeric_limits<double>::max())) {
      return std::isnan(x) ? Quiet(x) : FromBits(kNegativeNaN);
    }
    const Reduced r = Reduce(a);
    const DoubleDouble v = SinCosKernel(r, 1, 0);
    if (RoundsSurely(v.hi, v.lo, std::fabs(v.hi) * kSinCosError + r.error, result)) return result;
  }
  return trig::CosSlow(x);
}

double Tan(double x) {
  const double a = std::fabs(x);
  double result = 0;
  if (a < 0x1p-7) {
    // tan x = x + x^3/3 + ...: for |x| < 2^-28, x^3/3 is below half an ulp of x.
    if (a < 0x1p-28) return x;
    double bound = 0;
    const DoubleDouble v = SmallOdd(x, kTanSmall, bound);
    if (RoundsSurely(v.hi, v.lo, bound, result)) return result;
  } else {
    if (!(a <= std::numeric_limits<double>::max())) {
      return std::isnan(x) ? Quiet(x) : FromBits(kNegativeNaN);
    }
    const Reduced r = Reduce(a);
    // tan = sin/cos with both taken at the quadrant of i (period pi: the sign of cos and sin
    // flips together beyond the half turn). Both are relatively accurate (the one near 0 up to
    // the absolute error of u); their quotient as a double-double (2^-100).
    const DoubleDouble s = SinCosKernel(r, 0, x < 0 ? 1 : 0);
    const DoubleDouble c = SinCosKernel(r, 1, 0);
    const double qh = s.hi / c.hi;
    const DoubleDouble product = TwoProduct(qh, c.hi);
    const double ql = (((s.hi - product.hi) - product.lo) + (s.lo - qh * c.lo)) / c.hi;
    const double error = std::fabs(qh) * kTanError + r.error * (1 + qh * qh);
    if (RoundsSurely(qh, ql, error, result)) return result;
  }
  return trig::TanSlow(x);
}

}  // namespace TERMULO_TRIG_VARIANT

#ifndef TERMULO_TRIG_FMA_VARIANT
#ifdef TERMULO_TRIG_DISPATCH
namespace fused {
double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
}  // namespace fused

#define TERMULO_TRIG_CHOOSE(name) (kProcessorHasFma ? fused::name(x) : plain::name(x))
#else
#define TERMULO_TRIG_CHOOSE(name) plain::name(x)
#endif

double Sin(double x) { return TERMULO_TRIG_CHOOSE(Sin); }
double Cos(double x) { return TERMULO_TRIG_CHOOSE(Cos); }
double Tan(double x) { return TERMULO_TRIG_CHOOSE(Tan); }
double Asin(double x) { return TERMULO_TRIG_CHOOSE(Asin); }
double Acos(double x) { return TERMULO_TRIG_CHOOSE(Acos); }
double Atan(double x) { return TERMULO_TRIG_CHOOSE(Atan); }
#undef TERMULO_TRIG_CHOOSE
#endif

}  // namespace termulo::math
