#include "TermuloDlgPresenter.h"

#include <string_view>

#include "ProgramInfo.h"
#include "StateMessages.h"

namespace termulo {
namespace {

constexpr std::string_view kClearHistoryQuestion =
    "Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?";

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

TermuloDlgPresenter::TermuloDlgPresenter(TermuloDlgView& view) : view(view) {}

void TermuloDlgPresenter::Initialize() {
  ExchangeData(true);
  view.AppendSystemMenuSeparator();
  view.AppendSystemMenuItem(InfoMenuCommand, kInfoMenuText);
  NameList& functions = view.List(ControlId::FunctionList);
  NameList& variables = view.List(ControlId::VariableList);
  NameList& macros = view.List(ControlId::MacroList);
  engine.FillNameList(functions, SymbolKind::Function);
  functions.Select(0);
  engine.FillNameList(variables, SymbolKind::Variable);
  variables.Select(0);
  engine.FillNameList(macros, SymbolKind::Macro);
  macros.Select(0);
  engine.AttachVariableList(variables);
  engine.AttachMacroList(macros);
  ShowVariableValue();
  ShowMacroContent();
  view.SetFocus(ControlId::ExpressionEdit);
}

void TermuloDlgPresenter::ExchangeData(bool toFields) {
  if (toFields) {
    // A field that already holds its text keeps its caret and selection.
    if (view.GetText(ControlId::ExpressionEdit) != expressionText) {
      view.SetText(ControlId::ExpressionEdit, expressionText);
    }
    if (view.GetText(ControlId::ResultEdit) != resultText) {
      view.SetText(ControlId::ResultEdit, resultText);
    }
    ShowHistory();
  } else {
    expressionText = view.GetText(ControlId::ExpressionEdit);
    resultText = view.GetText(ControlId::ResultEdit);
    // HistoryEdit is read-only and holds what ShowHistory() wrote from historyText; reading it
    // back would cost time in proportion to the history's length.
  }
}

void TermuloDlgPresenter::ShowHistory() {
  // Re-setting the whole text would make every calculation slower as the history grows; as
  // historyText only grows at its end or is emptied, the field takes the new tail only.
  if (historyText.size() < historyShown) {
    view.SetText(ControlId::HistoryEdit, historyText);
  } else if (historyText.size() > historyShown) {
    view.AppendText(ControlId::HistoryEdit, std::string_view(historyText).substr(historyShown));
  }
  historyShown = historyText.size();
}

void TermuloDlgPresenter::OnCalculate() {
  ForgetRecall();
  ExchangeData(false);
  // CalculateForDisplay sets the status to 0 and calculates a copy of the line, so that
  // expressionText stays as typed.
  const bool ok = engine.CalculateForDisplay(expressionText, resultText);
  if (ok) {
    historyText.append(kLineBreak).append(expressionText).append(kLineBreak);
    historyText.append("\t").append(resultText);
    ShowVariableValue();
    ShowMacroContent();
    ExchangeData(true);
    // The caret stands after the last character: scrolled to it, the whole newest entry shows.
    view.MoveCaretToEnd(ControlId::HistoryEdit);
  } else {
    ExchangeData(true);
  }
}

void TermuloDlgPresenter::InsertIntoExpression(ControlId list) {
  const std::string inserted = view.ChosenText(list);
  const TextSelection selection = view.GetSelection(ControlId::ExpressionEdit);
  // Replaces the selection, or puts the text in at the caret, as one step that the field's undo
  // takes back.
  view.ReplaceSelection(ControlId::ExpressionEdit, inserted);
  const int caret = selection.start + Utf16Length(inserted);
  view.SetSelection(ControlId::ExpressionEdit, {caret, caret});
  view.SetFocus(ControlId::ExpressionEdit);
}

void TermuloDlgPresenter::OnInsertFunction() { InsertIntoExpression(ControlId::FunctionList); }

void TermuloDlgPresenter::OnInsertMacro() { InsertIntoExpression(ControlId::MacroList); }

void TermuloDlgPresenter::OnInsertVariable() { InsertIntoExpression(ControlId::VariableList); }

void TermuloDlgPresenter::ShowVariableValue() {
  const std::string name = view.ChosenText(ControlId::VariableList);
  std::string shown;
  if (!name.empty()) {
    SymbolTarget target;
    if (engine.LookupSymbol(name, target) == SymbolKind::Variable && target.cell) {
      MathEngine::FormatNumber(shown, *target.cell);
    }
  }
  view.SetText(ControlId::VariableValueEdit, shown);
}

void TermuloDlgPresenter::ShowMacroContent() {
  const bool chosen = view.List(ControlId::MacroList).GetSelection() >= 0;
  view.EnableControl(ControlId::InsertMacroButton, chosen);
  std::string shown;
  if (chosen) {
    SymbolKind kind = SymbolKind::None;
    std::string body;
    if (engine.LookupMacro(view.ChosenText(ControlId::MacroList), kind, body)) shown = body;
  }
  view.SetText(ControlId::MacroContentEdit, shown);
}

bool TermuloDlgPresenter::LoadFile(const std::string& path) {
  bool loaded = false;
  view.RunBusy([&] { loaded = engine.LoadState(path); });
  if (!loaded) {
    view.ShowMessage(kProgramName, kLoadFailedMessage);
    return false;
  }
  ForgetRecall();
  ShowVariableValue();
  ShowMacroContent();
  expressionText.clear();
  resultText.clear();
  return true;
}

void TermuloDlgPresenter::OnLoadState() {
  const std::string path = view.ChooseFile(StateFileDialog(FileDialogSettings::Kind::Open));
  if (path.empty() || !LoadFile(path)) return;
  // The load has taken place: answering No keeps the history, it does not undo the load.
  if (view.AskYesNo(kProgramName, kClearHistoryQuestion) != Answer::No) historyText.clear();
  ExchangeData(true);
}

void TermuloDlgPresenter::LoadStartFile(const std::string& path) {
  if (LoadFile(path)) ExchangeData(true);
}

void TermuloDlgPresenter::OnSaveState() {
  const std::string path = view.ChooseFile(StateFileDialog(FileDialogSettings::Kind::Save));
  if (path.empty()) return;
  if (!engine.SaveState(path)) view.ShowMessage(kProgramName, kSaveFailedMessage);
}

void TermuloDlgPresenter::OnHelp() { view.RunInfoDlg(); }

bool TermuloDlgPresenter::OnSystemCommand(int id) {
  // The low four bits of a system command are the platform's own.
  if ((id & 0xFFF0) != InfoMenuCommand) return false;
  OnHelp();
  return true;
}

void TermuloDlgPresenter::ForgetRecall() {
  recalledEntry = std::string::npos;
  draft.clear();
}

void TermuloDlgPresenter::ShowRecalled(const std::string& line) {
  view.SetText(ControlId::ExpressionEdit, line);
  view.MoveCaretToEnd(ControlId::ExpressionEdit);
}

// An entry is CR LF, the line, CR LF, a tab and the value; neither the line nor the value holds
// a CR LF, so the breaks alone find the entries.
void TermuloDlgPresenter::OnRecallOlder() {
  const std::size_t end = recalledEntry == std::string::npos ? historyText.size() : recalledEntry;
  if (end < 2) return;
  const std::size_t valueBreak = historyText.rfind(kLineBreak, end - 1);
  if (valueBreak == std::string::npos || valueBreak < 2) return;
  const std::size_t entry = historyText.rfind(kLineBreak, valueBreak - 1);
  if (entry == std::string::npos) return;
  if (recalledEntry == std::string::npos) draft = view.GetText(ControlId::ExpressionEdit);
  recalledEntry = entry;
  ShowRecalled(RecalledLine(entry));
}

void TermuloDlgPresenter::OnRecallNewer() {
  if (recalledEntry == std::string::npos) return;
  const std::size_t valueBreak = historyText.find(kLineBreak, recalledEntry + 2);
  const std::size_t next = valueBreak == std::string::npos
                               ? std::string::npos
                               : historyText.find(kLineBreak, valueBreak + kLineBreak.size());
  if (next == std::string::npos) {
    const std::string typed = draft;
    ForgetRecall();
    ShowRecalled(typed);
    return;
  }
  recalledEntry = next;
  ShowRecalled(RecalledLine(next));
}

std::string TermuloDlgPresenter::RecalledLine(std::size_t entry) const {
  const std::size_t start = entry + kLineBreak.size();
  const std::size_t valueBreak = historyText.find(kLineBreak, start);
  return valueBreak == std::string::npos ? historyText.substr(start)
                                         : historyText.substr(start, valueBreak - start);
}

}  // namespace termulo
