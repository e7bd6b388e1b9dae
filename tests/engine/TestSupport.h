// Helpers shared by the engine tests: a trace recorder and the calculate command as the front
// ends run it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CaseTable.h"
#include "EngineInternals.h"
#include "NameRecorder.h"
#include "termulo/MathEngine.h"

namespace termulo_test {

using termulo::EngineInternals;
using termulo::MathEngine;
using termulo::NameKind;
using termulo::StatusOk;
using termulo::SymbolKind;
using termulo::SymbolTarget;

// Collects the trace lines of an engine; outlives the engine when destruction is observed.
class TraceRecorder {
 public:
  MathEngine::TraceSink Sink() {
    return [lines = lines](std::string_view text) { lines->emplace_back(text); };
  }
  const std::vector<std::string>& Lines() const { return *lines; }
  void Clear() { lines->clear(); }

 private:
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
};

struct Outcome {
  bool ok = false;
  double value = 0.0;
  int status = 0;
  std::string text;  // what a front end shows: the formatted value or the status text
  std::string line;  // the line as the passes left it, from EvaluateInPlace only
};

inline Outcome Evaluate(MathEngine& engine, std::string_view typed) {
  Outcome outcome;
  outcome.ok = engine.CalculateForDisplay(typed, outcome.text);
  outcome.value = engine.GetResult();
  outcome.status = engine.GetStatusText();
  return outcome;
}

// The calculation entry called on the line itself, for tests of what the passes leave of it.
inline Outcome EvaluateInPlace(MathEngine& engine, std::string_view typed) {
  Outcome outcome;
  outcome.line = std::string(typed);
  engine.SetStatus(StatusOk);
  outcome.ok = engine.Calculate(outcome.line, outcome.value);
  outcome.status = engine.GetStatusText(&outcome.text);
  return outcome;
}

inline std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Bit-for-bit equality; any NaN equals any NaN, since the sign of a NaN is the hardware's.
inline ::testing::AssertionResult SameDouble(double actual, double expected) {
  if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
  if (Bits(actual) == Bits(expected)) return ::testing::AssertionSuccess();
  char text[128];
  std::snprintf(text, sizeof text, "%.17g (bits %016llx) instead of %.17g (bits %016llx)", actual,
                static_cast<unsigned long long>(Bits(actual)), expected,
                static_cast<unsigned long long>(Bits(expected)));
  return ::testing::AssertionFailure() << text;
}

// A value the compiler cannot fold, so that library calls run as they do in the engine.
inline double Opaque(double value) {
  volatile double copy = value;
  return copy;
}

inline std::string Repeat(std::string_view text, std::size_t count) {
  std::string result;
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) result += text;
  return result;
}

inline std::string Format(const char* format, double value) {
  const int size = std::snprintf(nullptr, 0, format, value);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  return text;
}

// The trace line of an evaluated statement.
inline std::string ResultTrace(double value, std::string_view typed) {
  return Format("%+25.15f", value) + " <- " + std::string(typed) + "\n";
}

inline constexpr double kPi = 3.141592653589793;

inline constexpr const char* kSyntaxError = "Syntaxfehler !";
inline constexpr const char* kNameTooLong = "Bezeichner können maximal 255 Zeichen lang sein !";
inline constexpr const char* kUndeclared =
    "Verwendung eines unbekannten Symbols ohne Deklaration !";
inline constexpr const char* kAlreadyDefined = "Symbol bereits definiert !";
inline constexpr const char* kAssignToConstant =
    "Zuweisung zu Symbol nicht möglich, da Systemkonstante !";
inline constexpr const char* kRemoveConstant =
    "Symbol kann nicht entfernt werden, da Systemkonstante !";
inline constexpr const char* kDeclarationWithoutName =
    "Deklaration ohne Angabe eines Bezeichners !";
inline constexpr const char* kMissingArgument = "Die Anweisung benötigt ein Argument !";
inline constexpr const char* kMacroWithoutName = "Kein Bezeichner für Makro angegeben !";
inline constexpr const char* kNestedMacro = "Makros können nicht geschachtelt werden !";
inline constexpr const char* kMacroUndefined = "Makro nicht definiert !";

// A variable's value as the store holds it; NaN when it does not exist.
inline double VariableValue(const MathEngine& engine, std::string_view name) {
  SymbolTarget target;
  if (engine.LookupSymbol(name, target) != SymbolKind::Variable) return std::nan("");
  return *target.cell;
}

}  // namespace termulo_test
