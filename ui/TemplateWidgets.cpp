#include "TemplateWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AppIcon.h"
#include "ExpressionLineEdit.h"
#include "NameComboBox.h"

using termulo::ControlKind;
using termulo::ControlTemplate;

namespace {

// The name under which screen readers announce a control: its label without the colon.
QString NameFromLabel(const QString& label) {
  QString name = WithoutMnemonic(label);
  if (name.endsWith(u':')) name.chop(1);
  return name;
}

QWidget* NewEdit(QWidget& dialog, const ControlTemplate& control) {
  if (!(control.style & termulo::kReadOnly)) return new ExpressionLineEdit(&dialog);
  auto* field = new QLineEdit(&dialog);
  field->setReadOnly(true);
  // Read-only fields are tab stops too, so that their text can be reached and copied.
  field->setFocusPolicy(Qt::StrongFocus);
  return field;
}

QWidget* NewMultiLineEdit(QWidget& dialog, const ControlTemplate& control) {
  auto* field = new QPlainTextEdit(&dialog);
  field->setReadOnly(control.style & termulo::kReadOnly);
  // The program's own insertions into a read-only field leave nothing to undo; keeping them would
  // cost memory in proportion to the history.
  field->setUndoRedoEnabled(!field->isReadOnly());
  field->setLineWrapMode(control.style & termulo::kAutoHScroll ? QPlainTextEdit::NoWrap
                                                               : QPlainTextEdit::WidgetWidth);
  if (control.style & termulo::kVScroll) {
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  field->setFocusPolicy(Qt::StrongFocus);
  field->setTabChangesFocus(true);
  return field;
}

QWidget* NewList(QWidget& dialog) {
  auto* list = new NameComboBox(&dialog);
  // The open part is a list that scrolls below the closed box, not a menu of every entry.
  list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  return list;
}

QWidget* NewButton(QWidget& dialog, const ControlTemplate& control) {
  auto* button = new QPushButton(FromUtf8(control.caption), &dialog);
  button->setDefault(control.style & termulo::kDefaultButton);
  return button;
}

QWidget* NewLabel(QWidget& dialog, const ControlTemplate& control) {
  auto* label = new QLabel(FromUtf8(control.caption), &dialog);
  // Shown as it stands: an ampersand is no shortcut mark here.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QWidget* NewIcon(QWidget& dialog) {
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return icon;
}

}  // namespace

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

QString ToMultiLineField(std::string_view text) {
  return FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string FromMultiLineField(const QString& text) {
  return ToUtf8(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

TemplateWidgets::TemplateWidgets(QWidget& dialog, const termulo::DialogTemplate& dialogTemplate,
                                 DialogLayout& layout) {
  dialog.setWindowTitle(FromUtf8(dialogTemplate.caption));
  dialog.setFont(DialogFont(dialogTemplate.fontPoints));
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = Create(dialog, control);
    if (!control.name.empty()) widget->setObjectName(FromUtf8(control.name));
    termulo::DialogRect rect = control.rect;
    if (control.kind == ControlKind::DropDownList) rect.height = kClosedListHeight;
    layout.Place(widget, rect.x, rect.y, rect.width, rect.height);
    if (control.id != termulo::ControlId::None) controls[control.id] = widget;
    if (control.kind == ControlKind::Label && control.labelFor != termulo::ControlId::None) {
      // The label names its control for screen readers. A name taken from the label alone would
      // keep the colon, and a drop-down list reports its entry as its name on some platforms,
      // so the name is set as well.
      auto* label = static_cast<QLabel*>(widget);
      QWidget* named = controls.at(control.labelFor);
      label->setBuddy(named);
      named->setAccessibleName(NameFromLabel(label->text()));
    }
  }
}

QWidget* TemplateWidgets::Create(QWidget& dialog, const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::Edit:
      return NewEdit(dialog, control);
    case ControlKind::MultiLineEdit:
      return NewMultiLineEdit(dialog, control);
    case ControlKind::DropDownList:
      return NewList(dialog);
    case ControlKind::PushButton:
      return NewButton(dialog, control);
    case ControlKind::Label:
      return NewLabel(dialog, control);
    case ControlKind::Icon:
      return NewIcon(dialog);
  }
  return NewLabel(dialog, control);
}
