// What a presenter asks of a dialog window: the operations on its controls that a toolkit
// implements. Controls are named by their template ids. Texts are UTF-8; line breaks in the
// texts of multi-line fields are CR LF, whatever the toolkit's field uses.
#pragma once

#include <string>
#include <string_view>

#include "DialogTemplates.h"

namespace termulo {

class DialogView {
 public:
  virtual ~DialogView() = default;

  virtual std::string GetText(ControlId field) const = 0;
  // Replaces the whole text of a field, which then shows it from its beginning.
  virtual void SetText(ControlId field, std::string_view text) = 0;
  virtual void SetFocus(ControlId control) = 0;
};

// The length of a UTF-8 text in UTF-16 code units, the unit of the toolkits' text positions.
int Utf16Length(std::string_view text);

}  // namespace termulo
