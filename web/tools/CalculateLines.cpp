// The engine in WebAssembly under node, for comparing its results with the native build's:
// each line of standard input is calculated as termulo-cli calculates it, and its result or
// message is written on a line of standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "termulo/MathEngine.h"

namespace {

struct Run {
  termulo::MathEngine engine;
  std::string line;
  std::string shown;
  std::string output;
  bool allSucceeded = true;
};

// Input and output go in pieces of a few pages, which stay in the cache; reading line by line
// through the streams costs several microseconds a line under node, more than most lines take
// to calculate.
constexpr std::size_t kPiece = 1 << 14;

// Calculates the line that begins at `start` of `text` if it ends in the text or the text is the
// last of the input, and returns where the next line begins; else returns `start`.
std::size_t CalculateLine(Run& run, std::string_view text, std::size_t start, bool last) {
  // The C library's memchr costs more than the scan itself on lines this short.
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n') ++end;
  if (end == text.size() && !last) return start;
  run.line.assign(text.substr(start, end - start));
  if (!run.line.empty() && run.line.back() == '\r') run.line.pop_back();
  if (!run.engine.CalculateForDisplay(run.line, run.shown)) run.allSucceeded = false;
  run.output.append(run.shown);
  run.output.push_back('\n');
  if (run.output.size() >= kPiece) {
    std::fwrite(run.output.data(), 1, run.output.size(), stdout);
    run.output.clear();
  }
  return end + 1;
}

// The page calls the engine once a line, and the browser compiles a function that it calls often
// anew with its optimising compiler; it cannot do so for a loop that is running. Called through a
// pointer that the optimiser cannot see through, a line is such a call here too, rather than part
// of main, which runs once and stays in the first, quick translation.
std::size_t (*volatile calculateLine)(Run&, std::string_view, std::size_t, bool) = CalculateLine;

}  // namespace

int main() {
  Run run;
  std::string pending;
  char piece[kPiece];
  for (bool last = false; !last;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, stdin);
    last = got < sizeof piece;
    pending.append(piece, got);
    std::size_t start = 0;
    for (std::size_t next; start < pending.size(); start = next) {
      next = calculateLine(run, pending, start, last);
      if (next == start) break;
    }
    pending.erase(0, start);
  }
  std::fwrite(run.output.data(), 1, run.output.size(), stdout);
  return run.allSucceeded ? 0 : 1;
}
