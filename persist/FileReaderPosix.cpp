// Reading a state file on POSIX systems, Linux and the browser's memory file system alike.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "SafeFile.h"
#include "SystemFailure.h"

namespace termulo {

FileReader::~FileReader() {
  if (handle >= 0) close(static_cast<int>(handle));
}

bool FileReader::Open(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it changes nothing for
  // regular files.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(failure, StateFailureKind::CannotOpen, errno);
  struct stat info {};
  const bool found = fstat(fd, &info) == 0;
  if (!found || !S_ISREG(info.st_mode)) {
    if (!found) {
      Fail(failure, StateFailureKind::CannotOpen, errno);
    } else if (S_ISDIR(info.st_mode)) {
      Fail(failure, StateFailureKind::CannotOpen, EISDIR);
    } else {
      Fail(failure, StateFailureKind::NotRegularFile);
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
    if (count >= 0) return count;
    if (errno != EINTR) {
      Fail(failure, StateFailureKind::ReadError, errno);
      return -1;
    }
  }
}

}  // namespace termulo
