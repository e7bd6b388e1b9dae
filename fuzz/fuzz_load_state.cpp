// Loads arbitrary bytes as a state file into an engine that holds variables and macros, with a
// name observer set. A refused file must leave the engine exactly as it was (the same saved
// bytes, the same names heard); an accepted one must leave every variable of its last section
// "Variablen" reachable and every macro of its last section "Makros" defined, and what a save
// of it writes must load back as the same state.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigFileReader.h"
#include "EngineState.h"
#include "KeptSections.h"
#include "NameRecorder.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::ConfigFileReader;
using termulo::MathEngine;
using termulo::NameKind;
using termulo::SymbolKind;
using termulo::SymbolTarget;
using termulo_test::KeptSections;
using termulo_test::NameRecorder;

std::string SavedBytes(const MathEngine& engine) {
  termulo::StringSink saved;
  if (!SaveState(engine, saved)) abort();
  return saved.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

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

  termulo::BytesSource source(input);
  if (!LoadState(engine, source)) {
    if (SavedBytes(engine) != before || names.Of(NameKind::Variable) != variablesBefore ||
        names.Of(NameKind::Macro) != macrosBefore) {
      abort();
    }
    return 0;
  }

  ConfigFileReader reader;
  KeptSections kept;
  if (!reader.ReadBytes(input, kept)) abort();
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
  termulo::StringSink written;
  if (SaveState(engine, written)) {
    MathEngine again;
    termulo::BytesSource writtenSource(written.bytes);
    if (!LoadState(again, writtenSource) || SavedBytes(again) != written.bytes) abort();
  } else if (!written.bytes.empty()) {
    abort();
  }
  return 0;
}
