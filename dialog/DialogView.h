// What a presenter asks of a dialog window: the operations on its controls that a toolkit
// implements. Controls are named by their template ids. Texts are UTF-8; line breaks in the
// texts of multi-line fields are CR LF, whatever the toolkit's field uses.
#pragma once

#include <string>
#include <string_view>

#include "DialogTemplates.h"

namespace termulo {

// A selection of an edit field in the toolkit's character positions (UTF-16 code units, as
// Utf16Length counts them). start == end when nothing is selected; the caret is then at start.
struct TextSelection {
  int start = 0;
  int end = 0;
};

class DialogView {
 public:
  virtual ~DialogView() = default;

  virtual std::string GetText(ControlId field) const = 0;
  // Replaces the whole text of a field, which then shows it from its beginning.
  virtual void SetText(ControlId field, std::string_view text) = 0;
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
  virtual void SetFocus(ControlId control) = 0;
};

// The length of a UTF-8 text in UTF-16 code units, the unit of TextSelection.
int Utf16Length(std::string_view text);

}  // namespace termulo
