/*
 * Builds the settings of the dialogs that pick a state file, and translates their filter patterns
 * for toolkits with plain wildcards.
 */
#include "FileDialogSettings.h"

namespace termulo {

FileDialogSettings StateFileDialog(FileDialogSettings::Kind kind) {
  FileDialogSettings settings;
  settings.kind = kind;
  const bool open = kind == FileDialogSettings::Kind::Open;
  settings.title = open ? "Zu lesende Datendatei auswählen" : "Zu schreibende Datendatei auswählen";
  settings.initialName = "default";
  settings.filters = {{"Termulo Dateien (*.tul)", "*.tul"}, {"Alle Dateien (*.*)", "*.*"}};
  settings.defaultSuffix = "tul";
  // Opening needs an existing file, saving asks before replacing one; folderMustExist and
  // refuseUnwritable keep their default, true, for both.
  settings.fileMustExist = open;
  settings.askBeforeReplacing = !open;
  return settings;
}

std::string WildcardPattern(std::string_view pattern) {
  if (pattern == "*.*") return "*";
  return std::string(pattern);
}

}  // namespace termulo
