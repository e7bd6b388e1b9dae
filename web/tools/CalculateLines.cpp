// The engine in WebAssembly under node, for comparing its results with the native build's:
// each line of standard input is calculated as termulo-cli calculates it, and its result or
// message is written on a line of standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "MathEngine.h"

namespace {

struct Run {
  termulo::MathEngine engine;
  std::string_view input;
  std::string line;
  std::string shown;
  std::string output;
  bool allSucceeded = true;
};

constexpr std::size_t kOutputPiece = 1 << 14;

// Calculates the line that begins at `start` and returns where the next one begins. The output
// goes out in pieces of a few pages, which stay in the cache, where one string of all of it
// would be copied each time it grows.
std::size_t CalculateLine(Run& run, std::size_t start) {
  // The C library's memchr costs more than the scan itself on lines this short.
  std::size_t end = start;
  while (end < run.input.size() && run.input[end] != '\n') ++end;
  run.line.assign(run.input.substr(start, end - start));
  if (!run.line.empty() && run.line.back() == '\r') run.line.pop_back();
  if (!run.engine.CalculateForDisplay(run.line, run.shown)) run.allSucceeded = false;
  run.output.append(run.shown);
  run.output.push_back('\n');
  if (run.output.size() >= kOutputPiece) {
    std::fwrite(run.output.data(), 1, run.output.size(), stdout);
    run.output.clear();
  }
  return end + 1;
}

// The page calls the engine once a line, and the browser compiles a function that it calls often
// anew with its optimising compiler; it cannot do so for a loop that is running. Called through a
// pointer that the optimiser cannot see through, a line is such a call here too, rather than part
// of main, which runs once and stays in the first, quick translation.
std::size_t (*volatile calculateLine)(Run&, std::size_t) = CalculateLine;

}  // namespace

int main() {
  // All of the input at once: reading line by line through the streams costs several
  // microseconds a line under node, more than most lines take to calculate.
  std::string input;
  constexpr std::size_t kPiece = 1 << 16;
  for (std::size_t got = kPiece; got == kPiece;) {
    const std::size_t size = input.size();
    input.resize(size + kPiece);
    got = std::fread(input.data() + size, 1, kPiece, stdin);
    input.resize(size + got);
  }
  Run run;
  run.input = input;
  for (std::size_t start = 0; start < input.size();) start = calculateLine(run, start);
  std::fwrite(run.output.data(), 1, run.output.size(), stdout);
  return run.allSucceeded ? 0 : 1;
}
