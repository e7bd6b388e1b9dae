// Runs part of a test in a forked child, for what would end or disturb the test process itself:
// resource limits, signals, another user's rights. The child reports through a pipe.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace termulo_test {

// Limits on the address space mean nothing under AddressSanitizer, which reserves terabytes of
// it for its own bookkeeping and ends the process when an allocation fails.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

struct ChildResult {
  bool exited = false;  // ended by _exit with `code`; otherwise `code` is the ending signal
  int code = -1;
  std::string report;  // what the child wrote to its report descriptor

  bool Succeeded() const { return exited && code == 0; }
  std::string Describe() const {
    return (exited ? "child exited with " : "child ended by signal ") + std::to_string(code) +
           ", report: " + report;
  }
};

// Writes all of `text` to the report descriptor.
inline void Report(int report, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = write(report, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Runs `body` in a child, with the write end of the report pipe; what it returns is the exit
// code. The child ends with _exit, so that nothing of the test framework runs twice.
// `started`, if given, runs in the parent once the child exists, with its process id.
inline ChildResult RunInChild(const std::function<int(int report)>& body,
                              const std::function<void(pid_t child)>& started = {}) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    result.report = "pipe failed";
    return result;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    result.report = "fork failed";
    return result;
  }
  if (child == 0) {
    close(fds[0]);
    // An exception ends the child as it ends a program, instead of unwinding into the test
    // framework's copy in the child.
    try {
      _exit(body(fds[1]));
    } catch (...) {
      std::abort();
    }
  }
  close(fds[1]);
  if (started) started(child);
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(fds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    result.report.append(buffer, static_cast<std::size_t>(count));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exited = WIFEXITED(status);
  result.code = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return result;
}

}  // namespace termulo_test
