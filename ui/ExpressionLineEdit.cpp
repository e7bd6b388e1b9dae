#include "ExpressionLineEdit.h"

ExpressionLineEdit::ExpressionLineEdit(QWidget* parent) : QLineEdit(parent) {
  // A text set while the field has no focus leaves no selection to come back to.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!hasFocus()) keptAnchor = keptCaret = cursorPosition();
  });
}

void ExpressionLineEdit::RestoreSelection() {
  if (!hasFocus()) setSelection(keptAnchor, keptCaret - keptAnchor);
}

void ExpressionLineEdit::focusOutEvent(QFocusEvent* event) {
  keptCaret = cursorPosition();
  keptAnchor = keptCaret;
  if (hasSelectedText()) {
    keptAnchor = keptCaret == selectionStart() ? selectionEnd() : selectionStart();
  }
  QLineEdit::focusOutEvent(event);
}
