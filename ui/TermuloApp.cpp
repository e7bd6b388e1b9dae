#include "TermuloApp.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>

#include "ProgramInfo.h"
#include "TemplateWidgets.h"
#include "TermuloDlg.h"
#include "UserPrompts.h"

TermuloApp::TermuloApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(FromUtf8(termulo::kProgramName));
  setApplicationVersion(QStringLiteral(TERMULO_VERSION));
  // Lets the desktop find the icon and name of the installed entry for the window.
  setDesktopFileName(QStringLiteral("de.termulo.Termulo"));
  LoadToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool TermuloApp::LoadToolkitTranslations(const QString& folder) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // Dates and sizes in the file dialogs as well.
  QLocale::setDefault(german);
  // Installed at most once, also when called again.
  removeTranslator(&toolkitTexts);
  if (!toolkitTexts.load(german, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    return false;
  }
  installTranslator(&toolkitTexts);
  return true;
}

int TermuloApp::Run() {
  DesktopPrompts prompts;
  TermuloDlg dialog(prompts);
  // In the middle of the screen it starts on; the toolkit's own placing misses it by the frame.
  dialog.move(dialog.screen()->availableGeometry().center() - dialog.rect().center());
  // A state file to open: termulo PATH, as a file manager starts it for a .tul file. It is loaded
  // once the dialog shows, before it takes input.
  const QStringList given = arguments();
  if (given.size() > 1) {
    dialog.show();
    dialog.Presenter().LoadStartFile(QFile::encodeName(given.at(1)).toStdString());
  }
  // Whatever the dialog's result, the program ends with it.
  dialog.exec();
  return 0;
}
