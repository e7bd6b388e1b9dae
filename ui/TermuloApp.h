// The application object: runs the main dialog, and the program ends when the dialog closes.
#pragma once

#include <QApplication>
#include <QTranslator>

class TermuloApp : public QApplication {
  Q_OBJECT

 public:
  TermuloApp(int& argc, char** argv);

  // Makes the toolkit's own texts (file dialogs, message box buttons, context menus) German,
  // whatever the system's language, from the catalogue in `folder`. Returns false when it is
  // not there: the toolkit then keeps its English texts and the program runs on.
  bool LoadToolkitTranslations(const QString& folder);

  // Runs the main dialog modally and returns the program's exit status.
  int Run();

 private:
  QTranslator toolkitTexts;
};
