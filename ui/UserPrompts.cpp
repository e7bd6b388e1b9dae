#include "UserPrompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "TemplateWidgets.h"

namespace {

// The filter as the toolkit reads it: the label, then its patterns in parentheses.
QString ToolkitFilter(const termulo::FileFilter& filter) {
  QString label = FromUtf8(filter.label);
  // The label may show the pattern already; the toolkit takes the last parentheses.
  const qsizetype open = label.lastIndexOf(u'(');
  if (open >= 0 && label.endsWith(u')')) label.truncate(open);
  return label.trimmed() + QStringLiteral(" (") +
         FromUtf8(termulo::WildcardPattern(filter.pattern)) + u')';
}

// The toolkit writes the sizes and dates of the listed files in the system's format, with English
// words under an English system ("0 bytes", "16 Dec"); they follow the program's German format.
class GermanFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex file = mapToSource(index);
      constexpr int kSizeColumn = 1;
      constexpr int kDateColumn = 3;
      if (index.column() == kSizeColumn && !files->isDir(file)) {
        return QLocale().formattedDataSize(files->size(file));
      }
      if (index.column() == kDateColumn) {
        return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// The toolkit's own widget-based file dialog, on every desktop: its texts follow the program's
// translations, and it refuses, with the toolkit's texts and without closing, a path that the
// command could not use.
class StateFileDialog : public QFileDialog {
 public:
  StateFileDialog(QWidget* parent, const FileDialogSettings& settings)
      : QFileDialog(parent, FromUtf8(settings.title)), settings(settings) {
    const bool save = settings.kind == FileDialogSettings::Kind::Save;
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite, !settings.askBeforeReplacing);
    setProxyModel(new GermanFileDetails(this));
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(settings.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList toolkitFilters;
    for (const termulo::FileFilter& filter : settings.filters) {
      toolkitFilters << ToolkitFilter(filter);
    }
    setNameFilters(toolkitFilters);
    // The list of filters shows them as the program gives them.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
      for (int index = 0; index < types->count() && index < toolkitFilters.size(); ++index) {
        types->setItemText(index,
                           FromUtf8(settings.filters[static_cast<std::size_t>(index)].label));
      }
    }
    setDefaultSuffix(FromUtf8(settings.defaultSuffix));
    selectFile(FromUtf8(settings.initialName));
  }

  // The path accepted, or an empty text.
  QString Chosen() const { return chosen; }

  void accept() override {
    const QStringList files = selectedFiles();
    // Without a name, or with a folder that the dialog then opens, the toolkit decides.
    if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
      QFileDialog::accept();
      return;
    }
    QString path = files.first();
    const bool open = acceptMode() == QFileDialog::AcceptOpen;
    // A typed name without a dot gets the default suffix; when opening, an existing file of the
    // name as typed serves if there is none with the suffix.
    bool typedAsItStands = false;
    const QString suffix = u'.' + defaultSuffix();
    if (open && !defaultSuffix().isEmpty() && path.endsWith(suffix) && !QFileInfo::exists(path)) {
      const QString asTyped = path.chopped(suffix.size());
      typedAsItStands = QFileInfo(asTyped).isFile();
      if (typedAsItStands) path = asTyped;
    }
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (settings.folderMustExist && !folder.isDir()) {
      Refuse(QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory "
                             "name was given.")
                 .arg(QDir::toNativeSeparators(folder.filePath())));
      return;
    }
    if (settings.fileMustExist && !file.exists()) {
      Refuse(QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                 .arg(file.fileName()));
      return;
    }
    // A file that could not be written back: a read-only one, or one in a folder that takes no
    // new files (a state file is written beside its place, then renamed).
    if (settings.refuseUnwritable &&
        ((file.exists() && !file.isWritable()) || !folder.isWritable())) {
      Refuse(QCoreApplication::translate(
                 "QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.")
                 .arg(QDir::toNativeSeparators(file.filePath())));
      return;
    }
    chosen = path;
    if (typedAsItStands) {
      // The toolkit would look for the name with the suffix once more.
      QDialog::accept();
    } else {
      QFileDialog::accept();
    }
  }

 private:
  void Refuse(const QString& text) { QMessageBox::warning(this, windowTitle(), text); }

  const FileDialogSettings settings;
  QString chosen;
};

}  // namespace

QString DesktopPrompts::ChooseFile(QWidget* parent, const FileDialogSettings& settings) {
  StateFileDialog dialog(parent, settings);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

QMessageBox::StandardButton DesktopPrompts::Warn(QWidget* parent, const QString& caption,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Warning, caption, text, buttons, parent);
  // The box takes its size only as it shows, after the toolkit has placed it for another size:
  // placed again, it stands in the middle of the dialog.
  box.show();
  if (parent) box.move(parent->window()->geometry().center() - box.rect().center());
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
