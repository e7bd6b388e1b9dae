// Statistics calls: reading the call, the four functions, and the value written into the line.
#include <cstdlib>
#include <string>
#include <vector>

#include "Statistics.h"
#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// Exercises the statistics step at three depths: reading a call into its numbers, replacing the
// call inside the line, and evaluating the finished line. The computed value goes back into the
// line as text, and that text is what gets parsed, so later arithmetic sees the rounded number.
// That is why the tests check the rewritten line as well as the result. A call that can't be read
// stops the calculation before any statement runs.
TEST(StatisticsTest, ValuesEnterTheLineWithSixDigits) {
  struct Case {
    const char* typed;
    const char* rewritten;
  };
  // For 1 2 3 4 the squared deviations sum to 5: 5 / 3 gives 1.66667, its root 1.29099, and that
  // divided by the root of 4 gives 0.645497. A single number has spread 0 rather than a division
  // by zero. The text is spliced in without a separator, so the 2 before a mean of 4 becomes 24. A
  // second decimal point ends the value, so 1.5.5 counts as 1.5 and the mean with 2 is 1.75.
  const Case cases[] = {
      {"@miw 1 2 3", "2"},
      {"@miw 1 2 4", "2.33333"},
      {"@var 1 2 3 4", "1.66667"},
      {"@stw 1 2 3 4", "1.29099"},
      {"@stf 1 2 3 4", "0.645497"},
      {"@stw 5.4 10.2 10 12.8", "3.07679"},
      {"@miw 5", "5"},
      {"@var 5", "0"},
      {"@stw 5", "0"},
      {"@stf 5", "0"},
      {"2 * @miw 1 2 3", "2 * 2"},
      {"2@miw 4 4", "24"},
      {"@miw 1 2 3;", "2;"},
      {"@miw 1 2 3 ;", "2;"},
      {"@miw 1 2 3; 5 *", "2; 5 *"},
      {"@miw 1.5.5 2", "1.75"},
      {"@miw1 2 3", "2"},
      {"@miw\t1\t2\t", "1.5"},
      {"@miw .5 5.", "2.75"},
      {"@miw 007 1", "4"},
  };
  MathEngine engine;
  ForEachCase(cases, &Case::typed, [&](const Case& c) {
    std::string line = c.typed;
    double scratch = 0;
    EXPECT_TRUE(EngineInternals::ApplyStatistics(engine, line, scratch));
    EXPECT_EQ(line, c.rewritten);
  });
}

TEST(StatisticsTest, CalculatedLines) {
  struct Case {
    const char* typed;
    double value;
  };
  const Case cases[] = {
      {"@miw 1 2 4", 2.33333}, {"@var 1 2 3 4", 1.66667}, {"@stw 5.4 10.2 10 12.8", 3.07679},
      {"2 * @miw 1 2 3", 4},   {"2@miw 4 4", 24},         {"@miw 1 2 3;", 2},
      {"1 + @stf 5", 1},
  };
  MathEngine engine;
  ForEachCase(cases, &Case::typed, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.typed);
    EXPECT_TRUE(outcome.ok);
    // Exact comparison works because the result is read back from the short text: 2.33333, not 7 /
    // 3.
    EXPECT_EQ(outcome.value, c.value);
  });
}

// Values whose six-digit text would take the exponent form are written out in plain decimal,
// so that the lexer, which has no exponents, reads them back.
TEST(StatisticsTest, ValuesBeyondTheFixedFormStayReadable) {
  const std::string big = "1" + Repeat("0", 300);
  const std::string huge = "1" + Repeat("0", 400);
  struct Case {
    std::string typed;
    std::string rewritten;
    double value;
  };
  // Rounding to six digits comes first, then the plain form: 123456789 becomes 123457000, and
  // 999999.5 rounds up to 1000000, which has seven digits.
  const Case cases[] = {
      {"@miw 1000000 3000000", "2000000", 2000000},
      {"@miw 999999.5 999999.5", "1000000", 1000000},
      {"@miw 999999 999999", "999999", 999999},
      {"@miw 123456789 123456789", "123457000", 123457000},
      {"@miw 0.00001 0.00002", "0.000015", 0.000015},
      {"@miw 0.0000123456 0.0000123456", "0.0000123456", 0.0000123456},
      {"@miw 0.0001 0.0001", "0.0001", 0.0001},
      {"@miw 0.000099999 0.000099999", "0.000099999", 0.000099999},
      {"2*@miw 1000000 3000000", "2*2000000", 4000000},
      {"@miw " + big, big, std::strtod(big.c_str(), nullptr)},
  };
  MathEngine engine;
  ForEachCase(cases, &Case::typed, [&](const Case& c) {
    const Outcome outcome = EvaluateInPlace(engine, c.typed);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.line, c.rewritten);
    EXPECT_EQ(outcome.value, c.value);
  });

  const Outcome infinite = EvaluateInPlace(engine, "@miw " + huge);
  EXPECT_TRUE(infinite.ok);
  EXPECT_EQ(infinite.value, HUGE_VAL);
  EXPECT_FALSE(infinite.line.empty());
  // An infinite mean must appear as digits alone that overflow again when read, with no sign,
  // point or letters.
  EXPECT_EQ(infinite.line.find_first_not_of("0123456789"), std::string::npos) << infinite.line;

  // inf - inf in the deviations: not a number.
  const Outcome nan = EvaluateInPlace(engine, "@var " + huge + " 1");
  EXPECT_TRUE(nan.ok);
  EXPECT_TRUE(std::isnan(nan.value));
  // The quotient yields NaN through ordinary arithmetic, and the parentheses keep it a single
  // operand.
  EXPECT_EQ(nan.line, "(0/0)");
  const Outcome nanInside = EvaluateInPlace(engine, "1 + @stw " + huge + " " + huge);
  EXPECT_TRUE(nanInside.ok);
  EXPECT_TRUE(std::isnan(nanInside.value));
  EXPECT_EQ(nanInside.line, "1 + (0/0)");
}

TEST(StatisticsTest, UnreadableCallsFailWithoutACode) {
  MathEngine engine;
  // Declaring x and y means `@miw x y` can't fail for undeclared names; 17 marks the result that
  // must survive.
  ASSERT_TRUE(EvaluateInPlace(engine, "def x = 1; def y = 2; 17").ok);
  for (const char* line :
       {"@miw",       "@miw ",         "@miw;1",     "@miw 1,2", "@miw -1 2", "@miw +1",
        "@miw x y",   "@miw 1 x",      "@mean 1 2",  "@MIW 1 2", "@mi",       "@",
        "1 + @",      "@miw 1 @miw 2", "@miw 1 2)",  "@miw .",   "@miw ..5",  "@miw 5 .",
        "@miw 1 . 2", "@miw 1\r",      "3; @miw (1)"}) {
    SCOPED_TRACE(line);
    const Outcome outcome = EvaluateInPlace(engine, line);
    EXPECT_FALSE(outcome.ok);
    // EvaluateInPlace resets the status before calculating, so StatusOk here means the failure set
    // no code.
    EXPECT_EQ(outcome.status, StatusOk);
    EXPECT_EQ(outcome.text, kSyntaxError);
    EXPECT_EQ(outcome.line, line);
  }
  // Nothing of such a line was evaluated.
  EXPECT_EQ(engine.GetResult(), 17.0);

  // Macro definitions of the line have already happened.
  const Outcome outcome = EvaluateInPlace(engine, "def #z = 1; @mean 2");
  EXPECT_FALSE(outcome.ok);
  // The macro pass runs before the statistics pass, so its effect remains although the line fails.
  EXPECT_EQ(engine.GetSymbolKind("#z"), SymbolKind::Macro);
}

TEST(StatisticsTest, OnlyTheFirstCallOfALineIsEvaluated) {
  MathEngine engine;
  const Outcome outcome = EvaluateInPlace(engine, "@miw 1 2; @miw 3 4");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, StatusSyntaxError);
  EXPECT_EQ(outcome.line, "1.5; @miw 3 4");
  // The statement before the semicolon had already produced (1 + 2) / 2 when the parser reached
  // the second call.
  EXPECT_EQ(engine.GetResult(), 1.5);
}

TEST(StatisticsTest, ParsedCall) {
  struct Case {
    const char* line;
    StatisticsKind kind;
    std::vector<double> numbers;
    std::size_t start;
    std::size_t length;
  };
  // The length covers trailing blanks but not the semicolon: `@miw 3 ` is 7 characters from offset
  // 4. Ignored digits count too, so `@stf1.2.3` spans 9.
  const Case cases[] = {
      {"@var 1 2", StatisticsKind::Variance, {1, 2}, 0, 8},
      {"@stw 5.4 10.2 10 12.8", StatisticsKind::StandardDeviation, {5.4, 10.2, 10, 12.8}, 0, 21},
      {"x + @miw 3 ; 4", StatisticsKind::Mean, {3}, 4, 7},
      {"@stf1.2.3", StatisticsKind::StandardError, {1.2}, 0, 9},
      {"2@miw 4 4;", StatisticsKind::Mean, {4, 4}, 1, 8},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    StatisticsCall call;
    ASSERT_TRUE(EngineInternals::ParseStatisticsCall(c.line, call));
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_EQ(call.numbers, c.numbers);
    EXPECT_EQ(call.start, c.start);
    EXPECT_EQ(call.length, c.length);
  });
  // False covers both a line without a call and a call that can't be read.
  StatisticsCall call;
  EXPECT_FALSE(EngineInternals::ParseStatisticsCall("1 + 2", call));
  EXPECT_FALSE(EngineInternals::ParseStatisticsCall("@miw", call));
  EXPECT_FALSE(EngineInternals::ParseStatisticsCall("@stw 1 a", call));
}

}  // namespace
}  // namespace termulo_test
