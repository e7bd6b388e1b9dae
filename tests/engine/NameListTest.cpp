// Filling the dialog's lists and keeping the attached ones current.
#include <string>
#include <vector>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

using Names = std::vector<std::string>;

// Checks how an engine hands its symbol names to a list, with FakeNameList in the list's place.
// FillNameList adds the names of one kind once and returns how many it added, while
// AttachVariableList and AttachMacroList make later declarations and removals reach a list without
// filling it. A list that should be complete and stay current therefore needs a fill and an
// attachment. The last test calls RemoveFromList directly, to pin which entry goes and where the
// selection lands.
TEST(NameListTest, FillByKind) {
  MathEngine engine;
  // Appended keeps the entries in the order the engine adds them, which the checks by index below
  // depend on; the default order sorts them.
  FakeNameList functions(FakeNameList::Order::Appended);
  EXPECT_EQ(engine.FillNameList(functions, SymbolKind::Function), 25);
  ASSERT_EQ(functions.Entries().size(), 25u);
  EXPECT_EQ(functions.Entries().front(), "acos");
  EXPECT_EQ(functions.Entries()[18], "sqrt");
  EXPECT_EQ(Names(functions.Entries().begin() + 19, functions.Entries().end()),
            (Names{"@miw", "@var", "@stw", "@stf", "undef", "def"}));

  // Not cleared first: a second fill lists every name twice.
  EXPECT_EQ(engine.FillNameList(functions, SymbolKind::Function), 25);
  EXPECT_EQ(functions.Entries().size(), 50u);

  FakeNameList variables;
  EXPECT_EQ(engine.FillNameList(variables, SymbolKind::Variable), 2);
  EXPECT_EQ(variables.Entries(), (Names{"e", "pi"}));

  FakeNameList macros;
  EXPECT_EQ(engine.FillNameList(macros, SymbolKind::Macro), 0);
  EXPECT_TRUE(macros.Entries().empty());
  FakeNameList none;
  EXPECT_EQ(engine.FillNameList(none, SymbolKind::None), 0);
  EXPECT_EQ(engine.FillNameList(none, static_cast<SymbolKind>(3)), 0);
  EXPECT_TRUE(none.Entries().empty());

  // The macro list is still empty after the fill above, so it can be filled again without listing
  // a name twice.
  ASSERT_TRUE(Evaluate(engine, "def x; def #m = 1; def #a = 2").ok);
  EXPECT_EQ(engine.FillNameList(macros, SymbolKind::Macro), 2);
  EXPECT_EQ(macros.Entries(), (Names{"#a", "#m"}));
  FakeNameList declared(FakeNameList::Order::Appended);
  // Table order puts the constants first and x last; the sorted list above shows the same
  // constants as e, pi.
  EXPECT_EQ(engine.FillNameList(declared, SymbolKind::Variable), 3);
  EXPECT_EQ(declared.Entries(), (Names{"pi", "e", "x"}));
}

// A fill does not attach the list, and attaching does not catch up: y is declared before the lists
// are attached and stays out of them.
TEST(NameListTest, NothingChangesBeforeAttachment) {
  MathEngine engine;
  FakeNameList variables;
  FakeNameList macros;
  engine.FillNameList(variables, SymbolKind::Variable);
  ASSERT_TRUE(Evaluate(engine, "def x; def #m = 1; undef x; undef #m; def y").ok);
  EXPECT_EQ(variables.Entries(), (Names{"e", "pi"}));
  EXPECT_TRUE(macros.Entries().empty());
  engine.AttachVariableList(variables);
  engine.AttachMacroList(macros);
  EXPECT_EQ(variables.Entries(), (Names{"e", "pi"}));
  EXPECT_TRUE(macros.Entries().empty());
}

TEST(NameListTest, AttachedListsFollowTheTables) {
  MathEngine engine;
  FakeNameList variables;
  FakeNameList macros;
  // Filled before it is attached, since otherwise e and pi would be missing from the entries
  // expected below.
  engine.FillNameList(variables, SymbolKind::Variable);
  engine.AttachVariableList(variables);
  engine.AttachMacroList(macros);

  ASSERT_TRUE(Evaluate(engine, "def b; def a; def c").ok);
  EXPECT_EQ(variables.Entries(), (Names{"a", "b", "c", "e", "pi"}));
  // A declaration made before the statement fails stays listed.
  EXPECT_FALSE(Evaluate(engine, "def d = 1 +").ok);
  EXPECT_EQ(variables.FindExact("d"), 3);

  // Removing the chosen entry moves the choice to the first entry.
  variables.Select(variables.FindExact("c"));
  ASSERT_TRUE(Evaluate(engine, "undef c").ok);
  EXPECT_EQ(variables.Entries(), (Names{"a", "b", "d", "e", "pi"}));
  EXPECT_EQ(variables.GetSelection(), 0);
  // Removing another entry keeps the choice on its entry.
  variables.Select(variables.FindExact("d"));
  ASSERT_TRUE(Evaluate(engine, "undef a").ok);
  // Removing a shifts d from index 2 to 1, so the choice is checked by name and not by index.
  EXPECT_EQ(variables.Selected(), "d");

  // The second definition of #m gives it a new body and must not add a second entry.
  ASSERT_TRUE(Evaluate(engine, "def #m = 1; def #m = 2; def #n").ok);
  EXPECT_EQ(macros.Entries(), (Names{"#m", "#n"}));
  macros.Select(1);
  ASSERT_TRUE(Evaluate(engine, "undef #n; undef #m").ok);
  EXPECT_TRUE(macros.Entries().empty());
  // With no entry left there is no first one to fall back on, so the selection becomes -1.
  EXPECT_EQ(macros.GetSelection(), -1);
}

// The dialog's lists find without regard to case, so of two names that differ only in case the
// first entry goes, whichever of them was removed.
TEST(NameListTest, NamesDifferingInCaseOnly) {
  MathEngine engine;
  FakeNameList variables;
  // Attached without a fill, so the list shows just the two names declared here, without pi and e.
  engine.AttachVariableList(variables);
  ASSERT_TRUE(Evaluate(engine, "def ab; def AB").ok);
  EXPECT_EQ(variables.Entries(), (Names{"ab", "AB"}));
  ASSERT_TRUE(Evaluate(engine, "undef AB").ok);
  EXPECT_EQ(variables.Entries(), Names{"AB"});
  // The engine's table goes by the exact name: ab survives there and AB is gone, although the
  // entry left in the list reads AB.
  EXPECT_EQ(engine.GetSymbolKind("ab"), SymbolKind::Variable);
  EXPECT_EQ(engine.GetSymbolKind("AB"), SymbolKind::None);
}

TEST(NameListTest, AttachingAgainReplacesTheList) {
  MathEngine engine;
  FakeNameList first;
  FakeNameList second;
  engine.AttachVariableList(first);
  engine.AttachVariableList(second);
  ASSERT_TRUE(Evaluate(engine, "def x").ok);
  EXPECT_TRUE(first.Entries().empty());
  EXPECT_EQ(second.Entries(), Names{"x"});
}

// Removal ignores case and takes the first match. Removing the chosen entry selects index 0, or -1
// if the list is now empty; otherwise the choice stays on its entry, so with c chosen at 2,
// removing a gives 1. A name that is not listed changes nothing.
TEST(NameListTest, RemoveFromList) {
  struct Case {
    Names entries;
    // Index chosen before the removal, counted in the entries as written.
    int selected;
    const char* name;
    Names after;
    int selectedAfter;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, 1, "b", {"a", "c"}, 0},      {{"a", "b", "c"}, 2, "a", {"b", "c"}, 1},
      {{"a", "b", "c"}, 0, "c", {"a", "b"}, 0},      {{"a", "b", "c"}, 1, "B", {"a", "c"}, 0},
      {{"a", "b", "c"}, 1, "x", {"a", "b", "c"}, 1}, {{"only"}, 0, "only", {}, -1},
      {{"x", "X", "y"}, 2, "X", {"X", "y"}, 1},
  };
  ForEachCase(cases, &Case::name, [&](const Case& c) {
    // Sorting could move the entries away from the indexes in the table, so they are kept as
    // added.
    FakeNameList list(FakeNameList::Order::Appended);
    for (const std::string& entry : c.entries) list.Add(entry);
    list.Select(c.selected);
    MathEngine::RemoveFromList(list, c.name);
    EXPECT_EQ(list.Entries(), c.after);
    EXPECT_EQ(list.GetSelection(), c.selectedAfter);
  });
}

}  // namespace
}  // namespace termulo_test
