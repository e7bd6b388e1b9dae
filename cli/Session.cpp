/*
 * Gathers text and passes it to WriteOutput by the block, or by the line when line-buffered.
 */
#include "Session.h"

#include "Platform.h"

namespace termulo::cli {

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
  if (writeError == 0 && !buffer.empty()) writeError = WriteOutput(buffer);
  // Emptied after a failure too, so that the buffer stops growing.
  buffer.clear();
  return writeError == 0;
}

}  // namespace termulo::cli
