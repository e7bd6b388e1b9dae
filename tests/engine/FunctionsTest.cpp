// The constants and the 19 built-in functions, bit for bit.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {
namespace {

MathFunction Function(const MathEngine& engine, std::string_view name) {
  SymbolTarget target;
  bool system = false;
  EXPECT_EQ(engine.LookupSymbol(name, target, &system), SymbolKind::Function) << name;
  EXPECT_TRUE(system) << name;
  return target.function;
}

// Arguments where the order of operations shows, and the values at the edges of the doubles.
std::vector<double> Arguments() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                0.1,
                                0.7,
                                1e-300,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                1e154,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int i = -720; i <= 720; ++i) values.push_back(i);
  for (int i = 1; i <= 2000; ++i) values.push_back(i / 7.0);
  return values;
}

TEST(FunctionsTest, ConstantsAreBitExact) {
  MathEngine engine;
  SymbolTarget target;
  bool system = false;
  ASSERT_EQ(engine.LookupSymbol("pi", target, &system), SymbolKind::Variable);
  EXPECT_TRUE(system);
  EXPECT_EQ(Bits(*target.cell), 0x400921FB54442D18u);
  ASSERT_EQ(engine.LookupSymbol("e", target, &system), SymbolKind::Variable);
  EXPECT_TRUE(system);
  EXPECT_EQ(Bits(*target.cell), 0x4005BF0A8B145703u);

  EXPECT_EQ(Bits(Evaluate(engine, "pi").value), 0x400921FB54442D18u);
  EXPECT_EQ(Bits(Evaluate(engine, "e").value), 0x4005BF0A8B145703u);
}

TEST(FunctionsTest, OwnFunctionsFollowTheirOrderOfOperations) {
  MathEngine engine;
  struct Case {
    const char* name;
    double (*expected)(double);
  };
  const Case cases[] = {
      {"deg2rad", [](double x) { return (x / 180) * kPi; }},
      {"gon2deg", [](double x) { return (x * 360) / 400; }},
      {"gon2rad", [](double x) { return (x / 200) * kPi; }},
      {"kf", [](double x) { return (x < 0 || std::isnan(x)) ? 0.0 : (x * x) * kPi; }},
      {"ku", [](double x) { return (x < 0 || std::isnan(x)) ? 0.0 : (x + x) * kPi; }},
  };
  const std::vector<double> arguments = Arguments();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MathFunction function = Function(engine, c.name);
    ASSERT_NE(function, nullptr);
    for (double x : arguments) {
      SCOPED_TRACE(x);
      EXPECT_TRUE(SameDouble(function(x), c.expected(x)));
    }
  }
  // kf and ku count a NaN as below zero: 0, not NaN.
  EXPECT_EQ(Bits(Function(engine, "kf")(std::nan(""))), Bits(0.0));
  EXPECT_EQ(Bits(Function(engine, "ku")(-std::nan(""))), Bits(0.0));
}

TEST(FunctionsTest, StandardFunctionsAreTheLibraryOnes) {
  MathEngine engine;
  struct Case {
    const char* name;
    double (*expected)(double);
  };
  const Case cases[] = {
      {"acos", [](double x) { return std::acos(x); }},
      {"asin", [](double x) { return std::asin(x); }},
      {"atan", [](double x) { return std::atan(x); }},
      {"cos", [](double x) { return std::cos(x); }},
      {"cosh", [](double x) { return std::cosh(x); }},
      {"exp", [](double x) { return std::exp(x); }},
      {"fabs", [](double x) { return std::fabs(x); }},
      {"ln", [](double x) { return std::log(x); }},
      {"log10", [](double x) { return std::log10(x); }},
      {"sin", [](double x) { return std::sin(x); }},
      {"sinh", [](double x) { return std::sinh(x); }},
      {"tan", [](double x) { return std::tan(x); }},
      {"tanh", [](double x) { return std::tanh(x); }},
      {"sqrt", [](double x) { return std::sqrt(x); }},
  };
  const std::vector<double> arguments = Arguments();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MathFunction function = Function(engine, c.name);
    ASSERT_NE(function, nullptr);
    for (double x : arguments) {
      SCOPED_TRACE(x);
      EXPECT_TRUE(SameDouble(function(Opaque(x)), c.expected(Opaque(x))));
    }
  }
}

// The functions as a user calls them, with the text the result field shows.
TEST(FunctionsTest, CallsFromExpressions) {
  struct Case {
    const char* line;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {"deg2rad(180)", kPi, "3.14159265358979"},
      {"gon2rad(200)", kPi, "3.14159265358979"},
      {"deg2rad(90)", 1.5707963267948966, "1.5707963267949"},
      {"gon2deg(400)", 360, "360"},
      {"gon2deg(100)", 90, "90"},
      {"gon2deg(1)", 0.9, "0.9"},
      {"ku(1)", 6.283185307179586, "6.28318530717959"},
      {"kf(2)", 12.566370614359172, "12.5663706143592"},
      {"ku(-1)", 0, "0"},
      {"kf(-3)", 0, "0"},
      {"ku(0)", 0, "0"},
      {"kf(0)", 0, "0"},
      {"ku(sqrt(-1))", 0, "0"},
      {"e", 2.718281828459, "2.718281828459"},
      {"ln(e)", std::log(Opaque(2.718281828459)), "0.999999999999983"},
      {"ln(0)", -HUGE_VAL, "-inf"},
      {"sqrt(16)", 4, "4"},
      {"fabs(-2.5)", 2.5, "2.5"},
      {"exp(1000)", HUGE_VAL, "inf"},
      {"sin(pi)", std::sin(Opaque(kPi)), "1.22464679914735e-16"},
  };
  MathEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusOk);
    EXPECT_TRUE(SameDouble(outcome.value, c.value));
    std::string shown;
    EXPECT_TRUE(MathEngine::FormatNumber(shown, outcome.value));
    EXPECT_EQ(shown, c.shown);
  }
  // Out of their domains the functions give NaN and set no code.
  for (const char* line : {"sqrt(-1)", "ln(-1)", "log10(-1)", "acos(2)", "asin(-2)"}) {
    SCOPED_TRACE(line);
    const Outcome outcome = Evaluate(engine, line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(std::isnan(outcome.value));
    EXPECT_EQ(outcome.status, StatusOk);
  }
}

// The angle functions use their own fixed pi, not the symbol.
TEST(FunctionsTest, OwnFunctionsIgnoreTheSymbolPi) {
  MathEngine engine;
  SymbolTarget target;
  ASSERT_EQ(engine.LookupSymbol("pi", target), SymbolKind::Variable);
  *target.cell = 3.0;
  EXPECT_EQ(Bits(Evaluate(engine, "deg2rad(180)").value), Bits(kPi));
  EXPECT_EQ(Bits(Evaluate(engine, "ku(0.5)").value), Bits(kPi));
  EXPECT_EQ(Evaluate(engine, "pi").value, 3.0);
}

}  // namespace
}  // namespace termulo_test
