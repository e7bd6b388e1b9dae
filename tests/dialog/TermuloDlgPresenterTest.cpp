/*
 * Drives the presenter of the main dialog through a view without a toolkit and checks what a user
 * would then see. A test types into the fake view, or marks a list entry there, reports the event
 * to the presenter, and reads the outcome back from the view's fields, lists, messages and
 * counters. A real MathEngine works behind the presenter, so results, names and state files come
 * from actual calculations and real files in a scratch folder. Tables of cases mostly build a new
 * dialog per row, because definitions, history and list choices outlive a single calculation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "FakeView.h"
#include "ScratchFolder.h"
#include "TermuloDlgPresenter.h"

namespace {

using termulo::Answer;
using termulo::ControlId;
using termulo::FileDialogSettings;
using termulo::Key;
using termulo::KeyModifiers;
using termulo::MathEngine;
using termulo::TermuloDlgPresenter;
using termulo_test::FakeView;
using termulo_test::ScratchFolder;
using Names = std::vector<std::string>;

// The messages are compared byte for byte as UTF-8, umlauts and the blank before the punctuation
// included, so a changed wording in the program has to be changed here too.
const std::string kLoadFailed = "Der Zustand von MathEngine() konnte nicht geladen werden !";
const std::string kSaveFailed = "Der Zustand von MathEngine() konnte nicht gespeichert werden !";
const std::string kClearHistory =
    "Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?";
const std::string kUndeclared = "Verwendung eines unbekannten Symbols ohne Deklaration !";

// A started main dialog on a fake view.
struct DialogUnderTest {
  // Initialize runs in the constructor's body, when view and presenter both exist. It fills the
  // lists and fields, so each dialog starts in the state that FirstDisplay checks.
  DialogUnderTest() { presenter.Initialize(); }

  // Type replaces the whole expression and puts the caret at its end, so nothing of an earlier
  // line gets into the next one. The result is then read from ResultEdit.
  void Calculate(const std::string& line) {
    view.Type(line);
    presenter.OnClicked(ControlId::CalculateButton);
  }

  // A pick of the user in a list, as the view reports it.
  bool Choose(ControlId list, const std::string& entry) {
    // The fake only marks the entry in its own list. The presenter learns of the pick through
    // OnListChoice, and without that call the value or macro field would not follow.
    const int index = view.Choose(list, entry);
    // An entry that the list does not hold leaves the presenter untouched and is reported as
    // false, which the callers turn into a test failure.
    if (index < 0) return false;
    presenter.OnListChoice(list, index);
    return true;
  }

  // The history as HistoryEdit shows it, made from the presenter's entries.
  std::string HistoryText() const {
    // A line break stands before each entry, not after it: "1+1" with the value 2 becomes
    // "\r\n1+1\r\n\t2", and an empty history gives an empty text. Comparing this with HistoryEdit
    // shows whether the field and the entries have drifted apart.
    std::string text;
    for (const termulo::HistoryEntry& entry : presenter.History()) {
      text += "\r\n" + entry.line + "\r\n\t" + entry.shown;
    }
    return text;
  }

  // The view must be declared before the presenter, which is built from it; members are built in
  // this order and destroyed in the reverse one.
  FakeView view;
  TermuloDlgPresenter presenter{view};
};

// Holds a scratch folder and one started dialog. Tests that need several independent dialogs build
// their own DialogUnderTest and use only the folder from here.
class TermuloDlgPresenterTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the body of the test from running, so no test writes files
  // without a valid folder.
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

  std::string Text(ControlId field) const { return view.GetText(field); }
  const FakeView::List& List(ControlId list) const { return view.lists.at(list); }

  void Calculate(const std::string& line) { dialog.Calculate(line); }

  // ASSERT_TRUE leaves only this helper, not the calling test, so after a missing entry the test
  // goes on and can report further failures.
  void Choose(ControlId list, const std::string& entry) {
    ASSERT_TRUE(dialog.Choose(list, entry)) << entry;
  }

  // A state file made by an engine of its own from `lines`.
  std::string StateFile(const std::vector<std::string>& lines) {
    // The name is fixed, so a second call within a test replaces the file of the first. The engine
    // is separate from the dialog's, whose own definitions therefore never get into the file.
    const std::string path = folder.Path("state.tul");
    MathEngine engine;
    std::string shown;
    // EXPECT is needed here because the ASSERT macros return without a value, which does not
    // compile in a function that returns a string.
    for (const std::string& line : lines) EXPECT_TRUE(engine.CalculateForDisplay(line, shown));
    EXPECT_TRUE(SaveState(engine, path));
    return path;
  }

  ScratchFolder folder;
  DialogUnderTest dialog;
  // References into the dialog for shorter test code; dialog has to be declared above them, since
  // they bind to its members.
  FakeView& view = dialog.view;
  TermuloDlgPresenter& presenter = dialog.presenter;
};

TEST_F(TermuloDlgPresenterTest, FirstDisplay) {
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "");
  EXPECT_EQ(view.focus, ControlId::ExpressionEdit);
  EXPECT_EQ(Text(ControlId::ResultEdit), "");
  EXPECT_EQ(Text(ControlId::HistoryEdit), "");
  // Functions, keywords and the names with "@" share one sorted list. At the start its first entry
  // is chosen, as "e" is among the variables.
  EXPECT_EQ(List(ControlId::FunctionList).entries,
            (Names{"@miw",  "@stf",    "@stw", "@var", "acos",    "asin",    "atan", "cos", "cosh",
                   "def",   "deg2rad", "exp",  "fabs", "gon2deg", "gon2rad", "kf",   "ku",  "ln",
                   "log10", "sin",     "sinh", "sqrt", "tan",     "tanh",    "undef"}));
  EXPECT_EQ(List(ControlId::FunctionList).Chosen(), "@miw");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"e", "pi"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "e");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "2.718281828459");
  EXPECT_TRUE(List(ControlId::MacroList).entries.empty());
  // Without macros there is no choice, so the content field stays empty and the insert button is
  // disabled.
  EXPECT_EQ(List(ControlId::MacroList).chosen, -1);
  EXPECT_EQ(Text(ControlId::MacroContentEdit), "");
  EXPECT_FALSE(view.Enabled(ControlId::InsertMacroButton));
  EXPECT_EQ(view.systemMenu,
            (std::vector<std::pair<int, std::string>>{
                {0, ""}, {TermuloDlgPresenter::InfoMenuCommand, "Inf&o über Termulo..."}}));
}

TEST_F(TermuloDlgPresenterTest, Calculate) {
  // Each row calculates its lines in turn; result is what the last one shows, while history covers
  // those that succeeded. A failing line adds no entry, but its earlier statements count: "3; x"
  // fails at x, and the empty line after it still shows 3.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::string result;
    std::string history;
  } cases[] = {
      {"a third", {"1/3"}, "0.333333333333333", "\r\n1/3\r\n\t0.333333333333333"},
      {"blanks stay in the entry", {"  2 + 3  "}, "5", "\r\n  2 + 3  \r\n\t5"},
      {"several statements",
       {"def a=3; def b=4; a*b;"},
       "12",
       "\r\ndef a=3; def b=4; a*b;\r\n\t12"},
      {"exponent form", {"10^20"}, "1e+20", "\r\n10^20\r\n\t1e+20"},
      {"same line twice", {"2*3", "2*3"}, "6", "\r\n2*3\r\n\t6\r\n2*3\r\n\t6"},
      {"macro recorded as typed",
       {"def #f = 2*3", "#f*2"},
       "12",
       "\r\ndef #f = 2*3\r\n\t0\r\n#f*2\r\n\t12"},
      {"undeclared name", {"3; x"}, kUndeclared, ""},
      {"empty line after a failure", {"3; x", ""}, "3", "\r\n\r\n\t3"},
      {"syntax error", {"(1"}, "Syntaxfehler !", ""},
      {"failure keeps earlier entries", {"1+1", "1+"}, "Syntaxfehler !", "\r\n1+1\r\n\t2"},
      {"message with umlaut",
       {"undef pi"},
       "Symbol kann nicht entfernt werden, da Systemkonstante !",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog per row, because a definition such as a=3 or #f would otherwise still be there
    // in the next row, and the history would grow from row to row.
    DialogUnderTest fresh;
    for (const std::string& line : c.lines) fresh.Calculate(line);
    EXPECT_EQ(fresh.view.GetText(ControlId::ResultEdit), c.result);
    // The typed line stays in the field after a success and after a failure alike, so the user can
    // correct it.
    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), c.lines.back());
    // Checked twice on purpose: once from the presenter's entries and once from the field, which
    // is filled by separate calls.
    EXPECT_EQ(fresh.HistoryText(), c.history);
    EXPECT_EQ(fresh.view.GetText(ControlId::HistoryEdit), c.history);
    EXPECT_EQ(fresh.view.focus, ControlId::ExpressionEdit);
  }
}

TEST_F(TermuloDlgPresenterTest, HistoryTakesEachEntryAtItsEndAndShowsIt) {
  // The middle line fails and so must append nothing, which leaves two tails for three
  // calculations.
  Calculate("1+1");
  Calculate("(2");
  Calculate("2*3");
  // The field gets the new tails only: its cost per calculation does not grow with its length.
  EXPECT_EQ(view.appended, (Names{"\r\n1+1\r\n\t2", "\r\n2*3\r\n\t6"}));
  EXPECT_EQ(view.fields[ControlId::HistoryEdit].textsSet, 0);
  // The two tails have 9 bytes each, "\r\n1+1\r\n\t2" and "\r\n2*3\r\n\t6", so the caret has to
  // stand at 18, where the newest entry is in view.
  const int end = static_cast<int>(dialog.HistoryText().size());
  EXPECT_EQ(view.fields[ControlId::HistoryEdit].selection.start, end);
  EXPECT_EQ(view.fields[ControlId::HistoryEdit].selection.end, end);
}

TEST_F(TermuloDlgPresenterTest, FieldsThatKeepTheirTextKeepTheirSelection) {
  view.Type("1+");
  // The fake's SetText would reset the selection to 0 and count in textsSet. That the selection
  // survives proves that the presenter did not write the unchanged text back.
  view.fields[ControlId::ExpressionEdit].selection = {0, 1};
  presenter.OnClicked(ControlId::CalculateButton);
  EXPECT_EQ(Text(ControlId::ResultEdit), "Syntaxfehler !");
  EXPECT_EQ(view.fields[ControlId::ExpressionEdit].textsSet, 0);
  EXPECT_EQ(view.fields[ControlId::ExpressionEdit].selection.start, 0);
  EXPECT_EQ(view.fields[ControlId::ExpressionEdit].selection.end, 1);
}

TEST_F(TermuloDlgPresenterTest, Insert) {
  // The chosen entry replaces the bytes from start to end, and the caret lands behind it: "pi"
  // over bytes 4 to 5 of "sin(x)" gives "sin(pi)" with the caret at 4 + 2 = 6. Names go in bare,
  // without a parenthesis or blank added.
  const struct {
    const char* name;
    std::string text;
    int start, end;
    ControlId list;
    std::string entry;  // empty: nothing chosen
    std::string inserted;
    int caret;
  } cases[] = {
      {"variable at the end", "2*", 2, 2, ControlId::VariableList, "pi", "2*pi", 4},
      {"variable over a selection", "sin(x)", 4, 5, ControlId::VariableList, "pi", "sin(pi)", 6},
      {"function without parenthesis", "", 0, 0, ControlId::FunctionList, "sin", "sin", 3},
      {"keyword without blank", "x", 0, 0, ControlId::FunctionList, "def", "defx", 3},
      {"in front of the line", "+1", 0, 0, ControlId::VariableList, "e", "e+1", 1},
      {"in the middle", "12", 1, 1, ControlId::FunctionList, "@var", "1@var2", 5},
      {"macro with its mark", "2*", 2, 2, ControlId::MacroList, "#f", "2*#f", 4},
      {"nothing chosen deletes the selection", "1+2", 1, 3, ControlId::VariableList, "", "1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogUnderTest fresh;
    // Gives the macro list an entry to choose. It has to come before Type below, since Calculate
    // overwrites the expression.
    fresh.Calculate("def #f = 1");
    if (c.entry.empty()) {
      // A new dialog has "e" chosen, so the state without a choice must be made by hand, in the
      // fake's list and in the presenter, just as a user's pick reaches both.
      fresh.view.lists.at(c.list).chosen = -1;
      fresh.presenter.OnListChoice(c.list, -1);
    } else {
      ASSERT_TRUE(fresh.Choose(c.list, c.entry));
    }
    fresh.view.Type(c.text);
    fresh.view.fields[ControlId::ExpressionEdit].selection = {c.start, c.end};
    // Type leaves the focus in the expression. Moving it to the list first makes the later check
    // show that the insertion brings it back.
    fresh.view.focus = c.list;
    const ControlId button = c.list == ControlId::FunctionList ? ControlId::InsertFunctionButton
                             : c.list == ControlId::MacroList  ? ControlId::InsertMacroButton
                                                               : ControlId::InsertVariableButton;
    EXPECT_TRUE(fresh.presenter.OnClicked(button));
    const FakeView::Field& expression = fresh.view.fields[ControlId::ExpressionEdit];
    EXPECT_EQ(expression.text, c.inserted);
    EXPECT_EQ(expression.selection.start, c.caret);
    EXPECT_EQ(expression.selection.end, c.caret);
    EXPECT_EQ(fresh.view.focus, ControlId::ExpressionEdit);
    // One step that the field's undo takes back.
    fresh.view.Undo(ControlId::ExpressionEdit);
    // The fake can undo only what ReplaceSelection changed, and SetText clears that. An insertion
    // that rewrote the whole field would therefore still show the inserted text here.
    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), c.text);
  }
}

TEST_F(TermuloDlgPresenterTest, MacroPickerFollowsTheEngine) {
  // A first macro appears in the list without being chosen, unlike the entry that moves up after
  // the chosen one is removed. Content and button wait for the user's pick.
  Calculate("def #f = x*2");
  EXPECT_EQ(List(ControlId::MacroList).entries, Names{"#f"});
  EXPECT_EQ(List(ControlId::MacroList).chosen, -1);
  EXPECT_FALSE(view.Enabled(ControlId::InsertMacroButton));
  EXPECT_EQ(Text(ControlId::MacroContentEdit), "");

  Choose(ControlId::MacroList, "#f");
  EXPECT_EQ(Text(ControlId::MacroContentEdit), "x*2");
  EXPECT_TRUE(view.Enabled(ControlId::InsertMacroButton));

  Calculate("def #g = 1");
  EXPECT_EQ(List(ControlId::MacroList).entries, (Names{"#f", "#g"}));
  EXPECT_EQ(List(ControlId::MacroList).Chosen(), "#f");

  // The chosen macro goes: the first one left becomes chosen and is shown.
  Calculate("undef #f");
  EXPECT_EQ(List(ControlId::MacroList).entries, Names{"#g"});
  EXPECT_EQ(Text(ControlId::MacroContentEdit), "1");
  EXPECT_TRUE(view.Enabled(ControlId::InsertMacroButton));

  // With the last macro gone there is nothing left to move the choice to, so content and button
  // return to their state at the start.
  Calculate("undef #g");
  EXPECT_TRUE(List(ControlId::MacroList).entries.empty());
  EXPECT_EQ(Text(ControlId::MacroContentEdit), "");
  EXPECT_FALSE(view.Enabled(ControlId::InsertMacroButton));
}

TEST_F(TermuloDlgPresenterTest, VariablePickerFollowsTheEngine) {
  Choose(ControlId::VariableList, "pi");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "3.14159265358979");
  // The new "a" sorts in front, which moves "pi" from index 1 to index 2. The fake does not shift
  // the choice on an insertion, so the presenter has to set it again to keep the same name chosen.
  Calculate("def a = 5; def Z = 1");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"a", "e", "pi", "Z"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "pi");
  Choose(ControlId::VariableList, "a");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "5");

  // A failing line keeps its effects, but the shown value waits for the next success.
  Calculate("a = 7; def b = 1; x");
  EXPECT_EQ(Text(ControlId::ResultEdit), kUndeclared);
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"a", "b", "e", "pi", "Z"}));
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "5");
  // This line succeeds, so the value field is brought up to date with the 7 that the failing line
  // had already stored.
  Calculate("a");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "7");

  // The chosen variable disappears; as with macros, the first entry left takes the choice, here
  // "b" with the value 1.
  Calculate("undef a");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"b", "e", "pi", "Z"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "b");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "1");
}

TEST_F(TermuloDlgPresenterTest, FileDialogsHaveTheStateFileSettings) {
  // nextPath is empty, which the fake's user means as cancelling, so both commands only leave
  // their settings behind for the checks.
  presenter.OnLoadState();
  presenter.OnSaveState();
  // ASSERT, because the loop below indexes both entries and must not run with fewer.
  ASSERT_EQ(view.fileDialogs.size(), 2u);
  const struct {
    FileDialogSettings::Kind kind;
    const char* title;
    bool mustExist;
  } expected[] = {{FileDialogSettings::Kind::Open, "Zu lesende Datendatei auswählen", true},
                  {FileDialogSettings::Kind::Save, "Zu schreibende Datendatei auswählen", false}};
  for (std::size_t index = 0; index < 2; ++index) {
    SCOPED_TRACE(expected[index].title);
    const FileDialogSettings& settings = view.fileDialogs[index];
    EXPECT_EQ(settings.kind, expected[index].kind);
    EXPECT_EQ(settings.title, expected[index].title);
    EXPECT_EQ(settings.initialName, "default");
    ASSERT_EQ(settings.filters.size(), 2u);
    EXPECT_EQ(settings.filters[0].label, "Termulo Dateien (*.tul)");
    EXPECT_EQ(settings.filters[0].pattern, "*.tul");
    EXPECT_EQ(settings.filters[1].label, "Alle Dateien (*.*)");
    EXPECT_EQ(settings.filters[1].pattern, "*.*");
    EXPECT_EQ(settings.defaultSuffix, "tul");
    EXPECT_EQ(settings.fileMustExist, expected[index].mustExist);
    // Opening demands an existing file and saving asks before it replaces one, so the two settings
    // are opposites of each other.
    EXPECT_EQ(settings.askBeforeReplacing, !expected[index].mustExist);
    EXPECT_TRUE(settings.folderMustExist);
    EXPECT_TRUE(settings.refuseUnwritable);
  }
}

TEST_F(TermuloDlgPresenterTest, CancelledFileDialogsChangeNothing) {
  Calculate("def a = 5; a*2");
  presenter.OnLoadState();
  presenter.OnSaveState();
  EXPECT_EQ(view.fileDialogs.size(), 2u);
  EXPECT_TRUE(view.messages.empty());
  // A cancelled dialog has to end the command before any loading or saving starts, and that work
  // would be counted as a busy run.
  EXPECT_EQ(view.busyRuns, 0);
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "def a = 5; a*2");
  EXPECT_EQ(Text(ControlId::ResultEdit), "10");
  EXPECT_EQ(dialog.HistoryText(), "\r\ndef a = 5; a*2\r\n\t10");
}

TEST_F(TermuloDlgPresenterTest, SaveWritesTheStateSilently) {
  Calculate("def a = 5; a*2");
  view.nextPath = folder.Path("saved.tul");
  presenter.OnSaveState();
  EXPECT_TRUE(view.messages.empty());
  const std::string content = termulo_test::ReadBytes(view.nextPath);
  // rfind with position 0 can match only at the very start, so this checks that the file begins
  // with the section name.
  EXPECT_EQ(content.rfind("[Allgemein]", 0), 0u);
  EXPECT_NE(content.find("a = 5.000000000000000"), std::string::npos);
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "def a = 5; a*2");
  EXPECT_EQ(Text(ControlId::ResultEdit), "10");
  EXPECT_EQ(Text(ControlId::HistoryEdit), "\r\ndef a = 5; a*2\r\n\t10");
}

TEST_F(TermuloDlgPresenterTest, FailedSaveWarns) {
  // The test never makes the folder "missing", so the file cannot be created there and the save
  // fails.
  view.nextPath = folder.Path("missing/saved.tul");
  presenter.OnSaveState();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].caption, "Termulo");
  EXPECT_EQ(view.messages[0].text, kSaveFailed);
  EXPECT_FALSE(view.messages[0].question);
}

TEST_F(TermuloDlgPresenterTest, FailedLoadWarnsAndKeepsEverything) {
  Calculate("def a = 5; a*2");
  view.nextPath = folder.Path("old.tul");
  // The version is too old, so the file must be refused as a whole: its variable x does not turn
  // up in the list below.
  ASSERT_TRUE(termulo_test::WriteBytes(
      view.nextPath, "[Allgemein]\r\nVersion = 0.51\r\n\r\n[Variablen]\r\nx = 1\r\n"));
  presenter.OnLoadState();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].caption, "Termulo");
  EXPECT_EQ(view.messages[0].text, kLoadFailed);
  EXPECT_FALSE(view.messages[0].question);
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "def a = 5; a*2");
  EXPECT_EQ(Text(ControlId::ResultEdit), "10");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"a", "e", "pi"}));
  // Calculating with a shows that the engine itself still holds 5, not merely that the old texts
  // are still displayed.
  Calculate("a*3");
  EXPECT_EQ(Text(ControlId::ResultEdit), "15");
}

TEST_F(TermuloDlgPresenterTest, LoadReplacesTheStateAndAsksAboutTheHistory) {
  for (const Answer answer : {Answer::Yes, Answer::No, Answer::None}) {
    SCOPED_TRACE(static_cast<int>(answer));
    DialogUnderTest fresh;
    const std::string path = StateFile({"def x = 3", "def #m = x+1"});
    for (const char* line : {"def #k = 1", "def a = 5; a*2"}) {
      fresh.Calculate(line);
    }
    // Choosing "#k" and "a" fills the content and value fields and enables the insert button, so
    // that their clearing by the load can be seen.
    ASSERT_TRUE(fresh.Choose(ControlId::MacroList, "#k"));
    ASSERT_TRUE(fresh.Choose(ControlId::VariableList, "a"));
    const std::string earlierHistory = fresh.HistoryText();

    struct {
      std::string expression, result, value, body;
      // Starts as true, so the check for a disabled button also fails if the question is never
      // asked and nothing is recorded.
      bool insertMacroEnabled = true;
    } duringQuestion;
    // Runs inside AskYesNo, in the middle of OnLoadState, and copies the texts because the fields
    // are cleared once the question is answered.
    fresh.view.whileAsking = [&] {
      duringQuestion = {fresh.view.GetText(ControlId::ExpressionEdit),
                        fresh.view.GetText(ControlId::ResultEdit),
                        fresh.view.GetText(ControlId::VariableValueEdit),
                        fresh.view.GetText(ControlId::MacroContentEdit),
                        fresh.view.Enabled(ControlId::InsertMacroButton)};
    };
    fresh.view.nextPath = path;
    fresh.view.nextAnswer = answer;
    fresh.presenter.OnLoadState();
    EXPECT_EQ(fresh.view.busyRuns, 1);
    ASSERT_EQ(fresh.view.messages.size(), 1u);
    EXPECT_EQ(fresh.view.messages[0].caption, "Termulo");
    EXPECT_EQ(fresh.view.messages[0].text, kClearHistory);
    EXPECT_TRUE(fresh.view.messages[0].question);
    // The question comes after the load: the pickers show the new state, the fields the old.
    EXPECT_EQ(duringQuestion.expression, "def a = 5; a*2");
    EXPECT_EQ(duringQuestion.result, "10");
    EXPECT_EQ(duringQuestion.value, "");
    EXPECT_EQ(duringQuestion.body, "");
    EXPECT_FALSE(duringQuestion.insertMacroEnabled);

    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), "");
    EXPECT_EQ(fresh.view.GetText(ControlId::ResultEdit), "");
    // Only No keeps the history.
    const std::string history = answer == Answer::No ? earlierHistory : "";
    EXPECT_EQ(fresh.HistoryText(), history);
    EXPECT_EQ(fresh.view.GetText(ControlId::HistoryEdit), history);
    EXPECT_EQ(fresh.view.lists.at(ControlId::VariableList).entries, (Names{"e", "pi", "x"}));
    EXPECT_EQ(fresh.view.lists.at(ControlId::VariableList).chosen, -1);
    EXPECT_EQ(fresh.view.lists.at(ControlId::MacroList).entries, Names{"#m"});
    EXPECT_EQ(fresh.view.lists.at(ControlId::MacroList).chosen, -1);

    // The macro is x+1 and x is 3, so the result 4 proves that both were loaded. The next line
    // shows that the earlier variable a is gone.
    fresh.Calculate("#m");
    EXPECT_EQ(fresh.view.GetText(ControlId::ResultEdit), "4");
    EXPECT_EQ(fresh.HistoryText(), history + "\r\n#m\r\n\t4");
    EXPECT_EQ(fresh.view.GetText(ControlId::HistoryEdit), fresh.HistoryText());
    fresh.Calculate("a");
    EXPECT_EQ(fresh.view.GetText(ControlId::ResultEdit), kUndeclared);
  }
}

TEST_F(TermuloDlgPresenterTest, StartFileIsLoadedWithoutAQuestion) {
  DialogUnderTest started;
  started.presenter.LoadStartFile(StateFile({"def x = 3", "def #m = x+1"}));
  EXPECT_EQ(started.view.busyRuns, 1);
  EXPECT_TRUE(started.view.messages.empty());
  EXPECT_TRUE(started.view.fileDialogs.empty());
  EXPECT_EQ(started.view.lists.at(ControlId::VariableList).entries, (Names{"e", "pi", "x"}));
  EXPECT_EQ(started.view.lists.at(ControlId::MacroList).entries, Names{"#m"});
  // The load drops the choice of "e" made at the start, and nothing is chosen until the user picks
  // an entry.
  EXPECT_EQ(started.view.lists.at(ControlId::VariableList).chosen, -1);
  EXPECT_FALSE(started.view.Enabled(ControlId::InsertMacroButton));
  EXPECT_EQ(started.view.GetText(ControlId::HistoryEdit), "");
  started.Calculate("#m");
  EXPECT_EQ(started.view.GetText(ControlId::ResultEdit), "4");
}

TEST_F(TermuloDlgPresenterTest, BrokenStartFileWarnsAsTheLoadCommandDoes) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"no state file", "kein Zustand\r\n"},
      {"an old version", "[Allgemein]\r\nVersion = 0.51\r\n"},
      {"missing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogUnderTest started;
    const std::string path = folder.Path(std::string(c.name) + ".tul");
    // The row with empty content stands for a file that does not exist, so nothing is written for
    // it. Each row has a file name of its own, which keeps an earlier row's file from being found.
    if (!c.content.empty()) {
      ASSERT_TRUE(termulo_test::WriteBytes(path, c.content));
    }
    started.presenter.LoadStartFile(path);
    ASSERT_EQ(started.view.messages.size(), 1u);
    EXPECT_EQ(started.view.messages[0].caption, "Termulo");
    EXPECT_EQ(started.view.messages[0].text, kLoadFailed);
    EXPECT_FALSE(started.view.messages[0].question);
    // The failed load leaves the lists and the shown value as Initialize made them, so the program
    // stays usable.
    EXPECT_EQ(started.view.lists.at(ControlId::VariableList).entries, (Names{"e", "pi"}));
    EXPECT_EQ(started.view.GetText(ControlId::VariableValueEdit), "2.718281828459");
  }
}

TEST_F(TermuloDlgPresenterTest, LineRecall) {
  const std::vector<std::string> two{"1+1", "2*3"};
  // In keys, U is Up, D is Down and E calculates the shown line. In the last row UU goes from 3 to
  // 2, E adds that 2 as the newest entry, and UU then shows 2 and 3; had the position not been
  // reset, Up would have gone on to older lines.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::string typed;
    std::string keys;
    std::string shown;
  } cases[] = {
      {"Up brings the newest line", two, "7-", "U", "2*3"},
      {"Up again the one before", two, "7-", "UU", "1+1"},
      {"Up stops at the oldest", two, "7-", "UUU", "1+1"},
      {"Down walks back", two, "7-", "UUD", "2*3"},
      {"Down past the newest brings back the typed line", two, "7-", "UUDD", "7-"},
      {"Down after that changes nothing", two, "7-", "UDD", "7-"},
      {"Down alone changes nothing", two, "7-", "D", "7-"},
      {"failed lines are not in the history", {"1+1", "(2"}, "", "U", "1+1"},
      {"blanks come back", {"  2 + 3  "}, "", "U", "  2 + 3  "},
      {"an empty line comes back", {"3; x", "", "4"}, "9", "UU", ""},
      {"a line with a tab comes back", {"\t5"}, "", "U", "\t5"},
      {"nothing to recall", {}, "5", "U", "5"},
      {"after a calculation Up starts from the newest", {"1", "2", "3"}, "", "UUEUU", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogUnderTest fresh;
    for (const std::string& line : c.lines) fresh.Calculate(line);
    // Typed after the calculations, so this is the unfinished line that Down must bring back once
    // it passes the newest entry.
    fresh.view.Type(c.typed);
    for (const char key : c.keys) {
      if (key == 'E') {
        fresh.presenter.OnClicked(ControlId::CalculateButton);
      } else {
        // The key counts as handled even when there is nothing to recall or the end is reached, so
        // the result is true for each U and D.
        EXPECT_TRUE(fresh.presenter.OnKeyDown(ControlId::ExpressionEdit,
                                              key == 'U' ? Key::Up : Key::Down, {}));
      }
    }
    const FakeView::Field& expression = fresh.view.fields[ControlId::ExpressionEdit];
    EXPECT_EQ(expression.text, c.shown);
    const int end = static_cast<int>(c.shown.size());
    EXPECT_EQ(expression.selection.start, end);
    EXPECT_EQ(expression.selection.end, end);
  }
}

TEST_F(TermuloDlgPresenterTest, NothingToRecallAfterTheHistoryIsEmptied) {
  const struct {
    Answer answer;
    std::string shown;
  } cases[] = {{Answer::Yes, ""}, {Answer::No, "2*3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    DialogUnderTest fresh;
    const std::string path = StateFile({"def x = 3"});
    for (const char* line : {"1+1", "2*3"}) {
      fresh.Calculate(line);
    }
    // Puts the recall in the middle of its walk before the load. The load has to reset it: with
    // the history kept, the next Up must show the newest line "2*3" again, not the older "1+1".
    fresh.presenter.OnRecallOlder();
    fresh.view.nextPath = path;
    fresh.view.nextAnswer = c.answer;
    fresh.presenter.OnLoadState();
    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), "");
    fresh.presenter.OnRecallOlder();
    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), c.shown);
    // The line brought back is the empty one that the load left, not the "2*3" that stood in the
    // field before it.
    fresh.presenter.OnRecallNewer();
    EXPECT_EQ(fresh.view.GetText(ControlId::ExpressionEdit), "");
  }
}

TEST_F(TermuloDlgPresenterTest, HelpAndTheSystemMenuItemOpenTheHelpDialog) {
  presenter.OnClicked(ControlId::HelpButton);
  EXPECT_EQ(view.infoDlgRuns, 1);
  EXPECT_TRUE(presenter.OnSystemCommand(TermuloDlgPresenter::InfoMenuCommand));
  EXPECT_EQ(view.infoDlgRuns, 2);
  // Other commands are answered with false and open nothing, even one that lies only 16 above the
  // dialog's own.
  EXPECT_FALSE(presenter.OnSystemCommand(0xF060));
  EXPECT_FALSE(presenter.OnSystemCommand(TermuloDlgPresenter::InfoMenuCommand + 16));
  EXPECT_EQ(view.infoDlgRuns, 2);
}

TEST_F(TermuloDlgPresenterTest, EachButtonRunsItsCommand) {
  view.nextPath.clear();
  // The order of the rows matters for the checks at the end: the calculation meets the still empty
  // expression, and the function goes in before the variable. The last three controls are no
  // buttons with a command and yield false.
  const struct {
    ControlId control;
    bool command;
  } cases[] = {
      {ControlId::CalculateButton, true},      {ControlId::HelpButton, true},
      {ControlId::InsertFunctionButton, true}, {ControlId::InsertMacroButton, true},
      {ControlId::InsertVariableButton, true}, {ControlId::LoadButton, true},
      {ControlId::SaveButton, true},           {ControlId::ExitButton, true},
      {ControlId::ExpressionEdit, false},      {ControlId::VariableList, false},
      {ControlId::HistoryEdit, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(presenter.OnClicked(c.control), c.command) << static_cast<int>(c.control);
  }
  // What each command leaves behind: the line calculated, the help shown, "@miw" and "e"
  // inserted (the macro list has no choice), both file dialogs asked, and the dialog ended.
  EXPECT_EQ(dialog.HistoryText(), "\r\n\r\n\t0");
  EXPECT_EQ(view.infoDlgRuns, 1);
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "@miwe");
  ASSERT_EQ(view.fileDialogs.size(), 2u);
  EXPECT_EQ(view.fileDialogs[0].kind, FileDialogSettings::Kind::Open);
  EXPECT_EQ(view.fileDialogs[1].kind, FileDialogSettings::Kind::Save);
  EXPECT_TRUE(view.ended);
}

TEST_F(TermuloDlgPresenterTest, OnlyPlainUpAndDownInTheExpressionRecall) {
  Calculate("1+1");
  view.Type("7-");
  // The three flags are Shift, Ctrl and Alt, as the names of the rows show. A key that is not
  // taken must return false and leave the typed line alone.
  const struct {
    const char* name;
    ControlId field;
    Key key;
    KeyModifiers held;
  } ignored[] = {
      {"Shift+Up", ControlId::ExpressionEdit, Key::Up, {true, false, false}},
      {"Ctrl+Up", ControlId::ExpressionEdit, Key::Up, {false, true, false}},
      {"Alt+Up", ControlId::ExpressionEdit, Key::Up, {false, false, true}},
      {"Ctrl+Shift+Down", ControlId::ExpressionEdit, Key::Down, {true, true, false}},
      {"another key", ControlId::ExpressionEdit, Key::Other, {}},
      {"Up in the history", ControlId::HistoryEdit, Key::Up, {}},
  };
  for (const auto& c : ignored) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(presenter.OnKeyDown(c.field, c.key, c.held));
    EXPECT_EQ(Text(ControlId::ExpressionEdit), "7-");
  }
  // The same dialog still answers a plain Up, so the refusals above are not due to an empty
  // history.
  EXPECT_TRUE(presenter.OnKeyDown(ControlId::ExpressionEdit, Key::Up, {}));
  EXPECT_EQ(Text(ControlId::ExpressionEdit), "1+1");
}

TEST_F(TermuloDlgPresenterTest, PastedLineBreaksBecomeBlanks) {
  // A pair "\r\n" gives one blank, and so does a lone "\r" or "\n". "\r\r\n\n" is thus read as
  // "\r", "\r\n", "\n" and gives three blanks; a break at the end becomes a blank too.
  const struct {
    std::string pasted;
    std::string line;
  } cases[] = {
      {"1+2", "(1+2)"},
      {"1\r\n+2", "(1 +2)"},
      {"1\n+\r2", "(1 + 2)"},
      {"\r\r\n\n", "(   )"},
      {"a=3;\r\nb=4\r\n", "(a=3; b=4 )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    view.Type("()");
    view.fields[ControlId::ExpressionEdit].selection = {1, 1};
    presenter.OnPaste(ControlId::ExpressionEdit, c.pasted);
    EXPECT_EQ(Text(ControlId::ExpressionEdit), c.line);
    // The paste goes between the parentheses, so the caret ends just before the closing one, at
    // the length of the line minus 1.
    const int caret = static_cast<int>(c.line.size()) - 1;
    EXPECT_EQ(view.fields[ControlId::ExpressionEdit].selection.start, caret);
    // The field undoes a paste in one step.
    view.Undo(ControlId::ExpressionEdit);
    EXPECT_EQ(Text(ControlId::ExpressionEdit), "()");
  }
  view.Type("1+1");
  // The selection covers all of "1+1", so the paste replaces it. The history must then hold the
  // line with the blank, as the field showed it.
  view.fields[ControlId::ExpressionEdit].selection = {0, 3};
  presenter.OnPaste(ControlId::ExpressionEdit, "2\n*3");
  presenter.OnClicked(ControlId::CalculateButton);
  EXPECT_EQ(Text(ControlId::ResultEdit), "6");
  EXPECT_EQ(presenter.History().back().line, "2 *3");
}

TEST_F(TermuloDlgPresenterTest, ListsShowTheOneCollation) {
  // The UTF-8 bytes of "ä" stand in a literal of their own, because the "b" after them would
  // otherwise be read as a further hex digit of the escape.
  for (const char* name : {"Zz",
                           "\xC3\xA4"
                           "b",
                           "a_b", "A2", "_x", "a1", "AB", "ab"}) {
    // Defines the names in the engine itself, without a calculation, so the lists must follow
    // changes of the engine and not only the Calculate button.
    ASSERT_TRUE(presenter.Engine().DefineVariable(name, 1, false)) << name;
  }
  // The order is that of the lower-case bytes: digits before "_", "_" before letters, and the
  // bytes of "ä" after "z". Names that differ only in case have the capitals first, so "AB" stands
  // before "ab".
  EXPECT_EQ(List(ControlId::VariableList).entries,
            (Names{"_x", "a1", "A2", "a_b", "AB", "ab", "e", "pi", "Zz",
                   "\xC3\xA4"
                   "b"}));
  // Six names now stand in front of "e", yet it is still the one chosen: the choice belongs to the
  // name, not to the index.
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "e");
  Calculate("def #Zz = 1; def #a1 = 2; def #_x = 3; def #A2 = 4; def #a_b = 5");
  EXPECT_EQ(List(ControlId::MacroList).entries, (Names{"#_x", "#a1", "#A2", "#a_b", "#Zz"}));
  // Each name came on its own: the lists were filled whole only at the start.
  EXPECT_EQ(List(ControlId::VariableList).entriesSet, 1);
  EXPECT_EQ(List(ControlId::MacroList).entriesSet, 1);
}

TEST_F(TermuloDlgPresenterTest, NamesThatDifferInCaseAreListedApart) {
  Choose(ControlId::VariableList, "pi");
  // Removing "AB" must leave "ab" alone; a comparison that ignored case could take out the wrong
  // one.
  Calculate("def ab; def AB; undef AB");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"ab", "e", "pi"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "pi");
  Calculate("def AB = 2");
  Choose(ControlId::VariableList, "AB");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "2");
  Calculate("undef ab");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"AB", "e", "pi"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "AB");
  // Now the chosen name itself goes, so the choice falls to the first entry left, and the value
  // field shows that of "e".
  Calculate("undef AB");
  EXPECT_EQ(List(ControlId::VariableList).entries, (Names{"e", "pi"}));
  EXPECT_EQ(List(ControlId::VariableList).Chosen(), "e");
  EXPECT_EQ(Text(ControlId::VariableValueEdit), "2.718281828459");
}

TEST_F(TermuloDlgPresenterTest, HistoryKeepsLinesAndShownValues) {
  Calculate("1/4");
  // Fails because x is not declared, so the history has two entries after three calculations.
  Calculate("x");
  Calculate("def #m = 2; #m^10");
  ASSERT_EQ(presenter.History().size(), 2u);
  EXPECT_EQ(presenter.History()[0].line, "1/4");
  EXPECT_EQ(presenter.History()[0].shown, "0.25");
  EXPECT_EQ(presenter.History()[1].line, "def #m = 2; #m^10");
  EXPECT_EQ(presenter.History()[1].shown, "1024");
  // Keeps the oldest entry and drops the newer one. The field has to be shortened with it, and the
  // next calculation is appended to what is left.
  presenter.KeepHistory(1);
  EXPECT_EQ(Text(ControlId::HistoryEdit), "\r\n1/4\r\n\t0.25");
  Calculate("2");
  EXPECT_EQ(Text(ControlId::HistoryEdit), "\r\n1/4\r\n\t0.25\r\n2\r\n\t2");
}

}  // namespace
