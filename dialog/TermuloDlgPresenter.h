// The behaviour of the main dialog, free of any toolkit: start-up, the calculate command and its
// history, line recall, the pickers and insert buttons, load and save, help and the system menu
// item, and what the keys, pasted text and clicks in the window mean. It owns the program's
// engine and its three lists of names, and drives a TermuloDlgView; the view forwards the user's
// actions as they come (a click on a control, a key with its modifiers, pasted text, a choice in
// a list) to the handlers below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "PickerList.h"
#include "TermuloDlgView.h"
#include "termulo/MathEngine.h"
#include "termulo/Names.h"

namespace termulo {

// One successful calculation: the line as typed and its value as shown.
struct HistoryEntry {
  std::string line;
  std::string shown;
};

class TermuloDlgPresenter : private NameObserver {
 public:
  // Id of the system menu command that opens the help dialog.
  static constexpr int InfoMenuCommand = kInfoMenuCommand;

  // `view` must outlive the presenter. Nothing is asked of it before Initialize.
  explicit TermuloDlgPresenter(TermuloDlgView& view);
  ~TermuloDlgPresenter() override;
  TermuloDlgPresenter(const TermuloDlgPresenter&) = delete;
  TermuloDlgPresenter& operator=(const TermuloDlgPresenter&) = delete;

  MathEngine& Engine() { return engine; }

  // Once the window and its controls exist.
  void Initialize();

  // Raw events of the view.
  // A click on a button (or the command that the platform sends for it: Enter for
  // CalculateButton, Escape and the close box for ExitButton). False for a control that has no
  // command.
  bool OnClicked(ControlId control);
  // A key pressed in a field; true when the presenter took it, and the field must not see it.
  bool OnKeyDown(ControlId field, Key key, KeyModifiers held);
  // Text pasted into a field, as the clipboard holds it.
  void OnPaste(ControlId field, std::string_view text);
  // The user chose entry `index` of a list (-1: none).
  void OnListChoice(ControlId list, int index);
  // A command of the system menu, without the platform's own bits. False for a command that is
  // left to the toolkit.
  bool OnSystemCommand(int command);

  // What text put into the one-line expression field becomes, however it came: every CR, LF or
  // CR LF one blank, so that the field shows the line that is calculated.
  static std::string SingleLine(std::string_view text);

  // The commands.
  void OnCalculate();
  void OnInsertFunction();
  void OnInsertMacro();
  void OnInsertVariable();
  void OnLoadState();
  // The state file that the program was started with (a double-click on it, "Open with"):
  // loaded as the load command loads a chosen file, with its checks and its failure message,
  // but without the question about the history, which is empty at start.
  void LoadStartFile(const std::string& path);
  void OnSaveState();
  void OnHelp();
  // Up and Down in ExpressionEdit: the typed lines of the history, newest first, like a shell;
  // Down past the newest brings back what was typed before the first Up.
  void OnRecallOlder();
  void OnRecallNewer();

  // The history, oldest first, as HistoryEdit shows it.
  const std::vector<HistoryEntry>& History() const { return history; }
  // Keeps the oldest `entries` entries and drops the rest from the history and its field.
  void KeepHistory(std::size_t entries);

  // The lists as the dialog keeps them.
  const PickerList& List(ControlId list) const;

 private:
  // NameObserver
  void NameAdded(NameKind kind, std::string_view name) override;
  void NameRemoved(NameKind kind, std::string_view name) override;
  void NamesReplaced(NameKind kind) override;

  PickerList& ListOf(NameKind kind);
  void InsertIntoExpression(const PickerList& list);
  void ShowVariableValue();
  void ShowMacroContent();
  // Puts the entries that HistoryEdit does not show yet at its end.
  void ShowHistory();
  // The load command's steps after the file is chosen, up to the question about the history;
  // false when the load failed and was reported.
  bool LoadFile(const std::string& path);
  // The next Up starts again from the newest line.
  void ForgetRecall();
  void ShowRecalled(const std::string& line);

  TermuloDlgView& view;
  PickerList functions;
  PickerList variables;
  PickerList macros;
  std::vector<HistoryEntry> history;
  // How many entries of `history` HistoryEdit shows.
  std::size_t historyShown = 0;
  // The entry whose line ExpressionEdit shows, or npos while it holds the user's own line,
  // which `draft` keeps during a recall.
  std::size_t recalledEntry = std::string::npos;
  std::string draft;
  // Last: it reports its names to the lists above from its construction on.
  MathEngine engine;
};

}  // namespace termulo
