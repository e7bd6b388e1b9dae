// The arguments on which the elementary functions are checked, compared across platforms and
// timed: for each function a seeded mix of strata (log-uniform over the whole range, tiny and
// subnormal values, short decimals, the borders of overflow and underflow, the neighbourhood of
// 1, of the domain's edges and of multiples of pi/2, and the narrow ranges near 2^-26 where a
// Taylor term reaches half a unit in the last place). The draws use integer arithmetic and
// exact or correctly rounded double operations only, so that every platform draws the very
// same arguments from the same seed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace termulo::testing {

// The functions in the order in which the tests and the benchmark list them; "pow" is the only
// one with two arguments.
inline constexpr std::string_view kElementaryNames[] = {"sin",   "cos",  "tan",  "asin", "acos",
                                                        "atan",  "sinh", "cosh", "tanh", "log",
                                                        "log10", "exp",  "pow"};

struct Argument {
  double x;
  double y;  // pow's exponent; 0 for the others
};

class ArgumentDraw {
 public:
  explicit ArgumentDraw(std::uint64_t seed) : state_(seed) {}

  // splitmix64: the same sequence on every platform.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::int64_t Integer(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // x or -x. Every draw here is a call of its own or an argument of one, never an operand beside
  // another draw: the order of those is the compiler's choice, and differs between platforms.
  double WithSign(double x) { return (Next() & 1) != 0 ? -x : x; }
  // [0, 1) in steps of 2^-53.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  double Uniform(double low, double high) { return low + (high - low) * Unit(); }
  // A uniform binary exponent in [low, high] (below -1022 the subnormals of that size) and
  // uniform mantissa bits.
  double Magnitude(int low, int high) {
    const int exponent = static_cast<int>(Integer(low, high));
    const std::uint64_t bits = Next();
    if (exponent >= -1022) {
      return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52 | bits >> 12);
    }
    const int top = exponent + 1074;  // the leading bit's place in the subnormal's field
    return std::bit_cast<double>(1ULL << top | (bits & ((1ULL << top) - 1)));
  }
  double Signed(int low, int high) { return WithSign(Magnitude(low, high)); }
  // x moved by up to `ulps` units in the last place (x finite and not zero).
  double Near(double x, std::int64_t ulps) {
    return std::bit_cast<double>(std::bit_cast<std::int64_t>(x) + Integer(-ulps, ulps));
  }
  // A short decimal k / 10^digits with |k| <= limit.
  double Decimal(std::int64_t limit, int digits) {
    double scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    return static_cast<double>(Integer(-limit, limit)) / scale;
  }

 private:
  std::uint64_t state_;
};

namespace detail {

// 2/pi in binary: bit j after the point (j = 1, 2, ...) is bit 63 - (j - 1) % 64 of word
// (j - 1) / 64.
inline constexpr std::uint64_t kTwoOverPi[] = {
    0xa2f9836e4e441529ULL, 0xfc2757d1f534ddc0ULL, 0xdb6295993c439041ULL, 0xfe5163abdebbc561ULL,
    0xb7246e3a424dd2e0ULL, 0x06492eea09d1921cULL, 0xfe1deb1cb129a73eULL, 0xe88235f52ebb4484ULL,
    0xe99c7026b45f7e41ULL, 0x3991d639835339f4ULL, 0x9c845f8bbdf9283bULL, 0x1ff897ffde05980fULL,
    0xef2f118b5a0a6d1fULL, 0x6d367ecf27cb09b7ULL, 0x4f463f669e5fea2dULL, 0x7527bac7ebe5f17bULL,
    0x3d0739f78a5292eaULL, 0x6bfb5fb11f8d5d08ULL, 0x56033046fc7b6babULL, 0xf0cfbc209af4361dULL,
    0xa9e391615ee61b08ULL, 0x6599855f14a06840ULL,
};

// Bit j of 2/pi after the point (0 for j < 1).
inline unsigned TwoOverPiBit(int j) {
  if (j < 1) return 0;
  return static_cast<unsigned>(kTwoOverPi[(j - 1) / 64] >> (63 - (j - 1) % 64)) & 1;
}

// The double nearest k pi/2 for 0 < k < 2^20: pi/2 = A + B + C with A and B of 33 bits, so that
// k A and k B are exact.
inline double NearestMultipleOfHalfPi(std::int64_t k) {
  const double kk = static_cast<double>(k);
  const double a = kk * 0x1.921fb544p+0;
  const double b = kk * 0x1.0b4611a6p-34;
  const double c = kk * 0x1.3198a2e037073p-69;
  const double s = a + b;
  const double bb = s - a;
  const double error = (a - (s - bb)) + (b - bb);
  return s + (error + c);
}

// A double of binary exponent `exponent` or a little below, among the nearest of all doubles to
// a multiple of pi/2: x = q 2^(exponent - 52) with q a denominator of a convergent of the
// fraction of 2^(exponent - 52) 2/pi, so that q times that fraction is nearly an integer.
// `which` picks the largest such q below 2^53 (0), the one before it (1), and so on.
inline double NearMultipleOfHalfPi(int exponent, int which) {
  // The fraction, to 127 bits: bit i after the point is bit exponent - 52 + i of 2/pi.
  unsigned __int128 fraction = 0;
  for (int i = 1; i <= 127; ++i) fraction = fraction << 1 | TwoOverPiBit(exponent - 52 + i);
  // The denominators q of the convergents of fraction / 2^127 below 2^53, by Euclid's algorithm.
  unsigned __int128 numerator = fraction;
  unsigned __int128 denominator = static_cast<unsigned __int128>(1) << 127;
  std::uint64_t q[64] = {1};
  std::uint64_t previous = 0;
  int count = 1;
  while (numerator != 0 && count < 64) {
    const unsigned __int128 a = denominator / numerator;
    const unsigned __int128 rest = denominator % numerator;
    denominator = numerator;
    numerator = rest;
    const unsigned __int128 next = a * q[count - 1] + previous;
    if (next >= (static_cast<unsigned __int128>(1) << 53)) break;
    previous = q[count - 1];
    q[count++] = static_cast<std::uint64_t>(next);
  }
  const std::uint64_t chosen = q[count - 1 - (which < count ? which : count - 1)];
  double x = static_cast<double>(chosen);
  // Scale by 2^(exponent - 52) exactly, in steps that stay within the normal range.
  int shift = exponent - 52;
  while (shift > 0) {
    const int step = shift > 600 ? 600 : shift;
    x *= std::bit_cast<double>(static_cast<std::uint64_t>(step + 1023) << 52);
    shift -= step;
  }
  while (shift < 0) {
    const int step = shift < -600 ? -600 : shift;
    x *= std::bit_cast<double>(static_cast<std::uint64_t>(step + 1023) << 52);
    shift -= step;
  }
  return x;
}

// log2 x for a positive normal double, to about 1e-12, with + - * / only.
inline double Log2(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const double m = std::bit_cast<double>((bits & ((1ULL << 52) - 1)) | (1023ULL << 52));
  const double s = (m - 1) / (m + 1);
  const double z = s * s;
  double sum = 0;
  for (int n = 31; n >= 1; n -= 2) sum = sum * z + 1.0 / n;
  return exponent + 2 * s * sum * 1.4426950408889634;
}

}  // namespace detail

// `count` arguments of the function `name` (one of kElementaryNames), the same on every
// platform for the same seed.
inline std::vector<Argument> ElementaryArguments(std::string_view name, std::uint64_t seed,
                                                 std::size_t count) {
  ArgumentDraw d(seed);
  std::vector<Argument> out;
  out.reserve(count);
  const bool trig = name == "sin" || name == "cos" || name == "tan";
  const bool arc = name == "asin" || name == "acos";
  const bool hyperbolic = name == "sinh" || name == "cosh";
  const bool log = name == "log" || name == "log10";
  // Centres of the narrow ranges where x^3/6, x^2/2 and their kind reach half an ulp.
  constexpr double kNarrowCentres[] = {1.0,
                                       1.4422495703074083,
                                       1.1447142425533319,
                                       1.4142135623730951,
                                       1.2599210498948732,
                                       1.8171205928321397,
                                       1.7320508075688772};
  auto narrow = [&] {
    const double centre = kNarrowCentres[d.Integer(0, std::size(kNarrowCentres) - 1)];
    const int exponent = static_cast<int>(d.Integer(-60, -14));
    const double x =
        centre * std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
    return d.Near(x, std::int64_t{1} << d.Integer(4, 40));
  };

  if (name == "pow") {
    using detail::Log2;
    while (out.size() < count) {
      double x = 0;
      double y = 0;
      switch (d.Integer(0, 15)) {
        case 0:  // everyday
          x = d.Magnitude(-20, 20), y = d.Uniform(-50, 50);
          break;
        case 1: {  // results across the whole range up to the borders of overflow and underflow,
                   // and of a few units of 2^-1074
          x = d.Magnitude(-1022, 1023);
          const std::int64_t range = d.Integer(0, 2);
          const double target = range == 0   ? d.Uniform(1000, 1030)
                                : range == 1 ? d.Uniform(-1080, -1015)
                                             : d.Uniform(-1075.2, -1069);
          y = target / Log2(x);
          if (x == 1) y = 2;
          break;
        }
        case 2:  // small integer exponents
          x = d.Signed(-12, 12), y = static_cast<double>(d.Integer(-64, 64));
          break;
        case 3:  // large integer exponents, bases near 1
          x = d.WithSign(d.Uniform(0.5, 2)), y = static_cast<double>(d.Integer(-1100, 1100));
          break;
        case 4:
          x = d.WithSign(d.Near(1.0, 1 << 20));
          y = static_cast<double>(d.Integer(-(std::int64_t{1} << 40), std::int64_t{1} << 40));
          break;
        case 5:  // half-integers
          x = d.Magnitude(-30, 30), y = static_cast<double>(d.Integer(-40, 40)) + 0.5;
          break;
        case 6:  // huge exponents
          x = d.Near(1.0, std::int64_t{1} << d.Integer(0, 40)), y = d.Signed(20, 1023);
          break;
        case 7:
          x = d.Signed(-30, 30), y = d.Signed(10, 1023);
          break;
        case 8: {  // exact results: m^k
          const std::int64_t m = d.Integer(2, 1 << 12);
          const int k = static_cast<int>(d.Integer(1, 4));
          double power = 1;
          for (int i = 0; i < k; ++i) power *= static_cast<double>(m);
          x = power * (d.Integer(0, 1) != 0 ? 1 : 0x1p-40);
          constexpr double kFractions[] = {0.5, 1.5, 0.25, 0.75, 2.5, -0.5, -1.5, 1, 2, 3, -2};
          y = kFractions[d.Integer(0, std::size(kFractions) - 1)];
          break;
        }
        case 9: {  // exact results: m^j below 2^53, and their inverses
          const std::int64_t m = d.Integer(2, 1 << 20);
          const std::int64_t most = 53 / std::bit_width(static_cast<std::uint64_t>(m));
          x = d.WithSign(static_cast<double>(m));
          y = static_cast<double>(d.Integer(-most, most));
          break;
        }
        case 10:  // powers of two and of ten
          x = d.Integer(0, 1) != 0 ? 10.0
                                   : std::bit_cast<double>((d.Integer(-60, 60) + 1023) << 52);
          y = d.Integer(0, 1) != 0 ? static_cast<double>(d.Integer(-330, 310)) : d.Decimal(3000, 1);
          break;
        case 11:  // decimals
          x = d.Decimal(1000, 1), y = d.Decimal(100, 1);
          if (x < 0) y = static_cast<double>(d.Integer(-30, 30));
          break;
        case 12:  // bases near 1, with exponents that keep the result in range
          x = 1 + d.Signed(-60, -20), y = d.Signed(0, 60);
          break;
        case 13:  // negative bases: integer exponents, and the domain error of the others
          x = -d.Magnitude(-10, 10);
          y = d.Integer(0, 7) != 0 ? static_cast<double>(d.Integer(-400, 400)) : d.Uniform(-5, 5);
          break;
        case 14:  // tiny and subnormal bases, large bases
          x = d.Integer(0, 1) != 0 ? d.Magnitude(-1074, -1000) : d.Magnitude(1000, 1023);
          y = d.Integer(0, 1) != 0 ? d.Uniform(-1.5, 1.5) : d.Decimal(1000, 3);
          break;
        default:  // the borders of overflow and underflow from integer and simple exponents
          x = d.Near(std::bit_cast<double>((d.Integer(1, 40) + 1023ULL) << 52), 1 << 12);
          y = (d.Integer(0, 1) != 0 ? d.Uniform(1000, 1030) : d.Uniform(-1080, -1015)) / Log2(x);
          break;
      }
      out.push_back({x, y});
    }
    return out;
  }

  while (out.size() < count) {
    double x = 0;
    switch (d.Integer(0, 9)) {
      case 0:  // every size
        x = d.Signed(-1074, 1023);
        break;
      case 1:  // tiny and subnormal
        x = d.Signed(-1074, -960);
        break;
      case 2:
        x = narrow();
        break;
      case 3:  // short decimals
        x = d.Decimal(trig ? 100000 : arc ? 1000 : 10000, static_cast<int>(d.Integer(1, 3)));
        break;
      default:
        if (trig) {
          switch (d.Integer(0, 5)) {
            case 0:
              x = d.Uniform(-10, 10);
              break;
            case 1:  // up to 1e300 and beyond
              x = d.Signed(20, 1023);
              break;
            case 2:
              x = d.Signed(-40, 20);
              break;
            case 3:
              x = d.Near(detail::NearestMultipleOfHalfPi(d.Integer(1, 1 << 20)), 3);
              break;
            default: {  // the doubles nearest to multiples of pi/2, for every exponent
              const int exponent = static_cast<int>(d.Integer(0, 1023));
              x = detail::NearMultipleOfHalfPi(exponent, static_cast<int>(d.Integer(0, 3)));
              x = d.Near(x, d.Integer(0, 3) == 0 ? 1 : 0);
              break;
            }
          }
          x = d.WithSign(x);
        } else if (arc) {
          switch (d.Integer(0, 3)) {
            case 0:
              x = d.Uniform(-1, 1);
              break;
            case 1:  // next to the domain's edges
              x = d.WithSign(1 - d.Magnitude(-53, -1));
              break;
            case 2:
              x = d.Signed(-60, -1);
              break;
            default:  // outside the domain
              x = d.WithSign(1 + d.Magnitude(-52, 4));
              break;
          }
        } else if (name == "atan") {
          x = d.Integer(0, 1) != 0 ? d.Signed(-60, 60) : d.Uniform(-10, 10);
        } else if (hyperbolic) {
          switch (d.Integer(0, 2)) {
            case 0:
              x = d.Uniform(-715, 715);
              break;
            case 1:  // the border of overflow
              x = d.WithSign(d.Uniform(709, 711));
              break;
            default:
              x = d.Signed(-60, 5);
              break;
          }
        } else if (name == "tanh") {
          switch (d.Integer(0, 2)) {
            case 0:
              x = d.Uniform(-25, 25);
              break;
            case 1:  // where tanh reaches 1
              x = d.WithSign(d.Uniform(18, 23));
              break;
            default:
              x = d.Signed(-60, 5);
              break;
          }
        } else if (log) {
          switch (d.Integer(0, 5)) {
            case 0:
              x = d.Magnitude(-1074, 1023);
              break;
            case 1:  // near 1
              x = d.Near(1.0, std::int64_t{1} << d.Integer(0, 30));
              break;
            case 2:
              x = 1 + d.Signed(-60, -1);
              break;
            case 3:
              x = d.Uniform(0, 1000);
              break;
            case 4: {  // powers of ten and their neighbours
              double power = 1;
              const std::int64_t k = d.Integer(0, 22);
              for (std::int64_t i = 0; i < k; ++i) power *= 10;
              x = d.Near(power, d.Integer(0, 2));
              break;
            }
            default:  // the domain error, the largest doubles
              x = d.Integer(0, 1) != 0 ? -d.Magnitude(-1074, 1023) : d.Magnitude(1015, 1023);
              break;
          }
        } else {  // exp
          switch (d.Integer(0, 4)) {
            case 0:
              x = d.Uniform(-760, 720);
              break;
            case 1:  // the border of overflow
              x = d.Uniform(709, 710);
              break;
            case 2:  // subnormal results and the border of underflow; results of a few units of
                     // 2^-1074, where the rounding on its grid leaves the least room
              x = d.Integer(0, 1) != 0 ? d.Uniform(-746, -707) : d.Uniform(-745.2, -741);
              break;
            case 3:
              x = d.Signed(-60, 3);
              break;
            default:  // just above 2^-53, where 1 + x is a midpoint
              x = d.WithSign(d.Near(0x1p-53, std::int64_t{1} << d.Integer(1, 20)));
              break;
          }
        }
        break;
    }
    out.push_back({x, 0});
  }
  return out;
}

}  // namespace termulo::testing
