/*
 * Checks MergeStateFile, which puts a set of changes into the text of a state file and leaves the
 * other lines as they are. The merge works on strings; folders are needed only to compare with a
 * real save and to load results back. One test builds a whole file from an empty one, one compares
 * merged texts byte by byte and then loads them, and the last shows that a refusal gives a reason
 * and leaves the output alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "EngineState.h"
#include "FailureDescription.h"
#include "ScratchFolder.h"
#include "StateFileMerge.h"
#include "termulo/MathEngine.h"

namespace termulo_test {

using namespace termulo;

namespace {

// EXPECT is used because an ASSERT cannot return from a function that has a result. After a failed
// merge the caller's comparison still runs on whatever the string holds.
std::string Merged(std::string_view file, const StateChanges& changes) {
  std::string merged;
  termulo::StateFailure failure;
  EXPECT_TRUE(MergeStateFile(file, changes, merged, failure)) << termulo_test::Described(failure);
  return merged;
}

// The changes of an engine that starts from nothing: all its variables and macros.
StateChanges Everything(const MathEngine& engine, const std::vector<std::string>& variables,
                        const std::vector<std::string>& macros) {
  StateChanges changes;
  for (const std::string& name : variables) {
    SymbolTarget target;
    bool system = false;
    engine.LookupSymbol(name, target, &system);
    // The kind that LookupSymbol returns is not looked at, so the names passed in must be
    // variables the engine has; the value is read through the cell at once and copied.
    changes.setVariables.push_back({name, *target.cell, system});
  }
  for (const std::string& name : macros) {
    SymbolKind kind = SymbolKind::None;
    std::string body;
    engine.LookupMacro(name, kind, body);
    changes.setMacros.push_back({name, body});
  }
  return changes;
}

// A new file holds what a save of the same state writes, to the byte: values in the save's own
// notation, the exact one of a tiny value included.
TEST(StateFileMergeTest, AMissingFileBecomesWhatASaveWrites) {
  MathEngine engine;
  std::string shown;
  for (const char* line : {"def a = 3", "def tiny = 2^-52", "def big = 10^300", "def neg = -2.5",
                           "def #h = a/2", "def #g = 1"}) {
    ASSERT_TRUE(engine.CalculateForDisplay(line, shown)) << line;
  }
  ScratchFolder folder;
  ASSERT_TRUE(SaveState(engine, folder.Path("saved.tul")));
  // pi and e are not defined above but belong to a new engine, and the save writes them too, so
  // leaving them out would make the texts differ.
  const StateChanges changes =
      Everything(engine, {"pi", "e", "a", "tiny", "big", "neg"}, {"#g", "#h"});
  EXPECT_EQ(Merged(EmptyStateFile(), changes), ReadBytes(folder.Path("saved.tul")));
}

TEST(StateFileMergeTest, OnlyTheChangedNamesLinesChange) {
  struct Case {
    const char* name;
    std::string file;
    StateChanges changes;
    std::string expected;
  };
  // The smallest start that a load accepts. Each row needs it, since its merged text is loaded
  // back below.
  const std::string head = "[Allgemein]\nVersion = 0.52\n";
  // The changes list variables to set, variables to remove, macros to set and macros to remove, in
  // this order. When v is set to 7, "v = 1" is replaced and "v = 2" goes; the flag true gives the
  // prefix "c:". Removing "nosuch", which the file lacks, is no error. Line ends follow the
  // neighbourhood: n1 and n2 take CR CR LF from "old = 1", while #n takes LF from its header.
  const Case cases[] = {
      {"an earlier section of the same name and what follows the last stay",
       head + "[Variablen]\nx = 1\n[Variablen]\nx = 2\n; end\n[Other]\nx = 3\n",
       {{{"x", 5, false}}, {}, {}, {}},
       head + "[Variablen]\nx = 1\n[Variablen]\nx = 5.000000000000000\n; end\n[Other]\nx = 3\n"},
      {"a variable's first line is the one a load takes, a macro's last",
       head + "[Variablen]\nv = 1\nv = 2\n[Makros]\n#m = 1\n#m = 2\n",
       {{{"v", 7, true}}, {}, {{"#m", "9"}}, {}},
       head + "[Variablen]\nv = c:7.000000000000000\n[Makros]\n#m = 9\n"},
      {"a removed name loses every line in the last section only",
       head + "[Makros]\n#m = 0\n[Makros]\n#m = 1\n#k = 2\n  #m = 3\n",
       {{}, {"nosuch"}, {}, {"#m"}},
       head + "[Makros]\n#m = 0\n[Makros]\n#k = 2\n"},
      {"new names follow the last entry with its line end, before comments and blank lines",
       head + "[Variablen]\r\r\nold = 1\r\r\n; note\n\n[Makros]\n",
       {{{"n1", 1, false}, {"n2", 2, false}}, {}, {{"#n", "n1"}}, {}},
       head + "[Variablen]\r\r\nold = 1\r\r\nn1 = 1.000000000000000\r\r\n"
              "n2 = 2.000000000000000\r\r\n; note\n\n[Makros]\n#n = n1\n"},
      {"missing sections come at the end, after a last line without its end",
       head + "[Notizen]\r\nKonto = 4711",
       {{{"x", 1, false}}, {}, {{"#m", "x"}}, {}},
       head + "[Notizen]\r\nKonto = 4711\r\n\r\n[Variablen]\r\nx = 1.000000000000000\r\n"
              "\r\n[Makros]\r\n#m = x\r\n"},
      {"a last lone CR, which a load drops, does not run into what follows",
       head + "\r",
       {{{"x", 1, false}}, {}, {}, {}},
       head + "\n\n[Variablen]\nx = 1.000000000000000\n"},
      {"a section that only a byte-order mark named is passed over, as a load does",
       "\xEF\xBB\xBF[Variablen]\nx = 1\n" + head,
       {{{"y", 2, false}}, {}, {}, {}},
       "\xEF\xBB\xBF[Variablen]\nx = 1\n" + head + "\n[Variablen]\ny = 2.000000000000000\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string merged = Merged(test.file, test.changes);
    EXPECT_EQ(merged, test.expected);
    // What a load of the result gives: the changes, on top of what was there.
    ScratchFolder folder;
    // Each row gets a new folder and a new engine, so nothing that an earlier row defined can make
    // a lookup succeed here.
    ASSERT_TRUE(WriteBytes(folder.Path("m.tul"), merged));
    MathEngine engine;
    termulo::StateFailure failure;
    ASSERT_TRUE(LoadState(engine, folder.Path("m.tul"), &failure))
        << termulo_test::Described(failure);
    for (const StateChanges::Variable& variable : test.changes.setVariables) {
      SymbolTarget target;
      bool system = false;
      ASSERT_EQ(engine.LookupSymbol(variable.name, target, &system), SymbolKind::Variable);
      // Exact comparison is sound because the table sets only small whole numbers, which survive
      // the 15 decimals of the file unchanged.
      EXPECT_EQ(*target.cell, variable.value);
      EXPECT_EQ(system, variable.system);
    }
    for (const StateChanges::Macro& macro : test.changes.setMacros) {
      SymbolKind kind = SymbolKind::None;
      std::string body;
      EXPECT_TRUE(engine.LookupMacro(macro.name, kind, body));
      EXPECT_EQ(body, macro.body);
    }
    // The row that removes #m keeps "#m = 0" in the earlier [Makros] section. The lookup must fail
    // all the same, which shows that a load takes macros from the last section of that name only.
    for (const std::string& name : test.changes.removedMacros) {
      SymbolKind kind = SymbolKind::None;
      std::string body;
      EXPECT_FALSE(engine.LookupMacro(name, kind, body));
    }
  }
}

TEST(StateFileMergeTest, WhatCannotBeKeptOrLoadedBackIsRefused) {
  const std::string head = "[Allgemein]\nVersion = 0.52\n";
  // The line has 1 + 1022 + 1 + 10 = 1034 bytes. Cut after 1023, both pieces begin with ";" and
  // would pass as comments, so only a check of the length itself can refuse it.
  const std::string longLine = ";" + std::string(1022, 'a') + ";" + std::string(10, 'b');
  struct Case {
    std::string file;
    StateChanges changes;
    const char* failure;
  };
  // The first six rows change nothing and are still refused, so the file is checked even when
  // there is nothing to merge. In the last two the file is good and the macro is at fault: "[" in
  // a body is refused, and "#m = " with 1100 digits makes a line of 1105 bytes.
  const Case cases[] = {
      {head + "[Variablen]\nx 1\n", {}, "line 4: no \"=\" in the line"},
      {head + longLine + "\n", {}, "line 3: longer than 1023 bytes"},
      {head + "   \n", {}, "line 3: white space only"},
      {"x = 1\n", {}, "line 1: key before the first section header"},
      {"[Notizen]\n", {}, "no section [Allgemein]"},
      {"[Allgemein]\nVersion = 0.51\n", {}, "version is too old \"0.51\""},
      {head, {{}, {}, {{"#m", "a[1]"}}, {}}, "macro #m: body holds \"[\""},
      {head,
       {{}, {}, {{"#m", std::string(1100, '1')}}, {}},
       "macro #m: line longer than 1023 bytes"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.failure);
    // A text that no merge would produce, so that the last check notices an output that was
    // cleared or partly filled before the refusal.
    std::string merged = "untouched";
    termulo::StateFailure failure;
    EXPECT_FALSE(MergeStateFile(test.file, test.changes, merged, failure));
    EXPECT_EQ(termulo_test::Described(failure), test.failure);
    EXPECT_EQ(merged, "untouched");
  }
}

}  // namespace

}  // namespace termulo_test
