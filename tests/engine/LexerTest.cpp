// Numbers, names, blanks and the keywords `def` and `undef` as the lexer reads them.
#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

TEST(LexerTest, NumbersAreRunsOfDigitsAndPoints) {
  const std::string manyDigits = "123456789012345678901234567890";
  const std::string longFraction = "0." + Repeat("3", 400);
  const std::string overflow = "1" + Repeat("0", 400);
  // The 5 stands at decimal place 324, so the value is 5e-324, which rounds to the smallest
  // subnormal double and not to zero. The next string puts its 1 at place 401, too small for a
  // double, and reads as 0.
  const std::string denormal = "0." + Repeat("0", 323) + "5";
  const std::string underflow = "0." + Repeat("0", 400) + "1";
  struct Case {
    std::string line;
    double value;
  };
  // Overflow is no error: 1 followed by 400 zeros gives infinity and the status stays StatusOk. In
  // the last row the newline ends a statement, so the result is 2 and not 12.
  const Case cases[] = {
      {"0", 0.0},
      {"42", 42.0},
      {"007", 7.0},
      {"0.1", 0.1},
      {".5", 0.5},
      {"5.", 5.0},
      {"1.2.3", 1.2},
      {"12.34.56.78", 12.34},
      {"5..", 5.0},
      {"1..5", 1.0},
      {"3.14159265358979323846", std::strtod("3.14159265358979323846", nullptr)},
      {"0.30000000000000004441", std::strtod("0.30000000000000004441", nullptr)},
      {manyDigits, std::strtod(manyDigits.c_str(), nullptr)},
      {longFraction, std::strtod(longFraction.c_str(), nullptr)},
      {overflow, HUGE_VAL},
      {denormal, std::strtod(denormal.c_str(), nullptr)},
      {underflow, 0.0},
      {"\t 2 \t", 2.0},
      {"1\n2", 2.0},
  };
  MathEngine engine;
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusOk);
    EXPECT_TRUE(SameDouble(outcome.value, c.value));
  });
}

// A run without a digit before its second point or its end writes no number.
TEST(LexerTest, RunsWithoutDigitsAreSyntaxErrors) {
  MathEngine engine;
  // Digits after the second point do not count, so ..5 fails although 1..5 reads as 1. In .;1 the
  // valid second statement does not rescue the line.
  for (const char* line : {".", "..", "..5", ". .", "1 + .", "2*..", ".;1", "(.)"}) {
    SCOPED_TRACE(line);
    const Outcome outcome = Evaluate(engine, line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusSyntaxError);
  }
}

TEST(LexerTest, BytesOutsideTheLanguageAreSyntaxErrors) {
  MathEngine engine;
  // x has to exist for the rows below: the lexer then gets past the name and the status comes from
  // what follows or precedes it. The undeclared y in y_1 is reported before the underscore is
  // reached.
  ASSERT_TRUE(Evaluate(engine, "def x = 4").ok);
  struct Case {
    const char* line;
    int status;
  };
  const Case cases[] = {
      {"x_1", StatusSyntaxError},  // x, then `_`
      {"y_1", StatusUndeclaredSymbol},
      {"1\r", StatusSyntaxError},  // only space and tab are blanks
      {"1\v", StatusSyntaxError},
      {"\xc3\xa4", StatusSyntaxError},
      {"x\xc3\xa4", StatusSyntaxError},
      {"1,5", StatusSyntaxError},
      {"_", StatusSyntaxError},
      {"2e5", StatusUndeclaredSymbol},  // e5 is a name
      {"2e", StatusSyntaxError},        // the constant after a number
      {"2 e", StatusSyntaxError},
      {"2x", StatusSyntaxError},
      {"X", StatusUndeclaredSymbol},  // names are case-sensitive
      {"Pi", StatusUndeclaredSymbol},
      {"define", StatusUndeclaredSymbol},
      {"defx = 1", StatusUndeclaredSymbol},
      {"undefx", StatusUndeclaredSymbol},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, c.status);
  });
}

// The rows share one engine and build on each other: d becomes 8 only because an earlier row set c
// to 4. Each row declares new names, since a second def of the same name is refused.
TEST(LexerTest, DefDeclaresAsItIsRead) {
  MathEngine engine;
  NameRecorder names(engine);
  struct Case {
    const char* line;
    double value;
  };
  // A def can stand as an operand, and an assignment yields its value, so 6 reaches both g and f.
  // A variable declared without a value starts at 0, which makes h + 1 equal 1.
  const Case cases[] = {
      {"def a", 0.0},
      {"def b = 3", 3.0},
      {"def\tc=4", 4.0},
      {"def   d = 2 * c", 8.0},
      {"def f = def g = 6", 6.0},
      {"def h; h + 1", 1.0},
      {"def 2a", 0.0},  // a name may begin with a digit after def
      {"def k1 = 2; k1 ^ 3", 8.0},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.value, c.value);
  });
  EXPECT_EQ(VariableValue(engine, "b"), 3.0);
  EXPECT_EQ(VariableValue(engine, "f"), 6.0);
  EXPECT_EQ(VariableValue(engine, "g"), 6.0);
  // This name is checked by lookup because outside def and undef the text 2a would start with the
  // number 2.
  EXPECT_EQ(engine.GetSymbolKind("2a"), SymbolKind::Variable);
  EXPECT_EQ(names.Of(NameKind::Variable),
            (std::vector<std::string>{"2a", "a", "b", "c", "d", "f", "g", "h", "k1"}));
  // The engine starts with 21 symbols, 2 constants and 19 functions; the 9 variables listed above
  // make 30.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 30u);

  // The declaration stays when the rest of the statement fails.
  const Outcome failed = Evaluate(engine, "def m = 3 +");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.status, StatusSyntaxError);
  // m was declared when its name was read, but the right side failed before the assignment, so it
  // keeps the initial 0.
  EXPECT_EQ(VariableValue(engine, "m"), 0.0);
  EXPECT_TRUE(names.Has(NameKind::Variable, "m"));
}

TEST(LexerTest, DefRefusals) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def a = 1").ok);
  struct Case {
    const char* line;
    int status;
  };
  const Case cases[] = {
      {"def a", StatusAlreadyDefined},           {"def a = 5", StatusAlreadyDefined},
      {"def pi", StatusAlreadyDefined},          {"def e", StatusAlreadyDefined},
      {"def sin", StatusAlreadyDefined},         {"def", StatusDeclarationWithoutName},
      {"def  ", StatusDeclarationWithoutName},   {"def _x", StatusDeclarationWithoutName},
      {"def = 3", StatusDeclarationWithoutName}, {"1 + def", StatusDeclarationWithoutName},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, c.status);
  });
  // Still 1, so the refused "def a = 5" stopped before its assignment.
  EXPECT_EQ(VariableValue(engine, "a"), 1.0);
  // 21 built-in symbols plus a: none of the refused lines added one.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 22u);
  // A refused def leaves no declaration pending for the next name.
  const Outcome next = Evaluate(engine, "def a; a");
  EXPECT_EQ(next.status, StatusAlreadyDefined);
  EXPECT_EQ(Evaluate(engine, "a + 1").value, 2.0);
}

TEST(LexerTest, UndefRemovesAsItIsReadAndReadsAsZero) {
  MathEngine engine;
  NameRecorder names(engine);
  ASSERT_TRUE(Evaluate(engine, "def a = 4; def b = 5; def 2c = 6").ok);

  Outcome outcome = Evaluate(engine, "undef a");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 0.0);
  EXPECT_EQ(engine.GetSymbolKind("a"), SymbolKind::None);

  // undef works as an operand worth 0, so the sum is 2. Reading the old value of b would give 7.
  outcome = Evaluate(engine, "2 +  undef\tb");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 2.0);
  EXPECT_EQ(engine.GetSymbolKind("b"), SymbolKind::None);

  outcome = Evaluate(engine, "undef 2c");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(engine.GetSymbolKind("2c"), SymbolKind::None);
  EXPECT_TRUE(names.Of(NameKind::Variable).empty());
  EXPECT_EQ(names.unknownRemoved, 0);
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u);

  struct Case {
    const char* line;
    int status;
  };
  // The constants have their own status, while a function name such as sin is reported as
  // undeclared, the same as a variable already removed.
  const Case cases[] = {
      {"undef", StatusMissingArgument},    {"undef  ", StatusMissingArgument},
      {"undef _a", StatusMissingArgument}, {"undef pi", StatusRemoveConstant},
      {"undef e", StatusRemoveConstant},   {"undef sin", StatusUndeclaredSymbol},
      {"undef a", StatusUndeclaredSymbol}, {"undef Pi", StatusUndeclaredSymbol},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    outcome = Evaluate(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, c.status);
  });
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u);

  // The removal stays when the statement fails afterwards.
  ASSERT_TRUE(Evaluate(engine, "def z = 1").ok);
  // z is gone before the parser finds that the operand after the plus is missing.
  outcome = Evaluate(engine, "undef z +");
  EXPECT_EQ(outcome.status, StatusSyntaxError);
  EXPECT_EQ(engine.GetSymbolKind("z"), SymbolKind::None);
}

TEST(LexerTest, ConstantsCannotBeAssigned) {
  MathEngine engine;
  // A constant followed by an equals sign is refused wherever it stands, so even pi == 3 counts as
  // an assignment. The rule covers expressions only: code holding the cell from LookupSymbol can
  // still change pi.
  for (const char* line : {"pi = 3", "pi=3", "pi   = 3", "pi\t=3", "e = 1", "pi == 3", "1 + pi = 3",
                           "def a = pi = 3"}) {
    SCOPED_TRACE(line);
    const Outcome outcome = Evaluate(engine, line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusAssignToConstant);
  }
  EXPECT_EQ(VariableValue(engine, "pi"), kPi);
  const Outcome read = Evaluate(engine, "pi + 1");
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.value, kPi + 1);
}

TEST(LexerTest, NamesUpTo255Characters) {
  // 1 + 254 characters, the longest name accepted; the next line goes one over.
  const std::string name255 = "a" + Repeat("b", 254);
  const std::string name256 = name255 + "c";
  MathEngine engine;

  Outcome outcome = Evaluate(engine, name255);
  // Undeclared and not too long: the name passed the length check and was looked up.
  EXPECT_EQ(outcome.status, StatusUndeclaredSymbol);
  outcome = Evaluate(engine, "def " + name255 + " = 4; " + name255 + " * 2");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 8.0);
  EXPECT_EQ(VariableValue(engine, name255), 4.0);

  // After def or undef a run of digits is a name, so the limit applies to it; elsewhere a number
  // may be longer, as the 401-digit one above.
  for (const std::string& line :
       {name256, "1 + " + name256, "def " + name256, "def " + name256 + " = 1", "undef " + name256,
        "def " + Repeat("7", 256), "undef " + Repeat("7", 300)}) {
    // The label is cut to 12 characters to keep failure messages short, so the two def rows with
    // the long name show the same label.
    SCOPED_TRACE(line.substr(0, 12));
    outcome = Evaluate(engine, line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusNameTooLong);
  }
  // 21 built-in symbols plus the 255-character name. Had the longer name been cut to 255
  // characters, its undef would have removed this one.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 22u);
  // A following def is not left pending.
  EXPECT_TRUE(Evaluate(engine, "def q = 1; q").ok);

  outcome = Evaluate(engine, "undef " + name255);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(engine.GetSymbolKind(name255), SymbolKind::None);
}

}  // namespace
}  // namespace termulo_test
