#include "EngineState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "AtofEmulation.h"
#include "ConfigFileReader.h"
#include "SafeFile.h"
#include "SavedLine.h"
#include "StateFailure.h"
#include "StateLines.h"
#include "StateValue.h"
#include "termulo/MathEngine.h"
#include "termulo/NumberText.h"

namespace termulo {

namespace {

using state_lines::EqualIgnoringAsciiCase;
using state_lines::kMinimumVersion;
using state_lines::kSaveLineEnd;

// The longest value text FormatStateValue writes: a sign, 309 integer digits, the point and 15
// decimals.
constexpr std::size_t kLongestValue = 1 + 309 + 1 + 15;

// Keeps `kind` in `failure` where one is given; false, for the caller to return.
bool Fail(StateFailure* failure, StateFailureKind kind, std::string_view name = {}) {
  if (failure != nullptr) {
    *failure = {};
    failure->kind = kind;
    failure->name.assign(name);
  }
  return false;
}

// The same, for a failure that the reader or the file system gave.
bool Fail(StateFailure* failure, const StateFailure& given) {
  if (failure != nullptr) *failure = given;
  return false;
}

// Finds a section's entries by name, so that a repeated name is passed over or replaces the
// earlier entry: open addressing over the entries' numbers, with each name's hash beside it,
// kept at most half full.
class NameIndex {
 public:
  // The number of the entry named `name`, where `nameOf(n)` is the name of entry n; when there is
  // none, `count`, which from then on stands for that name.
  template <typename NameOf>
  std::size_t FindOrAdd(std::string_view name, std::size_t count, const NameOf& nameOf) {
    if ((count + 1) * 2 > slots.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots[at];
      if (slot.entry == kEmpty) {
        slot = {static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(hash)};
        return count;
      }
      if (slot.hash == static_cast<std::uint32_t>(hash) && nameOf(slot.entry) == name) {
        return slot.entry;
      }
    }
  }

 private:
  struct Slot {
    std::uint32_t entry;
    std::uint32_t hash;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  void Grow() {
    const std::vector<Slot> old = std::exchange(slots, {});
    slots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{kEmpty, 0});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == kEmpty) continue;
      std::size_t at = slot.hash & mask;
      while (slots[at].entry != kEmpty) at = (at + 1) & mask;
      slots[at] = slot;
    }
  }

  std::vector<Slot> slots;
};

// What a load takes from the file, gathered while it is read, so that the rest of the file
// costs no memory: the version of the last section [Allgemein], and the entries of the last
// sections [Variablen] and [Makros]. A later section of one of these names replaces what the
// earlier one gave. A variable whose name repeats in its section is kept once, since its first
// line wins; a macro once, with the body of its last line.
class StateCollector : public ConfigFileReader::Handler {
 public:
  void Section(std::string_view name) override {
    ++section;
    if (EqualIgnoringAsciiCase(name, "Allgemein")) {
      current = Kind::General;
      generalSection = section;
      version.reset();
    } else if (EqualIgnoringAsciiCase(name, "Variablen")) {
      current = Kind::Variables;
      variablesSection = section;
      state.variables = {};
      variableNames = {};
    } else if (EqualIgnoringAsciiCase(name, "Makros")) {
      current = Kind::Macros;
      macrosSection = section;
      state.macros = {};
      macroNames = {};
    } else {
      current = Kind::Other;
    }
  }

  void Key(std::string_view key, std::string_view value) override {
    switch (current) {
      case Kind::General:
        if (!version && EqualIgnoringAsciiCase(key, "Version")) version.emplace(value);
        break;
      case Kind::Variables: {
        const std::size_t count = state.variables.size();
        if (variableNames.FindOrAdd(key, count, [this](std::size_t n) -> std::string_view {
              return state.variables[n].name;
            }) != count) {
          break;
        }
        const bool system =
            value.size() >= 2 && (value[0] == 'c' || value[0] == 'C') && value[1] == ':';
        if (system) value.remove_prefix(2);
        state.variables.push_back({std::string(key), ReadNumber(value), system});
        break;
      }
      case Kind::Macros: {
        const std::size_t index = macroNames.FindOrAdd(
            key, state.macros.size(),
            [this](std::size_t n) -> std::string_view { return state.macros[n].name; });
        if (index == state.macros.size()) {
          state.macros.push_back({std::string(key), std::string(value)});
        } else {
          state.macros[index].body = value;
        }
        break;
      }
      case Kind::Other:
        break;
    }
  }

  // Passes over what the section at `index`, counted from 0, gave.
  void ForgetSection(int index) {
    if (variablesSection == index) state.variables = {};
    if (macrosSection == index) state.macros = {};
  }

  int generalSection = -1;
  std::optional<std::string> version;
  EngineSnapshot state;

 private:
  enum class Kind { Other, General, Variables, Macros };

  Kind current = Kind::Other;
  int section = -1;
  int variablesSection = -1;
  int macrosSection = -1;
  NameIndex variableNames;
  NameIndex macroNames;
};

// Says in `failure` which entry would not load back, if one would not.
bool CheckEntries(const MathEngine& engine, StateFailure* failure) {
  const auto refuse = [failure](StateEntry entry, std::string_view name, StateFailureKind kind) {
    Fail(failure, kind, name);
    if (failure != nullptr) failure->entry = entry;
    return false;
  };
  char number[kFixedNumberSize];
  const bool variablesFit =
      engine.ForEachVariable([&](std::string_view name, double value, bool system) {
        const std::string_view separator = system ? " = c:" : " = ";
        // Only a long name needs the value's exact length.
        const std::size_t valueLength =
            name.size() + separator.size() + kLongestValue > ConfigFileReader::kLongestLine
                ? FormatStateValue(value, number).size()
                : kLongestValue;
        // The value text itself always reads back: digits, "-", ".", "inf" or "nan".
        const StateFailureKind problem = Unreadable(name, separator, {}, valueLength);
        return problem == StateFailureKind::None || refuse(StateEntry::Variable, name, problem);
      });
  return variablesFit && engine.ForEachMacro([&](std::string_view name, std::string_view body) {
    const StateFailureKind problem = Unreadable(name, " = ", body, body.size());
    return problem == StateFailureKind::None || refuse(StateEntry::Macro, name, problem);
  });
}

// Hands the file's text to `out`, which has Put(text) and Ok(), until Ok() turns false.
template <typename Out>
void WriteText(const MathEngine& engine, Out& out) {
  out.Put("[Allgemein]");
  out.Put(kSaveLineEnd);
  out.Put("Version = ");
  out.Put(kOldestVersion);
  out.Put(kSaveLineEnd);
  out.Put(kSaveLineEnd);
  out.Put("[Variablen]");
  out.Put(kSaveLineEnd);
  char number[kFixedNumberSize];
  engine.ForEachVariable([&](std::string_view name, double value, bool system) {
    out.Put(name);
    out.Put(system ? " = c:" : " = ");
    out.Put(FormatStateValue(value, number));
    out.Put(kSaveLineEnd);
    return out.Ok();
  });
  out.Put(kSaveLineEnd);
  out.Put("[Makros]");
  out.Put(kSaveLineEnd);
  engine.ForEachMacro([&](std::string_view name, std::string_view body) {
    out.Put(name);
    out.Put(" = ");
    out.Put(body);
    out.Put(kSaveLineEnd);
    return out.Ok();
  });
}

// Gathers the text in blocks for a sink, so that the sink is not called for every piece.
class BlockWriter {
 public:
  explicit BlockWriter(StateSink& sink) : sink(sink) {}

  void Put(std::string_view text) {
    if (!Ok()) return;
    block.append(text);
    if (block.size() >= kBlockSize) Flush();
  }
  bool Ok() const { return !failure.Failed(); }
  bool Flush() {
    if (Ok() && !block.empty() && !sink.Write(block, failure) && !failure.Failed()) {
      failure.kind = StateFailureKind::WriteError;
    }
    block.clear();
    return Ok();
  }
  const StateFailure& Failure() const { return failure; }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

  StateSink& sink;
  std::string block;
  StateFailure failure;
};

}  // namespace

bool SaveState(const MathEngine& engine, StateSink& sink, StateFailure* failure) {
  // A file that would not load back as this state is not written at all.
  if (!CheckEntries(engine, failure)) return false;
  BlockWriter out(sink);
  WriteText(engine, out);
  if (!out.Flush()) return Fail(failure, out.Failure());
  if (failure != nullptr) *failure = {};
  return true;
}

bool SaveState(const MathEngine& engine, const std::string& path, StateFailure* failure) {
  // Refused before the file is opened, so that the old one stays.
  if (!CheckEntries(engine, failure)) return false;
  SafeFileWriter out;
  if (out.Open(path)) {
    WriteText(engine, out);
    if (out.Commit()) {
      if (failure != nullptr) *failure = {};
      return true;
    }
  }
  return Fail(failure, out.Failure());
}

namespace {

// Reads the file with `read`, which hands it to a ConfigFileReader, and replaces the engine's
// state with what it gives.
template <typename Read>
bool Load(MathEngine& engine, StateFailure* failure, const Read& read) {
  if (failure != nullptr) *failure = {};
  ConfigFileReader reader(engine.GetTraceSink());
  StateCollector collected;
  // A file whose entries do not fit in memory fails as a file that cannot be read.
  try {
    if (!read(reader, collected)) return Fail(failure, reader.Failure());
  } catch (const std::bad_alloc&) {
    StateFailure outOfMemory;
    outOfMemory.kind = StateFailureKind::OutOfMemory;
    outOfMemory.error = std::make_error_code(std::errc::not_enough_memory);
    return Fail(failure, outOfMemory);
  }
  if (collected.generalSection < 0) return Fail(failure, StateFailureKind::NoGeneralSection);
  if (!collected.version) return Fail(failure, StateFailureKind::NoVersion);
  const std::string_view versionText = *collected.version;
  const double versionNumber = ReadNumber(versionText);
  // Written so that a version of "nan" is refused too.
  if (!(versionNumber >= kMinimumVersion)) {
    if (std::isnan(versionNumber) || !BeginsWithNumber(versionText)) {
      return Fail(failure, StateFailureKind::VersionNotNumber, versionText);
    }
    return Fail(failure, StateFailureKind::VersionTooOld, versionText);
  }
  // Before byte-order marks were skipped, a marked first header named no section a load looks
  // up; a file that loaded then, through a later [Allgemein], still passes over that section.
  if (reader.MarkedFirstHeader() && collected.generalSection != 0) collected.ForgetSection(0);

  // From here on the load replaces everything and cannot fail.
  engine.ReplaceState(std::move(collected.state));
  return true;
}

}  // namespace

bool LoadState(MathEngine& engine, ConfigFileReader::Source& source, StateFailure* failure) {
  return Load(engine, failure, [&source](ConfigFileReader& reader, StateCollector& collected) {
    return reader.Read(source, collected);
  });
}

bool LoadState(MathEngine& engine, const std::string& path, StateFailure* failure) {
  return Load(engine, failure, [&path](ConfigFileReader& reader, StateCollector& collected) {
    return reader.Read(path, collected);
  });
}

}  // namespace termulo
