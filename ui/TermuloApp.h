// The application object: runs the main dialog, and the program ends when the dialog closes.
#pragma once

#include <QApplication>

class TermuloApp : public QApplication {
  Q_OBJECT

 public:
  TermuloApp(int& argc, char** argv);

  // Runs the main dialog modally and returns the program's exit status.
  int Run();
};
