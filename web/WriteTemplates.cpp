// Writes the dialog templates as a script for the page, at build time, so that the page builds
// its dialogs while the engine is still loading.
// Usage: write_templates OUTPUT, which the build runs through its cross-compiling emulator.
#include <cstdio>
#include <string>
#include <string_view>

#include "DialogTemplates.h"

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    if (character == '"' || character == '\\') quoted += '\\';
    quoted += character;
  }
  return quoted + '"';
}

int Id(termulo::ControlId control) { return static_cast<int>(control); }

// A template: the dialog's size and font, and every control.
std::string TemplateJson(const termulo::DialogTemplate& dialog) {
  std::string json =
      "{\"caption\":" + Quoted(dialog.caption) + ",\"width\":" + std::to_string(dialog.width) +
      ",\"height\":" + std::to_string(dialog.height) + ",\"font\":" + Quoted(dialog.fontName) +
      ",\"points\":" + std::to_string(dialog.fontPoints) + ",\"controls\":[";
  bool first = true;
  for (const termulo::ControlTemplate& control : dialog.controls) {
    if (!first) json += ',';
    first = false;
    json += "\n{\"id\":" + std::to_string(Id(control.id)) + ",\"name\":" + Quoted(control.name) +
            ",\"kind\":" + std::to_string(static_cast<int>(control.kind)) +
            ",\"caption\":" + Quoted(control.caption) + ",\"x\":" + std::to_string(control.rect.x) +
            ",\"y\":" + std::to_string(control.rect.y) +
            ",\"w\":" + std::to_string(control.rect.width) +
            ",\"h\":" + std::to_string(control.rect.height) +
            ",\"style\":" + std::to_string(control.style) +
            ",\"labelFor\":" + std::to_string(Id(control.labelFor)) + '}';
  }
  return json + "]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: write_templates OUTPUT\n", stderr);
    return 2;
  }
  const std::string script =
      "'use strict';\n// Written from the dialog templates when the site was built.\n"
      "const TermuloTemplates = {\"main\":" +
      TemplateJson(termulo::kTermuloDlgTemplate) +
      ",\n\"info\":" + TemplateJson(termulo::kInfoDlgTemplate) + "};\n";
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(script.data(), 1, script.size(), file) == script.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
