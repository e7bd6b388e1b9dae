/*
 * Checks that the variables and macros of a MathEngine survive being saved to and loaded from a
 * state file, and that a refused save or load leaves the old file or the old engine as it was.
 * Most tests fill an engine, save it into the fixture's folder, and compare the bytes with an
 * expected text or with a second save made after loading them into a fresh engine. Names are also
 * followed through an observer, since a load has to report its changes. Later tests replace the
 * file by sources and sinks that cut the data into pieces or fail on purpose.
 */
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "EngineInternals.h"
#include "EngineState.h"
#include "FailureDescription.h"
#include "FolderTest.h"
#include "LanguageNames.h"
#include "NameRecorder.h"
#include "termulo/MathEngine.h"
#if !defined(_WIN32)
#include "ChildProcess.h"
#include "OrdinaryUser.h"
#endif

namespace termulo_test {

using namespace termulo;

namespace {

// The folder macro has to expand to a string literal, because it is joined with the file name at
// compile time.
const std::string kGoldenExample = TERMULO_GOLDEN_DIR "/example.tul";

// Keeps the names in the order the engine adds them.

bool Calc(MathEngine& engine, std::string_view typed, double* value = nullptr) {
  std::string shown;
  const bool ok = engine.CalculateForDisplay(typed, shown);
  // The result is read even when the calculation fails, so `value` means something only if the
  // return value is true.
  if (value != nullptr) *value = engine.GetResult();
  return ok;
}

// "%-.15f" as the C library writes it in the "C" locale the tests run in.
std::string Printf(double value) {
  // The longest finite text is that of -DBL_MAX: a sign, 309 digits, the point and 15 decimals,
  // 326 characters in all.
  char text[400];
  std::snprintf(text, sizeof text, "%-.15f", value);
  return text;
}

// Bit for bit, so that -0.0 and the sign of a NaN count; a NaN's payload does not.
::testing::AssertionResult SameValue(double actual, double expected) {
  // Only when both are NaN are the signs compared. A NaN against a number goes on to the
  // comparison of bits and fails there.
  const bool same =
      std::isnan(actual) && std::isnan(expected)
          ? std::signbit(actual) == std::signbit(expected)
          : std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Printf(actual) << " instead of " << Printf(expected);
}

// What Lookup found. The defaults stand for a name that is not a variable: its value stays 0, so
// check `kind` before trusting `value`.
struct Variable {
  SymbolKind kind = SymbolKind::None;
  double value = 0;
  bool system = false;
};

// The symbol table holds the variables `variables` and the language's functions, and nothing
// else: the listings give those names, and the count of all entries, which sees any that the
// listings skip, is theirs.
void ExpectTableHolds(const MathEngine& engine, std::vector<std::string> variables) {
  // The engine lists variables in its own order, so both lists are sorted; tests that care about
  // order compare Names directly.
  std::vector<std::string> listed = engine.Names(NameKind::Variable);
  std::sort(listed.begin(), listed.end());
  std::sort(variables.begin(), variables.end());
  EXPECT_EQ(listed, variables);
  // The function listing: the functions in the table's order, then the language's other names.
  std::vector<std::string> functions;
  // Names of the language that are no functions, which the listing gives last and which have no
  // entry in the symbol table. They are therefore left out of functionCount, taken before the two
  // lists are joined.
  std::vector<std::string> otherNames;
  for (const LanguageName& entry : kLanguageNames) {
    (entry.kind == LanguageNameKind::Function ? functions : otherNames).emplace_back(entry.name);
  }
  const std::size_t functionCount = functions.size();
  functions.insert(functions.end(), otherNames.begin(), otherNames.end());
  EXPECT_EQ(engine.Names(NameKind::Function), functions);
  EXPECT_EQ(EngineInternals::SymbolCount(engine), variables.size() + functionCount);
}

Variable Lookup(const MathEngine& engine, std::string_view name) {
  Variable variable;
  SymbolTarget target;
  variable.kind = engine.LookupSymbol(name, target, &variable.system);
  // The target's cell is read only for a variable. The value is copied out, so the result stays
  // valid when the engine changes afterwards.
  if (variable.kind == SymbolKind::Variable) variable.value = *target.cell;
  return variable;
}

// Gives each test a folder and the steps it shares with the others. Saved and Load use different
// file names, so looking at an engine's state does not overwrite the file that was loaded.
class EngineStateTest : public FolderTest {
 protected:
  // The bytes SaveState writes for `engine`.
  std::string Saved(const MathEngine& engine) {
    // Each call overwrites the same file. A test that loads saved.tul must do so before it calls
    // Saved for another engine.
    const std::string path = folder.Path("saved.tul");
    EXPECT_TRUE(SaveState(engine, path));
    return ReadBytes(path);
  }

  bool Load(MathEngine& engine, std::string_view content) {
    const std::string path = folder.Path("load.tul");
    EXPECT_TRUE(WriteBytes(path, content));
    return LoadState(engine, path);
  }

  // An engine with a variable and a macro, whose names `names` has from the start.
  void Populate(MathEngine& engine, NameRecorder& names) {
    // The recorder is attached after the engine has defined pi and e, so it has heard of neither.
    // This call makes it take the full list of variables; the definitions below then reach it as
    // ordinary additions.
    names.NamesReplaced(NameKind::Variable);
    ASSERT_TRUE(Calc(engine, "def old = 4; def #old = old*2"));
  }
};

// The expected file is compared whole, so line ends, blank lines, the order of sections and the
// constants in front of the user's variable are all fixed by it.
TEST_F(EngineStateTest, SavesTheExampleByteForByte) {
  MathEngine engine;
  ASSERT_TRUE(Calc(engine, "def a = 3"));
  ASSERT_TRUE(Calc(engine, "def #h = a/2"));
  EXPECT_EQ(Saved(engine), ReadBytes(kGoldenExample));
}

// The lines end in CR CR LF, and the "c:" in front of a value marks a constant. The engine's e
// stops after twelve decimals; a double nearest to e would be written as 2.718281828459045.
TEST_F(EngineStateTest, SavesAFreshEngineWithItsConstantsOnly) {
  MathEngine engine;
  EXPECT_EQ(Saved(engine),
            "[Allgemein]\r\r\nVersion = 0.52\r\r\n\r\r\n[Variablen]\r\r\n"
            "pi = c:3.141592653589793\r\r\ne = c:2.718281828459000\r\r\n\r\r\n[Makros]\r\r\n");
}

TEST_F(EngineStateTest, TheExampleLoadsCalculatesAndSavesAlike) {
  MathEngine engine;
  NameRecorder names(engine);
  // The engine starts with names the file does not have, so the checks below also show that a load
  // replaces the state instead of adding to it.
  Populate(engine, names);
  ASSERT_TRUE(LoadState(engine, kGoldenExample));

  double value = 0;
  // The macro's body is a/2 with a = 3, so the result is 1.5 * 4 = 6.
  EXPECT_TRUE(Calc(engine, "#h*4", &value));
  EXPECT_EQ(value, 6);
  EXPECT_EQ(names.Of(NameKind::Variable), (std::vector<std::string>{"a", "e", "pi"}));
  EXPECT_EQ(names.Of(NameKind::Macro), (std::vector<std::string>{"#h"}));
  EXPECT_EQ(engine.GetSymbolKind("old"), SymbolKind::None);
  EXPECT_EQ(engine.GetSymbolKind("#old"), SymbolKind::None);
  const Variable pi = Lookup(engine, "pi");
  EXPECT_TRUE(pi.system);
  EXPECT_EQ(pi.value, 3.141592653589793);
  // The constant mark came back with the file: assigning to pi fails, and the save that follows
  // still writes the old value.
  EXPECT_FALSE(Calc(engine, "pi = 1"));
  EXPECT_EQ(Saved(engine), ReadBytes(kGoldenExample));
}

TEST_F(EngineStateTest, LoadTracesTheDumpOfTheFile) {
  MathEngine engine;
  std::string trace;
  engine.SetTraceSink([&trace](std::string_view text) { trace += text; });
  ASSERT_TRUE(LoadState(engine, kGoldenExample));
  // Detaches the sink, which refers to the local `trace`, once the load is done. The dump differs
  // from the file: keys are indented, lines end in CR LF, and the file's blank lines are gone.
  engine.SetTraceSink({});
  EXPECT_EQ(trace,
            "\r\n[Allgemein]\r\n  Version = 0.52\r\n[Variablen]\r\n  pi = c:3.141592653589793\r\n"
            "  e = c:2.718281828459000\r\n  a = 3.000000000000000\r\n[Makros]\r\n  #h = a/2\r\n"
            "\r\n");
}

// One value, the text expected in the file and the value that text gives. The last differs from
// the first where 15 decimals drop digits, as for 1/3.
struct ValueCase {
  double value;
  std::string text;  // empty: as printf writes it with "%-.15f"
  double loaded;
};

// Values are written with "%-.15f" wherever that loads back as a value that shows alike, so that
// files stay as they were; a value those 15 decimals would show otherwise, such as a tiny one,
// is written so that it loads back exactly.
TEST_F(EngineStateTest, ValuesRoundTripAsPrintfWritesThemOrExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The division gives a double whose exact text needs all sixteen digits, 6.626070150000001e-34,
  // so a writer that shortened it to fewer would be found out.
  const double planck = 6.62607015 / std::pow(10, 34);
  // 1e-15 just fits into 15 decimals and keeps the plain form. 2^-16 = 0.0000152587890625 has
  // sixteen, so it would lose its last digit and is written with an exponent instead.
  const std::vector<ValueCase> cases = {
      {3, "3.000000000000000", 3},
      {-2.5, "-2.500000000000000", -2.5},
      {1.0 / 3, "0.333333333333333", 0.333333333333333},
      {0.1234567890123456789, "0.123456789012346", 0.123456789012346},
      {1e-15, "0.000000000000001", 1e-15},
      {1e300, "", 1e300},
      {-DBL_MAX, "", -DBL_MAX},
      {inf, "inf", inf},
      {-inf, "-inf", -inf},
      {nan, "nan", nan},
      {-nan, "-nan", -nan},
      {1e-20, "1e-20", 1e-20},
      {-1e-20, "-1e-20", -1e-20},
      {1.5e-15, "1.5e-15", 1.5e-15},
      {std::ldexp(1, -16), "1.52587890625e-05", std::ldexp(1, -16)},
      {std::ldexp(1, -52), "2.220446049250313e-16", std::ldexp(1, -52)},
      {planck, "6.626070150000001e-34", planck},
      {std::numeric_limits<double>::denorm_min(), "5e-324",
       std::numeric_limits<double>::denorm_min()},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Printf(c.value));
    MathEngine engine;
    ASSERT_TRUE(engine.DefineVariable("v", c.value, false));
    const std::string saved = Saved(engine);
    const std::string text = c.text.empty() ? Printf(c.value) : c.text;
    // The line ends on both sides make this match the whole line; without them "1.5e-15" would
    // also be found at the start of a longer number.
    EXPECT_NE(saved.find("\r\r\nv = " + text + "\r\r\n"), std::string::npos) << saved;

    MathEngine loaded;
    // Reads the file that Saved has just written. This has to come before the second Saved below,
    // which overwrites it.
    ASSERT_TRUE(LoadState(loaded, folder.Path("saved.tul")));
    EXPECT_TRUE(SameValue(Lookup(loaded, "v").value, c.loaded));
    // Saving what was loaded must give the same text again, so that values do not drift over
    // repeated saves and loads.
    EXPECT_EQ(Saved(loaded), saved);
  }
}

// The text behind "x = " in the file, the value it must give and whether the variable becomes a
// constant.
struct TextCase {
  const char* text;
  double value;
  bool system;
};

TEST_F(EngineStateTest, ValueTextsReadAsAtofWithTheConstantMark) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 10^400 is beyond a double and 10^-401 below it, so they give infinity and zero. `scaled` is
  // 10^400 * 10^-100 = 1e300: a reader that turned the digits into a double before applying the
  // exponent would get infinity.
  const std::string huge = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string scaled = "1" + std::string(400, '0') + "e-100";
  // The mark needs its colon: "c7" is neither a constant nor a number and gives 0. "0x10" also
  // gives 0, as reading stops at the x, and "-1e-400" keeps its sign as -0.0.
  const std::vector<TextCase> cases = {
      {"c:7", 7, true},
      {"C:7", 7, true},
      {"c: 7", 7, true},
      {"c:-nan", -nan, true},
      {"c7", 0, false},
      {"c", 0, false},
      {"", 0, false},
      {"7abc", 7, false},
      {"+5", 5, false},
      {"+-5", 0, false},
      {"-.5e1", -5, false},
      {"5.e-1", 0.5, false},
      {"0x10", 0, false},
      {".e1", 0, false},
      {"Infinity", inf, false},
      {"-INF", -inf, false},
      {"nan", nan, false},
      {"1e999", inf, false},
      {"-1e999", -inf, false},
      {"1e-400", 0, false},
      {"-1e-400", -0.0, false},
      {"100e-330", 0, false},
      {"0.000001e310", 1e304, false},
      {"1e99999999999999999999999", inf, false},
      {"1e-99999999999999999999999", 0, false},
      {huge.c_str(), inf, false},
      {tiny.c_str(), 0, false},
      {scaled.c_str(), 1e300, false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    MathEngine engine;
    ASSERT_TRUE(Load(
        engine, std::string("[Allgemein]\nVersion = 0.52\n[Variablen]\nx = ") + c.text + "\n"));
    const Variable x = Lookup(engine, "x");
    // Text without a number still defines the variable, with the value 0; it does not make the
    // load fail.
    EXPECT_EQ(x.kind, SymbolKind::Variable);
    EXPECT_TRUE(SameValue(x.value, c.value));
    EXPECT_EQ(x.system, c.system);
  }
}

// The version read from the last [Allgemein] must be at least 0.52, and text behind the number
// does not matter. Section and key names are matched without regard to case, and a missing,
// unreadable or NaN version refuses the file.
TEST_F(EngineStateTest, VersionDecidesAndARefusedFileChangesNothing) {
  const struct {
    const char* general;
    bool loads;
  } cases[] = {
      {"[Allgemein]\nVersion = 0.52\n", true},
      {"[Allgemein]\nVersion = 0.6\n", true},
      {"[allgemein]\nVERSION = 1\n", true},
      {"[Allgemein]\nVersion = 0.52 beta\n", true},
      {"[Allgemein]\nVersion = 1e3\n", true},
      {"[Allgemein]\nVersion = inf\n", true},
      {"[Allgemein]\nVersion = 0.51\n", false},
      {"[Allgemein]\nVersion = 0.5199999999999999\n", false},
      {"[Allgemein]\nVersion = abc\n", false},
      {"[Allgemein]\nVersion =\n", false},
      {"[Allgemein]\nVersion = nan\n", false},
      {"[Allgemein]\nVersion = -1\n", false},
      {"[Allgemein]\nVersionen = 1\n", false},
      {"[Allgemeines]\nVersion = 1\n", false},
      {"[Allgemein]\nVersion = 1\n[Allgemein]\nFormat = 1\n", false},  // the last one counts
      {"[Allgemein]\nVersion = 1\n[ALLGEMEIN]\nVersion = 0.1\n", false},
      {"[Allgemein]\nversion = 1\nVersion = 0.1\n", true},        // the first key counts
      {"[Allgemein]\nVersion = 1\n[Makros]\n#m = x[1\n", false},  // syntax error at the end
      {"Version = 1\n[Allgemein]\nVersion = 1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.general);
    MathEngine engine;
    NameRecorder names(engine);
    Populate(engine, names);
    // The state, and below it the names the observer knows, are kept to compare after a refusal.
    // The case with a syntax error behind a valid version shows that nothing may be replaced
    // before the whole file has been read.
    const std::string before = Saved(engine);
    const std::vector<std::string> variablesBefore = names.Of(NameKind::Variable);
    const std::vector<std::string> macrosBefore = names.Of(NameKind::Macro);

    // Each file ends with one variable, so a load that succeeds must leave z alone: old, #old and
    // even pi and e are gone.
    EXPECT_EQ(Load(engine, std::string(c.general) + "[Variablen]\nz = 1\n"), c.loads);
    if (c.loads) {
      EXPECT_EQ(names.Of(NameKind::Variable), std::vector<std::string>{"z"});
      EXPECT_TRUE(names.Of(NameKind::Macro).empty());
    } else {
      EXPECT_EQ(Saved(engine), before);
      EXPECT_EQ(names.Of(NameKind::Variable), variablesBefore);
      EXPECT_EQ(names.Of(NameKind::Macro), macrosBefore);
    }
  }
}

#if !defined(_WIN32)
// POSIX: a FIFO and /dev/null.
TEST_F(EngineStateTest, AFileThatCannotBeReadChangesNothing) {
  std::vector<std::string> paths;
  // A fatal failure inside a helper leaves just the helper. The wrapper ends this test too, which
  // would otherwise go on with an incomplete list of paths.
  ASSERT_NO_FATAL_FAILURE(NoRegularFiles("missing.tul", paths));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    MathEngine engine;
    NameRecorder names(engine);
    // Without names of its own, the engine could lose everything to a failed load and this test
    // would not see it.
    Populate(engine, names);
    const std::string before = Saved(engine);
    EXPECT_FALSE(LoadState(engine, path));
    EXPECT_EQ(Saved(engine), before);
    EXPECT_EQ(names.Of(NameKind::Variable), (std::vector<std::string>{"e", "old", "pi"}));
    EXPECT_EQ(names.Of(NameKind::Macro), std::vector<std::string>{"#old"});
  }
}
#endif

// The later [variablen] and [MAKROS] replace the earlier sections as a whole, so the early names
// vanish. Within a section the first line of a variable counts, a = 1, but the last line of a
// macro, #m = 2. "sin" is passed over because it names a function.
TEST_F(EngineStateTest, LoadReplacesVariablesAndMacrosWithTheLastSectionsOfTheFile) {
  MathEngine engine;
  NameRecorder names(engine);
  Populate(engine, names);
  ASSERT_TRUE(Load(engine,
                   "[Variablen]\nearly = 1\n[Makros]\n#early = 1\n"
                   "[Allgemein]\nVersion = 0.52\n"
                   "[variablen]\nb = 2\nsin = 1\na = 1\na = 2\npi = 3\nx = c:7\nweird name! = 4\n"
                   "[MAKROS]\n#m = 1\n#m = 2\nnohash = x\n"));

  EXPECT_EQ(names.Of(NameKind::Variable),
            (std::vector<std::string>{"a", "b", "pi", "weird name!", "x"}));
  // Each name once, however many lines the file gives it.
  EXPECT_EQ(names.Of(NameKind::Macro), (std::vector<std::string>{"#m", "nohash"}));
  // Counts the table's entries as well, so a second entry for a or a variable hidden behind the
  // function sin would show up.
  ExpectTableHolds(engine, {"a", "b", "pi", "weird name!", "x"});
  const struct {
    const char* name;
    double value;
    bool system;
  } expected[] = {{"b", 2, false},
                  {"a", 1, false},
                  {"pi", 3, false},
                  {"x", 7, true},
                  {"weird name!", 4, false}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const Variable v = Lookup(engine, e.name);
    EXPECT_EQ(v.kind, SymbolKind::Variable);
    EXPECT_EQ(v.value, e.value);
    EXPECT_EQ(v.system, e.system);
  }
  // These come from the old engine or from sections that later ones replaced, so none may be left,
  // not even the constant e.
  for (const char* gone : {"e", "old", "early", "#old", "#early"}) {
    EXPECT_EQ(engine.GetSymbolKind(gone), SymbolKind::None) << gone;
  }
  EXPECT_EQ(engine.GetSymbolKind("sin"), SymbolKind::Function);

  SymbolKind kind = SymbolKind::None;
  std::string body;
  EXPECT_TRUE(engine.LookupMacro("#m", kind, body));
  EXPECT_EQ(body, "2");
  EXPECT_TRUE(engine.LookupMacro("nohash", kind, body));
  EXPECT_EQ(body, "x");

  // pi is an ordinary variable now.
  double value = 0;
  // The file gives pi without "c:", so it lost its protection and can be assigned: 5 + 1 = 6.
  EXPECT_TRUE(Calc(engine, "pi = 5; pi + a", &value));
  EXPECT_EQ(value, 6);
}

// Counts what the observer of names hears.
class CountingObserver : public NameObserver {
 public:
  void NameAdded(NameKind, std::string_view) override { ++added; }
  void NameRemoved(NameKind, std::string_view) override { ++removed; }
  // Keeps the kinds in the order they are reported, because the test expects the variables before
  // the macros.
  void NamesReplaced(NameKind kind) override { replaced.push_back(kind); }

  int added = 0;
  int removed = 0;
  std::vector<NameKind> replaced;
};

// A load tells the observer once per kind, however many lines the file has; a refused load
// tells it nothing.
TEST_F(EngineStateTest, ALoadReplacesTheNamesAtOnce) {
  MathEngine engine;
  CountingObserver observer;
  ASSERT_TRUE(Calc(engine, "def old = 4; def #old = old*2"));
  // Attached after the definitions above, so that their additions do not count and both counters
  // start from zero for the load.
  engine.SetNameObserver(&observer);
  ASSERT_TRUE(Load(engine,
                   "[Allgemein]\nVersion = 0.52\n[Variablen]\nb = 2\na = 1\na = 2\nsin = 1\n"
                   "[Makros]\n#m = 1\n#m = 2\n#n = 3\n"));
  EXPECT_EQ(observer.added, 0);
  EXPECT_EQ(observer.removed, 0);
  EXPECT_EQ(observer.replaced, (std::vector<NameKind>{NameKind::Variable, NameKind::Macro}));
  // The names stand in the order in which the file first gives them, b before a, with the repeated
  // a listed once and sin left out.
  EXPECT_EQ(engine.Names(NameKind::Variable), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(engine.Names(NameKind::Macro), (std::vector<std::string>{"#m", "#n"}));

  // Emptied so that a report from the refused load below would not be lost among the earlier ones.
  observer.replaced.clear();
  EXPECT_FALSE(Load(engine, "[Allgemein]\nVersion = 0.51\n[Variablen]\nc = 1\n"));
  EXPECT_TRUE(observer.replaced.empty());
  EXPECT_EQ(engine.Names(NameKind::Variable), (std::vector<std::string>{"b", "a"}));

  // The observer hears of what comes after the load again.
  ASSERT_TRUE(Calc(engine, "def c"));
  EXPECT_EQ(observer.added, 1);
}

// A file's content and what it must leave in the engine; x is -1 where no variable x is expected.
struct MarkCase {
  const char* label;
  std::string content;
  // What the load leaves: the variable x (or none), and whether the macro #m is defined.
  double x;
  bool macro;
};

// A file that an editor saved with a byte-order mark loads; one that loaded before, with the
// mark read as part of its first header, loads as it did.
TEST_F(EngineStateTest, AByteOrderMarkIsSkippedWhereNoFileLoadedBefore) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string general = "[Allgemein]\r\r\nVersion = 0.52\r\r\n";
  // Stands for "no x". No case defines x with this value, so it cannot be mistaken for a loaded
  // one.
  const double none = -1;
  // A marked [Allgemein] at the start counts as the section it names. A marked [Variablen] or
  // [Makros] at the start does not: x = 2 and the #m of the third case stay undefined, as they did
  // when the mark was part of the name.
  const std::vector<MarkCase> cases = {
      {"in front of [Allgemein]", mark + general + "[Variablen]\r\r\nx = 1\r\r\n", 1, false},
      {"in front of [Variablen], loaded before without it",
       mark + "[Variablen]\r\r\nx = 2\r\r\n" + general, none, false},
      {"in front of [Makros], loaded before without it",
       mark + "  [Makros]\r\r\n#m = 1\r\r\n" + general + "[Variablen]\r\r\nx = 3\r\r\n", 3, false},
      {"in front of a [Variablen] that a later one replaces",
       mark + "[Variablen]\r\r\nx = 4\r\r\n" + general + "[Variablen]\r\r\nx = 5\r\r\n", 5, false},
      {"in front of [Allgemein], a later one counts",
       mark + general + "[Variablen]\r\r\nx = 6\r\r\n[Makros]\r\r\n#m = 1\r\r\n" + general, 6,
       true},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.label);
    MathEngine engine;
    ASSERT_TRUE(Load(engine, c.content));
    const Variable x = Lookup(engine, "x");
    EXPECT_EQ(x.kind == SymbolKind::Variable ? x.value : none, c.x);
    SymbolKind kind = SymbolKind::None;
    std::string body;
    EXPECT_EQ(engine.LookupMacro("#m", kind, body), c.macro);
  }
}

TEST_F(EngineStateTest, AFileWithTheVersionOnlyLeavesNoVariablesAtAll) {
  MathEngine engine;
  NameRecorder names(engine);
  Populate(engine, names);
  ASSERT_TRUE(Load(engine, "[Allgemein]\nVersion = 0.52\n"));
  // An empty list means that pi and e are gone as well; the language's functions are still there
  // and still counted.
  ExpectTableHolds(engine, {});
  EXPECT_EQ(engine.GetSymbolKind("pi"), SymbolKind::None);
  EXPECT_TRUE(names.Of(NameKind::Variable).empty());
  EXPECT_TRUE(names.Of(NameKind::Macro).empty());
  EXPECT_TRUE(engine.Names(NameKind::Macro).empty());
}

#if !defined(_WIN32)
// POSIX: a FIFO and a symbolic link.
TEST_F(EngineStateTest, AFailedSaveLeavesTheFolderAsItWas) {
  ASSERT_TRUE(WriteBytes(folder.Path("plain"), "not a folder"));
  std::filesystem::create_directory(folder.Path("sub"));
  ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder.Path("nowhere/x.tul"), folder.Path("dangling.tul"));
  // In turn: the parent folder is missing, the parent is a plain file, the target is a folder, a
  // FIFO, and a link into a missing folder. Opening a FIFO for writing waits for a reader, so a
  // save that simply opened it would hang here.
  const char* names[] = {"nofolder/s.tul", "plain/s.tul", "sub", "pipe", "dangling.tul"};

  MathEngine engine;
  ASSERT_TRUE(engine.DefineVariable("x", 1, false));
  // Taken once, after the setup. Each failed save must lead back to exactly this, with no
  // temporary file left behind.
  const std::vector<std::string> before = folder.Snapshot();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SaveState(engine, folder.Path(name)));
    EXPECT_EQ(folder.Snapshot(), before);
  }
}
#endif

#if !defined(_WIN32)
// POSIX: a limit on the file size in a forked child.
TEST_F(EngineStateTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  MathEngine engine;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(engine.DefineVariable("variable" + std::to_string(i), i, false));
  }
  // The expected bytes are made without a limit and in another file, which is then removed so that
  // the snapshots below hold s.tul alone.
  const std::string newState = Saved(engine);
  std::filesystem::remove(folder.Path("saved.tul"));
  const std::string path = folder.Path("s.tul");
  const std::string old = "[Allgemein]\r\r\nVersion = 0.52\r\r\n";

  // The state is about 6 KB: the first limit cuts it short, the second lets it through.
  const struct {
    rlim_t limit;
    bool saves;
  } cases[] = {{4096, false}, {1 << 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    ASSERT_TRUE(WriteBytes(path, old));
    // A hard limit once lowered cannot be raised again by an ordinary process, so it is set in a
    // child and ends with it.
    const ChildResult child = RunInChild([&](int) {
      // Going over the limit raises a signal that ends the process by default. Ignored, it lets
      // the write fail with an error, which is what SaveState has to handle.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.limit, c.limit};
      // Code 2 keeps a limit that could not be set apart from a save that failed, which is 1.
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      return SaveState(engine, path) ? 0 : 1;
    });
    ASSERT_TRUE(child.exited) << child.Describe();
    EXPECT_EQ(child.code, c.saves ? 0 : 1);
    // Only the file itself is there, whole: the old one or the new one, and no temporary.
    EXPECT_EQ(folder.Snapshot(),
              std::vector<std::string>{"/s.tul = " + (c.saves ? newState : old)});
  }
}
#endif

#if !defined(_WIN32)
// POSIX: permissions and another user.
TEST_F(EngineStateTest, AFileTheCallerMayNotWriteIsNotReplaced) {
  MathEngine engine;
  const std::string path = folder.Path("s.tul");
  ASSERT_TRUE(WriteBytes(path, "old"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Root may write anything, so the save runs as an ordinary user in a folder open to all.
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0777), 0);
  // The folder is writable for everyone, so a new file could be renamed over this one in spite of
  // its mode 0444. The save has to respect the permissions of the file itself.
  const std::vector<std::string> before = folder.Snapshot();

  const ChildResult child = RunAsOrdinaryUser([&](int) { return SaveState(engine, path) ? 0 : 1; });
  ASSERT_TRUE(child.exited) << child.Describe();
  EXPECT_EQ(child.code, 1);
  EXPECT_EQ(folder.Snapshot(), before);
}
#endif

#if !defined(_WIN32)
// POSIX: a symbolic link and permissions.
TEST_F(EngineStateTest, ASaveReplacesTheFileALinkPointsAtAndKeepsItsPermissions) {
  MathEngine engine;
  const std::string real = folder.Path("real.tul");
  const std::string link = folder.Path("link.tul");
  ASSERT_TRUE(WriteBytes(real, "old"));
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, link);

  ASSERT_TRUE(SaveState(engine, link));
  // Renaming a new file onto the link's own path would have replaced the link and left real.tul
  // with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), Saved(engine));
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  // The mode 0640 was set before the save. A replacement created with default permissions would
  // usually have another one.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A new file gets the permissions any new file gets.
  const mode_t previous = umask(027);
  const std::string created = folder.Path("new.tul");
  const bool saved = SaveState(engine, created);
  // The mask belongs to the whole process, so it is restored before any assertion can leave the
  // test and pass it on to others.
  umask(previous);
  ASSERT_TRUE(saved);
  ASSERT_EQ(stat(created.c_str(), &info), 0);
  // A new file starts from 0666, and the mask 027 takes away writing for the group and everything
  // for others: 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}
#endif

// One entry that is put into an engine, and the refusal it must cause. Which of the fields are
// used depends on `line` and `body`.
struct UnsavableCase {
  const char* label;
  // A line to calculate, or else a variable (when `body` is null) or a macro to define.
  const char* line;
  std::string name;
  const char* body;
  double value;
  bool system;
  std::string reason;  // empty: the save succeeds
};

// A save whose file would not load back as the engine's state writes nothing: the old file stays
// and StateFailure names the entry and the reason. What comes just inside each limit saves and
// loads back.
TEST_F(EngineStateTest, ASaveThatWouldNotLoadBackWritesNothing) {
  // The lengths sit on both sides of the limit of 1023 bytes. A variable line is name + " = " + 17
  // characters for zero, so 1003 + 3 + 17 = 1023, and "c:" costs a constant two more. With "#m = "
  // in front, a body of 1018 bytes also makes 1023. -DBL_MAX takes 326 characters: 690 + 3 + 326 =
  // 1019.
  const std::string v1003(1003, 'v');
  const std::string v1004(1004, 'v');
  const std::string v1001(1001, 'v');
  const std::string v1002(1002, 'v');
  const std::string v690(690, 'v');
  const std::string v700(700, 'v');
  const std::string b1018(1018, 'b');
  const std::string b1019(1019, 'b');
  // The first case would write a section of its own into the file if its line break were let
  // through. Others would be read back as a comment, split at the wrong "=", or trimmed, so the
  // loaded entry would differ from the saved one.
  const std::vector<UnsavableCase> cases = {
      {"injected section", "def #m = 1\n[Variablen]\nevil = 666", "", nullptr, 0, false,
       "macro #m: body holds a line break"},
      {"CR in a body", "def #m = 1\r2", "", nullptr, 0, false, "macro #m: body holds a line break"},
      {"bracket in a body", "def #m = a[1]", "", nullptr, 0, false, "macro #m: body holds \"[\""},
      {"macro line of 1023 bytes", nullptr, "#m", b1018.c_str(), 0, false, ""},
      {"macro line of 1024 bytes", nullptr, "#m", b1019.c_str(), 0, false,
       "macro #m: line longer than 1023 bytes"},
      {"variable line of 1023 bytes", nullptr, v1003, nullptr, 0, false, ""},
      {"variable line of 1024 bytes", nullptr, v1004, nullptr, 0, false,
       "variable " + v1004 + ": line longer than 1023 bytes"},
      {"constant line of 1023 bytes", nullptr, v1001, nullptr, 0, true, ""},
      {"constant line of 1024 bytes", nullptr, v1002, nullptr, 0, true,
       "variable " + v1002 + ": line longer than 1023 bytes"},
      {"long value, 1019 bytes", nullptr, v690, nullptr, -DBL_MAX, false, ""},
      {"long value, 1029 bytes", nullptr, v700, nullptr, -DBL_MAX, false,
       "variable " + v700 + ": line longer than 1023 bytes"},
      {"short value, 720 bytes", nullptr, v700, nullptr, 0, false, ""},
      {"= in a name", nullptr, "a=b", nullptr, 1, false, "variable a=b: name holds \"=\""},
      {"= in a macro name", nullptr, "#a=b", "1", 0, false, "macro #a=b: name holds \"=\""},
      {"bracket in a name", nullptr, "x]1[", nullptr, 1, false, "variable x]1[: name holds \"[\""},
      {"line break in a name", nullptr, "x\n", nullptr, 1, false,
       "variable x\n: name holds a line break"},
      {"blank before a name", nullptr, " x", nullptr, 1, false,
       "variable  x: name begins or ends with white space"},
      {"tab after a name", nullptr, "x\t", nullptr, 1, false,
       "variable x\t: name begins or ends with white space"},
      {"blank before a body", nullptr, "#m", " 1", 0, false,
       "macro #m: body begins or ends with white space"},
      {"comment", nullptr, ";x", nullptr, 1, false, "variable ;x: name begins with \";\""},
      {"comment after a control byte", nullptr, "\x01;x", nullptr, 1, false,
       "variable \x01;x: name begins with \";\""},
      {"; later in a name", nullptr, "x;", nullptr, 1, false, ""},
      {"control byte alone", nullptr, "\x01", nullptr, 1, false, ""},
      {"empty name", nullptr, "", nullptr, 1, false, ""},
      {"empty macro", nullptr, "", "", 0, false, ""},
      {"= in a body", nullptr, "#m", "a = b", 0, false, ""},
  };
  const std::string path = folder.Path("s.tul");
  for (const UnsavableCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Written anew for each case, because a save that succeeds replaces it.
    ASSERT_TRUE(WriteBytes(path, "old"));
    MathEngine engine;
    // A calculated line takes the way a user's input takes; the direct definitions allow names
    // that the calculator's syntax might not let through.
    if (c.line != nullptr) {
      ASSERT_TRUE(Calc(engine, c.line));
    } else if (c.body == nullptr) {
      ASSERT_TRUE(engine.DefineVariable(c.name, c.value, c.system));
    } else {
      ASSERT_TRUE(engine.DefineMacro(c.name, c.body));
    }
    const std::vector<std::string> before = folder.Snapshot();
    StateFailure failure;
    const bool saved = SaveState(engine, path, &failure);
    EXPECT_EQ(saved, c.reason.empty());
    // A sink is refused alike, and gets no byte of a refused save.
    StringSink sink;
    StateFailure sinkFailure;
    EXPECT_EQ(SaveState(engine, sink, &sinkFailure), saved);
    EXPECT_EQ(Described(sinkFailure), Described(failure));
    if (!saved) {
      EXPECT_EQ(Described(failure), c.reason);
      EXPECT_EQ(folder.Snapshot(), before);
      // An empty sink shows that the whole state is checked before the first block is written; a
      // sink cannot take back what it was given.
      EXPECT_EQ(sink.bytes, "");
      continue;
    }
    EXPECT_EQ(sink.bytes, ReadBytes(path));
    MathEngine loaded;
    StateFailure loadFailure;
    ASSERT_TRUE(LoadState(loaded, path, &loadFailure)) << Described(loadFailure);
    const std::string written = ReadBytes(path);
    // The file holds every entry with its mark and value, so equal bytes after a load and a save
    // stand for an equal state.
    EXPECT_EQ(Saved(loaded), written);
  }
}

// Random states, with names and bodies of every troublesome byte and length: whatever a save
// writes loads back as the same state, and a save that fails leaves the old file.
TEST_F(EngineStateTest, WhatASaveWritesLoadsBackAsTheSameState) {
  // A fixed seed makes each run try the same states, so a failing round can be repeated by its
  // number.
  std::mt19937 random(3);
  const std::string_view plain = "abcxyz09_#:.";
  // The length is given because the text contains a zero byte, at which a view made from the bare
  // literal would end.
  const std::string_view troublesome("=[];; \t\r\n\v\f\x01\xff\0cC:", 18);
  const auto text = [&](std::size_t length) {
    std::string result;
    for (std::size_t i = 0; i < length; ++i) {
      // About one character in twelve is a troublesome one, so short texts are often harmless and
      // long ones almost surely are not.
      const std::string_view from = random() % 12 == 0 ? troublesome : plain;
      result.push_back(from[random() % from.size()]);
    }
    return result;
  };
  const auto length = [&]() -> std::size_t {
    // One length in ten lies between 990 and 1029, around the limit of a line, and one in ten is
    // zero; the others are 1 to 12.
    switch (random() % 10) {
      case 0:
        return 990 + random() % 40;
      case 1:
        return 0ul;
      default:
        return 1 + random() % 12;
    }
  };
  const double values[] = {0,
                           -0.0,
                           1.5,
                           -3,
                           1e-20,
                           0.1234567890123456789,
                           1e300,
                           -DBL_MAX,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  const std::string path = folder.Path("s.tul");
  int saves = 0;
  int refusals = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    MathEngine engine;
    const int entries = static_cast<int>(random() % 6);
    for (int i = 0; i < entries; ++i) {
      const std::string name = text(length());
      // The results are not checked: whatever the engine accepts is the state to save, and the
      // round holds for any state, an empty one included.
      if (random() % 2 == 0) {
        engine.DefineVariable(name, values[random() % std::size(values)], random() % 4 == 0);
      } else {
        engine.DefineMacro(random() % 2 == 0 ? "#" + name : name, text(length()));
      }
      // Some names are taken out again, so that saves also run on tables that have seen removals.
      if (random() % 8 == 0) engine.RemoveSymbol(name);
    }
    const std::string old = "[Allgemein]\r\r\nVersion = 0.52\r\r\n";
    ASSERT_TRUE(WriteBytes(path, old));
    StateFailure failure;
    if (!SaveState(engine, path, &failure)) {
      ++refusals;
      // A refusal must name the entry at fault. Without one, the save would have failed for some
      // other reason, such as the file system.
      EXPECT_NE(failure.entry, StateEntry::None) << Described(failure);
      EXPECT_EQ(ReadBytes(path), old);
      continue;
    }
    ++saves;
    const std::string written = ReadBytes(path);
    MathEngine loaded;
    ASSERT_TRUE(LoadState(loaded, path, &failure)) << Described(failure);
    // The same variables in the same order with the same marks and values, the same macros.
    EXPECT_EQ(Saved(loaded), written);
    // The streams carry the same bytes and the same state.
    StringSink sink;
    ASSERT_TRUE(SaveState(engine, sink));
    EXPECT_EQ(sink.bytes, written);
    // The source takes another path into the engine than the file above, so it gets an engine of
    // its own and is compared with the same bytes.
    MathEngine streamed;
    BytesSource source(sink.bytes);
    ASSERT_TRUE(LoadState(streamed, source, &failure)) << Described(failure);
    EXPECT_EQ(Saved(streamed), written);
  }
  // Both ways are taken often enough to mean something.
  EXPECT_GT(saves, 50);
  EXPECT_GT(refusals, 50);
}

// Hands on what it is given in pieces of `piece` bytes at most, then fails with `error` where
// one is given, else ends.
class PieceSource : public ConfigFileReader::Source {
 public:
  // Keeps a view of the bytes, not a copy, so they must outlive the source. `piece` must not be 0,
  // because a read of 0 bytes means the end.
  PieceSource(std::string_view bytes, std::size_t piece, std::error_code error = {})
      : rest(bytes), piece(piece), error(error) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size, StateFailure& failure) override {
    // The error comes only after all bytes have been handed out, so the reader has already seen
    // valid content when the read fails.
    if (rest.empty() && error) {
      failure.kind = StateFailureKind::ReadError;
      failure.error = error;
      return -1;
    }
    // The smallest of the three keeps the copy within the reader's buffer. Once `rest` is empty
    // the count is 0, which tells the reader that the input has ended.
    const std::size_t count = std::min({size, piece, rest.size()});
    std::copy_n(rest.data(), count, buffer);
    rest.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string_view rest;
  std::size_t piece;
  std::error_code error;
};

// Keeps each write apart, and fails the write numbered `failAt` (from 1), with `error` where one
// is given.
class RecordingSink : public StateSink {
 public:
  // With the default 0 no write fails, because the count is at least 1 when it is compared.
  explicit RecordingSink(int failAt = 0, std::error_code error = {})
      : failAt(failAt), error(error) {}
  bool Write(std::string_view bytes, StateFailure& failure) override {
    // Recorded before the decision to fail, so `writes` includes the failed block and its size
    // tells how often the sink was called.
    writes.emplace_back(bytes);
    if (static_cast<int>(writes.size()) != failAt) return true;
    if (error) {
      failure.kind = StateFailureKind::WriteError;
      failure.error = error;
    }
    return false;
  }

  std::vector<std::string> writes;

 private:
  int failAt;
  std::error_code error;
};

// An engine whose state file is several blocks of a sink long.
void PopulateLarge(MathEngine& engine) {
  // Sevenths fill all 15 decimals, and every third variable is a constant, so both forms of a
  // value line appear throughout the blocks.
  for (int i = 0; i < 8000; ++i) {
    ASSERT_TRUE(engine.DefineVariable("v" + std::to_string(i), i / 7.0, i % 3 == 0));
    ASSERT_TRUE(engine.DefineMacro("#m" + std::to_string(i), "v" + std::to_string(i) + "*2"));
  }
}

TEST_F(EngineStateTest, StreamsCarryWhatTheFileHoldsInAnyPieces) {
  MathEngine engine;
  PopulateLarge(engine);
  const std::string file = Saved(engine);
  // Makes sure that the state is large enough for the counts of blocks below to say anything.
  ASSERT_GT(file.size(), std::size_t{200000});

  // The save comes in a few large blocks, not a write per entry.
  RecordingSink sink;
  ASSERT_TRUE(SaveState(engine, sink));
  std::string joined;
  for (const std::string& block : sink.writes) joined += block;
  EXPECT_EQ(joined, file);
  EXPECT_GT(sink.writes.size(), 1u);
  // Allows fewer than one write for every 10000 bytes, so fewer than 20 for a file of 200000
  // bytes, while its 16000 entries would need far more if written one by one.
  EXPECT_LT(sink.writes.size(), file.size() / 10000);

  // Single bytes split every line end and every number between two reads; the full size lets the
  // reader's own buffer decide where a read ends.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{1000}, file.size()}) {
    SCOPED_TRACE(piece);
    MathEngine loaded;
    PieceSource source(file, piece);
    StateFailure failure;
    ASSERT_TRUE(LoadState(loaded, source, &failure)) << Described(failure);
    EXPECT_EQ(failure.kind, StateFailureKind::None);
    EXPECT_EQ(Saved(loaded), file);
  }
}

TEST_F(EngineStateTest, ASinkThatFailsEndsTheSaveWithItsReason) {
  MathEngine engine;
  PopulateLarge(engine);
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  // The second block fails, not the first, so the save has to stop in the middle of its output.
  RecordingSink failing(2, full);
  StateFailure failure;
  EXPECT_FALSE(SaveState(engine, failing, &failure));
  // Two calls in all: after the refused block the save must not offer the sink another one.
  EXPECT_EQ(failing.writes.size(), 2u);
  EXPECT_EQ(failure.kind, StateFailureKind::WriteError);
  EXPECT_EQ(failure.error, full);

  // A sink that gives no reason still fails the save as a write error.
  RecordingSink silent(1);
  // `failure` still holds the error of the save before. The last check below shows that it is
  // cleared and not reported again.
  EXPECT_FALSE(SaveState(engine, silent, &failure));
  EXPECT_EQ(silent.writes.size(), 1u);
  EXPECT_EQ(failure.kind, StateFailureKind::WriteError);
  EXPECT_FALSE(failure.error);
}

TEST_F(EngineStateTest, ASourceThatFailsPartWayChangesNothing) {
  MathEngine engine;
  NameRecorder names(engine);
  Populate(engine, names);
  const std::string before = Saved(engine);
  const std::error_code broken = std::make_error_code(std::errc::io_error);
  // The content is complete and would load by itself, so only the failing read can cause the
  // refusal. Its 47 bytes take five reads of up to 10, and the sixth fails.
  PieceSource source("[Allgemein]\nVersion = 0.52\n[Variablen]\nnew = 1\n", 10, broken);
  StateFailure failure;
  EXPECT_FALSE(LoadState(engine, source, &failure));
  EXPECT_EQ(failure.kind, StateFailureKind::ReadError);
  EXPECT_EQ(failure.error, broken);
  // "new" was already read when the source failed, yet neither the engine nor the observer may
  // have heard of it.
  EXPECT_EQ(Saved(engine), before);
  EXPECT_EQ(names.Of(NameKind::Variable), (std::vector<std::string>{"e", "old", "pi"}));
}

}  // namespace
}  // namespace termulo_test
