// The constants and the 19 built-in functions: which name calls which function, and the exact
// bits of the engine's own formulas.
#include <cmath>
#include <set>
#include <string>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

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

// One call of each function as a user types it. At these arguments no two of the functions
// agree, so a name bound to the wrong function shows.
TEST(FunctionsTest, EachNameCallsItsFunction) {
  struct Case {
    const char* name;
    const char* argument;
    double value;
    // The engine's own formulas are checked to the bit: at these arguments another order of the
    // same operations rounds differently (its result in the comment). For the library functions
    // the reference is the exact value, from `bc -l` to 40 digits; their last bit is the
    // library's.
    bool exact;
  };
  const Case cases[] = {
      {"acos", "0.5", 1.047197551196597746154214461093167628066, false},
      {"asin", "0.5", 0.5235987755982988730771072305465838140329, false},
      {"atan", "0.5", 0.4636476090008061162142562314612144020285, false},
      {"cos", "0.5", 0.8775825618903727161162815826038296519916, false},
      {"cosh", "0.5", 1.127625965206380785226225161402672012547, false},
      {"deg2rad", "13", 0x1.d0ad2c7c63f7cp-3, true},  // 13 * (pi / 180): 0x1.d0ad2c7c63f7dp-3
      {"exp", "0.5", 1.648721270700128146848650787814163571654, false},
      {"fabs", "-0.5", 0.5, false},
      {"gon2deg", "13", 0x1.7666666666666p+3, true},  // 13 * 0.9: 0x1.7666666666667p+3
      {"gon2rad", "15", 0x1.e28c731eb6950p-3, true},  // 15 * (pi / 200): 0x1.e28c731eb6951p-3
      {"kf", "0.7", 0x1.8a14d57b373dep+0, true},      // 0.7 * (0.7 * pi): 0x1.8a14d57b373dfp+0
      {"ku", "1", 0x1.921fb54442d18p+2, true},        // doubling is exact: every order agrees
      {"ln", "0.5", -0.6931471805599453094172321214581765680755, false},
      {"log10", "0.5", -0.3010299956639811952137388947244930267682, false},
      {"sin", "0.5", 0.4794255386042030002732879352155713880818, false},
      {"sinh", "0.5", 0.5210953054937473616224256264114915591059, false},
      {"tan", "0.5", 0.5463024898437905132551794657802853832976, false},
      {"tanh", "0.5", 0.4621171572600097585023184836436725487302, false},
      {"sqrt", "0.5", 0.7071067811865475244008443621048490392848, false},
  };
  MathEngine engine;
  std::set<std::string> checked;
  ForEachCase(cases, &Case::name, [&](const Case& c) {
    SymbolTarget target;
    bool system = false;
    EXPECT_EQ(engine.LookupSymbol(c.name, target, &system), SymbolKind::Function);
    EXPECT_TRUE(system);
    const Outcome outcome = Evaluate(engine, std::string(c.name) + "(" + c.argument + ")");
    EXPECT_TRUE(outcome.ok);
    if (c.exact) {
      EXPECT_TRUE(SameDouble(outcome.value, c.value));
    } else {
      EXPECT_DOUBLE_EQ(outcome.value, c.value);
    }
    checked.insert(c.name);
  });
  // Every function of the engine has its row.
  for (const std::string& name : engine.Names(termulo::NameKind::Function)) {
    SymbolTarget target;
    if (engine.LookupSymbol(name, target) == SymbolKind::Function) {
      EXPECT_TRUE(checked.contains(name)) << name;
    }
  }
  EXPECT_EQ(checked.size(), 19u);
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
      {"ku(-sqrt(-1))", 0, "0"},
      {"kf(sqrt(-1))", 0, "0"},
      {"kf(-sqrt(-1))", 0, "0"},
      {"e", 2.718281828459, "2.718281828459"},
      {"ln(e)", 0.9999999999999832, "0.999999999999983"},
      {"ln(0)", -HUGE_VAL, "-inf"},
      {"sqrt(16)", 4, "4"},
      {"fabs(-2.5)", 2.5, "2.5"},
      {"exp(1000)", HUGE_VAL, "inf"},
      {"sin(pi)", 1.2246467991473532e-16, "1.22464679914735e-16"},
      // The engine's own functions give the correctly rounded value, also where the reduction
      // of the argument needs many digits of pi.
      {"sin(10^22)", -0.8522008497671888, "-0.852200849767189"},
      {"cos(10^22)", 0.523214785395139, "0.523214785395139"},
      {"tan(-10^22)", 1.6287782256068988, "1.6287782256069"},
      {"cos(pi/2)", 6.123233995736766e-17, "6.12323399573677e-17"},
      {"tan(pi/4)", 0.9999999999999999, "1"},
      {"asin(1)", 1.5707963267948966, "1.5707963267949"},
      {"acos(-1)", kPi, "3.14159265358979"},
      {"atan(1)*4", kPi, "3.14159265358979"},
      {"log10(1000)", 3, "3"},
      {"log10(2)", 0.3010299956639812, "0.301029995663981"},
      {"sinh(4)", 27.289917197127753, "27.2899171971278"},
      {"cosh(1)", 1.5430806348152437, "1.54308063481524"},
      {"tanh(0.5)", 0.46211715726000974, "0.46211715726001"},
      {"exp(1)", 2.718281828459045, "2.71828182845905"},
      {"2^0.5", 1.4142135623730951, "1.4142135623731"},
      {"3^30", 205891132094649, "205891132094649"},
      {"(-2)^-3", -0.125, "-0.125"},
      {"10^-2", 0.01, "0.01"},
  };
  MathEngine engine;
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusOk);
    EXPECT_TRUE(SameDouble(outcome.value, c.value));
    std::string shown;
    EXPECT_TRUE(MathEngine::FormatNumber(shown, outcome.value));
    EXPECT_EQ(shown, c.shown);
  });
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
