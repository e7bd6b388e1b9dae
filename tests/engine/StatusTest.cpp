// Status codes: which stage sets which code, which code survives, and the German texts.
#include <string>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// Checks the status code from both ends: the fixed mapping from code to German text, and the code
// that a faulty line leaves in the engine. The code is sticky state shared by successive
// calculations, so a caller has to clear it before a line if it wants to attribute the code to
// that line. The display entry used by `Evaluate` does so, while a direct `Calculate` does not.
TEST(StatusTest, TextsOfAllCodes) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes without a text of their own, including 0, negative and unknown ones, fall back to the
  // syntax error. Failed statistics calls rely on this, as they leave the code at 0.
  const Case cases[] = {{-1, kSyntaxError},    {0, kSyntaxError},
                        {1, kSyntaxError},     {2, kSyntaxError},
                        {3, kNameTooLong},     {4, kUndeclared},
                        {5, kAlreadyDefined},  {6, kAssignToConstant},
                        {7, kRemoveConstant},  {8, kDeclarationWithoutName},
                        {9, kMissingArgument}, {10, kMacroWithoutName},
                        {11, kNestedMacro},    {12, kMacroUndefined},
                        {13, kSyntaxError},    {1000, kSyntaxError}};
  MathEngine engine;
  ForEachCase(cases, &Case::code, [&](const Case& c) {
    EXPECT_EQ(MathEngine::StatusText(c.code), c.text);
    // Setting stores the number unchecked, so even 1000 comes back as is. Reading does not clear
    // it, and the text argument is optional and overwritten, not appended to.
    engine.SetStatus(c.code);
    std::string text = "stale";
    EXPECT_EQ(engine.GetStatusText(&text), c.code);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(engine.GetStatusText(), c.code);
    text.clear();
    EXPECT_EQ(engine.GetStatusText(&text), c.code);
    EXPECT_EQ(text, c.text);
  });
}

TEST(StatusTest, FreshEngineHasNoCode) {
  MathEngine engine;
  EXPECT_EQ(engine.GetStatusText(), StatusOk);
}

// Every code through a whole calculation, on an engine where `a` and `#m` exist.
TEST(StatusTest, EachStageSetsItsCode) {
  struct Case {
    const char* line;
    int status;
  };
  // One character over the limit of 255. The string must outlive the table, which keeps a bare
  // pointer into it.
  const std::string longName = Repeat("n", 256);
  const Case cases[] = {
      {"(1", StatusSyntaxError},
      {"1 +", StatusSyntaxError},
      {"def #m 5", StatusMacroSyntaxError},
      {"def #m =", StatusMacroSyntaxError},
      {"def #m =   ", StatusMacroSyntaxError},
      {longName.c_str(), StatusNameTooLong},
      {"nosuch", StatusUndeclaredSymbol},
      {"1 + nosuch", StatusUndeclaredSymbol},
      {"def a", StatusAlreadyDefined},
      {"def sin", StatusAlreadyDefined},
      {"pi = 3", StatusAssignToConstant},
      {"undef pi", StatusRemoveConstant},
      {"def", StatusDeclarationWithoutName},
      {"undef", StatusMissingArgument},
      {"def # = 3", StatusMacroWithoutName},
      {"def #m = #n", StatusNestedMacro},
      {"#zz", StatusMacroUndefined},
      {"@mean 1 2", StatusOk},
  };
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def a = 1; def #m = 2").ok);
  // The cases share one engine, which works because the failing lines leave `a` and `#m` defined
  // for those that follow.
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.text, MathEngine::StatusText(c.status));
  });
}

TEST(StatusTest, EngineNeverResetsTheCodeItself) {
  MathEngine engine;
  double result = 0;
  std::string line = "nosuch";
  EXPECT_FALSE(engine.Calculate(line, result));
  EXPECT_EQ(engine.GetStatusText(), StatusUndeclaredSymbol);

  // Without the caller's reset the old code stays and hides the new fault.
  line = "(1";
  EXPECT_FALSE(engine.Calculate(line, result));
  EXPECT_EQ(engine.GetStatusText(), StatusUndeclaredSymbol);

  // Success does not clear the code either, so the return value and not the code tells whether a
  // line worked.
  line = "1+1";
  EXPECT_TRUE(engine.Calculate(line, result));
  EXPECT_EQ(result, 2.0);
  EXPECT_EQ(engine.GetStatusText(), StatusUndeclaredSymbol);

  const Outcome reset = Evaluate(engine, "(1");
  EXPECT_EQ(reset.status, StatusSyntaxError);
  EXPECT_EQ(Evaluate(engine, "2*3").status, StatusOk);
}

}  // namespace
}  // namespace termulo_test
