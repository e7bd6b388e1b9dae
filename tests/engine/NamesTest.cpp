// The names the engine reports to a front end: the listing of each kind and the observer that
// hears of every change.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "termulo/Names.h"

namespace termulo_test {

using termulo::NameKind;
using termulo::NameObserver;

namespace {

using Names = std::vector<std::string>;

// Writes down what it hears, one line per event: "+v x", "-m #f", "*v".
class RecordingObserver : public NameObserver {
 public:
  void NameAdded(NameKind kind, std::string_view name) override {
    events.push_back("+" + Letter(kind) + " " + std::string(name));
  }
  void NameRemoved(NameKind kind, std::string_view name) override {
    events.push_back("-" + Letter(kind) + " " + std::string(name));
  }
  void NamesReplaced(NameKind kind) override { events.push_back("*" + Letter(kind)); }

  std::vector<std::string> events;

 private:
  static std::string Letter(NameKind kind) {
    switch (kind) {
      case NameKind::Function:
        return "f";
      case NameKind::Variable:
        return "v";
      case NameKind::Macro:
        return "m";
    }
    return "?";
  }
};

TEST(NamesTest, ListingOfEachKind) {
  MathEngine engine;
  const Names functions = engine.Names(NameKind::Function);
  ASSERT_EQ(functions.size(), 25u);
  EXPECT_EQ(functions.front(), "acos");
  EXPECT_EQ(functions[18], "sqrt");
  EXPECT_EQ(Names(functions.begin() + 19, functions.end()),
            (Names{"@miw", "@var", "@stw", "@stf", "undef", "def"}));
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"pi", "e"}));
  EXPECT_TRUE(engine.Names(NameKind::Macro).empty());

  // Variables in the order of their definition, macros in the byte order of their names.
  ASSERT_TRUE(Evaluate(engine, "def b; def a; def #m = 1; def #A = 2; def #a = 3").ok);
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"pi", "e", "b", "a"}));
  EXPECT_EQ(engine.Names(NameKind::Macro), (Names{"#A", "#a", "#m"}));
  ASSERT_TRUE(Evaluate(engine, "undef b; undef #a").ok);
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"pi", "e", "a"}));
  EXPECT_EQ(engine.Names(NameKind::Macro), (Names{"#A", "#m"}));
  EXPECT_EQ(engine.Names(NameKind::Function), functions);
}

TEST(NamesTest, ObserverHearsOfEveryChange) {
  MathEngine engine;
  RecordingObserver observer;
  engine.SetNameObserver(&observer);
  ASSERT_TRUE(Evaluate(engine, "def x; def #f = x*2; x = 3; #f").ok);
  EXPECT_EQ(observer.events, (Names{"+m #f", "+v x"}));
  observer.events.clear();

  // A new body for a macro adds no name; a failed declaration adds none either.
  ASSERT_TRUE(Evaluate(engine, "def #f = x*3").ok);
  EXPECT_FALSE(Evaluate(engine, "def x").ok);
  EXPECT_TRUE(observer.events.empty());

  // A declaration made before the statement fails stays, and so does its report.
  EXPECT_FALSE(Evaluate(engine, "def d = 1 +").ok);
  EXPECT_EQ(observer.events, (Names{"+v d"}));
  observer.events.clear();

  // The macro pass runs before the parse.
  ASSERT_TRUE(Evaluate(engine, "undef x; undef #f; undef #nothing").ok);
  EXPECT_EQ(observer.events, (Names{"-m #f", "-v x"}));
  observer.events.clear();

  // System constants cannot be removed, so nothing is reported.
  EXPECT_FALSE(Evaluate(engine, "undef pi").ok);
  EXPECT_TRUE(observer.events.empty());

  // Without an observer nothing is told any more.
  engine.SetNameObserver(nullptr);
  ASSERT_TRUE(Evaluate(engine, "def y").ok);
  EXPECT_TRUE(observer.events.empty());
}

// Names that differ only in letter case are different names: removing one leaves the other,
// in the listing and in what the observer was told.
TEST(NamesTest, RemovalIsByExactName) {
  MathEngine engine;
  RecordingObserver observer;
  engine.SetNameObserver(&observer);
  ASSERT_TRUE(Evaluate(engine, "def ab; def AB; undef AB").ok);
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"pi", "e", "ab"}));
  EXPECT_EQ(observer.events, (Names{"+v ab", "+v AB", "-v AB"}));
  ASSERT_TRUE(Evaluate(engine, "def AB; undef ab").ok);
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"pi", "e", "AB"}));

  observer.events.clear();
  ASSERT_TRUE(Evaluate(engine, "def #m = 1; def #M = 2; undef #M").ok);
  EXPECT_EQ(engine.Names(NameKind::Macro), (Names{"#m"}));
  EXPECT_EQ(observer.events, (Names{"+m #m", "+m #M", "-m #M"}));
}

// The variables and macros as a whole: walked in the order of the listings, and replaced at once
// with what the observer hears as one change per kind.
TEST(NamesTest, SnapshotWalksAndReplacesVariablesAndMacros) {
  MathEngine engine;
  ASSERT_TRUE(
      Evaluate(engine, "def b = 2; def a = -1.5; undef b; def c; def #z = 1; def #y = c").ok);
  std::vector<std::string> walked;
  EXPECT_TRUE(engine.ForEachVariable([&](std::string_view name, double value, bool system) {
    walked.push_back(std::string(name) + "=" + std::to_string(value) + (system ? " c" : ""));
    return true;
  }));
  EXPECT_EQ(walked, (Names{"pi=3.141593 c", "e=2.718282 c", "a=-1.500000", "c=0.000000"}));
  walked.clear();
  EXPECT_TRUE(engine.ForEachMacro([&](std::string_view name, std::string_view body) {
    walked.push_back(std::string(name) + "=" + std::string(body));
    return true;
  }));
  EXPECT_EQ(walked, (Names{"#y=c", "#z=1"}));
  // A visit that says stop ends the walk.
  int visits = 0;
  EXPECT_FALSE(
      engine.ForEachVariable([&](std::string_view, double, bool) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);

  RecordingObserver observer;
  engine.SetNameObserver(&observer);
  termulo::EngineSnapshot snapshot;
  // A function's name and a repeated name are passed over; the constants go unless given.
  snapshot.variables = {{"x", 4, false}, {"sin", 1, false}, {"k", 2, true}, {"x", 5, false}};
  snapshot.macros = {{"#q", "x+1"}, {"#p", "k"}};
  engine.ReplaceState(std::move(snapshot));
  EXPECT_EQ(observer.events, (Names{"*v", "*m"}));
  EXPECT_EQ(engine.Names(NameKind::Variable), (Names{"x", "k"}));
  EXPECT_EQ(engine.Names(NameKind::Macro), (Names{"#p", "#q"}));
  EXPECT_EQ(engine.GetSymbolKind("sin"), termulo::SymbolKind::Function);
  const Outcome result = Evaluate(engine, "(#q) * k");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.value, 10);
  EXPECT_FALSE(Evaluate(engine, "undef k").ok);
}

}  // namespace

}  // namespace termulo_test
