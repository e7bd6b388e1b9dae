// The state file: the engine's variables and macros as a sectioned text file.

#include <algorithm>
#include <array>
#include <cerrno>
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
#include "DecimalText.h"
#include "MathEngine.h"
#include "Numbers.h"
#include "SafeFile.h"
#include "StateFailure.h"
#include "WhiteSpace.h"

namespace termulo {

namespace {

// Every line ends in CR CR LF on every platform, as in the state files already in use.
constexpr std::string_view kLineEnd = "\r\r\n";

// Files of an older version than this are refused.
constexpr double kMinimumVersion = 0.52;

// Whether `a` and `b` show alike in the result field.
bool ShowAlike(double a, double b) {
  if (a == b) return true;
  char shownA[kFormattedNumberSize];
  char shownB[kFormattedNumberSize];
  const char* endA = FormatGeneral15(shownA, shownA + sizeof shownA, a);
  const char* endB = FormatGeneral15(shownB, shownB + sizeof shownB, b);
  return std::string_view(shownA, static_cast<std::size_t>(endA - shownA)) ==
         std::string_view(shownB, static_cast<std::size_t>(endB - shownB));
}

// A value as the file holds it: "%-.15f" without the locale's decimal point, as files have
// always held values. Only where those 15 decimals would load back as a value that shows
// otherwise, such as 2^-52 or 1e-20 as 0, the shortest text that loads back as exactly the same
// number, with an exponent where it needs one.
std::string_view FormatValue(double value, char (&buffer)[kFixedNumberSize]) {
  const char* const fixed = decimal::WriteFixed(buffer, buffer + sizeof buffer, value, 15);
  const std::string_view text(buffer, static_cast<std::size_t>(fixed - buffer));
  if (!std::isfinite(value) || ShowAlike(ReadNumber(text), value)) return text;
  const char* const exact = decimal::WriteShortest(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(exact - buffer)};
}

// The longest value text FormatValue writes: a sign, 309 integer digits, the point and 15
// decimals.
constexpr std::size_t kLongestValue = 1 + 309 + 1 + 15;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

bool TrimmedAtAnEnd(std::string_view text) {
  return !text.empty() && (IsWhiteSpace(text.front()) || IsWhiteSpace(text.back()));
}

// Bytes that leave a name's line as it is wherever they stand: none that the reader trims,
// skips before a comment or cuts at, and no "[".
constexpr std::array<bool, 256> kPlainNameBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x21; c < 256; ++c) plain[c] = c != '[' && c != '=' && c != ';';
  return plain;
}();

// Bytes that a body may hold anywhere: no line break and no "[".
constexpr std::array<bool, 256> kPlainBodyBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[c] = c != '\r' && c != '\n' && c != '[';
  return plain;
}();

bool AllOf(std::string_view text, const std::array<bool, 256>& plain) {
  for (const char c : text) {
    if (!plain[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// Why the line `name separator value` would not read back as that name and that value, or None
// when it would. The value's length is given apart, so that a variable's value need not be
// formatted for the question. A line break, even a lone CR, is refused although the reader
// breaks lines at LF only: other readers of the format may take a CR for the end of a line.
StateFailureKind Unreadable(std::string_view name, std::string_view separator,
                            std::string_view value, std::size_t valueLength) {
  const std::size_t length = name.size() + separator.size() + valueLength;
  // The usual entry, said in one pass.
  if (length <= ConfigFileReader::kLongestLine && AllOf(name, kPlainNameBytes) &&
      AllOf(value, kPlainBodyBytes) && !TrimmedAtAnEnd(value)) {
    return StateFailureKind::None;
  }
  if (HasLineBreak(name)) return StateFailureKind::NameHasLineBreak;
  if (HasLineBreak(value)) return StateFailureKind::BodyHasLineBreak;
  // A line with "[" is a section header.
  if (name.find('[') != name.npos) return StateFailureKind::NameHasBracket;
  if (value.find('[') != value.npos) return StateFailureKind::BodyHasBracket;
  // A longer line is read as several lines.
  if (length > ConfigFileReader::kLongestLine) return StateFailureKind::LineTooLong;
  // The key ends at the first "=".
  if (name.find('=') != name.npos) return StateFailureKind::NameHasEquals;
  // The line, its key and its value are trimmed.
  if (TrimmedAtAnEnd(name)) return StateFailureKind::NameEdgeWhiteSpace;
  if (TrimmedAtAnEnd(value)) return StateFailureKind::BodyEdgeWhiteSpace;
  // A line whose first character above the blank is ";" is a comment.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    if (c == ';') return StateFailureKind::NameBeginsWithSemicolon;
    break;
  }
  return StateFailureKind::None;
}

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

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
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
  struct Variable {
    std::string name;
    double value;
    bool system;
  };

  void Section(std::string_view name) override {
    ++section;
    if (EqualIgnoringAsciiCase(name, "Allgemein")) {
      current = Kind::General;
      generalSection = section;
      version.reset();
    } else if (EqualIgnoringAsciiCase(name, "Variablen")) {
      current = Kind::Variables;
      variablesSection = section;
      variables = {};
      variableNames = {};
    } else if (EqualIgnoringAsciiCase(name, "Makros")) {
      current = Kind::Macros;
      macrosSection = section;
      macros = {};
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
        const std::size_t count = variables.size();
        if (variableNames.FindOrAdd(key, count, [this](std::size_t n) -> std::string_view {
              return variables[n].name;
            }) != count) {
          break;
        }
        const bool system =
            value.size() >= 2 && (value[0] == 'c' || value[0] == 'C') && value[1] == ':';
        if (system) value.remove_prefix(2);
        variables.push_back({std::string(key), ReadNumber(value), system});
        break;
      }
      case Kind::Macros: {
        const std::size_t index = macroNames.FindOrAdd(
            key, macros.size(),
            [this](std::size_t n) -> std::string_view { return macros[n].first; });
        if (index == macros.size()) {
          macros.emplace_back(key, value);
        } else {
          macros[index].second = value;
        }
        break;
      }
      case Kind::Other:
        break;
    }
  }

  // Passes over what the section at `index`, counted from 0, gave.
  void ForgetSection(int index) {
    if (variablesSection == index) variables = {};
    if (macrosSection == index) macros = {};
  }

  int generalSection = -1;
  std::optional<std::string> version;
  std::vector<Variable> variables;
  std::vector<std::pair<std::string, std::string>> macros;

 private:
  enum class Kind { Other, General, Variables, Macros };

  Kind current = Kind::Other;
  int section = -1;
  int variablesSection = -1;
  int macrosSection = -1;
  NameIndex variableNames;
  NameIndex macroNames;
};

}  // namespace

bool MathEngine::SaveState(const std::string& path, StateFailure* failure) const {
  // A file that would not load back as this state is not written at all: the old one stays.
  const auto refuse = [failure](StateEntry entry, std::string_view name, StateFailureKind kind) {
    Fail(failure, kind, name);
    if (failure != nullptr) failure->entry = entry;
    return false;
  };
  char number[kFixedNumberSize];
  for (std::size_t i = 0; i < symbolNames.size(); ++i) {
    if (symbolKinds[i] != SymbolKind::Variable) continue;
    const std::string_view name = symbolNames[i];
    const std::string_view separator = systemFlags[i] != 0 ? " = c:" : " = ";
    // Only a long name needs the value's exact length.
    const std::size_t valueLength =
        name.size() + separator.size() + kLongestValue > ConfigFileReader::kLongestLine
            ? FormatValue(*symbolValues[i].cell, number).size()
            : kLongestValue;
    // The value text itself always reads back: digits, "-", ".", "inf" or "nan".
    const StateFailureKind problem = Unreadable(name, separator, {}, valueLength);
    if (problem != StateFailureKind::None) return refuse(StateEntry::Variable, name, problem);
  }
  for (const auto& [name, body] : macros) {
    const StateFailureKind problem = Unreadable(name, " = ", body, body.size());
    if (problem != StateFailureKind::None) return refuse(StateEntry::Macro, name, problem);
  }

  SafeFileWriter out;
  if (out.Open(path)) {
    out.Put("[Allgemein]");
    out.Put(kLineEnd);
    out.Put("Version = ");
    out.Put(kOldestVersion);
    out.Put(kLineEnd);
    out.Put(kLineEnd);
    out.Put("[Variablen]");
    out.Put(kLineEnd);
    for (std::size_t i = 0; i < symbolNames.size() && out.Ok(); ++i) {
      if (symbolKinds[i] != SymbolKind::Variable) continue;
      out.Put(symbolNames[i]);
      out.Put(systemFlags[i] != 0 ? " = c:" : " = ");
      out.Put(FormatValue(*symbolValues[i].cell, number));
      out.Put(kLineEnd);
    }
    out.Put(kLineEnd);
    out.Put("[Makros]");
    out.Put(kLineEnd);
    for (auto it = macros.begin(); it != macros.end() && out.Ok(); ++it) {
      out.Put(it->first);
      out.Put(" = ");
      out.Put(it->second);
      out.Put(kLineEnd);
    }
    if (out.Commit()) {
      if (failure != nullptr) *failure = {};
      return true;
    }
  }
  return Fail(failure, out.Failure());
}

bool MathEngine::LoadState(const std::string& path, StateFailure* failure) {
  if (failure != nullptr) *failure = {};
  ConfigFileReader reader(traceSink);
  StateCollector collected;
  // A file whose entries do not fit in memory fails as a file that cannot be read.
  try {
    if (!reader.Read(path, collected)) return Fail(failure, reader.Failure());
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

  // From here on the load replaces everything and cannot fail. The observer hears of it once
  // per kind, at the end, however many names come and go.
  struct Quiet {
    NameObserver*& observer;
    NameObserver* const saved = std::exchange(observer, nullptr);
    ~Quiet() {
      observer = saved;
      if (observer == nullptr) return;
      observer->NamesReplaced(NameKind::Variable);
      observer->NamesReplaced(NameKind::Macro);
    }
  } quiet{nameObserver};
  RemoveAllVariables();
  macros.clear();

  // A name that is taken, by a function or an earlier line, keeps what it has.
  for (const auto& variable : collected.variables) {
    DefineVariable(variable.name, variable.value, variable.system);
  }
  for (const auto& [name, body] : collected.macros) macros.insert_or_assign(name, body);
  return true;
}

}  // namespace termulo
