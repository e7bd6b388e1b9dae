// The engine in WebAssembly under node, for comparing its results with the native build's:
// each line of standard input is calculated as termulo-cli calculates it, and its result or
// message is written on a line of standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "MathEngine.h"

namespace {

void CalculateLine(termulo::MathEngine& engine, std::string_view line, std::string& output,
                   bool& allSucceeded) {
  std::string shown;
  if (!engine.CalculateForDisplay(line, shown)) allSucceeded = false;
  output.append(shown);
  output.push_back('\n');
}

// The page calls the engine once a line, and the browser compiles a function that it calls often
// anew with its optimising compiler; it cannot do so for a loop that is running. Called through a
// pointer that the optimiser cannot see through, a line is such a call here too, rather than part
// of main, which runs once and stays in the first, quick translation.
void (*volatile calculateLine)(termulo::MathEngine&, std::string_view, std::string&,
                               bool&) = CalculateLine;

}  // namespace

int main() {
  // All of the input at once: reading line by line through the streams costs several
  // microseconds a line under node, more than most lines take to calculate.
  std::string input;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
    input.append(buffer, got);
  }
  termulo::MathEngine engine;
  std::string line;
  std::string output;
  bool allSucceeded = true;
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    line.assign(std::string_view(input).substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    calculateLine(engine, line, output, allSucceeded);
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return allSucceeded ? 0 : 1;
}
