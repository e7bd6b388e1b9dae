#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "SafeFile.h"
#include "SystemFailure.h"
#include "WriteAll.h"

namespace termulo {

namespace {

// The folder part of `path`: empty or ending in "/".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Whether a save may follow the symbolic link at `path`, described by `link`: not in a folder
// that everyone may write to and whose sticky bit keeps others' files, unless the link belongs
// to the saver or to the folder's owner. Another user may have planted it there to have the
// save replace a file of the saver's; the kernel applies the same rule to links it follows.
bool MayFollow(const std::string& path, const struct stat& link) {
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == info.st_uid;
}

// The text of the symbolic link at `path`, which is `size` bytes long as lstat saw it; false
// with errno set when it cannot be read.
bool ReadLink(const std::string& path, std::size_t size, std::string& text) {
  // The link may have grown since lstat; a text that fills the buffer is read again larger.
  for (std::size_t capacity = size + 1;; capacity *= 2) {
    text.resize(capacity);
    const ssize_t length = readlink(path.c_str(), text.data(), capacity);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < capacity) {
      text.resize(static_cast<std::size_t>(length));
      return true;
    }
  }
}

// The file a save to `path` replaces: the path itself, or where its symbolic links lead. The
// links are resolved here, link by link, so that each is checked before it is followed; the
// folders on the way are left to the kernel. A link that leads nowhere is refused, since the
// save would otherwise create a file wherever it points.
bool ResolveLinks(const std::string& path, const SafeFileWriter::Policy& policy,
                  std::string& target, StateFailure& failure) {
  // As many links as the kernel follows for one path.
  constexpr int kMostLinks = 40;
  target = path;
  for (int followed = 0;; ++followed) {
    struct stat link {};
    if (lstat(target.c_str(), &link) != 0) {
      // A path that is not there yet is a new file, which the folder may or may not allow.
      return followed == 0 || Fail(failure, StateFailureKind::LinkRefused, errno);
    }
    if (!S_ISLNK(link.st_mode)) return true;
    if (!policy.followLink || followed == kMostLinks) {
      return Fail(failure, StateFailureKind::LinkRefused, ELOOP);
    }
    if (!MayFollow(target, link)) return Fail(failure, StateFailureKind::LinkRefused, EACCES);
    std::string text;
    if (!ReadLink(target, static_cast<std::size_t>(link.st_size), text)) {
      return Fail(failure, StateFailureKind::LinkRefused, errno);
    }
    target = text.starts_with('/') ? text : FolderOf(target) + text;
  }
}

// Whether the saver may put a new file in place of the file at `path`, described by `file`: in
// a folder whose sticky bit keeps others' files, only the file's owner, the folder's owner or
// root may, as the kernel has it for the rename that does so. Told before anything is written.
bool MayReplace(const std::string& path, const struct stat& file) {
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return true;
  const uid_t saver = geteuid();
  return (info.st_mode & S_ISVTX) == 0 || saver == 0 || file.st_uid == saver ||
         info.st_uid == saver;
}

// What the new file keeps of the file it replaces.
struct Kept {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Where a save goes and what the new file keeps of the old one. Anything but a regular file at
// the path is refused, since renaming over it would replace a folder, a device or a pipe rather
// than write into it; so is a file the caller may not write, which writing in place would not
// have changed either. On false `failure` says why.
bool PrepareTarget(const std::string& path, const SafeFileWriter::Policy& policy,
                   std::string& target, Kept& kept, StateFailure& failure) {
  if (!ResolveLinks(path, policy, target, failure)) return false;
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) return true;
  if (S_ISDIR(info.st_mode)) return Fail(failure, StateFailureKind::NotWritable, EISDIR);
  if (!S_ISREG(info.st_mode)) return Fail(failure, StateFailureKind::NotRegularFile);
  if (access(target.c_str(), W_OK) != 0) {
    return Fail(failure, StateFailureKind::NotWritable, errno);
  }
  if (!MayReplace(target, info)) return Fail(failure, StateFailureKind::NotWritable, EPERM);
  kept = {true, static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
  return true;
}

// Extended attributes the new file takes over from the old one: the access control list and
// the user's own attributes. Security labels and the system's trusted attributes are the
// system's to give; a new file gets the folder's.
bool IsKeptAttribute(std::string_view name) {
  return name.starts_with("user.") || name == "system.posix_acl_access";
}

// Copies the kept extended attributes of the file at `from` to the open file `to`, as far as
// the file system and the saver's rights allow; a save does not fail for them.
void CopyAttributes(const std::string& from, int to) {
  const ssize_t listSize = listxattr(from.c_str(), nullptr, 0);
  if (listSize <= 0) return;
  std::string names(static_cast<std::size_t>(listSize), '\0');
  const ssize_t got = listxattr(from.c_str(), names.data(), names.size());
  if (got <= 0) return;
  names.resize(static_cast<std::size_t>(got));
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (!IsKeptAttribute(name)) continue;
    const ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t length = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (length < 0) continue;
    fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(length), 0);
  }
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

// The hidden names of the temporary files: ".termulo-SCOPE-PID-NUMBER.tmp". SCOPE stands for
// the boot of the machine, the PID namespace and the user that made the file, PID for the
// process, so that a later save can tell a file that a killed save left behind from one that a
// running save is still writing: only in the same scope does the PID name a process that it
// can ask about. A folder that other machines or containers share holds files of other scopes,
// which are never touched.
constexpr std::string_view kHiddenPrefix = ".termulo-";
constexpr std::string_view kHiddenSuffix = ".tmp";
constexpr std::size_t kScopeLength = 16;

// The whole text of a small file of the system, empty when it cannot be read.
std::string SystemText(const char* path) {
  std::string text;
  if (FILE* file = std::fopen(path, "re")) {
    char chunk[128];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

// The scope of the files this process makes, as 16 hexadecimal digits; empty where the system
// does not show its boot or the PID namespace, in which case no leftover can be told apart.
std::string SaverScope() {
  const std::string boot = SystemText("/proc/sys/kernel/random/boot_id");
  char namespaceLink[64];
  const ssize_t length = readlink("/proc/self/ns/pid", namespaceLink, sizeof namespaceLink);
  if (boot.empty() || length <= 0) return {};
  std::string key = boot;
  key.append(namespaceLink, static_cast<std::size_t>(length));
  key.append(std::to_string(geteuid()));
  // FNV-1a: the scope tells namespaces apart, it guards nothing against a forger, who could
  // only make the sweep remove a file of the saver's own name pattern.
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : key) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  }
  char digits[kScopeLength + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(digits, kScopeLength);
}

// Hidden names in `folder` (empty or ending in "/") for the attempts at a name no other file
// has.
class HiddenNames {
 public:
  explicit HiddenNames(const std::string& folder)
      : folder(folder),
        scope(SaverScope()),
        seed(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count())) {
    if (scope.empty()) scope.assign(kScopeLength, '0');
  }

  std::string Next() {
    char suffix[17];
    const auto end = std::to_chars(suffix, suffix + sizeof suffix, seed + attempt++, 16).ptr;
    std::string name = folder;
    name.append(kHiddenPrefix).append(scope).append("-").append(std::to_string(getpid()));
    name.append("-").append(suffix, end).append(kHiddenSuffix);
    return name;
  }

  static constexpr int kAttempts = 64;

 private:
  const std::string& folder;
  std::string scope;
  std::uint64_t seed;
  std::uint64_t attempt = 0;
};

// The number of the process that made the hidden file `name` in `scope`, or 0 when the name is
// none of ours or of another scope. Only text is compared: a name that is not ours costs no
// call of the system.
pid_t MakerOf(std::string_view name, std::string_view scope) {
  if (!name.starts_with(kHiddenPrefix) || !name.ends_with(kHiddenSuffix)) return 0;
  name.remove_prefix(kHiddenPrefix.size());
  name.remove_suffix(kHiddenSuffix.size());
  if (!name.starts_with(scope) || name.size() <= scope.size() || name[scope.size()] != '-') {
    return 0;
  }
  name.remove_prefix(scope.size() + 1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-') {
    return 0;
  }
  const std::string_view number(end + 1,
                                static_cast<std::size_t>(name.data() + name.size() - end - 1));
  if (number.empty() || number.find_first_not_of("0123456789abcdef") != number.npos) return 0;
  return pid;
}

// How many names of a folder one save looks at: in a folder that many share, such as /tmp,
// reading every name would make each save pay for all of them. A leftover beyond them stays,
// hidden and readable by its owner alone, until the folder holds fewer names.
constexpr int kMostNamesSwept = 8192;

// Removes from `folder` the temporary files that saves of this program left behind when they
// were killed: hidden files of its own names, made in the saver's scope by a process that has
// ended, that belong to the saver and have no other name. Nothing else is touched.
void RemoveLeftovers(const std::string& folder) {
  const std::string scope = SaverScope();
  if (scope.empty()) return;
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  int seen = 0;
  while (seen++ < kMostNamesSwept) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    const pid_t maker = MakerOf(entry->d_name, scope);
    if (maker == 0 || maker == getpid()) continue;
    if (kill(maker, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1) {
      continue;
    }
    unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(listing);
}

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
  Kept kept;
  std::string temporaryName;
  std::string target;
  std::string folder;

  // Gives the unnamed file a hidden name in the folder, from which Commit renames it; the errno
  // value of a failure, else 0.
  int LinkIn();
};

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

SafeFileWriter::SafeFileWriter(Temporary kind) : kind(kind), platform(new Platform) {}

SafeFileWriter::~SafeFileWriter() {
  if (platform->fd >= 0) close(platform->fd);
  if (!platform->temporaryName.empty()) unlink(platform->temporaryName.c_str());
}

bool SafeFileWriter::Open(const std::string& path, Policy policy) {
  Platform& file = *platform;
  if (!PrepareTarget(path, policy, file.target, file.kept, failure)) return false;
  if (policy.ownerOnly) {
    file.mode = 0600;
  } else {
    file.mode = file.kept.exists ? file.kept.mode : NewFileMode();
  }
  file.folder = FolderOf(file.target);
  RemoveLeftovers(file.folder);
  // Any failure of an unnamed file, also one of the folder, is tried again with a named one,
  // which then gives the reason.
  if (kind == Temporary::Unnamed) file.fd = CreateUnnamedTemporary(file.folder);
  if (file.fd < 0) file.fd = CreateNamedTemporary(file.folder, file.temporaryName);
  if (file.fd < 0) return Fail(failure, StateFailureKind::CannotCreate, errno);
  return true;
}

bool SafeFileWriter::Flush() {
  if (Ok()) {
    const int error = WriteAll(platform->fd, buffer);
    if (error != 0) Fail(failure, StateFailureKind::WriteError, error);
  }
  buffer.clear();
  return Ok();
}

bool SafeFileWriter::Commit() {
  if (!Flush()) return false;
  Platform& file = *platform;
  // Owner, attributes and permissions come before the file has a name that another could open;
  // the owner first, since a change of owner clears the set-ID bits. A saver who may not give
  // the file to the old owner keeps at least the group where it may.
  if (file.kept.exists) {
    struct stat info {};
    if (fstat(file.fd, &info) == 0 &&
        (info.st_uid != file.kept.owner || info.st_gid != file.kept.group) &&
        fchown(file.fd, file.kept.owner, file.kept.group) != 0) {
      fchown(file.fd, static_cast<uid_t>(-1), file.kept.group);
    }
    CopyAttributes(file.target, file.fd);
  }
  if (fchmod(file.fd, file.mode) != 0 || fsync(file.fd) != 0) {
    return Fail(failure, StateFailureKind::CannotReplace, errno);
  }
  // Between giving the file a name and renaming it, a signal that ends the program would leave
  // the name behind: all that can wait wait until the rename is done.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  int error = file.temporaryName.empty() ? file.LinkIn() : 0;
  if (error == 0 && rename(file.temporaryName.c_str(), file.target.c_str()) != 0) error = errno;
  if (error == 0) file.temporaryName.clear();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  const int closed = close(file.fd) == 0 ? 0 : errno;
  file.fd = -1;
  if (error != 0) return Fail(failure, StateFailureKind::CannotReplace, error);
  if (closed != 0) return Fail(failure, StateFailureKind::CannotReplace, closed);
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

}  // namespace termulo
