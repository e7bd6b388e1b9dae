#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

constexpr std::string_view kNotRegular = "not a regular file";

// Where a save goes and which permissions the new file keeps. A symbolic link is followed so
// that it survives the save. Anything but a regular file at the path is refused, since renaming
// over it would replace a folder, a device or a pipe rather than write into it; so is a file the
// caller may not write, which writing in place would not have changed either. On false
// `failure` says why.
bool PrepareTarget(const std::string& path, std::string& target, mode_t& mode, bool& keepMode,
                   std::string& failure) {
  target = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      failure = SystemReason(errno);
      return false;
    }
    target = resolved;
    std::free(resolved);
  }
  keepMode = false;
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      failure = SystemReason(EISDIR);
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      failure = kNotRegular;
      return false;
    }
    if (access(target.c_str(), W_OK) != 0) {
      failure = SystemReason(errno);
      return false;
    }
    mode = info.st_mode & 07777;
    keepMode = true;
  }
  return true;
}

// The permissions a new file gets: 0666 without the bits of the umask. The umask is read where
// the system shows it, since setting it to learn it would change it for the whole process for a
// moment.
mode_t NewFileMode() {
  mode_t mask = 0;
  bool found = false;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned int value = 0;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    }
    std::fclose(status);
    mask = static_cast<mode_t>(value);
  }
  if (!found) {
    mask = umask(022);
    umask(mask);
  }
  return 0666 & ~mask;
}

// Hidden names in `folder` (empty or ending in "/") for the attempts at a name no other file
// has.
class HiddenNames {
 public:
  explicit HiddenNames(const std::string& folder)
      : folder(folder),
        seed(static_cast<std::uint64_t>(
                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<std::uint64_t>(getpid()) << 20)) {}

  std::string Next() {
    char suffix[17];
    const auto end = std::to_chars(suffix, suffix + sizeof suffix, seed + attempt++, 16).ptr;
    return folder + ".termulo-" + std::string(suffix, end) + ".tmp";
  }

  static constexpr int kAttempts = 64;

 private:
  const std::string& folder;
  std::uint64_t seed;
  std::uint64_t attempt = 0;
};

// A new file in `folder` with a name no other file has, for its owner alone. -1 with errno set
// when none can be created.
int CreateNamedTemporary(const std::string& folder, std::string& name) {
  HiddenNames names(folder);
  for (int attempt = 0; attempt < HiddenNames::kAttempts; ++attempt) {
    std::string candidate = names.Next();
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Where the system shows an open file as a link, through which linkat gives it a name.
std::string DescriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file in `folder` without a name, for its owner alone, which DescriptorLink can give a name;
// -1 where the file system or the system has no such files.
int CreateUnnamedTemporary(const std::string& folder) {
  const int fd =
      open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (access(DescriptorLink(fd).c_str(), F_OK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

int OpenRegularFile(const std::string& path, std::string& failure) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it changes nothing for
  // regular files.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    failure = SystemReason(errno);
    return -1;
  }
  struct stat info {};
  const bool found = fstat(fd, &info) == 0;
  if (!found || !S_ISREG(info.st_mode)) {
    if (!found) {
      failure = SystemReason(errno);
    } else if (S_ISDIR(info.st_mode)) {
      failure = SystemReason(EISDIR);
    } else {
      failure = kNotRegular;
    }
    close(fd);
    return -1;
  }
  return fd;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (fd >= 0) close(fd);
  if (!temporaryName.empty()) unlink(temporaryName.c_str());
}

bool SafeFileWriter::Open(const std::string& path) {
  bool keepMode = false;
  if (!PrepareTarget(path, target, mode, keepMode, failure)) return false;
  if (!keepMode) mode = NewFileMode();
  folder = target.substr(0, target.rfind('/') + 1);
  // Any failure of an unnamed file, also one of the folder, is tried again with a named one,
  // which then gives the reason.
  if (kind == Temporary::Unnamed) fd = CreateUnnamedTemporary(folder);
  if (fd < 0) fd = CreateNamedTemporary(folder, temporaryName);
  if (fd < 0) return Fail(errno);
  return true;
}

void SafeFileWriter::Put(std::string_view text) {
  if (!Ok()) return;
  buffer.append(text);
  if (buffer.size() >= kBufferSize) Flush();
}

bool SafeFileWriter::Flush() {
  std::string_view rest = buffer;
  while (Ok() && !rest.empty()) {
    const ssize_t count = write(fd, rest.data(), rest.size());
    if (count > 0) {
      rest.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that wrote nothing and reported nothing counts as a full disk.
      Fail(count < 0 ? errno : ENOSPC);
    }
  }
  buffer.clear();
  return Ok();
}

bool SafeFileWriter::Commit() {
  if (!Flush()) return false;
  // The permissions come before the file has a name that another could open.
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) return Fail(errno);
  if (temporaryName.empty() && !LinkIn()) return false;
  const int closed = close(fd) == 0 ? 0 : errno;
  fd = -1;
  if (closed != 0) return Fail(closed);
  if (rename(temporaryName.c_str(), target.c_str()) != 0) return Fail(errno);
  temporaryName.clear();
  // The rename itself lasts only once the folder is on disk; the file is in place either way.
  const int folderFd =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

bool SafeFileWriter::LinkIn() {
  // linkat cannot replace a file, so the name is a fresh one, and the rename replaces the
  // target.
  const std::string link = DescriptorLink(fd);
  HiddenNames names(folder);
  for (int attempt = 0; attempt < HiddenNames::kAttempts; ++attempt) {
    std::string candidate = names.Next();
    if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool SafeFileWriter::Fail(int error) {
  failure = SystemReason(error);
  return false;
}
