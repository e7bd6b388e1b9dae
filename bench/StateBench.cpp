// Saving and loading a large engine state, each beside writing or reading the same bytes with
// plain buffered file I/O, so that the cost of formatting and parsing shows as a ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "EngineState.h"
#include "Numbered.h"
#include "ScratchFolder.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::MathEngine;
using termulo_test::ScratchFolder;

// The heading in PrintStateSummary states both sizes as text and must change with them.
constexpr int kVariables = 100000;
constexpr int kMacros = 10000;

void FillEngine(MathEngine& engine) {
  for (int i = 0; i < kVariables; ++i) {
    // The values start at -1234.5 and rise by 0.37, so the file holds negative and positive
    // numbers, most with a fractional part.
    engine.DefineVariable(Numbered("var", i), i * 0.37 - 1234.5, false);
  }
  for (int i = 0; i < kMacros; ++i) {
    // Macro 3 reads "sin(var3)*2+var21/3". The highest index used is 9999*7 = 69993, below
    // kVariables, so every macro names variables that exist.
    engine.DefineMacro(Numbered("#m", i),
                       Numbered("sin(var", i) + Numbered(")*2+var", i * 7L) + "/3");
  }
}

// Replaces the contents of `bytes`. After a failure partway through, it holds what was read until
// then, so callers must look at the result first.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and must
  // be asked before fclose ends the stream.
  const bool ok = std::ferror(file) == 0;
  return std::fclose(file) == 0 && ok;
}

bool WriteFile(const std::string& path, const std::string& bytes, bool durable) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fsync acts on what the kernel has, so the stdio buffer must be flushed first. The earlier
  // result is tested last, and the file is closed below whatever happened here.
  if (durable) ok = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && ok;
  // Closing writes out what is still buffered, so an error may show up only here.
  return std::fclose(file) == 0 && ok;
}

// Everything a state benchmark needs: a temporary folder and the bytes of a saved large state.
struct StateFixture {
  ScratchFolder folder;
  std::string savedPath;
  std::string bytes;

  // Must succeed before the other members are used; on failure the benchmark is already marked and
  // its function just returns. It runs ahead of the timed loop, so filling and saving are not
  // measured. Its engine is gone when it returns, and each benchmark that needs one makes its own.
  bool Prepare(benchmark::State& state) {
    if (!folder.Valid()) {
      state.SkipWithError("cannot create a temporary folder");
      return false;
    }
    savedPath = folder.Path("state.tul");
    MathEngine engine;
    FillEngine(engine);
    if (!SaveState(engine, savedPath) || !ReadFile(savedPath, bytes)) {
      state.SkipWithError("cannot save the state file");
      return false;
    }
    return true;
  }
};

void StateSave(benchmark::State& state) {
  StateFixture fixture;
  if (!fixture.Prepare(state)) return;
  MathEngine engine;
  FillEngine(engine);
  const std::string path = fixture.folder.Path("saved.tul");
  bool ok = true;
  // Every iteration saves to the same path, so from the second one on there is an earlier file to
  // replace.
  for ([[maybe_unused]] auto _ : state) ok = SaveState(engine, path) && ok;
  std::string written;
  // Two engines filled alike must save to identical bytes, which makes the fixture's copy the
  // reference. Only the file of the last iteration is compared, outside the timed loop.
  if (!ok || !ReadFile(path, written) || written != fixture.bytes) {
    state.SkipWithError("SaveState failed or wrote other bytes");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes.size()));
}

void StatePlainWrite(benchmark::State& state) {
  StateFixture fixture;
  if (!fixture.Prepare(state)) return;
  const std::string path = fixture.folder.Path("plain.tul");
  bool ok = true;
  // Without the durable flag the time covers handing the bytes to the system, not their arrival on
  // the disk.
  for ([[maybe_unused]] auto _ : state) ok = WriteFile(path, fixture.bytes, false) && ok;
  if (!ok) state.SkipWithError("fwrite failed");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes.size()));
}

// What a save that must not lose the earlier file pays at least: the bytes on disk before the
// rename.
void StateSyncedWrite(benchmark::State& state) {
  StateFixture fixture;
  if (!fixture.Prepare(state)) return;
  const std::string temporary = fixture.folder.Path("synced.tmp");
  const std::string path = fixture.folder.Path("synced.tul");
  bool ok = true;
  for ([[maybe_unused]] auto _ : state) {
    // The rename runs only after a complete, synced write, so `path` holds either the earlier file
    // or the whole new one. `ok` comes last so that a failed iteration does not stop the work of
    // later ones.
    ok = WriteFile(temporary, fixture.bytes, true) &&
         std::rename(temporary.c_str(), path.c_str()) == 0 && ok;
  }
  if (!ok) state.SkipWithError("fwrite, fsync or rename failed");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes.size()));
}

void StateLoad(benchmark::State& state) {
  StateFixture fixture;
  if (!fixture.Prepare(state)) return;
  MathEngine engine;
  bool ok = true;
  // The first iteration loads into an empty engine; later ones load over the state that the one
  // before left there.
  for ([[maybe_unused]] auto _ : state) ok = LoadState(engine, fixture.savedPath) && ok;
  // The loaded engine must hold the whole state: saving it again gives the same bytes.
  const std::string resaved = fixture.folder.Path("resaved.tul");
  std::string written;
  if (!ok || !SaveState(engine, resaved) || !ReadFile(resaved, written) ||
      written != fixture.bytes) {
    state.SkipWithError("LoadState failed or lost part of the state");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes.size()));
}

void StatePlainRead(benchmark::State& state) {
  StateFixture fixture;
  if (!fixture.Prepare(state)) return;
  std::string bytes;
  // Memory for the whole file is set aside before the loop, so that growing the string is not
  // counted as reading.
  bytes.reserve(fixture.bytes.size());
  bool ok = true;
  for ([[maybe_unused]] auto _ : state) {
    ok = ReadFile(fixture.savedPath, bytes) && ok;
    benchmark::DoNotOptimize(bytes.data());
  }
  if (!ok || bytes != fixture.bytes) state.SkipWithError("fread failed");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.bytes.size()));
}

// Wall-clock time also sets the number of iterations for these five: CPU time would leave out the
// waiting for the disk. The reporter converts the milliseconds back to nanoseconds for the
// summary.
BENCHMARK(StateSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StatePlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StateSyncedWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StateLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StatePlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
