// Declaring and removing many variables through typed lines: 100,000 `def` lines, then an
// `undef` line for each in the order of declaration, the order that once shifted the whole
// table for every removal. The counters give both phases and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "EngineInternals.h"
#include "Numbered.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::EngineInternals;
using termulo::MathEngine;

constexpr int kSymbols = 100000;

std::vector<std::string> Lines(std::string_view keyword) {
  std::vector<std::string> lines;
  lines.reserve(kSymbols);
  for (int i = 0; i < kSymbols; ++i) lines.push_back(Numbered(keyword, i));
  return lines;
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void DeclareThenRemove(benchmark::State& state) {
  const std::vector<std::string> declarations = Lines("def v");
  const std::vector<std::string> removals = Lines("undef v");
  double declareSeconds = 0;
  double removeSeconds = 0;
  std::string shown;
  for ([[maybe_unused]] auto _ : state) {
    MathEngine engine;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : declarations) {
      if (!engine.CalculateForDisplay(line, shown)) state.SkipWithError(line.c_str());
    }
    const auto declared = std::chrono::steady_clock::now();
    for (const std::string& line : removals) {
      if (!engine.CalculateForDisplay(line, shown)) state.SkipWithError(line.c_str());
    }
    const auto removed = std::chrono::steady_clock::now();
    if (EngineInternals::SymbolCount(engine) != 21)
      state.SkipWithError("symbols left after the removals");
    declareSeconds += Seconds(declared - start);
    removeSeconds += Seconds(removed - declared);
    state.SetIterationTime(Seconds(removed - start));
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["def_ms"] = 1e3 * declareSeconds / rounds;
  state.counters["undef_ms"] = 1e3 * removeSeconds / rounds;
  state.counters["undef/def"] = removeSeconds / declareSeconds;
}
BENCHMARK(DeclareThenRemove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
