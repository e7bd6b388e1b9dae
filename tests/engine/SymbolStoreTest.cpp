// The symbol table, its order, its exact name comparison, and the macro map beside it.
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// Drives the store through direct calls and evaluated lines, then compares its name list, symbol
// count, cells and notifications with what should remain. The table starts with the two constants
// and the functions in the order given here, and new variables are appended behind them. Macros
// share the name space but are not counted as table entries. Removal keeps the relative order of
// the rest, and a name defined again starts over at the end. Each test builds its own engine, so
// no state passes between them.
const std::vector<std::string> kFunctionOrder = {
    "acos", "asin", "atan", "cos",   "cosh", "deg2rad", "exp", "fabs", "gon2deg", "gon2rad",
    "kf",   "ku",   "ln",   "log10", "sin",  "sinh",    "tan", "tanh", "sqrt"};

// The names of one kind in table order.
std::vector<std::string> TableNames(const MathEngine& engine, NameKind kind) {
  // The vector is a local copy, so trimming it doesn't touch the engine. For functions it must
  // hold at least six names, because the unsigned subtraction would otherwise wrap to a huge size.
  std::vector<std::string> names = engine.Names(kind);
  // The functions are followed by the language's other names, which are not in the table.
  if (kind == NameKind::Function) names.resize(names.size() - 6);
  return names;
}

TEST(SymbolStoreTest, FreshEngineHoldsConstantsThenFunctionsInOrder) {
  MathEngine engine;
  // 2 constants and 19 functions make 21.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u);
  EXPECT_EQ(TableNames(engine, NameKind::Variable), (std::vector<std::string>{"pi", "e"}));
  EXPECT_EQ(TableNames(engine, NameKind::Function), kFunctionOrder);

  struct Case {
    const char* name;
    SymbolKind kind;
  };
  // Lookup doesn't normalize its input: a different case, a trailing blank or an empty name is
  // simply a miss.
  const Case cases[] = {
      {"pi", SymbolKind::Variable},   {"e", SymbolKind::Variable}, {"sin", SymbolKind::Function},
      {"sqrt", SymbolKind::Function}, {"Pi", SymbolKind::None},    {"PI", SymbolKind::None},
      {"pi ", SymbolKind::None},      {"Sin", SymbolKind::None},   {"x", SymbolKind::None},
      {"#m", SymbolKind::None},       {"", SymbolKind::None}};
  ForEachCase(cases, &Case::name,
              [&](const Case& c) { EXPECT_EQ(engine.GetSymbolKind(c.name), c.kind); });
}

TEST(SymbolStoreTest, TakenNamesAreRefusedWithoutChange) {
  MathEngine engine;
  // The recorder is attached after the engine has built its table, so it holds none of the
  // built-in names. Its lists stay empty unless a later definition is announced.
  NameRecorder names(engine);
  engine.DefineMacro("#m", "1");
  for (const char* name : {"sin", "pi", "e", "#m"}) {
    SCOPED_TRACE(name);
    // The name of a macro also blocks a variable, although macros are kept outside the table.
    EXPECT_FALSE(engine.DefineVariable(name, 1.0, false));
  }
  // A name is taken regardless of kind: the variable `pi` blocks a function just as `sin` does.
  EXPECT_FALSE(EngineInternals::RegisterFunction(engine, "pi", [](double x) { return x; }));
  EXPECT_FALSE(EngineInternals::RegisterFunction(engine, "sin", [](double x) { return x; }));
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u);
  EXPECT_TRUE(names.Of(NameKind::Variable).empty());
  EXPECT_TRUE(names.Of(NameKind::Function).empty());
  EXPECT_EQ(VariableValue(engine, "pi"), kPi);
}

TEST(SymbolStoreTest, VariableKeepsItsCellWhileTheTableGrows) {
  MathEngine engine;
  NameRecorder names(engine);
  ASSERT_TRUE(engine.DefineVariable("x", 2.0, false));
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 22u);
  EXPECT_EQ(TableNames(engine, NameKind::Variable).back(), "x");
  EXPECT_EQ(names.Of(NameKind::Variable), std::vector<std::string>{"x"});
  // A second definition is refused and not announced again, so an observer hears the name once.
  EXPECT_FALSE(engine.DefineVariable("x", 5.0, false));
  EXPECT_EQ(names.Of(NameKind::Variable), std::vector<std::string>{"x"});
  EXPECT_EQ(names.repeated, 0);

  SymbolTarget target;
  // Starting from true shows that the lookup really writes the flag.
  bool system = true;
  ASSERT_EQ(engine.LookupSymbol("x", target, &system), SymbolKind::Variable);
  EXPECT_FALSE(system);
  EXPECT_EQ(target.function, nullptr);
  // The address is kept across the thousand definitions below. Code holding a cell pointer depends
  // on growth leaving the cell in place; otherwise the pointer would dangle.
  double* const cell = target.cell;
  EXPECT_EQ(*cell, 2.0);
  *cell = 7.0;
  // Far more symbols than one growth step of the table.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(engine.DefineVariable("v" + std::to_string(i), i, false));
  }
  SymbolTarget again;
  ASSERT_EQ(engine.LookupSymbol("x", again), SymbolKind::Variable);
  EXPECT_EQ(again.cell, cell);
  // Reading 7 rather than the defined 2 proves that the earlier write through the pointer reached
  // the store's own value.
  EXPECT_EQ(*again.cell, 7.0);
  EXPECT_EQ(VariableValue(engine, "v999"), 999.0);
}

TEST(SymbolStoreTest, LookupReportsKindTargetAndSystemFlag) {
  MathEngine engine;
  SymbolTarget target;
  bool system = false;
  ASSERT_EQ(engine.LookupSymbol("sin", target, &system), SymbolKind::Function);
  EXPECT_TRUE(system);
  // This must stop the test on null, since the next step calls through the pointer.
  ASSERT_NE(target.function, nullptr);
  EXPECT_EQ(target.function(Opaque(0.5)), std::sin(Opaque(0.5)));

  ASSERT_EQ(engine.LookupSymbol("e", target, &system), SymbolKind::Variable);
  EXPECT_TRUE(system);
  // The last argument sets the system flag, so a variable added later can report itself as a
  // system symbol too.
  EXPECT_TRUE(engine.DefineVariable("own", 3.0, true));
  ASSERT_EQ(engine.LookupSymbol("own", target, &system), SymbolKind::Variable);
  EXPECT_TRUE(system);

  // A miss clears the flag and leaves the target alone.
  double sentinel = 0;
  SymbolTarget untouched{&sentinel, nullptr};
  system = true;
  EXPECT_EQ(engine.LookupSymbol("nosuch", untouched, &system), SymbolKind::None);
  EXPECT_FALSE(system);
  EXPECT_EQ(untouched.cell, &sentinel);

  // Macros live apart from the table.
  engine.DefineMacro("#m", "x*2");
  system = true;
  // LookupSymbol searches the table alone, while GetSymbolKind also finds macros, so the two
  // disagree about `#m`.
  EXPECT_EQ(engine.LookupSymbol("#m", untouched, &system), SymbolKind::None);
  EXPECT_FALSE(system);
  EXPECT_EQ(engine.GetSymbolKind("#m"), SymbolKind::Macro);
  SymbolKind kind = SymbolKind::None;
  std::string body;
  ASSERT_TRUE(engine.LookupMacro("#m", kind, body));
  EXPECT_EQ(kind, SymbolKind::Macro);
  EXPECT_EQ(body, "x*2");
  // These values are deliberately wrong for a macro, so any write by the failing lookups would
  // show. `sin` fails as well because functions aren't macros.
  kind = SymbolKind::Function;
  body = "unchanged";
  EXPECT_FALSE(engine.LookupMacro("#n", kind, body));
  EXPECT_FALSE(engine.LookupMacro("sin", kind, body));
  EXPECT_EQ(kind, SymbolKind::Function);
  EXPECT_EQ(body, "unchanged");
}

TEST(SymbolStoreTest, NamesCompareByteForByte) {
  MathEngine engine;
  // The store takes any text; only the lexer restricts names.
  const char* names[] = {"Pi", "pI", "a b", "\xc3\xa4", "x\t", "sin "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine.DefineVariable(name, 1.0, false));
  }
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 27u);
  // The explicit length keeps the bytes after the nul. A comparison that stopped there would take
  // the second name for a duplicate and refuse it.
  EXPECT_TRUE(engine.DefineVariable(std::string("nul\0a", 5), 4.0, false));
  EXPECT_TRUE(engine.DefineVariable(std::string("nul\0b", 5), 5.0, false));
  EXPECT_EQ(VariableValue(engine, std::string("nul\0a", 5)), 4.0);
  EXPECT_EQ(VariableValue(engine, std::string("nul\0b", 5)), 5.0);
  EXPECT_EQ(engine.GetSymbolKind("nul"), SymbolKind::None);
  EXPECT_EQ(VariableValue(engine, "pi"), kPi);
}

TEST(SymbolStoreTest, RemovalMovesLaterEntriesDownAndKeepsLookupsRight) {
  MathEngine engine;
  NameRecorder names(engine);
  // Each variable holds its own letter's character code, so a lookup that lands on a neighbour's
  // cell gives a wrong value.
  for (const char* name : {"a", "b", "c", "d"}) engine.DefineVariable(name, name[0], false);

  EXPECT_TRUE(engine.RemoveSymbol("b"));
  EXPECT_FALSE(engine.RemoveSymbol("b"));
  // 21 built-in symbols plus 4 definitions minus 1 removal; the repeated removal changes nothing.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 24u);
  EXPECT_EQ(TableNames(engine, NameKind::Variable),
            (std::vector<std::string>{"pi", "e", "a", "c", "d"}));
  EXPECT_EQ(names.Of(NameKind::Variable), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(VariableValue(engine, "c"), 'c');
  EXPECT_EQ(VariableValue(engine, "d"), 'd');

  // A name that comes back goes to the end, with a fresh cell.
  EXPECT_TRUE(engine.DefineVariable("b", 9.0, false));
  EXPECT_EQ(TableNames(engine, NameKind::Variable),
            (std::vector<std::string>{"pi", "e", "a", "c", "d", "b"}));
  EXPECT_EQ(VariableValue(engine, "b"), 9.0);

  // The store does not guard the constants; the language does.
  EXPECT_TRUE(engine.RemoveSymbol("pi"));
  EXPECT_EQ(engine.GetSymbolKind("pi"), SymbolKind::None);
  // The stored constant has twelve decimals, so the exact comparison needs this literal rather
  // than a computed e.
  EXPECT_EQ(VariableValue(engine, "e"), 2.718281828459);
  EXPECT_TRUE(engine.DefineVariable("pi", 3.0, false));
  bool system = true;
  SymbolTarget target;
  EXPECT_EQ(engine.LookupSymbol("pi", target, &system), SymbolKind::Variable);
  // The flag belongs to the entry, not to the name: `pi` defined again with false is an ordinary
  // variable.
  EXPECT_FALSE(system);
  EXPECT_EQ(*target.cell, 3.0);

  EXPECT_FALSE(engine.RemoveSymbol("nosuch"));
  // From 24, adding `b`, removing `pi` and adding it again gives 25.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 25u);
}

TEST(SymbolStoreTest, ManyDefinitionsAndRemovalsKeepEveryNameOnItsOwnCell) {
  MathEngine engine;
  for (int i = 0; i < 300; ++i) engine.DefineVariable("n" + std::to_string(i), i, false);
  for (int i = 0; i < 300; i += 3) ASSERT_TRUE(engine.RemoveSymbol("n" + std::to_string(i)));
  // Half of the removed names return with negated values, so a stale cell would show: n6 must read
  // -6, n3 stays gone and n4 still reads 4.
  for (int i = 0; i < 300; i += 6) engine.DefineVariable("n" + std::to_string(i), -i, false);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "n" + std::to_string(i);
    if (i % 6 == 0) {
      EXPECT_EQ(VariableValue(engine, name), -i);
    } else if (i % 3 == 0) {
      EXPECT_EQ(engine.GetSymbolKind(name), SymbolKind::None);
    } else {
      EXPECT_EQ(VariableValue(engine, name), i);
    }
  }
  // 300 defined, 100 multiples of three removed and 50 multiples of six restored, on top of 21,
  // gives 271.
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u + 300 - 100 + 50);
  EXPECT_EQ(engine.GetSymbolKind("sqrt"), SymbolKind::Function);
}

// Removals in any order, many at a time, by the store and by `undef`: the rest keep their order
// and their cells, names that come back go to the end, and the count and the destruction trace
// see only what is there.
TEST(SymbolStoreTest, RemovalsKeepTheOrderOfEverythingElse) {
  TraceRecorder trace;
  // This list models the variable part of the table and must change in step with the engine.
  std::vector<std::string> expected = {"pi", "e"};
  {
    MathEngine engine;
    // The fixed seed makes the sequence of operations repeat on each run.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(round);
      const int defines = static_cast<int>(random() % 300);
      for (int i = 0; i < defines; ++i) {
        const std::string name = "v" + std::to_string(random() % 500);
        // Names are drawn from 500 and often repeat, so the model grows only when the engine
        // accepts one. The value is the name's length, 4 for `v123`, so it can be checked later
        // without storing it.
        if (engine.DefineVariable(name, static_cast<double>(name.size()), false)) {
          expected.push_back(name);
        }
      }
      // Sometimes nearly all, sometimes a few, so that gaps pile up and are closed at times.
      const std::size_t removals = random() % (expected.size() + 1);
      for (std::size_t i = 0; i < removals && !expected.empty(); ++i) {
        const auto victim =
            expected.begin() + static_cast<std::ptrdiff_t>(random() % expected.size());
        const std::string name = *victim;
        // `undef` refuses the constants, so `pi` and `e` must go through RemoveSymbol; other names
        // take either route at random.
        if (name != "pi" && name != "e" && random() % 2 == 0) {
          ASSERT_TRUE(Evaluate(engine, "undef " + name).ok);
        } else {
          ASSERT_TRUE(engine.RemoveSymbol(name));
        }
        expected.erase(victim);
      }
      // Comparing whole lists catches a changed order as well as a missing or surviving name.
      ASSERT_EQ(TableNames(engine, NameKind::Variable), expected);
      ASSERT_EQ(TableNames(engine, NameKind::Function), kFunctionOrder);
      ASSERT_EQ(EngineInternals::SymbolCount(engine), expected.size() + kFunctionOrder.size());
      for (const std::string& name : expected) {
        if (name == "pi" || name == "e") continue;
        ASSERT_EQ(VariableValue(engine, name), static_cast<double>(name.size()));
      }
    }
    // Attached after the last round, so traces from the evaluated lines aren't recorded and the
    // first entry is the destruction message.
    engine.SetTraceSink(trace.Sink());
  }
  const std::string count = std::to_string(expected.size() + kFunctionOrder.size());
  EXPECT_EQ(trace.Lines().front(), "MathEngine destruction: used " + count + " symbols.\n");
}

TEST(SymbolStoreTest, MacrosAreDefinedReplacedAndRemoved) {
  MathEngine engine;
  NameRecorder names(engine);
  EXPECT_TRUE(engine.DefineMacro("#m", "1"));
  // Unlike a variable, a macro may be defined again: the body is replaced, and the observer isn't
  // told twice.
  EXPECT_TRUE(engine.DefineMacro("#m", "2"));
  EXPECT_EQ(names.Of(NameKind::Macro), std::vector<std::string>{"#m"});
  EXPECT_EQ(names.repeated, 0);
  SymbolKind kind;
  std::string body;
  ASSERT_TRUE(engine.LookupMacro("#m", kind, body));
  EXPECT_EQ(body, "2");
  EXPECT_EQ(EngineInternals::SymbolCount(engine), 21u);

  EXPECT_TRUE(engine.RemoveSymbol("#m"));
  EXPECT_TRUE(names.Of(NameKind::Macro).empty());
  EXPECT_EQ(engine.GetSymbolKind("#m"), SymbolKind::None);
  EXPECT_FALSE(engine.RemoveSymbol("#m"));
}

TEST(SymbolStoreTest, DestructionTracesSymbolsAndAdaptersUsed) {
  TraceRecorder trace;
  {
    MathEngine engine;
    engine.SetTraceSink(trace.Sink());
  }
  EXPECT_EQ(trace.Lines(),
            (std::vector<std::string>{"MathEngine destruction: used 21 symbols.\n",
                                      "MathEngine destruction: used 0 adapters.\n"}));

  trace.Clear();
  {
    MathEngine engine;
    engine.DefineMacro("#m", "1");
    // def a, then a twice, then a three times across lines; undef and errors make none.
    ASSERT_TRUE(Evaluate(engine, "def a = 3; a*a").ok);
    ASSERT_TRUE(Evaluate(engine, "a+a+a; def b").ok);
    ASSERT_FALSE(Evaluate(engine, "nosuch").ok);
    ASSERT_FALSE(Evaluate(engine, "pi = 3").ok);
    ASSERT_TRUE(Evaluate(engine, "undef b").ok);
    // The first line accounts for 1 + 2 and the second for 3 + 1.
    EXPECT_EQ(EngineInternals::AdaptersUsed(engine), 7);
    engine.SetTraceSink(trace.Sink());
  }
  // `b` is gone and `#m` isn't a table entry, so only `a` adds to the 21 symbols. The adapter
  // count never goes down, so it still includes the use by `b`.
  EXPECT_EQ(trace.Lines(),
            (std::vector<std::string>{"MathEngine destruction: used 22 symbols.\n",
                                      "MathEngine destruction: used 7 adapters.\n"}));
}

TEST(SymbolStoreTest, AdaptersOfManyLinesAreCountedOverTheEngineLife) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def x = 1").ok);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(Evaluate(engine, "x = x + 1 + sin(0)").ok);
  }
  EXPECT_EQ(VariableValue(engine, "x"), 10001.0);
  // The declaration uses one adapter, and each pass uses three: x as target, x as operand and
  // `sin`.
  EXPECT_EQ(EngineInternals::AdaptersUsed(engine), 1 + 3 * 10000);
}

}  // namespace
}  // namespace termulo_test
