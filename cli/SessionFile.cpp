#include "SessionFile.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "EngineState.h"
#include "Platform.h"
#include "SafeFile.h"
#include "StateFileMerge.h"
#include "StateMessages.h"

namespace termulo::cli {
namespace {

// The whole file at `path`; false with the system's reason.
bool ReadWhole(const std::string& path, std::string& bytes, StateFailure& failure) {
  FileReader file;
  if (!file.Open(path)) {
    failure = file.Failure();
    return false;
  }
  bytes.clear();
  char block[1 << 16];
  while (true) {
    const std::ptrdiff_t got = file.Read(block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      failure = file.Failure();
      return false;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

// The same value to the bit: a value that is not a number is unchanged too.
bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

SessionFile::Snapshot SessionFile::Snapshot::Of(const MathEngine& engine) {
  Snapshot snapshot;
  snapshot.variableNames = engine.Names(NameKind::Variable);
  for (const std::string& name : snapshot.variableNames) {
    SymbolTarget target;
    bool system = false;
    engine.LookupSymbol(name, target, &system);
    snapshot.variables.emplace(name, Variable{*target.cell, system});
  }
  for (std::string& name : engine.Names(NameKind::Macro)) {
    SymbolKind kind = SymbolKind::None;
    std::string body;
    engine.LookupMacro(name, kind, body);
    snapshot.macros.emplace(std::move(name), std::move(body));
  }
  return snapshot;
}

bool SessionFile::Fail(const char* sentence, StateFailure reason) {
  message = sentence;
  failure = std::move(reason);
  return false;
}

bool SessionFile::Start(MathEngine& engine) {
  // Under the lock, a save of another session is never seen half done, even where the system
  // replaces a file in more than one step.
  const SessionLock lock(path);
  if (!NamesNothing(path)) {
    StateFailure reason;
    if (!LoadState(engine, path, &reason)) return Fail(kLoadFailedMessage, reason);
    start = Snapshot::Of(engine);
    // The end merges into the file as it then is; what cannot be kept is refused now.
    std::string bytes;
    std::string merged;
    if (!ReadWhole(path, bytes, reason) || !MergeStateFile(bytes, {}, merged, reason)) {
      return Fail(kSaveFailedMessage, reason);
    }
  }
  // The save's own checks of the path, its links, its owner and its folder, with a temporary
  // file that goes again at once.
  SafeFileWriter probe;
  if (!probe.Open(path)) return Fail(kSaveFailedMessage, probe.Failure());
  return true;
}

bool SessionFile::Finish(const MathEngine& engine) {
  const Snapshot end = Snapshot::Of(engine);
  StateChanges changes;
  for (const std::string& name : end.variableNames) {
    const Snapshot::Variable& now = end.variables.at(name);
    const auto before = start.variables.find(name);
    if (before == start.variables.end() || !Same(before->second.value, now.value) ||
        before->second.system != now.system) {
      changes.setVariables.push_back({name, now.value, now.system});
    }
  }
  for (const std::string& name : start.variableNames) {
    if (!end.variables.contains(name)) changes.removedVariables.push_back(name);
  }
  for (const auto& [name, body] : end.macros) {
    const auto before = start.macros.find(name);
    if (before == start.macros.end() || before->second != body) {
      changes.setMacros.push_back({name, body});
    }
  }
  for (const auto& [name, body] : start.macros) {
    if (!end.macros.contains(name)) changes.removedMacros.push_back(name);
  }
  if (changes.Empty()) return true;

  const SessionLock lock(path);
  std::string current;
  StateFailure reason;
  if (NamesNothing(path)) {
    current = EmptyStateFile();
  } else if (!ReadWhole(path, current, reason)) {
    return Fail(kSaveFailedMessage, reason);
  }
  std::string merged;
  if (!MergeStateFile(current, changes, merged, reason)) return Fail(kSaveFailedMessage, reason);
  SafeFileWriter out;
  if (out.Open(path)) {
    out.Put(merged);
    if (out.Commit()) return true;
  }
  return Fail(kSaveFailedMessage, out.Failure());
}

}  // namespace termulo::cli
