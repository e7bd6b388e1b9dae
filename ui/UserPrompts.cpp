#include "UserPrompts.h"

#include <QFileDialog>

QString DesktopPrompts::ChooseFile(QWidget* parent, const FileDialogSettings& settings) {
  const bool save = settings.kind == FileDialogSettings::Kind::Save;
  QFileDialog dialog(parent, settings.title);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(settings.filters);
  dialog.setDefaultSuffix(settings.defaultSuffix);
  dialog.selectFile(settings.initialName);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

QMessageBox::StandardButton DesktopPrompts::Warn(QWidget* parent, const QString& caption,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Warning, caption, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
