#include "TermuloApp.h"

#include "ProgramInfo.h"
#include "TermuloDlg.h"
#include "UserPrompts.h"

TermuloApp::TermuloApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kProgramName);
  setApplicationVersion(QStringLiteral(TERMULO_VERSION));
  // Lets the desktop find the icon and name of the installed entry for the window.
  setDesktopFileName(QStringLiteral("de.termulo.Termulo"));
}

int TermuloApp::Run() {
  DesktopPrompts prompts;
  TermuloDlg dialog(prompts);
  // Whatever the dialog's result, the program ends with it.
  dialog.exec();
  return 0;
}
