// Writing a whole text to a POSIX descriptor, for the state files and the history file alike.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace termulo {

// Writes all of `text` to `fd`, not cut short by a signal; 0, or the errno value of the write
// that failed. A write that wrote nothing and reported nothing counts as a full disk.
inline int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = write(fd, text.data(), text.size());
    if (count > 0) {
      text.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return count < 0 ? errno : ENOSPC;
    }
  }
  return 0;
}

}  // namespace termulo
