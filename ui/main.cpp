/*
 * Calls IgnoreFileSizeSignal before the application exists, then returns its exit status.
 */
#include "SafeFile.h"
#include "TermuloApp.h"

int main(int argc, char** argv) {
  termulo::IgnoreFileSizeSignal();
  TermuloApp app(argc, argv);
  return app.Run();
}
