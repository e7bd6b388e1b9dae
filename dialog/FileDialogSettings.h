// The settings of a file dialog to open or to save a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace termulo {

struct FileFilter {
  std::string label;    // shown as it stands, e.g. "Alle Dateien (*.*)"
  std::string pattern;  // e.g. "*.*": every file, see WildcardPattern
};

struct FileDialogSettings {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::string title;
  std::string initialName;
  // The first is active.
  std::vector<FileFilter> filters;
  // Added to a name given without an extension.
  std::string defaultSuffix;
  bool fileMustExist = false;
  bool folderMustExist = true;
  bool askBeforeReplacing = false;
  // A read-only file, or one in a folder that takes no new files, is refused.
  bool refuseUnwritable = true;
};

// The state file dialogs of the load and save commands.
FileDialogSettings StateFileDialog(FileDialogSettings::Kind kind);

// `pattern` as a plain wildcard ("*" any run of characters, "?" one character): "*.*" stands for
// every file, names without a dot included, as on the platform that the dialogs were designed
// for; a toolkit that reads "*.*" as "names with a dot" is given "*" instead.
std::string WildcardPattern(std::string_view pattern);

}  // namespace termulo
