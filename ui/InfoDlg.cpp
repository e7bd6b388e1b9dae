/*
 * Builds a dialog from its template and acts as the view that its presenter works through. The
 * controls are created and placed first, then laid out with their captions known; the presenter is
 * initialized last, when the fields behind the view exist.
 */
#include "InfoDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>

using termulo::ControlId;

namespace {

QPlainTextEdit& Field(const TemplateWidgets& controls, ControlId field) {
  return *controls.Get<QPlainTextEdit>(field);
}

}  // namespace

InfoDlg::InfoDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      layout(*this, termulo::kInfoDlgTemplate.width, termulo::kInfoDlgTemplate.height),
      controls(*this, termulo::kInfoDlgTemplate, layout),
      presenter(*this) {
  layout.Apply();
  connect(controls.Get<QPushButton>(ControlId::OkButton), &QPushButton::clicked, this,
          &InfoDlg::accept);
  presenter.Initialize();
}

void InfoDlg::accept() {
  // Runs before the base call, which hides the dialog and sets its accepted result.
  presenter.OnOk();
  QDialog::accept();
}

// The help dialog's only field is the multi-line HelpTextEdit.
std::string InfoDlg::GetText(ControlId field) const {
  return FromMultiLineField(Field(controls, field).toPlainText());
}

void InfoDlg::SetText(ControlId field, std::string_view text) {
  // Replaces the whole text. "\r\n" becomes "\n" here, and GetText() turns it back.
  Field(controls, field).setPlainText(ToMultiLineField(text));
}

void InfoDlg::SetFocus(ControlId control) { controls.Get(control)->setFocus(); }
