// The calculation entry as a front end calls it, and the number formatting of results.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

TEST(CalculateTest, LinesOfStatements) {
  MathEngine engine;
  Outcome outcome = Evaluate(engine, "a=3; b=4; a*b;");
  EXPECT_FALSE(outcome.ok);  // a and b are not declared on a fresh engine
  EXPECT_EQ(outcome.status, StatusUndeclaredSymbol);

  outcome = Evaluate(engine, "def a; def b; a=3; b=4; a*b;");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 12.0);

  outcome = Evaluate(engine, "def c = 5; c/0");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, HUGE_VAL);
  EXPECT_EQ(outcome.status, StatusOk);
  EXPECT_EQ(VariableValue(engine, "c"), 5.0);
}

TEST(CalculateTest, LineHoldsWhatThePassesLeft) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def #m = 2").ok);
  double result = -1;
  std::string line = " #m * @miw 1 2 4 ";
  ASSERT_TRUE(engine.Calculate(line, result));
  EXPECT_EQ(line, "2 * 2.33333");
  EXPECT_EQ(result, 2 * 2.33333);
  EXPECT_EQ(result, engine.GetResult());
}

// The same bytes as "%.15g" over the whole range of doubles.
TEST(CalculateTest, FormatNumberMatchesPrintf) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1 + 0.2,
                                1.0 / 3,
                                2.0 / 3,
                                0.5,
                                2.5,
                                1e-4,
                                1e-5,
                                0.000123456789012345678,
                                123456.789,
                                999999999999999.0,
                                999999999999999.4,
                                999999999999999.5,
                                1e15 - 1,
                                1e15,
                                1e15 + 1,
                                1e16,
                                1e17,
                                123456789012345678.0,
                                1e20,
                                1e21,
                                1e22,
                                1e100,
                                kPi,
                                2.718281828459,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                DBL_MIN / 3,
                                -DBL_TRUE_MIN,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (double v = 1e15; v <= 1e21; v *= 10) {
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, HUGE_VAL));
  }
  for (int i = -330; i <= 310; ++i) values.push_back(std::pow(10.0, i) * 1.2345678901234567);
  std::mt19937_64 random(20240517);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(random());
    if (!std::isnan(v)) values.push_back(v);
  }
  // Values with a few decimals, which take the short way, and values next to the midpoints of
  // rounding to 15 places.
  for (int i = 0; i < 20000; ++i) {
    const double decimals = static_cast<double>(random() % 2000000) / (1 + random() % 1000);
    values.push_back(i % 2 == 0 ? decimals : -decimals);
    const double midpoint = (static_cast<double>(random() % 1000000000000000) + 0.5) / 1e15;
    values.push_back(midpoint * std::pow(10.0, static_cast<int>(random() % 30) - 15));
    values.push_back(std::nextafter(midpoint, 0.0));
    values.push_back(std::nextafter(midpoint, 10.0));
  }
  int mismatches = 0;
  for (double value : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", value);
    std::string text = "stale";
    EXPECT_TRUE(MathEngine::FormatNumber(text, value));
    if (text != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "\"" << text << "\" instead of \"" << expected << "\" for the bits "
                    << std::hex << Bits(value);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
  // A NaN shows its sign, as the C library of Linux prints it; not every printf does.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [value, shown] : {std::pair{nan, "nan"}, std::pair{-nan, "-nan"}}) {
    std::string text;
    EXPECT_TRUE(MathEngine::FormatNumber(text, value));
    EXPECT_EQ(text, shown);
  }
}

// An invalid operation shows the NaN of x86-64 processors, "-nan", on every processor; its sign
// goes on through the operations after it as it does there.
TEST(CalculateTest, InvalidOperationsShowTheSameNaNOnEveryProcessor) {
  const std::pair<const char*, const char*> cases[] = {
      {"0/0", "-nan"},          {"exp(1000)-exp(1000)", "-nan"},
      {"0*exp(1000)", "-nan"},  {"sqrt(-1)", "-nan"},
      {"-(0/0)", "nan"},        {"-sqrt(-9)", "nan"},
      {"sqrt(-9)+1", "-nan"},   {"(0/0)^3", "nan"},
      {"1-sqrt(-2)*2", "-nan"},
  };
  for (const auto& [line, shown] : cases) {
    MathEngine engine;
    std::string text;
    EXPECT_TRUE(engine.CalculateForDisplay(line, text)) << line;
    EXPECT_EQ(text, shown) << line;
  }
}

}  // namespace
}  // namespace termulo_test
