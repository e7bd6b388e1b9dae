// Function macros: definition, removal and plain-text expansion before the parser runs.
#include <string>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

std::string Body(const MathEngine& engine, std::string_view name) {
  SymbolKind kind = SymbolKind::None;
  std::string body = "<none>";
  engine.LookupMacro(name, kind, body);
  return body;
}

TEST(MacroTest, LinesAreRewrittenAsText) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #five = 5; def #sum = 1+2; def #a = 1; def #ab = 2").ok);
  struct Case {
    const char* typed;
    const char* rewritten;
    double value;
  };
  const Case cases[] = {
      {"def #m = 3; #m * 2", "0;3 * 2", 6},
      {"1 ; ;#five", "1;;5", 5},
      {"2#five", "25", 25},
      {"2*#sum", "2*1+2", 4},
      {"2*(#sum)", "2*(1+2)", 6},
      {"  #five + #five  ", "5 + 5", 10},
      {"#five;", "5;", 5},
      {";#five", ";5", 5},
      {"\v\f #five\r\n", "5", 5},
      {"def #k =   7 * 2   ; #k", "0;7 * 2", 14},
      {"def #q=1", "0", 0},
      {"def #w", "0", 0},
      {"undef #w; 4", ";4", 4},
      {"  1 +  2  ", "  1 +  2  ", 3},  // no `#`: not even trimmed
      {"def #u_1 = 8; #u_1", "0;8", 8},
      {"def #7 = 3; #7#7", "0;33", 33},
  };
  ForEachCase(cases, &Case::typed, [&](const Case& c) {
    const Outcome outcome = EvaluateInPlace(engine, c.typed);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.line, c.rewritten);
    EXPECT_EQ(outcome.value, c.value);
  });
  EXPECT_EQ(Body(engine, "#k"), "7 * 2");
  EXPECT_EQ(Body(engine, "#w"), "<none>");

  // The name also matches at the start of a longer one.
  const Outcome prefix = EvaluateInPlace(engine, "#a+#ab");
  EXPECT_EQ(prefix.line, "1+1b");
  EXPECT_FALSE(prefix.ok);
  // Only the macro at the first `#` is expanded; the next `#` reaches the parser.
  const Outcome second = EvaluateInPlace(engine, "#five+#sum");
  EXPECT_EQ(second.line, "5+#sum");
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.status, StatusSyntaxError);
}

TEST(MacroTest, MacrosSeeTheVariablesOfTheirMoment) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #f = sin(x)^2 + cos(x)^2").ok);
  Outcome outcome = EvaluateInPlace(engine, "def x = 2; #f");
  EXPECT_TRUE(outcome.ok);
  EXPECT_NEAR(outcome.value, 1.0, 1e-15);
  ASSERT_TRUE(EvaluateInPlace(engine, "def #g = x*2").ok);
  EXPECT_EQ(EvaluateInPlace(engine, "#g+1").value, 5.0);
  ASSERT_TRUE(EvaluateInPlace(engine, "x = 10").ok);
  EXPECT_EQ(EvaluateInPlace(engine, "#g+1").value, 21.0);
  // The same name redefined replaces the body without complaint.
  outcome = EvaluateInPlace(engine, "def #g = x/2");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(EvaluateInPlace(engine, "#g").value, 5.0);
}

TEST(MacroTest, EmptyMacro) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #m").ok);
  EXPECT_EQ(engine.GetSymbolKind("#m"), SymbolKind::Macro);
  EXPECT_EQ(Body(engine, "#m"), "");
  ASSERT_TRUE(EvaluateInPlace(engine, "42").ok);
  const Outcome alone = EvaluateInPlace(engine, "#m");
  EXPECT_TRUE(alone.ok);
  EXPECT_EQ(alone.value, 42.0);
  const Outcome used = EvaluateInPlace(engine, "2*#m");
  EXPECT_FALSE(used.ok);
  EXPECT_EQ(used.status, StatusSyntaxError);
}

TEST(MacroTest, Failures) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #m = 1; def x = 3; 9").ok);
  struct Case {
    const char* line;
    int status;
  };
  const Case cases[] = {
      {"def #m =", StatusMacroSyntaxError},
      {"def #m 5", StatusMacroSyntaxError},
      {"def #m = #n", StatusNestedMacro},
      {"def #n = 1 + #m", StatusNestedMacro},
      {"def # = 3", StatusMacroWithoutName},
      {"def #", StatusMacroWithoutName},
      {"2 * #", StatusMacroWithoutName},
      {"#+1", StatusMacroWithoutName},
      {"# m", StatusMacroWithoutName},
      {"#\xc3\xa4", StatusMacroWithoutName},
      {"undef a + #m", StatusMacroWithoutName},
      {"undef x + #m", StatusMacroWithoutName},
      {"#zz", StatusMacroUndefined},
      {"#M", StatusMacroUndefined},
      {"x = 1; #nosuch", StatusMacroUndefined},
      {"def\t#new = 1", StatusMacroUndefined},  // a tab after def makes it a use
      {"Def #q = 1", StatusMacroUndefined},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = EvaluateInPlace(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.text, MathEngine::StatusText(c.status));
  });
  // Nothing of a failed line was evaluated.
  EXPECT_EQ(VariableValue(engine, "x"), 3.0);
  EXPECT_EQ(engine.GetResult(), 9.0);
  EXPECT_EQ(Body(engine, "#m"), "1");
  EXPECT_EQ(engine.GetSymbolKind("#n"), SymbolKind::None);
  EXPECT_EQ(engine.GetSymbolKind("#q"), SymbolKind::None);
  EXPECT_EQ(engine.GetSymbolKind("#new"), SymbolKind::None);
}

TEST(MacroTest, EffectsBeforeAFailureStay) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #old = 1").ok);
  Outcome outcome = EvaluateInPlace(engine, "def #k = 4; undef #old; #nosuch; def #late = 2");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, StatusMacroUndefined);
  // With `;` in the line a failed pass leaves it as it was.
  EXPECT_EQ(outcome.line, "def #k = 4; undef #old; #nosuch; def #late = 2");
  EXPECT_EQ(Body(engine, "#k"), "4");
  EXPECT_EQ(engine.GetSymbolKind("#old"), SymbolKind::None);
  EXPECT_EQ(engine.GetSymbolKind("#late"), SymbolKind::None);

  outcome = EvaluateInPlace(engine, "def #j = 5; 1 +");
  EXPECT_EQ(outcome.status, StatusSyntaxError);
  EXPECT_EQ(Body(engine, "#j"), "5");

  // Without `;` the statement comes back trimmed.
  outcome = EvaluateInPlace(engine, "  #nosuch  ");
  EXPECT_EQ(outcome.line, "#nosuch");
}

TEST(MacroTest, RemovalOfMacros) {
  MathEngine engine;
  NameRecorder names(engine);
  ASSERT_TRUE(EvaluateInPlace(engine, "def #m = 1; 7").ok);
  EXPECT_EQ(names.Of(NameKind::Macro), std::vector<std::string>{"#m"});
  Outcome outcome = EvaluateInPlace(engine, "undef #m");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.line, "");
  EXPECT_EQ(outcome.value, 7.0);
  EXPECT_EQ(engine.GetSymbolKind("#m"), SymbolKind::None);
  EXPECT_TRUE(names.Of(NameKind::Macro).empty());
  // Removing what is not there succeeds silently.
  outcome = EvaluateInPlace(engine, "undef #m");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 7.0);
  outcome = EvaluateInPlace(engine, "#m");
  EXPECT_EQ(outcome.status, StatusMacroUndefined);
}

// A body may hold a statistics call; that pass runs after the expansion.
TEST(MacroTest, BodyWithStatisticsCall) {
  MathEngine engine;
  ASSERT_TRUE(EvaluateInPlace(engine, "def #s = @miw 1 2 3").ok);
  const Outcome outcome = EvaluateInPlace(engine, "2*#s");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.line, "2*2");
  EXPECT_EQ(outcome.value, 4.0);
}

TEST(MacroTest, DirectCallsOfThePass) {
  MathEngine engine;
  std::string statement = " \t def #q = 9 \t ";
  EXPECT_TRUE(EngineInternals::ProcessMacroStatement(engine, statement));
  EXPECT_EQ(statement, "0");
  EXPECT_EQ(Body(engine, "#q"), "9");

  std::string line = "a;#q;;b; ";
  EXPECT_TRUE(EngineInternals::ExpandMacros(engine, line));
  EXPECT_EQ(line, "a;9;;b;");

  line = "1;#q;#none";
  EXPECT_FALSE(EngineInternals::ExpandMacros(engine, line));
  EXPECT_EQ(line, "1;#q;#none");
  EXPECT_EQ(engine.GetStatusText(), StatusMacroUndefined);

  line = " 1 + 2 ";
  EXPECT_TRUE(EngineInternals::ExpandMacros(engine, line));
  EXPECT_EQ(line, " 1 + 2 ");
}

// A line may grow through its macros to kMaxExpandedLine characters and no further; past that
// it fails in the macro pass, before the expansion is built, and the engine goes on.
TEST(MacroTest, ExpandedLinesAreBounded) {
  constexpr std::size_t kLimit = EngineInternals::kMaxExpandedLine;
  MathEngine engine;
  // 1023 characters, 512 ones.
  ASSERT_TRUE(Evaluate(engine, "def #m = " + Repeat("1+", 511) + "1; def #empty").ok);
  // 1024 uses: 1024 * 1023 + 1023 characters, one short of the limit.
  const std::string uses = Repeat("#m+", 1023) + "#m";
  static_assert(std::size_t{1024} * 1023 + 1023 == kLimit - 1);
  struct Case {
    std::string line;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {uses + ";", true, 512 * 1024},
      // The name is the text at the first `#`, so `#m1` expands as `#m` followed by 1.
      {uses + "1", true, 512 * 1024 - 1 + 11},
      {uses + "+1", false, 0},
      {uses + ";1", false, 0},
      {"1;" + uses, false, 0},
      {"def #n = 4; " + uses + "; undef #n", false, 0},
      // Longer than the limit, though the macro adds nothing.
      {Repeat("1+", kLimit / 2 - 1) + "11#empty", true, kLimit / 2 + 10},
      {Repeat("1+", kLimit / 2) + "1#empty", false, 0},
      // A 10,000-character body used 100,000 times.
      {"def #big = " + Repeat("1+", 5000) + "; " + Repeat("#big+", 100000) + "#big", false, 0},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = EvaluateInPlace(engine, c.line);
    EXPECT_EQ(outcome.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(outcome.value, c.value);
      EXPECT_EQ(outcome.line.size(), kLimit);
    } else {
      EXPECT_EQ(outcome.status, StatusMacroSyntaxError);
      EXPECT_EQ(outcome.text, kSyntaxError);
    }
  });
  // Definitions before the failing statement stay; the statements after it never ran.
  EXPECT_EQ(Body(engine, "#n"), "4");
  EXPECT_EQ(Body(engine, "#big").size(), 10000u);
  EXPECT_EQ(Evaluate(engine, "#m").value, 512.0);

  std::string statement = uses + "+1";
  EXPECT_FALSE(EngineInternals::ProcessMacroStatement(engine, statement));
  EXPECT_EQ(engine.GetStatusText(), StatusMacroSyntaxError);
}

}  // namespace
}  // namespace termulo_test
