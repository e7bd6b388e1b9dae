#include "HistoryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "SafeFile.h"
#include "Texts.h"
#include "WriteAll.h"

namespace termulo::cli {
namespace {

// The first line of every history file of the library.
constexpr std::string_view kCookie = "_HiStOrY_V2_\n";

constexpr const char* kCannotRead = TrNoop("cannot read the history file %s: %s");
constexpr const char* kCannotWrite = TrNoop("cannot write the history file %s: %s");

// $XDG_STATE_HOME/termulo/history, or ~/.local/state/termulo/history; empty when there is no
// home to keep it in.
std::string HistoryPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is not valid and is ignored.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/termulo/history";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/state/termulo/history";
}

// The folders above `path`, made where they are missing and kept private.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Holds the lock on the history's folder that orders the sessions' changes of the file. The
// lock is on the folder, since a rewrite puts a new file in place of the old one.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd);
        fd = -1;
        return;
      }
    }
  }
  ~FolderLock() {
    if (fd >= 0) close(fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return fd >= 0; }

 private:
  int fd = -1;
};

// Opens the history file itself, never what a link points at, and never waits for a pipe; -1
// with errno set otherwise, EINVAL standing for anything but a regular file.
int OpenHistory(const std::string& path, int flags, struct stat& info) {
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A link at the path, or a pipe that nobody reads.
    if (errno == ELOOP || errno == ENXIO) errno = EINVAL;
    return -1;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::string Reason(int error) {
  if (error != EINVAL) return SystemReason(std::error_code(error, std::generic_category()));
  StateFailure notRegular;
  notRegular.kind = StateFailureKind::NotRegularFile;
  return StateFailureText(notRegular);
}

// Cuts off a last line without its end, what an append that was killed half-way left; the size
// of the file that remains, or -1.
off_t DropUnfinishedLine(int fd, off_t size) {
  char block[4096];
  off_t end = size;
  while (end > 0) {
    const off_t start = end > off_t{sizeof block} ? end - off_t{sizeof block} : 0;
    const auto length = static_cast<std::size_t>(end - start);
    if (pread(fd, block, length, start) != static_cast<ssize_t>(length)) return -1;
    const void* newline = memrchr(block, '\n', length);
    if (newline != nullptr) {
      end = start + (static_cast<const char*>(newline) - block) + 1;
      break;
    }
    end = start;
  }
  if (end != size && ftruncate(fd, end) != 0) return -1;
  return end;
}

// Writes all of `text` at the end of the file, or, when that fails, nothing: the file is cut
// back to `size`.
bool AppendWhole(int fd, off_t size, std::string_view text) {
  const int error = WriteAll(fd, text);
  if (error == 0) return true;
  ftruncate(fd, size);
  errno = error;
  return false;
}

// The file's text for the list `history`, as the library writes it, cookie first; empty with
// errno set when it cannot.
std::string SavedText(const HistoryFunctions& functions, History* history) {
  // The library writes a list only to a file: this one is in memory.
  const int fd = memfd_create("termulo-history", MFD_CLOEXEC);
  if (fd < 0) return {};
  std::FILE* file = fdopen(fd, "w+");
  if (file == nullptr) {
    close(fd);
    return {};
  }
  HistEvent event;
  std::string text;
  struct stat info {};
  if (functions.operation(history, &event, H_SAVE_FP, file) >= 0 && std::fflush(file) == 0 &&
      fstat(fd, &info) == 0) {
    text.resize(static_cast<std::size_t>(info.st_size));
    if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        !std::string_view(text).starts_with(kCookie)) {
      text.clear();
      errno = EIO;
    }
  }
  std::fclose(file);
  return text;
}

// `line` with every byte that begins no character of the locale as "?"; true when it changed.
bool MakeText(std::string& line) {
  std::mbstate_t state{};
  bool changed = false;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = std::mbrtowc(nullptr, line.data() + at, line.size() - at, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      line[at++] = '?';
      state = std::mbstate_t{};
      changed = true;
    } else {
      at += length == 0 ? 1 : length;
    }
  }
  return changed;
}

// The line editor cannot show a line whose bytes are no text in the locale, and its recall
// stops there, keeping the older lines out of reach: in the list such bytes become "?". The
// file keeps them as they are, unless it is written anew to cut it to its newest lines.
void MakeLinesText(const HistoryFunctions& functions, History* history) {
  std::vector<std::string> lines;
  bool changed = false;
  HistEvent event;
  for (int got = functions.operation(history, &event, H_FIRST); got >= 0;
       got = functions.operation(history, &event, H_NEXT)) {
    lines.emplace_back(event.str);
    if (MakeText(lines.back())) changed = true;
  }
  if (!changed) return;
  functions.operation(history, &event, H_CLEAR);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    functions.operation(history, &event, H_ENTER, line->c_str());
  }
}

}  // namespace

HistoryFile::HistoryFile(const HistoryFunctions& functions)
    : functions(functions), path(HistoryPath()), history(functions.init()) {
  HistEvent event;
  functions.operation(history, &event, H_SETSIZE, kSize);
  functions.operation(history, &event, H_SETUNIQUE, 1);
  if (!path.empty()) Load();
}

HistoryFile::~HistoryFile() { functions.end(history); }

void HistoryFile::Load() {
  // A missing folder or file holds no lines yet.
  struct stat folder {};
  if (stat(path.substr(0, path.rfind('/')).c_str(), &folder) != 0) {
    if (errno != ENOENT) Warn(kCannotRead, std::strerror(errno));
    return;
  }
  const FolderLock lock(path);
  struct stat info {};
  const int fd = OpenHistory(path, O_RDWR, info);
  if (fd < 0) {
    if (errno == ENOENT) return;
    Warn(kCannotRead, Reason(errno).c_str());
    // What is there is left alone.
    path.clear();
    return;
  }
  errno = 0;
  const off_t size = DropUnfinishedLine(fd, info.st_size);
  HistEvent event;
  // The library reads a file by its name: the name of the descriptor that was opened and checked
  // here.
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  const int lines = size > 0 ? functions.operation(history, &event, H_LOAD, opened.c_str()) : 0;
  close(fd);
  if (size < 0 || lines < 0) {
    Warn(kCannotRead, errno != 0 ? std::strerror(errno) : Tr("not a history file"));
    // A file that is not a history file is left as it is.
    path.clear();
    return;
  }
  MakeLinesText(functions, history);
  if (lines > kSize) {
    const std::string failure = Rewrite();
    if (!failure.empty()) Warn(kCannotWrite, failure.c_str());
  }
}

void HistoryFile::Add(const std::string& line) {
  HistEvent event;
  // The list keeps no line twice in a row; neither does the file.
  const bool repeated = functions.operation(history, &event, H_FIRST) == 0 && line == event.str;
  functions.operation(history, &event, H_ENTER, line.c_str());
  if (path.empty()) return;
  const std::string text = repeated ? std::string() : Encode(line);
  if (!repeated && text.empty()) {
    Warn(kCannotWrite, std::strerror(errno));
    return;
  }
  if (!MakeFolders(path)) {
    Warn(kCannotWrite, std::strerror(errno));
    return;
  }
  const FolderLock lock(path);
  struct stat info {};
  const int fd = OpenHistory(path, O_RDWR | O_APPEND | O_CREAT, info);
  if (fd < 0) {
    Warn(kCannotWrite, Reason(errno).c_str());
    return;
  }
  const off_t size = DropUnfinishedLine(fd, info.st_size);
  const std::string_view whole = text;
  const bool written =
      size >= 0 && ((info.st_mode & 07777) == 0600 || fchmod(fd, 0600) == 0) &&
      AppendWhole(fd, size, size == 0 || repeated ? whole : whole.substr(kCookie.size()));
  const int error = errno;
  close(fd);
  if (!written) Warn(kCannotWrite, std::strerror(error));
}

std::string HistoryFile::Encode(const std::string& line) const {
  History* single = functions.init();
  HistEvent event;
  functions.operation(single, &event, H_SETSIZE, 1);
  functions.operation(single, &event, H_ENTER, line.c_str());
  std::string text = SavedText(functions, single);
  functions.end(single);
  return text;
}

std::string HistoryFile::Rewrite() {
  const std::string text = SavedText(functions, history);
  if (text.empty()) return std::strerror(errno);
  SafeFileWriter out;
  if (out.Open(path, {.followLink = false, .ownerOnly = true})) {
    out.Put(text);
    if (out.Commit()) return {};
  }
  return StateFailureText(out.Failure());
}

void HistoryFile::Warn(const char* pattern, const char* reason) {
  if (warned) return;
  warned = true;
  const std::string text = "termulo-cli: " + Format(Tr(pattern), {path, reason}) + "\n";
  std::fputs(text.c_str(), stderr);
}

}  // namespace termulo::cli
