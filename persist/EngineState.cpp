// The state file: the engine's variables and macros as a sectioned text file.

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "AtofEmulation.h"
#include "ConfigFileReader.h"
#include "MathEngine.h"
#include "Numbers.h"
#include "SafeFile.h"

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

// The longest value text FormatValue writes: a sign, 309 integer digits, the point and 15
// decimals.
constexpr std::size_t kLongestValue = 1 + 309 + 1 + 15;

// What the reader trims from a line and from the ends of a key and a value.
bool IsTrimmed(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

bool TrimmedAtAnEnd(std::string_view text) {
  return !text.empty() && (IsTrimmed(text.front()) || IsTrimmed(text.back()));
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

// Why the line `name separator value` would not read back as that name and that value, or
// nothing when it would. The value's length is given apart, so that a variable's value need not
// be formatted for the question. A line break, even a lone CR, is refused although the reader
// breaks lines at LF only: other readers of the format may take a CR for the end of a line.
std::string_view Unreadable(std::string_view name, std::string_view separator,
                            std::string_view value, std::size_t valueLength) {
  const std::size_t length = name.size() + separator.size() + valueLength;
  // The usual entry, said in one pass.
  if (length <= ConfigFileReader::kLongestLine && AllOf(name, kPlainNameBytes) &&
      AllOf(value, kPlainBodyBytes) && !TrimmedAtAnEnd(value)) {
    return {};
  }
  if (HasLineBreak(name)) return "name holds a line break";
  if (HasLineBreak(value)) return "body holds a line break";
  // A line with "[" is a section header.
  if (name.find('[') != name.npos) return "name holds \"[\"";
  if (value.find('[') != value.npos) return "body holds \"[\"";
  // A longer line is read as several lines.
  if (length > ConfigFileReader::kLongestLine) return "line longer than 1023 bytes";
  // The key ends at the first "=".
  if (name.find('=') != name.npos) return "name holds \"=\"";
  // The line, its key and its value are trimmed.
  if (TrimmedAtAnEnd(name)) return "name begins or ends with white space";
  if (TrimmedAtAnEnd(value)) return "body begins or ends with white space";
  // A line whose first character above the blank is ";" is a comment.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    if (c == ';') return "name begins with \";\"";
    break;
  }
  return {};
}

// A name as a terminal can show it: control characters as escapes.
std::string Shown(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown.push_back(c);
      continue;
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    shown.append("\\x");
    shown.push_back(kDigits[byte >> 4]);
    shown.push_back(kDigits[byte & 0xf]);
  }
  return shown;
}

}  // namespace

const std::string& MathEngine::StateFailure() const { return stateFailure; }

bool MathEngine::SaveState(const std::string& path) const {
  // A file that would not load back as this state is not written at all: the old one stays.
  const auto refuse = [this, &path](std::string_view what, std::string_view name,
                                    std::string_view problem) {
    stateFailure = path + ": ";
    stateFailure.append(what).append(" ").append(Shown(name)).append(": ").append(problem);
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
    const std::string_view problem = Unreadable(name, separator, {}, valueLength);
    if (!problem.empty()) return refuse("variable", name, problem);
  }
  for (const auto& [name, body] : macros) {
    const std::string_view problem = Unreadable(name, " = ", body, body.size());
    if (!problem.empty()) return refuse("macro", name, problem);
  }

  SafeFileWriter out;
  if (out.Open(path)) {
    out.Put("[Allgemein]");
    out.Put(kLineEnd);
    out.Put("Version = 0.52");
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
