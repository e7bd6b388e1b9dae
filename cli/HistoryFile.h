// The recall list of the interactive calculator and the file that keeps it between runs.
#pragma once

#include <histedit.h>

#include <string>

namespace termulo::cli {

// What the recall list needs of the line editor's library, which is loaded at run time.
struct HistoryFunctions {
  decltype(&history_init) init = nullptr;
  decltype(&history_end) end = nullptr;
  decltype(&::history) operation = nullptr;
};

// The recall list, kept in $XDG_STATE_HOME/termulo/history (or ~/.local/state/termulo/history),
// a file that only its owner may read: its lines may hold numbers that are nobody else's
// business. Each new line is appended to the file at once, whole or not at all, so that a closed
// terminal loses nothing; sessions that run side by side append under a lock, and each keeps
// the lines of the others. A session that finds more lines than the list holds writes the file
// anew with the newest ones, as a state file is written. The file is only ever a regular file:
// a symbolic link, a pipe or a folder at its place is told about and left alone.
class HistoryFile {
 public:
  static constexpr int kSize = 1000;

  explicit HistoryFile(const HistoryFunctions& functions);
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  History* Get() { return history; }

  // Adds a line to the list and to the file.
  void Add(const std::string& line);

 private:
  void Load();
  // The file's text for `line`, as the library writes a line; empty when it cannot.
  std::string Encode(const std::string& line) const;
  // Writes the list anew, in place of the file; why it failed, or nothing.
  std::string Rewrite();
  // Tells once per run why the recall list is not kept; calculating goes on.
  void Warn(const char* pattern, const char* reason);

  HistoryFunctions functions;
  std::string path;
  History* history;
  bool warned = false;
};

}  // namespace termulo::cli
