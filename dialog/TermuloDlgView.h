// What TermuloDlgPresenter asks of the main dialog's window: its fields and their selection,
// the drop-down lists, the file dialogs, the message boxes, the help dialog and the system menu.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DialogView.h"
#include "FileDialogSettings.h"

namespace termulo {

// A selection of an edit field in the toolkit's character positions (UTF-16 code units, as
// Utf16Length counts them). start == end when nothing is selected; the caret is then at start.
struct TextSelection {
  int start = 0;
  int end = 0;
};

// The button of a message box that the user pressed; None when the box closed otherwise.
enum class Answer { Yes, No, None };

// A key as the views report it to the presenter: the keys that the dialog layer gives a meaning,
// and Other for the rest, which stay the field's own.
enum class Key { Up, Down, Other };

// The modifiers held with a key. The keypad is none: its arrows are the arrows.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

class TermuloDlgView : public DialogView {
 public:
  // Adds `text` at the end of a multi-line field, leaving what it holds as it is.
  virtual void AppendText(ControlId field, std::string_view text) = 0;

  virtual TextSelection GetSelection(ControlId field) = 0;
  // Replaces the selection (the empty one at the caret too) by `text`, as one step that the
  // field's undo takes back.
  virtual void ReplaceSelection(ControlId field, std::string_view text) = 0;
  // start == end places the caret; the caret is scrolled into view.
  virtual void SetSelection(ControlId field, TextSelection selection) = 0;
  // Puts the caret after the last character and scrolls it into view.
  virtual void MoveCaretToEnd(ControlId field) = 0;

  virtual void EnableControl(ControlId control, bool enabled) = 0;

  // A drop-down list shows the entries that it is given, in that order, and reports the user's
  // choice (TermuloDlgPresenter::OnListChoice); it neither sorts nor chooses by itself. The choice
  // that the list shows after a change is the one set with SetListChoice.
  // All entries at once; nothing is chosen.
  virtual void SetListEntries(ControlId list, const std::vector<std::string>& entries) = 0;
  // One entry put in at `index`, or taken out.
  virtual void InsertListEntry(ControlId list, int index, std::string_view entry) = 0;
  virtual void RemoveListEntry(ControlId list, int index) = 0;
  // -1 chooses none.
  virtual void SetListChoice(ControlId list, int index) = 0;

  // Runs `work`, which may put many names into the lists, while the window shows that the
  // program is busy.
  virtual void RunBusy(const std::function<void()>& work) = 0;

  // Runs a modal file dialog. Returns the full path of the chosen file as the engine's
  // LoadState and SaveState take it, or an empty text when the user cancels.
  virtual std::string ChooseFile(const FileDialogSettings& settings) = 0;
  // A modal message box with a warning icon and an OK button.
  virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;
  // A modal message box with a warning icon and the buttons Yes and No.
  virtual Answer AskYesNo(std::string_view caption, std::string_view question) = 0;

  // Runs the help dialog InfoDlg modally over the main dialog.
  virtual void RunInfoDlg() = 0;
  // Ends the dialog with the cancel result.
  virtual void EndDialog() = 0;

  // The window's system menu, or what stands in for it on the platform; no-ops without one.
  virtual void AppendSystemMenuSeparator() = 0;
  virtual void AppendSystemMenuItem(int command, std::string_view text) = 0;
};

}  // namespace termulo
