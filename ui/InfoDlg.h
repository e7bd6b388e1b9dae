// The help dialog: how to write expressions, and the program's name, version and copyright.
#pragma once

#include <QDialog>
#include <QString>

#include "DialogLayout.h"

class QPlainTextEdit;

class InfoDlg : public QDialog {
  Q_OBJECT

 public:
  explicit InfoDlg(QWidget* parent = nullptr);

  // Writes helpText into HelpTextEdit (toFields true) or reads it back.
  void ExchangeData(bool toFields);
  void accept() override;

  // The help text, with CR LF line breaks.
  static QString HelpText();

  const DialogLayout& Layout() const { return layout; }

  QString helpText;

 private:
  QPlainTextEdit* HelpTextEdit;
  DialogLayout layout;
};
