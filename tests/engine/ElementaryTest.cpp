// The engine's own elementary functions against the C library and against exact values: within
// one unit in the last place everywhere, and the very same special values (signed zeros,
// infinities, NaN and its sign, overflow and underflow).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "Elementary.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

// The doubles in the order of their values, -0 and +0 on the same place, so that the distance
// of two finite doubles in units in the last place is a difference.
std::int64_t Ordinal(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

std::uint64_t UlpDistance(double a, double b) {
  const std::int64_t p = Ordinal(a);
  const std::int64_t q = Ordinal(b);
  return p > q ? static_cast<std::uint64_t>(p) - static_cast<std::uint64_t>(q)
               : static_cast<std::uint64_t>(q) - static_cast<std::uint64_t>(p);
}

std::string Show(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", x, x);
  return text;
}

// Equal bit for bit, or NaN with the same sign.
bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// `actual` agrees with `expected`: the same special value where either is one (a NaN, an infinity
// or a zero: an overflow or an underflow must be the same), else at most one ulp apart.
testing::AssertionResult Agrees(double actual, double expected) {
  const bool special =
      !std::isfinite(actual) || !std::isfinite(expected) || actual == 0 || expected == 0;
  if (special
          ? Same(actual, expected)
          : std::signbit(actual) == std::signbit(expected) && UlpDistance(actual, expected) <= 1) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "got " << Show(actual) << ", want " << Show(expected);
}

using Unary = double (*)(double);

struct Named {
  const char* name;
  Unary ours;
};

const Named kFunctions[] = {
    {"sin", termulo::math::Sin},   {"cos", termulo::math::Cos},     {"tan", termulo::math::Tan},
    {"asin", termulo::math::Asin}, {"acos", termulo::math::Acos},   {"atan", termulo::math::Atan},
    {"sinh", termulo::math::Sinh}, {"cosh", termulo::math::Cosh},   {"tanh", termulo::math::Tanh},
    {"log", termulo::math::Log},   {"log10", termulo::math::Log10}, {"exp", termulo::math::Exp},
};

Unary Ours(const std::string& name) {
  for (const Named& function : kFunctions) {
    if (name == function.name) return function.ours;
  }
  return nullptr;
}

// Correctly rounded values (from 60-digit arithmetic) at arguments where a careless reduction,
// series or rounding shows: huge and nearly-multiple-of-pi/2 arguments, the domain edges, the
// borders of overflow and underflow. They hold on every edition.
TEST(ElementaryTest, MatchesExactValues) {
  struct Case {
    const char* function;
    double x;
    double value;
  };
  const Case cases[] = {
      // The doubles closest to a multiple of pi/2: below 2^19 (29 pi/2, 2^-60.5 away) and in all.
      {"sin", 0x1.6c6cbc45dc8dep+5, 0x1.0000000000000p+0},
      {"cos", 0x1.6c6cbc45dc8dep+5, -0x1.6d61b58c99c43p-61},
      {"tan", 0x1.6c6cbc45dc8dep+5, -0x1.66b9ebc4850c6p+60},
      {"sin", 0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0},
      {"sin", 0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1},
      {"sin", 0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1},
      {"sin", 0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8},
      {"sin", 0x1.921fb54442d18p+0, 0x1.0000000000000p+0},
      {"sin", 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
      {"sin", 0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52},
      {"sin", 0x1.91eb851eb851fp-1, 0x1.69e4fd79ac743p-1},
      {"sin", 0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1},
      {"sin", 0x1.8000000000000p+1, 0x1.210386db6d55bp-3},
      {"sin", 0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16},
      {"sin", 0x1.9639000000000p+16, -0x1.40efdf1eb8de7p-16},
      {"sin", 0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27},
      {"sin", 0x1.0000000000000p-30, 0x1.0000000000000p-30},
      {"sin", -0x1.4000000000000p+2, 0x1.eaf81f5e09933p-1},
      {"sin", 0x1.c6bf526340000p+49, 0x1.b76f88136cebap-1},
      {"sin", 0x1.0800000000000p+5, 0x1.fff4728416238p-1},
      {"sin", 0x1.7f7ec53a8d491p+20, -0x1.eacd7c60e9693p-34},
      {"cos", 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
      {"cos", 0x1.0f0cf064dd592p+73, 0x1.0be2cef01c8f4p-1},
      {"cos", 0x1.7e43c8800759cp+996, -0x1.2699022adc4c1p-1},
      {"cos", 0x1.fffffffffffffp+1023, -0x1.fffe62ecfab75p-1},
      {"cos", 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      {"cos", 0x1.921fb54442d18p+1, -0x1.0000000000000p+0},
      {"cos", 0x1.921fb54442d18p+2, 0x1.0000000000000p+0},
      {"cos", 0x1.91eb851eb851fp-1, 0x1.6a2ecb934b59ap-1},
      {"cos", 0x1.921fb54442d18p-1, 0x1.6a09e667f3bcdp-1},
      {"cos", 0x1.8000000000000p+1, -0x1.fae04be85e5d2p-1},
      {"cos", 0x1.6300000000000p+8, -0x1.fffffffc18e4cp-1},
      {"cos", 0x1.9639000000000p+16, 0x1.fffffffe6da77p-1},
      {"cos", 0x1.5798ee2308c3ap-27, 0x1.0000000000000p+0},
      {"cos", 0x1.0000000000000p-30, 0x1.0000000000000p+0},
      {"cos", -0x1.4000000000000p+2, 0x1.22785706b4ad9p-2},
      {"cos", 0x1.c6bf526340000p+49, -0x1.06c154609d33fp-1},
      {"cos", 0x1.0800000000000p+5, -0x1.b30d6d8f65f78p-7},
      {"cos", 0x1.7f7ec53a8d491p+20, 0x1.0000000000000p+0},
      {"tan", 0x1.6ac5b262ca1ffp+849, -0x1.d9ba9a7975636p+60},
      {"tan", 0x1.0f0cf064dd592p+73, -0x1.a0f79c1b6b257p+0},
      {"tan", 0x1.7e43c8800759cp+996, 0x1.6be411f37ac77p+0},
      {"tan", 0x1.fffffffffffffp+1023, -0x1.4530cfe729484p-8},
      {"tan", 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53},
      {"tan", 0x1.921fb54442d18p+1, -0x1.1a62633145c07p-53},
      {"tan", 0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52},
      {"tan", 0x1.91eb851eb851fp-1, 0x1.ff97aa571156ep-1},
      {"tan", 0x1.921fb54442d18p-1, 0x1.fffffffffffffp-1},
      {"tan", 0x1.8000000000000p+1, -0x1.23ef71254b86fp-3},
      {"tan", 0x1.6300000000000p+8, 0x1.f9bd030bacc16p-16},
      {"tan", 0x1.9639000000000p+16, -0x1.40efdf1fb5124p-16},
      {"tan", 0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27},
      {"tan", 0x1.0000000000000p-30, 0x1.0000000000000p-30},
      {"tan", -0x1.4000000000000p+2, 0x1.b0b4b739bbb07p+1},
      {"tan", 0x1.c6bf526340000p+49, -0x1.ac23600a95be4p+0},
      {"tan", 0x1.0800000000000p+5, -0x1.2d4086f3a61e2p+6},
      {"tan", 0x1.7f7ec53a8d491p+20, -0x1.eacd7c60e9693p-34},
      {"asin", 0x1.0000000000000p-1, 0x1.0c152382d7366p-1},
      {"asin", 0x1.fffffffffffffp-1, 0x1.921fb50442d18p+0},
      {"asin", -0x1.fffffffffffffp-1, -0x1.921fb50442d18p+0},
      {"asin", 0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27},
      {"asin", 0x1.6a09e667f3bcdp-1, 0x1.921fb54442d19p-1},
      {"asin", 0x1.fae147ae147aep-1, 0x1.6de3c6f33d51dp+0},
      {"acos", 0x1.0000000000000p-1, 0x1.0c152382d7366p+0},
      {"acos", 0x1.fffffffffffffp-1, 0x1.0000000000000p-26},
      {"acos", -0x1.fffffffffffffp-1, 0x1.921fb52442d18p+1},
      {"acos", 0x1.5798ee2308c3ap-27, 0x1.921fb5194fb3cp+0},
      {"acos", 0x1.6a09e667f3bcdp-1, 0x1.921fb54442d18p-1},
      {"acos", -0x1.0000000000000p-1, 0x1.0c152382d7366p+1},
      {"atan", 0x1.0000000000000p+0, 0x1.921fb54442d18p-1},
      {"atan", 0x1.7d78400000000p+26, 0x1.921fb5194fb3cp+0},
      {"atan", 0x1.999999999999ap-3, 0x1.94441f8f7260cp-3},
      {"atan", 0x1.0000000000000p-27, 0x1.0000000000000p-27},
      {"atan", 0x1.7e43c8800759cp+996, 0x1.921fb54442d18p+0},
      {"atan", -0x1.8000000000000p+1, -0x1.3fc176b7a8560p+0},
      {"atan", 0x1.a827999fcef32p-2, 0x1.921fb54442d18p-2},
      {"sinh", 0x1.633ce8fb9f87dp+9, 0x1.ffffffffffd3bp+1023},
      {"sinh", 0x1.4f8b588e368f1p-17, 0x1.4f8b588e4e940p-17},
      {"sinh", 0x1.0000000000000p-1, 0x1.0acd00fe63b97p-1},
      {"sinh", 0x1.0000000000000p+0, 0x1.2cd9fc44eb982p+0},
      {"sinh", 0x1.4000000000000p+4, 0x1.ceb088b68e804p+27},
      {"sinh", -0x1.8000000000000p+1, -0x1.40926e70949aep+3},
      {"sinh", 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997},
      {"cosh", 0x1.633ce8fb9f87dp+9, 0x1.ffffffffffd3bp+1023},
      {"cosh", 0x1.4f8b588e368f1p-17, 0x1.0000000036f9cp+0},
      {"cosh", 0x1.0000000000000p-1, 0x1.20ac1862ae8d0p+0},
      {"cosh", 0x1.0000000000000p+0, 0x1.8b07551d9f550p+0},
      {"cosh", 0x1.4000000000000p+4, 0x1.ceb088b68e804p+27},
      {"cosh", -0x1.8000000000000p+1, 0x1.422a497d6185ep+3},
      {"cosh", 0x1.0000000000000p-27, 0x1.0000000000000p+0},
      {"tanh", 0x1.0000000000000p-1, 0x1.d9353d7568af3p-2},
      {"tanh", 0x1.4f8b588e368f1p-17, 0x1.4f8b588e06854p-17},
      {"tanh", 0x1.3000000000000p+4, 0x1.fffffffffffffp-1},
      {"tanh", 0x1.47ae147ae147bp-7, 0x1.47ab48ae4595ep-7},
      {"tanh", -0x1.0000000000000p+0, -0x1.85efab514f394p-1},
      {"tanh", 0x1.199999999999ap-1, 0x1.00442f6419203p-1},
      {"log", 0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
      {"log", 0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
      {"log", 0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
      {"log", 0x1.fffffffffffffp-1, -0x1.0000000000000p-53},
      {"log", 0x1.ccccccccccccdp-1, -0x1.af8e8210a415cp-4},
      {"log", 0x1.0000000000000p+1, 0x1.62e42fefa39efp-1},
      {"log", 0x1.4000000000000p+3, 0x1.26bb1bbb55516p+1},
      {"log", 0x1.5bf0a8b145769p+1, 0x1.0000000000000p+0},
      {"log", 0x1.0000000000000p-1022, -0x1.6232bdd7abcd2p+9},
      {"log10", 0x1.0000000000000p+1, 0x1.34413509f79ffp-2},
      {"log10", 0x1.4f8b588e368f1p-17, -0x1.4000000000000p+2},
      {"log10", 0x0.0000000000001p-1022, -0x1.434e6420f4374p+8},
      {"log10", 0x1.fffffffffffffp+1023, 0x1.34413509f79ffp+8},
      {"log10", 0x1.fffffffffffffp-1, -0x1.bcb7b1526e50fp-55},
      {"log10", 0x1.0000000000001p+0, 0x1.bcb7b1526e50dp-54},
      {"log10", 0x1.8000000000000p+1, 0x1.e8927964fd5fdp-2},
      {"exp", 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},
      {"exp", 0x1.62e42fefa39f0p+9, kInf},
      {"exp", -0x1.74910d52d3051p+9, 0x0.0000000000001p-1022},
      {"exp", -0x1.74910d52d3052p+9, 0x0.0p+0},
      {"exp", -0x1.6233333333333p+9, 0x0.ff15b469edf89p-1022},
      {"exp", 0x1.b7cdfd9d7bdbbp-34, 0x1.000000006df38p+0},
      {"exp", 0x1.0000000000000p-1, 0x1.a61298e1e069cp+0},
      {"exp", 0x1.0000000000000p+0, 0x1.5bf0a8b145769p+1},
      {"exp", -0x1.0000000000000p+0, 0x1.78b56362cef38p-2},
      {"exp", 0x1.9000000000000p+6, 0x1.3494a9b171bf5p+144},
      {"exp", -0x1.7200000000000p+9, 0x0.0000000000055p-1022},
  };
  for (const Case& c : cases) {
    const Unary ours = Ours(c.function);
    ASSERT_NE(ours, nullptr) << c.function;
    EXPECT_TRUE(Agrees(ours(c.x), c.value)) << c.function << "(" << Show(c.x) << ")";
  }
}

// The special values of every function, as the C library of Linux gives them, with its NaN signs
// (they show as "nan" or "-nan").
TEST(ElementaryTest, SpecialValues) {
  struct Case {
    const char* function;
    double x;
    double value;
  };
  const Case cases[] = {
      {"sin", 0.0, 0.0},
      {"sin", -0.0, -0.0},
      {"sin", kInf, -kNaN},
      {"sin", -kInf, -kNaN},
      {"sin", kNaN, kNaN},
      {"sin", -kNaN, -kNaN},
      {"sin", kMinSubnormal, kMinSubnormal},
      {"sin", -kMinNormal, -kMinNormal},
      {"cos", 0.0, 1.0},
      {"cos", -0.0, 1.0},
      {"cos", kInf, -kNaN},
      {"cos", -kInf, -kNaN},
      {"cos", kNaN, kNaN},
      {"cos", kMinSubnormal, 1.0},
      {"tan", 0.0, 0.0},
      {"tan", -0.0, -0.0},
      {"tan", kInf, -kNaN},
      {"tan", -kInf, -kNaN},
      {"tan", kNaN, kNaN},
      {"tan", -kMinSubnormal, -kMinSubnormal},
      {"asin", 0.0, 0.0},
      {"asin", -0.0, -0.0},
      {"asin", 1.0, 0x1.921fb54442d18p0},
      {"asin", -1.0, -0x1.921fb54442d18p0},
      {"asin", std::nextafter(1.0, 2.0), kNaN},
      {"asin", -2.0, kNaN},
      {"asin", kInf, kNaN},
      {"asin", -kInf, kNaN},
      {"asin", kNaN, kNaN},
      {"asin", kMinSubnormal, kMinSubnormal},
      {"acos", 1.0, 0.0},
      {"acos", -1.0, 0x1.921fb54442d18p1},
      {"acos", 0.0, 0x1.921fb54442d18p0},
      {"acos", -0.0, 0x1.921fb54442d18p0},
      {"acos", 1.5, kNaN},
      {"acos", -kInf, kNaN},
      {"acos", kNaN, kNaN},
      {"atan", 0.0, 0.0},
      {"atan", -0.0, -0.0},
      {"atan", kInf, 0x1.921fb54442d18p0},
      {"atan", -kInf, -0x1.921fb54442d18p0},
      {"atan", kNaN, kNaN},
      {"atan", kMax, 0x1.921fb54442d18p0},
      {"atan", -kMinSubnormal, -kMinSubnormal},
      {"sinh", 0.0, 0.0},
      {"sinh", -0.0, -0.0},
      {"sinh", kInf, kInf},
      {"sinh", -kInf, -kInf},
      {"sinh", kNaN, kNaN},
      {"sinh", 711.0, kInf},
      {"sinh", -711.0, -kInf},
      {"sinh", kMax, kInf},
      {"sinh", kMinSubnormal, kMinSubnormal},
      {"cosh", 0.0, 1.0},
      {"cosh", -0.0, 1.0},
      {"cosh", kInf, kInf},
      {"cosh", -kInf, kInf},
      {"cosh", kNaN, kNaN},
      {"cosh", -711.0, kInf},
      {"cosh", kMax, kInf},
      {"tanh", 0.0, 0.0},
      {"tanh", -0.0, -0.0},
      {"tanh", kInf, 1.0},
      {"tanh", -kInf, -1.0},
      {"tanh", kNaN, kNaN},
      {"tanh", 30.0, 1.0},
      {"tanh", -kMax, -1.0},
      {"tanh", kMinSubnormal, kMinSubnormal},
      {"log", 1.0, 0.0},
      {"log", 0.0, -kInf},
      {"log", -0.0, -kInf},
      {"log", kInf, kInf},
      {"log", -kInf, -kNaN},
      {"log", -1.0, -kNaN},
      {"log", -kMinSubnormal, -kNaN},
      {"log", kNaN, kNaN},
      {"log10", 1.0, 0.0},
      {"log10", 0.0, -kInf},
      {"log10", -0.0, -kInf},
      {"log10", kInf, kInf},
      {"log10", -kInf, kNaN},
      {"log10", -1.0, kNaN},
      {"log10", kNaN, kNaN},
      {"log10", 1000.0, 3.0},
      {"log10", 1e-300, -300.0},
      {"log10", 1e22, 22.0},
      {"exp", 0.0, 1.0},
      {"exp", -0.0, 1.0},
      {"exp", kInf, kInf},
      {"exp", -kInf, 0.0},
      {"exp", kNaN, kNaN},
      {"exp", 710.0, kInf},
      {"exp", kMax, kInf},
      {"exp", -746.0, 0.0},
      {"exp", -kMax, 0.0},
      {"exp", -745.0, kMinSubnormal},
      {"exp", 0x1.62e42fefa39efp9, 0x1.fffffffffff2ap1023},
  };
  for (const Case& c : cases) {
    const Unary ours = Ours(c.function);
    ASSERT_NE(ours, nullptr) << c.function;
    EXPECT_TRUE(Same(ours(c.x), c.value))
        << c.function << "(" << Show(c.x) << ") = " << Show(ours(c.x)) << ", want "
        << Show(c.value);
  }
}

// C's pow special cases and the borders of its results.
TEST(ElementaryTest, PowerSpecialCases) {
  struct Case {
    double x;
    double y;
    double value;
  };
  const double below = std::nextafter(1.0, 0.0);
  const double above = std::nextafter(1.0, 2.0);
  const Case cases[] = {
      // x^±0 = 1 for every x, NaN too; 1^y = 1 for every y, NaN too.
      {kNaN, 0.0, 1.0},
      {-kNaN, -0.0, 1.0},
      {kInf, 0.0, 1.0},
      {-kInf, -0.0, 1.0},
      {0.0, 0.0, 1.0},
      {-3.5, 0.0, 1.0},
      {1.0, kNaN, 1.0},
      {1.0, kInf, 1.0},
      {1.0, -kInf, 1.0},
      {1.0, 1e300, 1.0},
      // Otherwise NaN stays NaN.
      {kNaN, 1.0, kNaN},
      {2.0, kNaN, kNaN},
      {-1.0, kNaN, kNaN},
      // (±0)^y.
      {0.0, 3.0, 0.0},
      {-0.0, 3.0, -0.0},
      {-0.0, 1.0, -0.0},
      {-0.0, 4.0, 0.0},
      {-0.0, 0.5, 0.0},
      {-0.0, 1e300, 0.0},
      {-0.0, kInf, 0.0},
      {0.0, -3.0, kInf},
      {-0.0, -3.0, -kInf},
      {-0.0, -1.0, -kInf},
      {-0.0, -4.0, kInf},
      {-0.0, -0.5, kInf},
      {-0.0, -1e300, kInf},
      {0.0, -kInf, kInf},
      {-0.0, -kInf, kInf},
      // (-1)^±inf = 1; x^±inf by |x| against 1, for negative x too.
      {-1.0, kInf, 1.0},
      {-1.0, -kInf, 1.0},
      {0.5, kInf, 0.0},
      {-0.5, kInf, 0.0},
      {below, kInf, 0.0},
      {-below, kInf, 0.0},
      {0.5, -kInf, kInf},
      {-0.5, -kInf, kInf},
      {2.0, kInf, kInf},
      {-2.0, kInf, kInf},
      {above, kInf, kInf},
      {-above, -kInf, 0.0},
      {2.0, -kInf, 0.0},
      {-2.0, -kInf, 0.0},
      {kMinSubnormal, -kInf, kInf},
      {-kMax, kInf, kInf},
      // A finite negative base with a finite non-integer exponent.
      {-2.0, 0.5, -kNaN},
      {-8.0, 1.0 / 3.0, -kNaN},
      {-kMinSubnormal, 1.5, -kNaN},
      {-kMax, -0.5, -kNaN},
      // (±inf)^y.
      {kInf, 0.5, kInf},
      {kInf, -0.5, 0.0},
      {kInf, kMinSubnormal, kInf},
      {kInf, -kInf, 0.0},
      {kInf, kInf, kInf},
      {-kInf, 3.0, -kInf},
      {-kInf, 4.0, kInf},
      {-kInf, 0.5, kInf},
      {-kInf, -3.0, -0.0},
      {-kInf, -4.0, 0.0},
      {-kInf, -0.5, 0.0},
      {-kInf, kInf, kInf},
      {-kInf, -kInf, 0.0},
      // Negative bases with integer exponents, small and beyond 2^53 (all even there).
      {-2.0, 3.0, -8.0},
      {-2.0, -3.0, -0.125},
      {-2.0, 1023.0, -0x1p1023},
      {-2.0, 1024.0, kInf},
      {-2.0, 1025.0, -kInf},
      {-2.0, -1074.0, kMinSubnormal},
      {-2.0, -1075.0, -0.0},
      {-2.0, -1076.0, 0.0},
      {-1.0, 0x1p53, 1.0},
      {-1.0, 0x1p53 - 1, -1.0},
      {-1.0, 1e300, 1.0},
      {-1.0, -1e300, 1.0},
      {-10.0, 22.0, 1e22},
      {-10.0, 21.0, -1e21},
      {-10.0, 308.0, 1e308},
      {-10.0, 309.0, -kInf},
      {10.0, -323.0, 1e-323},
      {10.0, -324.0, 0.0},
      {3.0, 40.0, 12157665459056928801.0},
      {-3.0, 33.0, -5559060566555523.0},
      {7.0, 23.0, 27368747340080916343.0},
      // The borders of overflow and underflow.
      {2.0, 1024.0, kInf},
      {2.0, 1023.0, 0x1p1023},
      {2.0, -1074.0, kMinSubnormal},
      {2.0, -1075.0, 0.0},
      {2.0, -1022.0, kMinNormal},
      {kMax, 1.0, kMax},
      {kMax, 2.0, kInf},
      {kMax, -1.0, 0x1p-1024},
      {kMax, -2.0, 0.0},
      {kMinSubnormal, 1.0, kMinSubnormal},
      {kMinSubnormal, -1.0, kInf},
      {kMinSubnormal, 0.5, 0x1p-537},
      {0x1p-1074, -0.5, 0x1p537},
      {0.5, 1074.0, kMinSubnormal},
      {0.5, 1075.0, 0.0},
      {0.5, 1074.5, kMinSubnormal},
      {0.5, 1075.5, 0.0},
      {0.5, 1073.5, kMinSubnormal},
      {2.0, 1024.5, kInf},
      {1e300, 1e300, kInf},
      {1e-300, 1e300, 0.0},
      {1e300, -1e300, 0.0},
      {1e-300, -1e300, kInf},
      {below, 0x1p63, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Same(termulo::math::Power(c.x, c.y), c.value))
        << "pow(" << Show(c.x) << ", " << Show(c.y)
        << ") = " << Show(termulo::math::Power(c.x, c.y)) << ", want " << Show(c.value);
  }
}

// Inexact powers, near the borders of overflow and underflow and with large exponents: within
// one ulp of the exact value, and never the wrong side of a border.
TEST(ElementaryTest, PowerNearTheBorders) {
  struct Case {
    double x;
    double y;
    double value;
  };
  const double below = std::nextafter(1.0, 0.0);
  const double above = std::nextafter(1.0, 2.0);
  const Case cases[] = {
      {-below, 0x1p60, 0x1.42eb9f39afae3p-185},
      {kMax, 0.5, 0x1.fffffffffffffp511},
      {2.0, 1023.5, 0x1.6a09e667f3bcdp1023},
      {2.0, 1023.9999999, 0x1.fffffdac97617p1023},
      {1.0000001, 4095.0, 0x1.001ad7ad2e973p0},
      {0.9999999, -4095.0, 0x1.001ad7ad5b224p0},
      {1.0000001, 1e9, 0x1.349445c228792p144},
      {1.7, 1.7, 0x1.3b7b1f59f3e83p1},
      {above, 0x1p62, kInf},
      {below, 0x1p62, 0x1.44109edb2088fp-739},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Agrees(termulo::math::Power(c.x, c.y), c.value))
        << "pow(" << Show(c.x) << ", " << Show(c.y) << ")";
  }
}

#ifndef _WIN32

// Random doubles of every size: a uniform exponent in [low, high] and uniform mantissa bits.
class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : random_(seed) {}

  double Magnitude(int low, int high) {
    std::uniform_int_distribution<int> exponent(low, high);
    const double mantissa = 1 + std::ldexp(static_cast<double>(random_() >> 12), -52);  // [1, 2)
    return std::ldexp(mantissa, exponent(random_));
  }
  double Signed(int low, int high) { return Sign() * Magnitude(low, high); }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // x moved by up to `ulps` units in the last place.
  double Near(double x, int ulps) {
    const std::int64_t step = std::uniform_int_distribution<int>(-ulps, ulps)(random_);
    return std::bit_cast<double>(std::bit_cast<std::int64_t>(x) + step);
  }
  double Sign() { return (random_() & 1) != 0 ? -1.0 : 1.0; }
  // Any double at all, by its bits: NaNs and infinities, subnormals and huge ones.
  double AnyBits() { return std::bit_cast<double>(random_()); }
  std::int64_t Integer(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }

 private:
  std::mt19937_64 random_;
};

constexpr int kSweep = 100000;

struct LibraryPair {
  const char* name;
  Unary ours;
  // The C library's function, for the special values and their NaN signs.
  Unary library;
  // Its long double function rounded to double, for the finite values: glibc's double sinh,
  // cosh, tanh and log10 are off by two ulps at times, its long double ones are not.
  Unary reference;
};

#define TERMULO_LIBRARY(Name, function)                                     \
  double Library##Name(double x) { return std::function(x); }               \
  double Reference##Name(double x) {                                        \
    return static_cast<double>(std::function(static_cast<long double>(x))); \
  }
TERMULO_LIBRARY(Sin, sin)
TERMULO_LIBRARY(Cos, cos)
TERMULO_LIBRARY(Tan, tan)
TERMULO_LIBRARY(Asin, asin)
TERMULO_LIBRARY(Acos, acos)
TERMULO_LIBRARY(Atan, atan)
TERMULO_LIBRARY(Sinh, sinh)
TERMULO_LIBRARY(Cosh, cosh)
TERMULO_LIBRARY(Tanh, tanh)
TERMULO_LIBRARY(Log, log)
TERMULO_LIBRARY(Log10, log10)
TERMULO_LIBRARY(Exp, exp)
#undef TERMULO_LIBRARY

// Agrees() with the C library: its double function for the special values, its long double one
// for the rest.
testing::AssertionResult AgreesWithLibrary(double actual, double library, double reference) {
  const bool special =
      !std::isfinite(actual) || !std::isfinite(library) || actual == 0 || library == 0;
  return Agrees(actual, special ? library : reference);
}

// The arguments that matter for each function, in a few families of kSweep each.
std::vector<double> ArgumentsFor(const std::string& name, std::uint64_t seed) {
  Arguments a(seed);
  std::vector<double> x;
  auto family = [&](auto generate) {
    for (int i = 0; i < kSweep; ++i) x.push_back(generate());
  };
  family([&] { return a.AnyBits(); });
  family([&] { return a.Signed(-1074, 1023); });
  if (name == "sin" || name == "cos" || name == "tan") {
    family([&] { return a.Uniform(-10, 10); });
    family([&] { return a.Signed(-30, 3); });
    // Next to multiples of pi/2, where the reduction cancels most bits.
    family([&] {
      return a.Sign() * a.Near(static_cast<double>(a.Integer(1, 2000000)) * 0x1.921fb54442d18p0, 3);
    });
    family([&] { return a.Signed(20, 1023); });
  } else if (name == "asin" || name == "acos") {
    family([&] { return a.Uniform(-1, 1); });
    family([&] { return a.Sign() * (1 - a.Magnitude(-53, -1)); });
    family([&] { return a.Signed(-60, -1); });
  } else if (name == "atan") {
    family([&] { return a.Signed(-30, 30); });
  } else if (name == "sinh" || name == "cosh") {
    family([&] { return a.Uniform(-715, 715); });
    family([&] { return a.Sign() * a.Uniform(709, 711); });
    family([&] { return a.Signed(-30, 5); });
  } else if (name == "tanh") {
    family([&] { return a.Uniform(-25, 25); });
    family([&] { return a.Signed(-30, 2); });
  } else if (name == "log" || name == "log10") {
    family([&] { return a.Magnitude(-1074, 1023); });
    family([&] { return a.Near(1.0, 1000); });
    family([&] { return 1 + a.Signed(-52, -1); });
    family([&] { return a.Uniform(0, 1000); });
  } else if (name == "exp") {
    family([&] { return a.Uniform(-760, 720); });
    family([&] { return a.Uniform(709, 710); });
    family([&] { return a.Uniform(-746, -707); });
    family([&] { return a.Signed(-60, 3); });
  }
  return x;
}

TEST(ElementaryTest, AgreesWithTheCLibraryOnRandomArguments) {
  const LibraryPair pairs[] = {
      {"sin", termulo::math::Sin, LibrarySin, ReferenceSin},
      {"cos", termulo::math::Cos, LibraryCos, ReferenceCos},
      {"tan", termulo::math::Tan, LibraryTan, ReferenceTan},
      {"asin", termulo::math::Asin, LibraryAsin, ReferenceAsin},
      {"acos", termulo::math::Acos, LibraryAcos, ReferenceAcos},
      {"atan", termulo::math::Atan, LibraryAtan, ReferenceAtan},
      {"sinh", termulo::math::Sinh, LibrarySinh, ReferenceSinh},
      {"cosh", termulo::math::Cosh, LibraryCosh, ReferenceCosh},
      {"tanh", termulo::math::Tanh, LibraryTanh, ReferenceTanh},
      {"log", termulo::math::Log, LibraryLog, ReferenceLog},
      {"log10", termulo::math::Log10, LibraryLog10, ReferenceLog10},
      {"exp", termulo::math::Exp, LibraryExp, ReferenceExp},
  };
  std::uint64_t seed = 20261216;
  for (const LibraryPair& pair : pairs) {
    int failures = 0;
    for (const double x : ArgumentsFor(pair.name, ++seed)) {
      const testing::AssertionResult agrees =
          AgreesWithLibrary(pair.ours(x), pair.library(x), pair.reference(x));
      if (!agrees && ++failures <= 5) {
        ADD_FAILURE() << pair.name << "(" << Show(x) << "): " << agrees.message();
      }
    }
    EXPECT_EQ(failures, 0) << pair.name;
  }
}

TEST(ElementaryTest, PowerAgreesWithTheCLibraryOnRandomArguments) {
  Arguments a(4711);
  int failures = 0;
  auto check = [&](double x, double y) {
    const testing::AssertionResult agrees = AgreesWithLibrary(
        termulo::math::Power(x, y), std::pow(x, y),
        static_cast<double>(std::pow(static_cast<long double>(x), static_cast<long double>(y))));
    if (!agrees && ++failures <= 10) {
      ADD_FAILURE() << "pow(" << Show(x) << ", " << Show(y) << "): " << agrees.message();
    }
  };
  for (int i = 0; i < kSweep; ++i) {
    check(a.AnyBits(), a.AnyBits());
    // Results across the whole range, overflow and underflow included.
    const double x = a.Magnitude(-1074, 1023);
    check(x, a.Uniform(-1100, 1100) / std::log2(x));
    check(a.Uniform(0, 10), a.Uniform(-20, 20));
    // Bases near 1 with large exponents.
    check(a.Near(1.0, 100000), a.Signed(0, 60));
    // Integer exponents, negative bases, where the sign depends on the parity.
    check(-a.Magnitude(-10, 10), static_cast<double>(a.Integer(-400, 400)));
    check(a.Sign() * a.Uniform(0.5, 2), static_cast<double>(a.Integer(-5000, 5000)));
    check(a.Sign() * a.Near(1.0, 1000), static_cast<double>(a.Integer(-(1LL << 40), 1LL << 40)));
    check(a.Signed(-1074, 1023), a.Signed(-1074, 1023));
  }
  EXPECT_EQ(failures, 0);
}

#endif

// x^y whose exact value is a double or lies exactly halfway between two: the first must come out
// as it is, the second rounded to the even neighbour, subnormal ones included. No error bound
// decides a tie, so these need the exact arithmetic behind the slow path. And a hard case.
TEST(ElementaryTest, PowerExactResultsAndTies) {
  struct Case {
    double x;
    double y;
    double value;
  };
  const Case cases[] = {
      // Ties: odd integers of 54 bits.
      {134217727.0, 2.0, 0x1.ffffff8000000p+53},    // (2^27 - 1)^2
      {3.0, 34.0, 0x1.d9fe779881944p+53},           // 3^34
      {5.0, 23.0, 0x1.52d02c7e14af6p+53},           // 5^23
      {-7.0, 19.0, -0x1.43f9e0d2d93ecp+53},         // (-7)^19
      {68718952449.0, 1.5, 0x1.fffe800060000p+53},  // (2^18 - 1)^3
      {2.0, -1075.0, 0.0},                          // half the smallest subnormal
      {0.5, 1074.5, kMinSubnormal},                 // 2^-1074.5 lies above the tie
      // Exact doubles.
      {2.0, 10.0, 1024.0},
      {9.0, 0.5, 3.0},
      {4.0, 1.5, 8.0},
      {4.0, -1.5, 0.125},
      {0x1p-1000, 1.0 / 1024, 0x1.04315e86e7f85p-1},  // not exact: 2^(-1000/1024)
      {0x1.8p-537, 2.0, 0x0.0000000000002p-1022},
      {1e-200, 1.0, 1e-200},
      {kMax, 0.5, 0x1.fffffffffffffp+511},
      {65537.0, 3.0, 0x1.000300030001p+48},
      // 10^-2 is no double: the nearest one.
      {10.0, -2.0, 0.01},
      // y ln x happened to be a single double here, which once let a cheap try forget the error
      // of ln x (0.62 ulp off).
      {0x1.007e2c9e90324p+0, -0x1.5978adef3fc17p+18, 0x1.44ae092b0db87p-982},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Same(termulo::math::Power(c.x, c.y), c.value))
        << "pow(" << Show(c.x) << ", " << Show(c.y)
        << ") = " << Show(termulo::math::Power(c.x, c.y)) << ", want " << Show(c.value);
  }
}

}  // namespace
