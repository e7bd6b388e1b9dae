#include "ExpressionLineEdit.h"

#include <QValidator>
#include <limits>
#include <string>

#include "TermuloDlgPresenter.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every change of the field's text passes a validator, whether typed, pasted, dropped or set, so
// this one place hands every line break to the dialog layer.
class SingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    // A million-character line is typed one character at a time: the common case costs a scan.
    if (!input.contains(u'\r') && !input.contains(u'\n')) return Acceptable;
    using termulo::TermuloDlgPresenter;
    const QString before =
        FromUtf8(TermuloDlgPresenter::SingleLine(input.left(position).toStdString()));
    input = before + FromUtf8(TermuloDlgPresenter::SingleLine(input.mid(position).toStdString()));
    position = static_cast<int>(before.size());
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
