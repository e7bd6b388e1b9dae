// The state files of the browser edition, in the module's memory file system: the page puts a
// picked file there before a load and takes the saved one away after a save. Nothing else
// shares that file system and nothing outlives the page, so the save keeps its text in memory
// and writes the file in one piece when it commits, a temporary name first and then a rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "SafeFile.h"
#include "SystemFailure.h"
#include "WriteAll.h"

namespace termulo {

namespace {}  // namespace

// A page has no file-size signal.
void IgnoreFileSizeSignal() {}

struct SafeFileWriter::Platform {
  std::string target;
  std::string text;
};

// Both kinds of temporary are the text in memory here.
SafeFileWriter::SafeFileWriter(Temporary kind) : kind(kind), platform(new Platform) {
  static_cast<void>(this->kind);
}

SafeFileWriter::~SafeFileWriter() = default;

bool SafeFileWriter::Open(const std::string& path, Policy) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return S_ISDIR(info.st_mode) ? Fail(failure, StateFailureKind::NotWritable, EISDIR)
                                 : Fail(failure, StateFailureKind::NotRegularFile);
  }
  platform->target = path;
  return true;
}

bool SafeFileWriter::Flush() {
  if (Ok()) platform->text.append(buffer);
  buffer.clear();
  return Ok();
}

bool SafeFileWriter::Commit() {
  if (!Flush()) return false;
  const std::string temporary = platform->target + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return Fail(failure, StateFailureKind::CannotCreate, errno);
  int error = WriteAll(fd, platform->text);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), platform->target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return Fail(failure,
                error == ENOSPC || error == EFBIG ? StateFailureKind::WriteError
                                                  : StateFailureKind::CannotReplace,
                error);
  }
  return true;
}

}  // namespace termulo
