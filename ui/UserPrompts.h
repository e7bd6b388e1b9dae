// The file dialogs and message boxes of the program, behind an interface so that tests can
// answer them in place of a person.
#pragma once

#include <QMessageBox>
#include <QString>

#include "FileDialogSettings.h"

class QWidget;

using termulo::FileDialogSettings;

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The full path of the chosen file, or an empty text when the user cancels. Opening insists
  // on an existing file; saving asks before it replaces one.
  virtual QString ChooseFile(QWidget* parent, const FileDialogSettings& settings) = 0;
  // A modal message box with a warning icon; returns the button pressed.
  virtual QMessageBox::StandardButton Warn(QWidget* parent, const QString& caption,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons) = 0;
};

// The toolkit's own file dialog and message box.
class DesktopPrompts : public UserPrompts {
 public:
  QString ChooseFile(QWidget* parent, const FileDialogSettings& settings) override;
  QMessageBox::StandardButton Warn(QWidget* parent, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons) override;
};
