// The single-line field for the expression.
#pragma once

#include <QLineEdit>
#include <QString>

// Remembers its selection when the focus leaves it. The toolkit may drop the selection of a
// field without focus, yet an insert button must replace the text that the user selected before
// picking a name from a list and clicking the button.
//
// Takes lines of any length. Text that comes in with line breaks (pasted, dropped, set) becomes
// what the dialog layer makes of it (TermuloDlgPresenter::SingleLine).
class ExpressionLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit ExpressionLineEdit(QWidget* parent = nullptr);

  // Brings back the selection, or the caret, that the field had when it lost the focus. A field
  // with the focus keeps its own.
  void RestoreSelection();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int keptAnchor = 0;
  int keptCaret = 0;
};
