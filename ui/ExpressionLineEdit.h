// The single-line field for the expression.
#pragma once

#include <QLineEdit>
#include <QString>

// Remembers its selection when the focus leaves it. The toolkit may drop the selection of a
// field without focus, yet an insert button must replace the text that the user selected before
// picking a name from a list and clicking the button.
//
// Takes lines of any length and never holds a line break: a pasted or dropped CR, LF or CR LF
// becomes one blank, so that the field shows the line that is calculated.
//
// Up and Down, without a modifier, are reported to the dialog, which brings back earlier lines.
class ExpressionLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit ExpressionLineEdit(QWidget* parent = nullptr);

  // Brings back the selection, or the caret, that the field had when it lost the focus. A field
  // with the focus keeps its own.
  void RestoreSelection();

 Q_SIGNALS:
  void upPressed();
  void downPressed();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int keptAnchor = 0;
  int keptCaret = 0;
};
