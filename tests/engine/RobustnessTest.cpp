// Inputs that once reached released storage, overran buffers or exhausted stacks or memory.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// A variable removed by `undef` inside its own statement: the statement's earlier token still
// refers to the removed cell, which lives until the line is parsed; the assignment is lost.
TEST(RobustnessTest, RemovalWhileTheStatementRefersToTheVariable) {
  MathEngine engine;
  NameRecorder names(engine);
  struct Case {
    const char* line;
    double value;
  };
  const Case cases[] = {
      {"x = undef x", 0},      {"x = 1 + undef x", 1}, {"x = (undef x) * 3 + 4", 4},
      {"x = sin(undef x)", 0}, {"y = x = undef x", 0}, {"x + undef x", 5},
  };
  ASSERT_TRUE(Evaluate(engine, "def y").ok);
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    ASSERT_TRUE(Evaluate(engine, "def x = 5").ok);
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.value, c.value);
    EXPECT_EQ(engine.GetSymbolKind("x"), SymbolKind::None);
    EXPECT_FALSE(names.Has(NameKind::Variable, "x"));
  });
  EXPECT_EQ(VariableValue(engine, "y"), 0.0);

  // Redeclared in the same statement: the new variable keeps its own value.
  ASSERT_TRUE(Evaluate(engine, "def x = 5").ok);
  Outcome outcome = Evaluate(engine, "x = 1 + undef x + 0 * (def x = 9)");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 1.0);
  EXPECT_EQ(VariableValue(engine, "x"), 9.0);

  // The value read just before the removal is the old one; the line then fails.
  outcome = Evaluate(engine, "x undef x");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, StatusSyntaxError);
  EXPECT_EQ(engine.GetSymbolKind("x"), SymbolKind::None);

  // Later statements of the line no longer know the name.
  ASSERT_TRUE(Evaluate(engine, "def x = 5").ok);
  outcome = Evaluate(engine, "x; undef x; x = 2");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, StatusUndeclaredSymbol);
  EXPECT_EQ(engine.GetResult(), 0.0);

  // Many removed cells in one line.
  std::string line;
  for (int i = 0; i < 200; ++i) {
    const std::string name = "v" + std::to_string(i);
    line += "def " + name + " = " + std::to_string(i) + "; " + name + " = " + name + " + undef " +
            name + "; ";
  }
  outcome = Evaluate(engine, line);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 199.0);
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 22u);
}

// The parser stack holds 10000 entries; deeper nesting fails cleanly without a status code.
TEST(RobustnessTest, DeepNesting) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def a").ok);
  struct Case {
    std::string line;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {Repeat("(", 4000) + "1" + Repeat(")", 4000), true, 1},
      {Repeat("-", 4000) + "1", true, 1},
      {Repeat("sin(", 3000) + "0" + Repeat(")", 3000), true, 0},
      {Repeat("1^", 3000) + "2", true, 1},
      {Repeat("a=", 3000) + "7", true, 7},
      {Repeat("(", 10000) + "1" + Repeat(")", 10000), false, 0},
      {Repeat("(", 200000) + "1" + Repeat(")", 200000), false, 0},
      {Repeat("-", 200000) + "1", false, 0},
      {Repeat("sin(", 100000) + "1" + Repeat(")", 100000), false, 0},
      {Repeat("1^", 100000) + "1", false, 0},
      {Repeat("a=", 100000) + "1", false, 0},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    TraceRecorder trace;
    engine.SetTraceSink(trace.Sink());
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_EQ(outcome.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(outcome.value, c.value);
    } else {
      EXPECT_EQ(outcome.status, StatusOk);
      EXPECT_EQ(outcome.text, kSyntaxError);
      EXPECT_EQ(trace.Lines(),
                std::vector<std::string>{"yyparse() error message: parser stack overflow\n"});
    }
  });
  // Unbalanced nesting ends in an ordinary syntax error.
  const Outcome open = Evaluate(engine, Repeat("(", 5000) + "1");
  EXPECT_EQ(open.status, StatusSyntaxError);
  // The engine parses normally afterwards.
  EXPECT_EQ(Evaluate(engine, "2*(3+4)").value, 14.0);
}

TEST(RobustnessTest, LongLines) {
  MathEngine engine;
  std::string sum;
  for (int i = 1; i <= 50000; ++i) sum += (i > 1 ? "+" : "") + std::to_string(i);
  Outcome outcome = Evaluate(engine, sum);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 50000.0 * 50001 / 2);

  outcome = Evaluate(engine, Repeat(" ", 100000) + "7" + Repeat("\t", 100000));
  EXPECT_EQ(outcome.value, 7.0);
  outcome = Evaluate(engine, Repeat("1;", 100000));
  EXPECT_EQ(outcome.value, 1.0);
  outcome = Evaluate(engine, "1" + Repeat("0", 100000));
  EXPECT_EQ(outcome.value, HUGE_VAL);

  // A macro whose expansion is far longer than the typed line.
  ASSERT_TRUE(Evaluate(engine, "def #m = " + Repeat("1+", 400) + "1").ok);
  outcome = Evaluate(engine, Repeat("#m+", 50) + "#m");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 401.0 * 51);

  // A statistics call with many numbers.
  std::string call = "@miw";
  for (int i = 0; i < 20000; ++i) call += " 3";
  outcome = Evaluate(engine, call + "; 1 + " + sum);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(engine.GetResult(), 1 + 50000.0 * 50001 / 2);
}

// Lines of random tokens and bytes: the engine answers each one and stays consistent.
TEST(RobustnessTest, RandomLines) {
  const std::vector<std::string> pieces = {
      "def ",  "undef ",     "x",    "y",  "z",  "pi",        "e",      "sin(",
      "sqrt(", "(",          ")",    "+",  "-",  "*",         "/",      "^",
      "%",     "~",          "!",    "=",  ";",  " ",         "\t",     "1",
      "2.5",   ".",          "..",   "#m", "#n", "def #m = ", "def #n", "undef #m",
      "@miw ", "@var 1 2",   "@stf", "\n", "\r", "_",         "\xff",   std::string(1, '\0'),
      "171",   "2147483647", "1e5",  "0/0"};
  MathEngine engine;
  NameRecorder names(engine);
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) line += pieces[random() % pieces.size()];
    SCOPED_TRACE(line);
    const Outcome outcome = Evaluate(engine, line);
    EXPECT_GE(outcome.status, StatusOk);
    EXPECT_LE(outcome.status, StatusMacroUndefined);
    if (outcome.ok) {
      EXPECT_EQ(outcome.status, StatusOk);
      EXPECT_TRUE(SameDouble(outcome.value, engine.GetResult()));
    }
  }
  // What the observer heard still mirrors the tables: each name once, none removed unheard.
  for (const NameKind kind : {NameKind::Variable, NameKind::Macro}) {
    std::vector<std::string> expected = engine.Names(kind);
    std::vector<std::string> heard = names.Of(kind);
    if (kind == NameKind::Variable) heard.insert(heard.end(), {"pi", "e"});
    std::sort(expected.begin(), expected.end());
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected);
  }
  EXPECT_EQ(names.repeated, 0);
  EXPECT_EQ(names.unknownRemoved, 0);
}

}  // namespace
}  // namespace termulo_test
