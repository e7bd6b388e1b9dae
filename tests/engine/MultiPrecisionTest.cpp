// The slow paths' number against MPFR: each operation within 2^-250 of MPFR's value at 400 bits,
// and the rounding to double correct at the hard places (ties, subnormals, overflow).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "MultiPrecision.h"

namespace {

using termulo::math::MultiPrecision;

// MPFR's value as a sum of doubles, gathered exactly enough (each part the rounded rest).
MultiPrecision FromMpfr(const mpfr_t value) {
  mpfr_t rest;
  mpfr_init2(rest, mpfr_get_prec(value));
  mpfr_set(rest, value, MPFR_RNDN);
  MultiPrecision sum;
  for (int i = 0; i < 7 && !mpfr_zero_p(rest); ++i) {
    const double part = mpfr_get_d(rest, MPFR_RNDN);
    sum = sum + MultiPrecision(part);
    mpfr_sub_d(rest, rest, part, MPFR_RNDN);
  }
  mpfr_clear(rest);
  return sum;
}

// |ours - reference| <= 2^-bits |reference|.
testing::AssertionResult Close(const MultiPrecision& ours, const mpfr_t reference, int bits) {
  const MultiPrecision expected = FromMpfr(reference);
  if (expected.IsZero()) {
    return ours.IsZero() ? testing::AssertionSuccess()
                         : testing::AssertionFailure() << "want 0, got " << ours.Approximate();
  }
  const MultiPrecision difference = (ours - expected).Abs();
  if (difference.IsZero() || difference.Exponent() <= expected.Exponent() - 1 - bits) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "relative error 2^" << difference.Exponent() - expected.Exponent() << " at "
         << mpfr_get_d(reference, MPFR_RNDN);
}

double RandomDouble(std::mt19937_64& random, int minExponent, int maxExponent) {
  std::uniform_int_distribution<int> exponent(minExponent, maxExponent);
  std::uniform_real_distribution<double> mantissa(1, 2);
  const double x = std::ldexp(mantissa(random), exponent(random));
  return (random() & 1) != 0 ? -x : x;
}

class Mpfr {
 public:
  explicit Mpfr(int precision = 400) { mpfr_init2(value, precision); }
  ~Mpfr() { mpfr_clear(value); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_t value;
};

TEST(MultiPrecisionTest, ArithmeticAgreesWithMpfr) {
  std::mt19937_64 random(20);
  // The operands have 256 bits, so that they are exactly numbers of the class.
  Mpfr a(256), b(256), c, result;
  for (int n = 0; n < 20000; ++n) {
    const double x = RandomDouble(random, -60, 60);
    // Close exponents as well, where subtraction cancels.
    const double y = n % 3 == 0 ? x * (1 + std::ldexp(RandomDouble(random, 0, 0), -40))
                                : RandomDouble(random, -60, 60);
    const double z = RandomDouble(random, -60, 60);
    const std::uint32_t small = static_cast<std::uint32_t>(random() >> 33) | 1U;
    // A number of 256 significant bits: x y z rounded, exactly as MPFR at 256 bits rounds it.
    mpfr_set_d(a.value, x, MPFR_RNDN);
    mpfr_mul_d(a.value, a.value, y, MPFR_RNDN);
    mpfr_mul_d(a.value, a.value, z, MPFR_RNDN);
    mpfr_set_d(b.value, y, MPFR_RNDN);
    mpfr_div_d(b.value, b.value, z, MPFR_RNDN);
    const MultiPrecision ma = FromMpfr(a.value);
    const MultiPrecision mb = FromMpfr(b.value);

    mpfr_add(result.value, a.value, b.value, MPFR_RNDN);
    ASSERT_TRUE(Close(ma + mb, result.value, 250));
    mpfr_sub(result.value, a.value, b.value, MPFR_RNDN);
    ASSERT_TRUE(Close(ma - mb, result.value, 250));
    mpfr_mul(result.value, a.value, b.value, MPFR_RNDN);
    ASSERT_TRUE(Close(ma * mb, result.value, 250));
    mpfr_div(result.value, a.value, b.value, MPFR_RNDN);
    ASSERT_TRUE(Close(ma / mb, result.value, 248));
    mpfr_ui_div(result.value, 1, b.value, MPFR_RNDN);
    ASSERT_TRUE(Close(mb.Reciprocal(), result.value, 248));
    mpfr_mul_ui(result.value, a.value, small, MPFR_RNDN);
    ASSERT_TRUE(Close(ma.MultiplySmall(small), result.value, 250));
    mpfr_div_ui(result.value, a.value, small, MPFR_RNDN);
    ASSERT_TRUE(Close(ma.DivideSmall(small), result.value, 250));
    mpfr_mul_2si(result.value, a.value, 77, MPFR_RNDN);
    ASSERT_TRUE(Close(ma.ScaleByPowerOfTwo(77), result.value, 250));

    // Exact differences of nearby doubles: x - y exactly.
    mpfr_set_d(c.value, x, MPFR_RNDN);
    mpfr_sub_d(c.value, c.value, y, MPFR_RNDN);
    ASSERT_TRUE(Close(MultiPrecision(x) - MultiPrecision(y), c.value, 300));

    // Comparison and sign.
    EXPECT_EQ(Compare(ma, mb), mpfr_cmp(a.value, b.value) > 0 ? 1 : -1);
    EXPECT_EQ(ma.Sign(), mpfr_sgn(a.value) > 0 ? 1 : -1);
    EXPECT_EQ((-ma).Sign(), -ma.Sign());

    // Rounding to double of a value with 256 bits.
    ASSERT_EQ(ma.ToDouble(), mpfr_get_d(a.value, MPFR_RNDN));
  }
}

TEST(MultiPrecisionTest, IntegersAndDoublesAreExact) {
  EXPECT_EQ(MultiPrecision::FromInteger(0).Sign(), 0);
  EXPECT_EQ(MultiPrecision::FromInteger(-7).ToDouble(), -7.0);
  EXPECT_EQ(MultiPrecision::FromInteger(std::numeric_limits<std::int64_t>::min()).ToDouble(),
            -0x1p63);
  EXPECT_EQ(MultiPrecision(0x1.fffffffffffffp1023).ToDouble(), 0x1.fffffffffffffp1023);
  EXPECT_EQ(MultiPrecision(0x0.0000000000001p-1022).ToDouble(), 0x0.0000000000001p-1022);
  EXPECT_EQ(MultiPrecision(-0x0.fffffffffffffp-1022).ToDouble(), -0x0.fffffffffffffp-1022);
  EXPECT_EQ(MultiPrecision(3.0).DivideSmall(3).ToDouble(), 1.0);
  EXPECT_EQ((MultiPrecision(1.0) / MultiPrecision(3.0)).ToDouble(), 1.0 / 3);
}

TEST(MultiPrecisionTest, RoundsToNearestEven) {
  const auto sum = [](double a, double b) {
    return (MultiPrecision(a) + MultiPrecision(b)).ToDouble();
  };
  const double kMax = std::numeric_limits<double>::max();
  const double kInf = std::numeric_limits<double>::infinity();
  const double kTiny = std::numeric_limits<double>::denorm_min();
  // Ties go to the even neighbour, a hair past a tie away from it.
  EXPECT_EQ(sum(1, 0x1p-53), 1.0);
  EXPECT_EQ(sum(1 + 0x1p-52, 0x1p-53), 1 + 0x1p-51);
  EXPECT_EQ(sum(1, 0x1p-53 + 0x1p-105), 1 + 0x1p-52);
  EXPECT_EQ(sum(1, -0x1p-54), 1.0);
  EXPECT_EQ(sum(1, -0x1p-54 - 0x1p-106), 1 - 0x1p-53);
  // Subnormal results, rounded at their own precision.
  EXPECT_EQ(MultiPrecision(kTiny).MultiplySmall(3).DivideSmall(2).ToDouble(), 2 * kTiny);
  EXPECT_EQ(MultiPrecision(kTiny).DivideSmall(2).ToDouble(), 0.0);
  EXPECT_EQ(MultiPrecision(-kTiny).DivideSmall(2).ToDouble(), -0.0);
  EXPECT_TRUE(std::signbit(MultiPrecision(-kTiny).DivideSmall(2).ToDouble()));
  const auto scaled = [](double a, int k) { return MultiPrecision(a).ScaleByPowerOfTwo(k); };
  EXPECT_EQ((scaled(1, -1075) + scaled(1, -1200)).ToDouble(), kTiny);
  EXPECT_EQ((scaled(1, -1076) + scaled(1, -1200)).ToDouble(), 0.0);
  EXPECT_EQ((scaled(1, -1022) - scaled(1, -1076)).ToDouble(), 0x1p-1022);
  EXPECT_EQ(sum(0x1p-1022, -0x1p-1074), 0x0.fffffffffffffp-1022);
  EXPECT_EQ(MultiPrecision(0x1p-1022).ScaleByPowerOfTwo(-40).MultiplySmall(12345).ToDouble(),
            0x1p-1062 * 12345);
  // Overflow: from the midpoint between the largest double and 2^1024 on.
  EXPECT_EQ(sum(kMax, 0x1p969), kMax);
  EXPECT_EQ(sum(kMax, 0x1p970), kInf);
  EXPECT_EQ(sum(-kMax, -0x1p970), -kInf);
  EXPECT_EQ(MultiPrecision(1.0).ScaleByPowerOfTwo(5000).ToDouble(), kInf);
  EXPECT_EQ(MultiPrecision(1.0).ScaleByPowerOfTwo(-5000).ToDouble(), 0.0);
}

TEST(MultiPrecisionTest, TellsWhetherTheRoundingIsCertain) {
  bool certain = false;
  const MultiPrecision tie = MultiPrecision(1.0) + MultiPrecision(0x1p-53);
  tie.ToDouble(120, certain);
  EXPECT_FALSE(certain);
  const MultiPrecision near = tie + MultiPrecision(0x1p-150);
  near.ToDouble(120, certain);
  EXPECT_FALSE(certain);
  near.ToDouble(200, certain);
  EXPECT_TRUE(certain);
  const MultiPrecision below = tie - MultiPrecision(0x1p-150);
  EXPECT_EQ(below.ToDouble(200, certain), 1.0);
  EXPECT_TRUE(certain);
  below.ToDouble(140, certain);
  EXPECT_FALSE(certain);
  // Exactly a double: certain however coarse the bound.
  MultiPrecision(1.5).ToDouble(60, certain);
  EXPECT_TRUE(certain);
}

}  // namespace
