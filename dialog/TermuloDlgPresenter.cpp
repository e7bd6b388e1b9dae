#include "TermuloDlgPresenter.h"

#include <utility>

#include "EngineState.h"
#include "ProgramInfo.h"
#include "StateMessages.h"

namespace termulo {
namespace {

constexpr std::string_view kClearHistoryQuestion =
    "Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?";

// The buttons and their commands. ExitButton is the cancel command, handled apart.
struct Click {
  ControlId button;
  void (TermuloDlgPresenter::*command)();
};
constexpr Click kClicks[] = {
    {ControlId::CalculateButton, &TermuloDlgPresenter::OnCalculate},
    {ControlId::HelpButton, &TermuloDlgPresenter::OnHelp},
    {ControlId::InsertFunctionButton, &TermuloDlgPresenter::OnInsertFunction},
    {ControlId::InsertMacroButton, &TermuloDlgPresenter::OnInsertMacro},
    {ControlId::InsertVariableButton, &TermuloDlgPresenter::OnInsertVariable},
    {ControlId::LoadButton, &TermuloDlgPresenter::OnLoadState},
    {ControlId::SaveButton, &TermuloDlgPresenter::OnSaveState},
};

// An entry of HistoryEdit: CR LF, the line, CR LF, a tab and the value.
void AppendEntry(std::string& text, const HistoryEntry& entry) {
  text.append("\r\n").append(entry.line).append("\r\n\t").append(entry.shown);
}

}  // namespace

TermuloDlgPresenter::TermuloDlgPresenter(TermuloDlgView& view)
    : view(view),
      functions(view, ControlId::FunctionList),
      variables(view, ControlId::VariableList),
      macros(view, ControlId::MacroList) {}

TermuloDlgPresenter::~TermuloDlgPresenter() { engine.SetNameObserver(nullptr); }

void TermuloDlgPresenter::Initialize() {
  view.AppendSystemMenuSeparator();
  view.AppendSystemMenuItem(InfoMenuCommand, kInfoMenuText);
  for (PickerList* list : {&functions, &variables, &macros}) {
    const NameKind kind = list == &functions   ? NameKind::Function
                          : list == &variables ? NameKind::Variable
                                               : NameKind::Macro;
    list->Replace(engine.Names(kind));
    list->Choose(0);
  }
  engine.SetNameObserver(this);
  ShowVariableValue();
  ShowMacroContent();
  view.SetFocus(ControlId::ExpressionEdit);
}

const PickerList& TermuloDlgPresenter::List(ControlId list) const {
  if (list == ControlId::FunctionList) return functions;
  if (list == ControlId::VariableList) return variables;
  return macros;
}

PickerList& TermuloDlgPresenter::ListOf(NameKind kind) {
  if (kind == NameKind::Function) return functions;
  if (kind == NameKind::Variable) return variables;
  return macros;
}

void TermuloDlgPresenter::NameAdded(NameKind kind, std::string_view name) {
  ListOf(kind).Add(name);
}

void TermuloDlgPresenter::NameRemoved(NameKind kind, std::string_view name) {
  ListOf(kind).Remove(name);
}

void TermuloDlgPresenter::NamesReplaced(NameKind kind) { ListOf(kind).Replace(engine.Names(kind)); }

bool TermuloDlgPresenter::OnClicked(ControlId control) {
  if (control == ControlId::ExitButton) {
    // The cancel command ends the dialog at once: nothing is asked and nothing is saved.
    view.EndDialog();
    return true;
  }
  for (const Click& click : kClicks) {
    if (click.button == control) {
      (this->*click.command)();
      return true;
    }
  }
  return false;
}

// Up and Down recall only without a modifier, as a shell does: with Shift they keep the field's
// own meaning (extending the selection), and Ctrl or Alt with them is left to the toolkit.
bool TermuloDlgPresenter::OnKeyDown(ControlId field, Key key, KeyModifiers held) {
  if (field != ControlId::ExpressionEdit || held.shift || held.control || held.alt) return false;
  switch (key) {
    case Key::Up:
      OnRecallOlder();
      return true;
    case Key::Down:
      OnRecallNewer();
      return true;
    case Key::Other:
      return false;
  }
  return false;
}

void TermuloDlgPresenter::OnPaste(ControlId field, std::string_view text) {
  view.ReplaceSelection(field, SingleLine(text));
}

std::string TermuloDlgPresenter::SingleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char character = text[index];
    if (character == '\r' || character == '\n') {
      line += ' ';
      if (character == '\r' && index + 1 < text.size() && text[index + 1] == '\n') ++index;
    } else {
      line += character;
    }
  }
  return line;
}

void TermuloDlgPresenter::OnListChoice(ControlId list, int index) {
  if (list == ControlId::FunctionList) {
    functions.UserChose(index);
  } else if (list == ControlId::VariableList) {
    variables.UserChose(index);
    ShowVariableValue();
  } else if (list == ControlId::MacroList) {
    macros.UserChose(index);
    ShowMacroContent();
  }
}

bool TermuloDlgPresenter::OnSystemCommand(int command) {
  if (command != InfoMenuCommand) return false;
  OnHelp();
  return true;
}

void TermuloDlgPresenter::OnCalculate() {
  ForgetRecall();
  std::string line = view.GetText(ControlId::ExpressionEdit);
  std::string shown;
  // CalculateForDisplay sets the status to 0 and calculates a copy of the line, so that the
  // line stays as typed.
  const bool ok = engine.CalculateForDisplay(line, shown);
  // A field that already holds its text keeps its caret and selection.
  if (view.GetText(ControlId::ResultEdit) != shown) view.SetText(ControlId::ResultEdit, shown);
  if (!ok) return;
  history.push_back({std::move(line), std::move(shown)});
  ShowVariableValue();
  ShowMacroContent();
  ShowHistory();
  // The caret stands after the last character: scrolled to it, the whole newest entry shows.
  view.MoveCaretToEnd(ControlId::HistoryEdit);
}

void TermuloDlgPresenter::ShowHistory() {
  // Only the new entries go into the field, so that a calculation's cost does not grow with the
  // history.
  if (historyShown == history.size()) return;
  std::string tail;
  for (std::size_t entry = historyShown; entry < history.size(); ++entry) {
    AppendEntry(tail, history[entry]);
  }
  view.AppendText(ControlId::HistoryEdit, tail);
  historyShown = history.size();
}

void TermuloDlgPresenter::KeepHistory(std::size_t entries) {
  if (entries >= history.size()) return;
  ForgetRecall();
  history.resize(entries);
  std::string text;
  for (const HistoryEntry& entry : history) AppendEntry(text, entry);
  view.SetText(ControlId::HistoryEdit, text);
  historyShown = history.size();
}

void TermuloDlgPresenter::InsertIntoExpression(const PickerList& list) {
  const std::string inserted = list.ChosenText();
  const TextSelection selection = view.GetSelection(ControlId::ExpressionEdit);
  // Replaces the selection, or puts the text in at the caret, as one step that the field's undo
  // takes back.
  view.ReplaceSelection(ControlId::ExpressionEdit, inserted);
  const int caret = selection.start + Utf16Length(inserted);
  view.SetSelection(ControlId::ExpressionEdit, {caret, caret});
  view.SetFocus(ControlId::ExpressionEdit);
}

void TermuloDlgPresenter::OnInsertFunction() { InsertIntoExpression(functions); }

void TermuloDlgPresenter::OnInsertMacro() { InsertIntoExpression(macros); }

void TermuloDlgPresenter::OnInsertVariable() { InsertIntoExpression(variables); }

void TermuloDlgPresenter::ShowVariableValue() {
  std::string shown;
  if (variables.HasChoice()) {
    SymbolTarget target;
    if (engine.LookupSymbol(variables.ChosenText(), target) == SymbolKind::Variable &&
        target.cell) {
      MathEngine::FormatNumber(shown, *target.cell);
    }
  }
  view.SetText(ControlId::VariableValueEdit, shown);
}

void TermuloDlgPresenter::ShowMacroContent() {
  const bool chosen = macros.HasChoice();
  view.EnableControl(ControlId::InsertMacroButton, chosen);
  std::string shown;
  if (chosen) {
    SymbolKind kind = SymbolKind::None;
    std::string body;
    if (engine.LookupMacro(macros.ChosenText(), kind, body)) shown = std::move(body);
  }
  view.SetText(ControlId::MacroContentEdit, shown);
}

bool TermuloDlgPresenter::LoadFile(const std::string& path) {
  bool loaded = false;
  view.RunBusy([&] { loaded = LoadState(engine, path); });
  if (!loaded) {
    view.ShowMessage(kProgramName, kLoadFailedMessage);
    return false;
  }
  ForgetRecall();
  ShowVariableValue();
  ShowMacroContent();
  return true;
}

void TermuloDlgPresenter::OnLoadState() {
  const std::string path = view.ChooseFile(StateFileDialog(FileDialogSettings::Kind::Open));
  if (path.empty() || !LoadFile(path)) return;
  // The load has taken place: answering No keeps the history, it does not undo the load.
  const bool clear = view.AskYesNo(kProgramName, kClearHistoryQuestion) != Answer::No;
  for (ControlId field : {ControlId::ExpressionEdit, ControlId::ResultEdit}) {
    if (!view.GetText(field).empty()) view.SetText(field, {});
  }
  if (clear) KeepHistory(0);
}

void TermuloDlgPresenter::LoadStartFile(const std::string& path) { LoadFile(path); }

void TermuloDlgPresenter::OnSaveState() {
  const std::string path = view.ChooseFile(StateFileDialog(FileDialogSettings::Kind::Save));
  if (path.empty()) return;
  if (!SaveState(engine, path)) view.ShowMessage(kProgramName, kSaveFailedMessage);
}

void TermuloDlgPresenter::OnHelp() { view.RunInfoDlg(); }

void TermuloDlgPresenter::ForgetRecall() {
  recalledEntry = std::string::npos;
  draft.clear();
}

void TermuloDlgPresenter::ShowRecalled(const std::string& line) {
  view.SetText(ControlId::ExpressionEdit, line);
  view.MoveCaretToEnd(ControlId::ExpressionEdit);
}

void TermuloDlgPresenter::OnRecallOlder() {
  const std::size_t newer = recalledEntry == std::string::npos ? history.size() : recalledEntry;
  if (newer == 0) return;
  if (recalledEntry == std::string::npos) draft = view.GetText(ControlId::ExpressionEdit);
  recalledEntry = newer - 1;
  ShowRecalled(history[recalledEntry].line);
}

void TermuloDlgPresenter::OnRecallNewer() {
  if (recalledEntry == std::string::npos) return;
  if (recalledEntry + 1 == history.size()) {
    const std::string typed = std::move(draft);
    ForgetRecall();
    ShowRecalled(typed);
    return;
  }
  ++recalledEntry;
  ShowRecalled(history[recalledEntry].line);
}

}  // namespace termulo
