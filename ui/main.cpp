#include <csignal>

#include "TermuloApp.h"

int main(int argc, char** argv) {
  // Past the file-size limit a write then fails, and the save says so, instead of the signal
  // ending the program with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  TermuloApp app(argc, argv);
  return app.Run();
}
