// The widgets of a dialog, built from its template data.
#pragma once

#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "DialogLayout.h"
#include "DialogTemplates.h"

class QWidget;

// The dialog layer's texts are UTF-8.
QString FromUtf8(std::string_view text);
std::string ToUtf8(const QString& text);
// A multi-line field breaks lines at LF alone; the dialog layer's texts have CR LF.
QString ToMultiLineField(std::string_view text);
std::string FromMultiLineField(const QString& text);

// Creates the controls of `dialogTemplate` as children of `dialog`, in the template's order,
// which the toolkit takes as the tab order, and places each in `layout`. A label names its
// control for screen readers. Gives the dialog its caption and font; call `layout.Apply()` once
// the controls are set up.
class TemplateWidgets {
 public:
  TemplateWidgets(QWidget& dialog, const termulo::DialogTemplate& dialogTemplate,
                  DialogLayout& layout);

  // The control of `id`; it exists for every id of the template.
  QWidget* Get(termulo::ControlId id) const { return controls.at(id); }
  template <typename Widget>
  Widget* Get(termulo::ControlId id) const {
    return static_cast<Widget*>(controls.at(id));
  }

  // The height of a drop-down list's closed box, in dialog units: that of a one-line field. The
  // rest of its template height is the open part.
  static constexpr int kClosedListHeight = 12;

 private:
  QWidget* Create(QWidget& dialog, const termulo::ControlTemplate& control);

  std::map<termulo::ControlId, QWidget*> controls;
};
