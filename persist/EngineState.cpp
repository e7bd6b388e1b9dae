// The state file: the engine's variables and macros as a sectioned text file.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "AtofNumber.h"
#include "ConfigFileReader.h"
#include "MathEngine.h"
#include "Numbers.h"
#include "WholeFile.h"

namespace {

// Every line ends in CR CR LF on every platform, as in the state files already in use.
constexpr std::string_view kLineEnd = "\r\r\n";

// Files of an older version than this are refused.
constexpr double kMinimumVersion = 0.52;
constexpr std::string_view kMinimumVersionText = "0.52";

// "%-.15f" without the locale's decimal point.
std::string_view FormatValue(double value, char (&buffer)[kFixedNumberSize]) {
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace

const std::string& MathEngine::StateFailure() const { return stateFailure; }

bool MathEngine::SaveState(const std::string& path) const {
  SafeFileWriter out;
  if (out.Open(path)) {
    out.Put("[Allgemein]");
    out.Put(kLineEnd);
    out.Put("Version = 0.52");
    out.Put(kLineEnd);
    out.Put(kLineEnd);
    out.Put("[Variablen]");
    out.Put(kLineEnd);
    char number[kFixedNumberSize];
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
      stateFailure.clear();
      return true;
    }
  }
  stateFailure = path + ": " + out.Failure();
  return false;
}

bool MathEngine::LoadState(const std::string& path) {
  stateFailure.clear();
  const auto fail = [this, &path](std::string_view reason) {
    stateFailure = path + ": ";
    stateFailure.append(reason);
    return false;
  };

  ConfigFileReader reader(traceSink);
  if (!reader.Read(path)) return fail(reader.Failure());
  const int general = reader.FindSection("Allgemein");
  if (general < 0) return fail("no section [Allgemein]");
  const int version = reader.FindKey("Version", general);
  if (version < 0) return fail("no key Version in section [Allgemein]");
  const std::string_view versionText = reader.Values()[static_cast<std::size_t>(version)];
  const double versionNumber = ReadNumber(versionText);
  // Written so that a version of "nan" is refused too.
  if (!(versionNumber >= kMinimumVersion)) {
    if (std::isnan(versionNumber) || !BeginsWithNumber(versionText)) {
      return fail("version \"" + std::string(versionText) + "\" is not a number");
    }
    return fail("version " + std::string(versionText) + " is older than " +
                std::string(kMinimumVersionText));
  }

  // From here on the load replaces everything and cannot fail.
  RemoveAllVariables();
  macros.clear();
  if (variableList != nullptr) variableList->Clear();
  if (macroList != nullptr) macroList->Clear();

  const auto& keys = reader.Keys();
  const auto& values = reader.Values();
  const auto sectionKeys = [&reader](int section) {
    const auto index = static_cast<std::size_t>(section);
    const auto first = static_cast<std::size_t>(reader.SectionFirstKey()[index]);
    return std::pair(first, first + static_cast<std::size_t>(reader.SectionKeyCount()[index]));
  };

  if (const int variables = reader.FindSection("Variablen"); variables >= 0) {
    const auto [first, end] = sectionKeys(variables);
    for (std::size_t k = first; k < end; ++k) {
      std::string_view text = values[k];
      const bool system = text.size() >= 2 && (text[0] == 'c' || text[0] == 'C') && text[1] == ':';
      if (system) text.remove_prefix(2);
      // A name that is taken, by a function or an earlier line, keeps what it has.
      DefineVariable(keys[k], ReadNumber(text), system);
    }
  }

  if (const int macroSection = reader.FindSection("Makros"); macroSection >= 0) {
    const auto [first, end] = sectionKeys(macroSection);
    for (std::size_t k = first; k < end; ++k) {
      macros.insert_or_assign(std::string(keys[k]), std::string(values[k]));
      // Listed once per line, even when a name repeats.
      if (macroList != nullptr) macroList->Add(keys[k]);
    }
  }
  return true;
}
