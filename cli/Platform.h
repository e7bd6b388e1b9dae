// What termulo-cli needs of the system for its standard streams and its arguments. Each
// platform has its own implementation (PlatformPosix.cpp, PlatformWindows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace termulo::cli {

enum class Stream { Input, Output, Error };

// Sets up the standard streams before anything is read or written.
void PrepareStandardStreams();

// The arguments as UTF-8, the program's name first.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// A terminal (a console) on that side.
bool IsTerminal(Stream stream);

// Whether standard input has something to read at once.
bool InputWaiting();

// Reads what comes next on standard input, waiting for it: the number of bytes, 0 at the end,
// -1 with the errno value in `error`.
std::ptrdiff_t ReadInput(char* buffer, std::size_t size, int& error);

// True only when nothing at all stands at `path`: a session file that does not exist yet is an
// empty start, and any other trouble with it is for the load to tell.
bool NamesNothing(const std::string& path);

// Orders the sessions that save to one file: held from construction to destruction, waiting
// for another session that holds it. The lock is on the folder of the file that a save of
// `path` replaces (its links followed), since the save puts a new file in place of the old one;
// where the folder cannot be opened, nothing is locked.
class SessionLock {
 public:
  explicit SessionLock(const std::string& path);
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

 private:
  // The platform's handle of the lock; -1 when none is held.
  std::intptr_t handle = -1;
};

// From now on SIGHUP and SIGTERM (unless they are ignored) end the run rather than the process:
// a read of standard input, waiting or not, finds its end at once, and EndSignal tells which
// signal came. Nothing on Windows.
void CatchEndSignals();

// The signal that ended the run, or 0.
int EndSignal();

// Ends the process as `signal` does when nobody catches it.
[[noreturn]] void EndBySignal(int signal);

// Writes all of `text` to standard output with the platform's line ends; 0, or the errno value
// of the failure.
int WriteOutput(std::string_view text);

}  // namespace termulo::cli
