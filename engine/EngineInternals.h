// The engine's parts behind its public face, for its own tests and benchmarks: the passes one by
// one, the registration of functions and the counts that the destruction trace reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Statistics.h"
#include "termulo/MathEngine.h"

namespace termulo {

struct EngineInternals {
  static constexpr std::size_t kMaxExpandedLine = MathEngine::kMaxExpandedLine;

  static bool ExpandMacros(MathEngine& engine, std::string& line) {
    return engine.ExpandMacros(line);
  }
  static bool ProcessMacroStatement(MathEngine& engine, std::string& statement) {
    return engine.ProcessMacroStatement(statement);
  }
  static bool ApplyStatistics(MathEngine& engine, std::string& line, double& scratch) {
    return engine.ApplyStatistics(line, scratch);
  }
  static bool ParseStatisticsCall(std::string_view line, StatisticsCall& call) {
    return MathEngine::ParseStatisticsCall(line, call);
  }
  static void SetResult(MathEngine& engine, double value) { engine.SetResult(value); }
  static bool RegisterFunction(MathEngine& engine, std::string_view name, MathFunction function) {
    return engine.RegisterFunction(name, function);
  }
  static std::size_t SymbolCount(const MathEngine& engine) { return engine.SymbolCount(); }
  static long AdaptersUsed(const MathEngine& engine) { return engine.adaptersUsed; }
};

}  // namespace termulo
