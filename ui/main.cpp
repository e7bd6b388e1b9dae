#include "TermuloApp.h"

int main(int argc, char** argv) {
  TermuloApp app(argc, argv);
  return app.Run();
}
