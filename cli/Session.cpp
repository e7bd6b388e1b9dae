#include "Session.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace termulo_cli {

Output::Output(bool lineBuffered) : lineBuffered(lineBuffered) { buffer.reserve(kBlock * 2); }

void Output::Text(std::string_view text) {
  buffer.append(text);
  if (buffer.size() >= kBlock) Flush();
}

void Output::Line(std::string_view text) {
  buffer.append(text);
  buffer.push_back('\n');
  if (lineBuffered || buffer.size() >= kBlock) Flush();
}

bool Output::Flush() {
  std::size_t written = 0;
  while (writeError == 0 && written < buffer.size()) {
    const ssize_t done = write(STDOUT_FILENO, buffer.data() + written, buffer.size() - written);
    if (done > 0) {
      written += static_cast<std::size_t>(done);
    } else if (done == 0) {
      writeError = EIO;
    } else if (errno == EAGAIN) {
      // Standard output may be shared with a program that made it non-blocking.
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      writeError = errno;
    }
  }
  buffer.clear();
  return writeError == 0;
}

}  // namespace termulo_cli
