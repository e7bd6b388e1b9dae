// The engine in WebAssembly under node, for comparing its results with the native build's:
// each line of standard input is calculated as termulo-cli calculates it, and its result or
// message is written on a line of standard output.
#include <cstdio>
#include <iostream>
#include <string>

#include "MathEngine.h"

int main() {
  termulo::MathEngine engine;
  std::string line;
  std::string shown;
  std::string output;
  bool allSucceeded = true;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!engine.CalculateForDisplay(line, shown)) allSucceeded = false;
    output.append(shown);
    output.push_back('\n');
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return allSucceeded ? 0 : 1;
}
