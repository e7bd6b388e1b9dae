#include "ExpressionLineEdit.h"

#include <QKeyEvent>
#include <QValidator>
#include <limits>

namespace {

// Turns every line break into a blank. Every change of the field's text passes a validator,
// whether typed, pasted, dropped or set, so this one place covers them all.
class SingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    if (input.contains(u'\r') || input.contains(u'\n')) {
      QString line;
      line.reserve(input.size());
      int newPosition = position;
      for (qsizetype index = 0; index < input.size(); ++index) {
        const bool pair =
            input[index] == u'\r' && index + 1 < input.size() && input[index + 1] == u'\n';
        if (input[index] == u'\r' || input[index] == u'\n') {
          line += u' ';
          if (pair) {
            if (index + 1 < position) --newPosition;
            ++index;
          }
        } else {
          line += input[index];
        }
      }
      input = line;
      position = newPosition;
    }
    return Acceptable;
  }
};

}  // namespace

ExpressionLineEdit::ExpressionLineEdit(QWidget* parent) : QLineEdit(parent) {
  // The toolkit's default of 32767 characters would cut long lines off without a word.
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new SingleLineValidator(this));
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

void ExpressionLineEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (event->key() == Qt::Key_Up) {
      Q_EMIT upPressed();
      return;
    }
    if (event->key() == Qt::Key_Down) {
      Q_EMIT downPressed();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}
