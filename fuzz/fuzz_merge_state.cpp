// Merges fixed changes into arbitrary bytes as a session does at its end. A merge succeeds only on
// a file that loads; the merged file loads as the old one with exactly the changes on top: the
// changed names with their new entries, the removed ones gone, every other name as it was.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "EngineState.h"
#include "StateFileMerge.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::MathEngine;
using termulo::StateChanges;
using termulo::SymbolKind;
using termulo::SymbolTarget;

// What a load of `bytes` gives: variables as value bits and flag, macros with their bodies; false
// when the load fails.
struct State {
  std::map<std::string, std::pair<std::uint64_t, bool>> variables;
  std::map<std::string, std::string> macros;
};

bool Load(std::string_view bytes, State& state) {
  MathEngine engine;
  termulo::BytesSource source(bytes);
  if (!LoadState(engine, source)) return false;
  for (const std::string& name : engine.Names(termulo::NameKind::Variable)) {
    SymbolTarget target;
    bool system = false;
    engine.LookupSymbol(name, target, &system);
    state.variables[name] = {std::bit_cast<std::uint64_t>(*target.cell), system};
  }
  for (const std::string& name : engine.Names(termulo::NameKind::Macro)) {
    SymbolKind kind = SymbolKind::None;
    engine.LookupMacro(name, kind, state.macros[name]);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  StateChanges changes;
  changes.setVariables = {{"x", 2.5, false}, {"e", 3, true}, {"neu", -1e-300, false}};
  changes.removedVariables = {"pi", "y"};
  changes.setMacros = {{"#m", "x*3"}, {"#neu", "neu+1"}};
  changes.removedMacros = {"#n"};

  std::string merged;
  termulo::StateFailure failure;
  State before;
  const bool loads = Load(file, before);
  if (!termulo::MergeStateFile(file, changes, merged, failure)) {
    // Only a line that a load reads in pieces is refused in a file that loads.
    if (loads && failure.kind != termulo::StateFailureKind::LineTooLongToKeep) abort();
    return 0;
  }
  if (!loads) abort();

  State expected = before;
  for (const auto& variable : changes.setVariables) {
    // A name that a load passes over, as a built-in function's, stays passed over.
    expected.variables[variable.name] = {std::bit_cast<std::uint64_t>(variable.value),
                                         variable.system};
  }
  for (const std::string& name : changes.removedVariables) expected.variables.erase(name);
  for (const auto& macro : changes.setMacros) expected.macros[macro.name] = macro.body;
  for (const std::string& name : changes.removedMacros) expected.macros.erase(name);
  State after;
  if (!Load(merged, after) || after.variables != expected.variables ||
      after.macros != expected.macros) {
    abort();
  }
  return 0;
}
