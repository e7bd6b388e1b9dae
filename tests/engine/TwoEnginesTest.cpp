// Engines in one process never see each other's symbols, lists, results or traces.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// Both engines hold an x of their own and take turns, so state kept per process would show up as
// the other engine's value.
TEST(TwoEnginesTest, EachLineIsEvaluatedAgainstItsOwnEngine) {
  MathEngine first;
  MathEngine second;  // constructed last
  NameRecorder firstNames(first);
  NameRecorder secondNames(second);
  TraceRecorder firstTrace;
  TraceRecorder secondTrace;
  first.SetTraceSink(firstTrace.Sink());
  second.SetTraceSink(secondTrace.Sink());

  ASSERT_TRUE(Evaluate(first, "def x = 1; def onlyFirst = 5").ok);
  ASSERT_TRUE(Evaluate(second, "def x = 2").ok);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Evaluate(first, "x").value, 1.0);
    EXPECT_EQ(Evaluate(second, "x").value, 2.0);
  }
  const Outcome missing = Evaluate(second, "onlyFirst");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, StatusUndeclaredSymbol);
  // The failure in the second engine must not change the status of the first.
  EXPECT_EQ(first.GetStatusText(), StatusOk);

  ASSERT_TRUE(Evaluate(first, "x = 10").ok);
  EXPECT_EQ(VariableValue(second, "x"), 2.0);
  EXPECT_EQ(first.GetResult(), 10.0);
  EXPECT_EQ(second.GetResult(), 2.0);

  // The recorder lists names alphabetically, not in the order of definition. It holds no pi or e
  // because it was attached after the engine had them.
  EXPECT_EQ(firstNames.Of(NameKind::Variable), (std::vector<std::string>{"onlyFirst", "x"}));
  EXPECT_EQ(secondNames.Of(NameKind::Variable), std::vector<std::string>{"x"});
  EXPECT_EQ(firstTrace.Lines().back(), ResultTrace(10, "x = 10"));
  EXPECT_EQ(secondTrace.Lines().back(), "yyparse() error message: parse error\n");
}

// A line left half-read by one engine's error must not leak into the other engine's parse.
TEST(TwoEnginesTest, ParseStateIsPerEngine) {
  // Leaves one engine inside an open parenthesis and the other after a bare def, then gives each a
  // complete line.
  MathEngine first;
  MathEngine second;
  ASSERT_FALSE(Evaluate(first, "1 + (2 * ").ok);
  ASSERT_FALSE(Evaluate(second, "def").ok);
  const Outcome afterDef = Evaluate(first, "def y = 3");
  EXPECT_TRUE(afterDef.ok);
  EXPECT_EQ(second.GetSymbolKind("y"), SymbolKind::None);
  EXPECT_EQ(Evaluate(second, "4*5").value, 20.0);
  EXPECT_EQ(Evaluate(first, "y").value, 3.0);
}

// Destroying an engine must not take down another one's symbols, whether it was built later, like
// second, or earlier, like first.
TEST(TwoEnginesTest, AnEngineOutlivesAnotherOne) {
  auto first = std::make_unique<MathEngine>();
  ASSERT_TRUE(Evaluate(*first, "def a = 6").ok);
  {
    MathEngine second;
    ASSERT_TRUE(Evaluate(second, "def a = 7; a").ok);
  }
  const Outcome outcome = Evaluate(*first, "a * 2");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, 12.0);

  // Built while first is still alive, so that it has to survive the end of an older engine.
  MathEngine third;
  first.reset();
  EXPECT_FALSE(Evaluate(third, "a").ok);
  EXPECT_EQ(Evaluate(third, "def a = 1; a + 1").value, 2.0);
}

}  // namespace
}  // namespace termulo_test
