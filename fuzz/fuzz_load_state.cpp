// Loads arbitrary bytes as a state file into an engine that holds variables and macros, with a
// name observer set. A refused file must leave the engine exactly as it was (the same saved
// bytes, the same names heard); an accepted one must leave every variable of its last section
// "Variablen" reachable and every macro of its last section "Makros" defined, and what a save
// of it writes must load back as the same state.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigFileReader.h"
#include "KeptSections.h"
#include "MathEngine.h"
#include "NameRecorder.h"

namespace {

using termulo::ConfigFileReader;
using termulo::MathEngine;
using termulo::NameKind;
using termulo::SymbolKind;
using termulo::SymbolTarget;
using termulo_test::KeptSections;
using termulo_test::NameRecorder;

// The files of one fuzzing process, removed when it exits. A save syncs its file to disk, so
// they live in memory where there is a memory file system.
class Scratch {
 public:
  Scratch() {
    std::string pattern = "/dev/shm/termulo-fuzz-load-state-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      pattern = "/tmp/termulo-fuzz-load-state-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) abort();
    }
    folder = pattern;
    input = folder + "/input.tul";
    saved = folder + "/saved.tul";
  }
  ~Scratch() {
    unlink(input.c_str());
    unlink(saved.c_str());
    rmdir(folder.c_str());
  }

  std::string folder;
  std::string input;
  std::string saved;
};

Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SavedBytes(const MathEngine& engine) {
  if (!engine.SaveState(Files().saved)) abort();
  return ReadBytes(Files().saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& input = Files().input;
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.good()) abort();
  }

  MathEngine engine;
  NameRecorder names(engine);
  names.NamesReplaced(NameKind::Variable);
  if (!engine.DefineVariable("x", 1.5, false) ||
      !engine.DefineVariable("big", -std::numeric_limits<double>::infinity(), true) ||
      !engine.DefineMacro("#m", "x*2") || !engine.DefineMacro("#n", "sin(x)")) {
    abort();
  }
  const std::string before = SavedBytes(engine);
  const std::vector<std::string> variablesBefore = names.Of(NameKind::Variable);
  const std::vector<std::string> macrosBefore = names.Of(NameKind::Macro);

  if (!engine.LoadState(input)) {
    if (SavedBytes(engine) != before || names.Of(NameKind::Variable) != variablesBefore ||
        names.Of(NameKind::Macro) != macrosBefore) {
      abort();
    }
    return 0;
  }

  ConfigFileReader reader;
  KeptSections kept;
  if (!reader.Read(input, kept)) abort();
  // A first header behind a byte-order mark counts only where the file loads through it alone.
  const bool markedFirstIgnored = reader.MarkedFirstHeader() && kept.FindSection("Allgemein") != 0;
  const auto findSection = [&kept, markedFirstIgnored](std::string_view name) {
    const int section = kept.FindSection(name);
    return section == 0 && markedFirstIgnored ? -1 : section;
  };
  if (const int section = findSection("Variablen"); section >= 0) {
    const auto first = static_cast<std::size_t>(kept.sectionFirstKey[section]);
    const auto count = static_cast<std::size_t>(kept.sectionKeyCount[section]);
    for (std::size_t k = first; k < first + count; ++k) {
      SymbolTarget target;
      const SymbolKind kind = engine.LookupSymbol(kept.keys[k], target);
      // A name of a built-in function is passed over; every other name is a variable now.
      if (kind == SymbolKind::Function) continue;
      if (kind != SymbolKind::Variable || target.cell == nullptr) abort();
    }
  }
  // The observer has exactly the variables of the table.
  std::vector<std::string> table = engine.Names(NameKind::Variable);
  std::sort(table.begin(), table.end());
  if (table != names.Of(NameKind::Variable)) abort();

  // Every macro line is defined, and the observer has each name once.
  std::vector<std::string> macroLines;
  if (const int section = findSection("Makros"); section >= 0) {
    const auto first = static_cast<std::size_t>(kept.sectionFirstKey[section]);
    const auto count = static_cast<std::size_t>(kept.sectionKeyCount[section]);
    for (std::size_t k = first; k < first + count; ++k) {
      SymbolKind kind = SymbolKind::None;
      std::string body;
      if (!engine.LookupMacro(kept.keys[k], kind, body)) abort();
      macroLines.emplace_back(kept.keys[k]);
    }
  }
  std::sort(macroLines.begin(), macroLines.end());
  macroLines.erase(std::unique(macroLines.begin(), macroLines.end()), macroLines.end());
  if (names.Of(NameKind::Macro) != macroLines) abort();

  // A save of what was loaded either fails, writing nothing, or writes a file that loads back as
  // the same state.
  if (engine.SaveState(Files().saved)) {
    const std::string written = ReadBytes(Files().saved);
    MathEngine again;
    if (!again.LoadState(Files().saved) || SavedBytes(again) != written) abort();
  }
  return 0;
}
