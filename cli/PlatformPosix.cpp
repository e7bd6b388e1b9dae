#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "Platform.h"
#include "SafeFile.h"

namespace termulo::cli {
namespace {

volatile std::sig_atomic_t endSignal = 0;
// /dev/null, put in the place of standard input when a signal ends the run.
int nothingToRead = -1;

void OnEndSignal(int signal) {
  const int savedErrno = errno;
  if (endSignal == 0) endSignal = signal;
  // A read that waits is cut short by the signal and reads again; one about to begin reads at
  // once: both find the end of the input.
  if (nothingToRead >= 0) dup2(nothingToRead, STDIN_FILENO);
  errno = savedErrno;
}

}  // namespace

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

SessionLock::SessionLock(const std::string& path) {
  // A lock on the folder holds whatever path leads to it; only the file's own links are
  // followed, to the folder where the save puts the new file.
  std::string folder = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    folder = resolved;
    std::free(resolved);
  }
  folder.erase(folder.rfind('/') + 1);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return;
    }
  }
  handle = fd;
}

SessionLock::~SessionLock() {
  if (handle >= 0) close(static_cast<int>(handle));
}

void CatchEndSignals() {
  nothingToRead = open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGTERM);
  // Without SA_RESTART, so that a waiting read is cut short.
  action.sa_flags = 0;
  for (const int signal : {SIGHUP, SIGTERM}) {
    struct sigaction previous {};
    // A signal the caller chose to ignore, as nohup does, stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int EndSignal() { return endSignal; }

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  _exit(128 + signal);
}

}  // namespace termulo::cli
