#include "ExpressionLineEdit.h"

#include <QKeyEvent>
#include <QValidator>
#include <limits>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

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

void ExpressionLineEdit::SetRecallSource(const QString& history) {
  recallSource = &history;
  ForgetRecall();
}

void ExpressionLineEdit::ForgetRecall() {
  recalledEntry = -1;
  draft.clear();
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
      RecallOlder();
      return;
    }
    if (event->key() == Qt::Key_Down) {
      RecallNewer();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// An entry is CR LF, the line, CR LF, a tab and the value; neither the line nor the value holds
// a CR LF, so the breaks alone find the entries.
void ExpressionLineEdit::RecallOlder() {
  if (!recallSource) return;
  const qsizetype end = recalledEntry < 0 ? recallSource->size() : recalledEntry;
  if (end < 2) return;
  const qsizetype valueBreak = recallSource->lastIndexOf(kLineBreak, end - 1);
  if (valueBreak < 2) return;
  const qsizetype entry = recallSource->lastIndexOf(kLineBreak, valueBreak - 1);
  if (entry < 0) return;
  if (recalledEntry < 0) draft = text();
  recalledEntry = entry;
  setText(RecalledLine(entry));
}

void ExpressionLineEdit::RecallNewer() {
  if (!recallSource || recalledEntry < 0) return;
  const qsizetype valueBreak = recallSource->indexOf(kLineBreak, recalledEntry + 2);
  const qsizetype next =
      valueBreak < 0 ? -1 : recallSource->indexOf(kLineBreak, valueBreak + kLineBreak.size());
  if (next < 0) {
    const QString typed = draft;
    ForgetRecall();
    setText(typed);
    return;
  }
  recalledEntry = next;
  setText(RecalledLine(next));
}

QString ExpressionLineEdit::RecalledLine(qsizetype entry) const {
  const qsizetype start = entry + kLineBreak.size();
  const qsizetype valueBreak = recallSource->indexOf(kLineBreak, start);
  return valueBreak < 0 ? recallSource->sliced(start)
                        : recallSource->sliced(start, valueBreak - start);
}
