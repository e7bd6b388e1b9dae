// The behaviour of the main dialog, free of any toolkit: start-up, the calculate command and its
// history, line recall, the pickers and insert buttons, load and save, help and the system menu
// item. It owns the program's engine and drives a TermuloDlgView; the view calls the handlers
// below on the user's actions.
#pragma once

#include <cstddef>
#include <string>

#include "MathEngine.h"
#include "TermuloDlgView.h"

namespace termulo {

class TermuloDlgPresenter {
 public:
  // Id of the system menu command that opens the help dialog.
  static constexpr int InfoMenuCommand = kInfoMenuCommand;

  // `view` must outlive the presenter. Nothing is asked of it before Initialize.
  explicit TermuloDlgPresenter(TermuloDlgView& view);

  MathEngine& Engine() { return engine; }

  // Once the window and its controls exist.
  void Initialize();

  // Writes the three texts into their fields (toFields true), or reads the expression and the
  // result back: the history field is read-only and holds what was written from historyText.
  void ExchangeData(bool toFields);

  // The ok command: CalculateButton, or Enter.
  void OnCalculate();
  void InsertIntoExpression(ControlId list);
  void OnInsertFunction();
  void OnInsertMacro();
  void OnInsertVariable();
  // On a choice of the user in VariableList or MacroList.
  void ShowVariableValue();
  void ShowMacroContent();
  void OnLoadState();
  // The state file that the program was started with (a double-click on it, "Open with"):
  // loaded as the load command loads a chosen file, with its checks and its failure message,
  // but without the question about the history, which is empty at start.
  void LoadStartFile(const std::string& path);
  void OnSaveState();
  void OnHelp();
  // Returns false for a command that is left to the toolkit.
  bool OnSystemCommand(int id);
  // Up and Down in ExpressionEdit: the typed lines of the history, newest first, like a shell;
  // Down past the newest brings back what was typed before the first Up.
  void OnRecallOlder();
  void OnRecallNewer();

  // Texts of ExpressionEdit, ResultEdit and HistoryEdit as last exchanged (UTF-8). The history
  // keeps CR LF line breaks; it only ever grows at its end or is emptied.
  std::string expressionText;
  std::string resultText;
  std::string historyText;

 private:
  void ShowHistory();
  // The load command's steps after the file is chosen, up to the question about the history;
  // false when the load failed and was reported.
  bool LoadFile(const std::string& path);
  // The next Up starts again from the newest line.
  void ForgetRecall();
  void ShowRecalled(const std::string& line);
  std::string RecalledLine(std::size_t entry) const;

  TermuloDlgView& view;
  MathEngine engine;
  // How much of historyText HistoryEdit shows.
  std::size_t historyShown = 0;
  // Where the recalled entry starts in historyText, or npos while ExpressionEdit holds the
  // user's own line, which `draft` keeps during a recall.
  std::size_t recalledEntry = std::string::npos;
  std::string draft;
};

}  // namespace termulo
