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

#include "SafeFile.h"

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

// Keeps the system's reason for `error` in `failure`; false, for the caller to return.
bool Fail(std::string& failure, int error) {
  failure = SystemReason(error);
  return false;
}

constexpr std::string_view kNotRegular = "not a regular file";

// Where a save goes and which permissions the new file keeps. A symbolic link is followed so
// that it survives the save, where the policy allows it. Anything but a regular file at the path
// is refused, since renaming over it would replace a folder, a device or a pipe rather than
// write into it; so is a file the caller may not write, which writing in place would not have
// changed either. On false `failure` says why.
bool PrepareTarget(const std::string& path, const SafeFileWriter::Policy& policy,
                   std::string& target, mode_t& mode, bool& keepMode, std::string& failure) {
  target = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (!policy.followLink) {
      failure = SystemReason(ELOOP);
      return false;
    }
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

}  // namespace

struct SafeFileWriter::Platform {
  int fd = -1;
  mode_t mode = 0;
  std::string temporaryName;
  std::string target;
  std::string folder;

  // Gives the unnamed file a hidden name in the folder, from which Commit renames it; the errno
  // value of a failure, else 0.
  int LinkIn();
};

FileReader::~FileReader() {
  if (handle >= 0) close(static_cast<int>(handle));
}

bool FileReader::Open(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it changes nothing for
  // regular files.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    failure = SystemReason(errno);
    return false;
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
    return false;
  }
  handle = fd;
  return true;
}

std::ptrdiff_t FileReader::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(static_cast<int>(handle), buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

SafeFileWriter::SafeFileWriter(Temporary kind) : kind(kind), platform(new Platform) {}

SafeFileWriter::~SafeFileWriter() {
  if (platform->fd >= 0) close(platform->fd);
  if (!platform->temporaryName.empty()) unlink(platform->temporaryName.c_str());
}

bool SafeFileWriter::Open(const std::string& path, Policy policy) {
  Platform& file = *platform;
  bool keepMode = false;
  if (!PrepareTarget(path, policy, file.target, file.mode, keepMode, failure)) return false;
  if (policy.ownerOnly) {
    file.mode = 0600;
  } else if (!keepMode) {
    file.mode = NewFileMode();
  }
  file.folder = file.target.substr(0, file.target.rfind('/') + 1);
  // Any failure of an unnamed file, also one of the folder, is tried again with a named one,
  // which then gives the reason.
  if (kind == Temporary::Unnamed) file.fd = CreateUnnamedTemporary(file.folder);
  if (file.fd < 0) file.fd = CreateNamedTemporary(file.folder, file.temporaryName);
  if (file.fd < 0) return Fail(failure, errno);
  return true;
}

bool SafeFileWriter::Flush() {
  std::string_view rest = buffer;
  while (Ok() && !rest.empty()) {
    const ssize_t count = write(platform->fd, rest.data(), rest.size());
    if (count > 0) {
      rest.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that wrote nothing and reported nothing counts as a full disk.
      Fail(failure, count < 0 ? errno : ENOSPC);
    }
  }
  buffer.clear();
  return Ok();
}

bool SafeFileWriter::Commit() {
  if (!Flush()) return false;
  Platform& file = *platform;
  // The permissions come before the file has a name that another could open.
  if (fchmod(file.fd, file.mode) != 0 || fsync(file.fd) != 0) return Fail(failure, errno);
  if (file.temporaryName.empty()) {
    if (const int error = file.LinkIn(); error != 0) return Fail(failure, error);
  }
  const int closed = close(file.fd) == 0 ? 0 : errno;
  file.fd = -1;
  if (closed != 0) return Fail(failure, closed);
  if (rename(file.temporaryName.c_str(), file.target.c_str()) != 0) return Fail(failure, errno);
  file.temporaryName.clear();
  // The rename itself lasts only once the folder is on disk; the file is in place either way.
  const int folderFd =
      open(file.folder.empty() ? "." : file.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

int SafeFileWriter::Platform::LinkIn() {
  // linkat cannot replace a file, so the name is a fresh one, and the rename replaces the
  // target.
  const std::string link = DescriptorLink(fd);
  HiddenNames names(folder);
  for (int attempt = 0; attempt < HiddenNames::kAttempts; ++attempt) {
    std::string candidate = names.Next();
    if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporaryName = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}
