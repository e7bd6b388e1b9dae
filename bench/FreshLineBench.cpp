// The cost of a fresh line: a new engine that calculates and shows one line. Built twice, with the
// engine's elementary functions (termulo_fresh_line) and with the C library's behind the same
// interface (termulo_fresh_line_glibc, LibraryElementary.cpp); bench/elementary.sh compares them.
//
// termulo_fresh_line [ROUNDS]   prints the median ns per line over ROUNDS rounds (31)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "termulo/MathEngine.h"

namespace {

constexpr std::string_view kLines[] = {"sin(0.7)^2+cos(0.7)^2", "sqrt(16)+ln(2.5)*3"};
constexpr int kLinesPerRound = 2000;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
  for (const std::string_view line : kLines) {
    std::vector<double> times;
    std::string shown;
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kLinesPerRound; ++i) {
        termulo::MathEngine engine;
        if (!engine.CalculateForDisplay(line, shown)) {
          std::fprintf(stderr, "%s: %s\n", std::string(line).c_str(), shown.c_str());
          return 1;
        }
      }
      const std::chrono::duration<double, std::nano> elapsed =
          std::chrono::steady_clock::now() - start;
      times.push_back(elapsed.count() / kLinesPerRound);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s\t%.0f\t%s\n", std::string(line).c_str(), times[times.size() / 2],
                shown.c_str());
  }
  return 0;
}
