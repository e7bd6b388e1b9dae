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
// Up and Down bring back the lines of a history text, newest first, like a shell; Down past the
// newest line brings back what was typed before the first Up.
class ExpressionLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit ExpressionLineEdit(QWidget* parent = nullptr);

  // Brings back the selection, or the caret, that the field had when it lost the focus. A field
  // with the focus keeps its own.
  void RestoreSelection();

  // The text whose lines Up and Down bring back: entries made of CR LF, the line, CR LF, a tab
  // and the value. It must outlive the field.
  void SetRecallSource(const QString& history);
  // The next Up starts again from the newest line; call it whenever the history or the line
  // changes other than by recalling.
  void ForgetRecall();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RecallOlder();
  void RecallNewer();
  QString RecalledLine(qsizetype entry) const;

  int keptAnchor = 0;
  int keptCaret = 0;
  const QString* recallSource = nullptr;
  // Where the entry shown starts in the history text; -1 while the field holds the user's own
  // line, which `draft` keeps during a recall.
  qsizetype recalledEntry = -1;
  QString draft;
};
