#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform.h"
#include "SafeFile.h"

namespace termulo::cli {

void PrepareStandardStreams() {
  IgnoreFileSizeSignal();
  // A standard descriptor that the caller closed is taken by /dev/null opened the wrong way
  // round: a file opened later cannot take its number, and reading or writing it still fails
  // with EBADF, as it would have.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

bool IsTerminal(Stream stream) {
  return isatty(stream == Stream::Input    ? STDIN_FILENO
                : stream == Stream::Output ? STDOUT_FILENO
                                           : STDERR_FILENO) != 0;
}

bool InputWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 1;
}

std::ptrdiff_t ReadInput(char* buffer, std::size_t size, int& error) {
  while (true) {
    const ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      error = errno;
      return -1;
    }
    // Standard input may be shared with a program that made it non-blocking.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, -1);
  }
}

bool NamesNothing(const std::string& path) {
  struct stat file {};
  return stat(path.c_str(), &file) != 0 && errno == ENOENT;
}

int WriteOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t done = write(STDOUT_FILENO, text.data(), text.size());
    if (done > 0) {
      text.remove_prefix(static_cast<std::size_t>(done));
    } else if (done == 0) {
      return EIO;
    } else if (errno == EAGAIN) {
      // Standard output may be shared with a program that made it non-blocking.
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace termulo::cli
