// The last result and the trace lines of statements and parser errors.
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

using Lines = std::vector<std::string>;

// The value is right-aligned in 25 characters with a sign and 15 decimals, so 3 gets seven leading
// spaces and 12 gets six. Each statement's line repeats the whole typed text, not just its own
// part, and the empty statement after the last `;` adds no line.
TEST(ResultAndTraceTest, EveryEvaluatedStatementIsTraced) {
  MathEngine engine;
  TraceRecorder trace;
  engine.SetTraceSink(trace.Sink());
  const std::string typed = "def a = 3; def b = 4; a*b;";
  const Outcome outcome = Evaluate(engine, typed);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 12.0);
  EXPECT_EQ(trace.Lines(), (Lines{"       +3.000000000000000 <- def a = 3; def b = 4; a*b;\n",
                                  "       +4.000000000000000 <- def a = 3; def b = 4; a*b;\n",
                                  "      +12.000000000000000 <- def a = 3; def b = 4; a*b;\n"}));

  // Without clearing, the three earlier lines would still be in the recorder and break the
  // comparison. The engine is kept, so `a` and `b` still hold 3 and 4.
  trace.Clear();
  ASSERT_TRUE(Evaluate(engine, "a*b").ok);
  EXPECT_EQ(trace.Lines(), Lines{"      +12.000000000000000 <- a*b\n"});
}

// The trace shows the line as typed, before the passes rewrote it.
TEST(ResultAndTraceTest, TraceShowsTheTypedLine) {
  MathEngine engine;
  TraceRecorder trace;
  engine.SetTraceSink(trace.Sink());
  const std::string typed = "def #m = 3; #m * 2; @miw 1 2";
  ASSERT_TRUE(Evaluate(engine, typed).ok);
  // The macro pass turns the definition into the statement `0`, hence the first result; `#m * 2`
  // becomes 3 * 2 = 6, and the mean of 1 and 2 is 1.5.
  EXPECT_EQ(trace.Lines(),
            (Lines{ResultTrace(0, typed), ResultTrace(6, typed), ResultTrace(1.5, typed)}));
}

TEST(ResultAndTraceTest, ValueFormats) {
  const double values[] = {-3.5,     0.0,       -0.0,        1e300, -1e-20, 123456.789012345678,
                           HUGE_VAL, -HUGE_VAL, std::nan("")};
  for (double value : values) {
    SCOPED_TRACE(value);
    MathEngine engine;
    TraceRecorder trace;
    engine.SetTraceSink(trace.Sink());
    // Setting the result directly traces it without any line evaluated, so the text after the
    // arrow is empty; that needs a fresh engine for each value.
    EngineInternals::SetResult(engine, value);
    // Plain `==` would reject NaN against itself and accept 0.0 for -0.0.
    EXPECT_TRUE(SameDouble(engine.GetResult(), value));
    EXPECT_EQ(trace.Lines(), Lines{ResultTrace(value, "")});
  }
  MathEngine engine;
  TraceRecorder trace;
  engine.SetTraceSink(trace.Sink());
  ASSERT_TRUE(Evaluate(engine, "-7/2").ok);
  EXPECT_EQ(trace.Lines(), Lines{"       -3.500000000000000 <- -7/2\n"});
}

TEST(ResultAndTraceTest, ParserErrorsAreTraced) {
  MathEngine engine;
  TraceRecorder trace;
  engine.SetTraceSink(trace.Sink());
  struct Case {
    const char* line;
    Lines trace;
  };
  // Statements run as they are parsed: in `1; (2` the 1 is traced before the error is met.
  const Case cases[] = {
      {"1; (2", {ResultTrace(1, "1; (2"), "yyparse() error message: parse error\n"}},
      {"nosuch", {"yyparse() error message: parse error\n"}},
      {"pi = 1", {"yyparse() error message: parse error\n"}},
      // The macro and statistics passes stop the line before the parser runs.
      {"#nosuch", {}},
      {"@mean 1", {}},
      {"(((((", {"yyparse() error message: parse error\n"}},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    trace.Clear();
    EXPECT_FALSE(Evaluate(engine, c.line).ok);
    EXPECT_EQ(trace.Lines(), c.trace);
  });
}

// What a later empty line returns after each kind of failure.
TEST(ResultAndTraceTest, LastResultCarriesOverFailures) {
  MathEngine engine;
  EXPECT_EQ(engine.GetResult(), 0.0);
  struct Case {
    const char* line;
    bool ok;
    double lastResult;
  };
  // The rows share one engine and depend on their order. `5; 6 +` leaves 5 because the parser had
  // already run the first statement, but `7; #nosuch` fails in the macro pass, so 7 is never
  // calculated and 5 remains. `undef #w` leaves an empty line and keeps 20, while `undef x`
  // reaches the parser and yields 0.
  const Case cases[] = {
      {"", true, 0},
      {";;", true, 0},
      {"3; x", false, 3},
      {"", true, 3},
      {"5; 6 +", false, 5},
      {"7; #nosuch", false, 5},
      {"8; @mean 1", false, 5},
      {"9; def", false, 9},
      {"def #w", true, 0},
      {"def x = 2; x = x * 10; ;", true, 20},
      {" ; ", true, 20},
      {"undef #w", true, 20},
      {"undef x", true, 0},
      {"1/0", true, HUGE_VAL},
      {"", true, HUGE_VAL},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(engine.GetResult(), c.lastResult);
    if (c.ok) {
      EXPECT_EQ(outcome.value, c.lastResult);
    }
  });
}

TEST(ResultAndTraceTest, SinkCanBeReplacedOrLeftUnset) {
  MathEngine engine;
  // With no sink set, both a result and a parser error must pass without a trace.
  ASSERT_FALSE(Evaluate(engine, "1; (").ok);
  TraceRecorder first;
  TraceRecorder second;
  engine.SetTraceSink(first.Sink());
  ASSERT_TRUE(Evaluate(engine, "2").ok);
  engine.SetTraceSink(second.Sink());
  ASSERT_TRUE(Evaluate(engine, "3").ok);
  EXPECT_EQ(first.Lines(), Lines{ResultTrace(2, "2")});
  EXPECT_EQ(second.Lines(), Lines{ResultTrace(3, "3")});
  engine.SetTraceSink(nullptr);
  ASSERT_TRUE(Evaluate(engine, "4").ok);
  // Still one line: after the null sink, the result 4 reaches neither recorder.
  EXPECT_EQ(second.Lines().size(), 1u);
}

}  // namespace
}  // namespace termulo_test
