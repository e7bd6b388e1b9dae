#include "StateFileMerge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AtofEmulation.h"
#include "ConfigFileReader.h"
#include "SavedLine.h"
#include "StateLines.h"
#include "StateValue.h"

namespace termulo {

namespace {

using state_lines::EqualIgnoringAsciiCase;
using state_lines::IsComment;
using state_lines::kByteOrderMark;
using state_lines::kMinimumVersion;
using state_lines::kSaveLineEnd;
using state_lines::TrimLeft;
using state_lines::TrimRight;

// One line of the file as a load reads it.
struct Line {
  enum class Kind { Other, Header, Key };
  Kind kind = Kind::Other;
  // The line's bytes without their end, and the end (LF, CR LF or CR CR LF, or what a last line
  // without LF loses).
  std::string_view text;
  std::string_view end;
  // The section the line belongs to, -1 above the first header.
  int section = -1;
  std::string_view name;
  std::string_view value;
};

struct Section {
  std::string_view name;
  std::size_t header = 0;
  // The line after which new entries go: the last key line, or the header.
  std::size_t last = 0;
};

// The file cut into lines and sections as a load reads it; false with `failure` at the first
// line that stops a load, or that a load would read as several lines.
bool Parse(std::string_view file, std::vector<Line>& lines, std::vector<Section>& sections,
           bool& markedFirstHeader, StateFailure& failure) {
  const auto stop = [&](std::size_t number, StateFailureKind kind) {
    failure = {};
    failure.kind = kind;
    failure.line = number;
    return false;
  };
  markedFirstHeader = false;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t newline = file.find('\n', at);
    Line line;
    line.text = file.substr(at, newline == file.npos ? file.npos : newline - at);
    const std::size_t next = newline == file.npos ? file.size() : newline + 1;
    // LF, CR LF and CR CR LF end a line; a last line without LF loses one CR.
    for (int i = 0; i < (newline == file.npos ? 1 : 2) && line.text.ends_with('\r'); ++i) {
      line.text.remove_suffix(1);
    }
    line.end = file.substr(at + line.text.size(), next - at - line.text.size());
    line.section = static_cast<int>(sections.size()) - 1;
    const std::size_t number = lines.size() + 1;
    if (line.text.size() > ConfigFileReader::kLongestLine) {
      return stop(number, StateFailureKind::LineTooLongToKeep);
    }
    std::string_view content = line.text;
    const bool marked = at == 0 && content.starts_with(kByteOrderMark);
    if (marked) content.remove_prefix(kByteOrderMark.size());
    at = next;
    if (content.empty() || IsComment(content)) {
      lines.push_back(line);
      continue;
    }
    content = TrimRight(TrimLeft(content));
    if (content.find('[') != content.npos) {
      if (content.find(']') == content.npos)
        return stop(number, StateFailureKind::HeaderWithoutBracket);
      line.kind = Line::Kind::Header;
      line.name = content.substr(1, content.size() - 2);
      line.section = static_cast<int>(sections.size());
      if (marked) markedFirstHeader = true;
      sections.push_back({line.name, lines.size(), lines.size()});
      lines.push_back(line);
      continue;
    }
    if (sections.empty()) return stop(number, StateFailureKind::KeyBeforeSection);
    if (content.empty()) return stop(number, StateFailureKind::WhiteSpaceOnly);
    const std::size_t equals = content.find('=');
    if (equals == content.npos) return stop(number, StateFailureKind::NoEquals);
    line.kind = Line::Kind::Key;
    line.name = TrimRight(content.substr(0, equals));
    line.value = TrimLeft(content.substr(equals + 1));
    sections.back().last = lines.size();
    lines.push_back(line);
  }
  return true;
}

// The last section of that name, or -1.
int LastSection(const std::vector<Section>& sections, std::string_view name) {
  for (std::size_t i = sections.size(); i-- > 0;) {
    if (EqualIgnoringAsciiCase(sections[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Whether the file is one a load accepts, as far as its general section goes.
bool CheckVersion(const std::vector<Line>& lines, int general, StateFailure& failure) {
  failure = {};
  if (general < 0) {
    failure.kind = StateFailureKind::NoGeneralSection;
    return false;
  }
  const auto version = std::find_if(lines.begin(), lines.end(), [general](const Line& line) {
    return line.section == general && line.kind == Line::Kind::Key &&
           EqualIgnoringAsciiCase(line.name, "Version");
  });
  if (version == lines.end()) {
    failure.kind = StateFailureKind::NoVersion;
    return false;
  }
  const double number = ReadNumber(version->value);
  if (number >= kMinimumVersion) return true;
  failure.kind = std::isnan(number) || !BeginsWithNumber(version->value)
                     ? StateFailureKind::VersionNotNumber
                     : StateFailureKind::VersionTooOld;
  failure.name.assign(version->value);
  return false;
}

// Keeps why `name` of `entry` would not load back in `failure`; false, for the caller to return.
bool Refuse(StateEntry entry, std::string_view name, StateFailureKind kind, StateFailure& failure) {
  failure = {};
  failure.kind = kind;
  failure.entry = entry;
  failure.name.assign(name);
  return false;
}

// The lines of one section by name, in file order.
using Entries = std::unordered_map<std::string_view, std::vector<std::size_t>>;

Entries EntriesOf(const std::vector<Line>& lines, int section) {
  Entries entries;
  if (section < 0) return entries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].section == section && lines[i].kind == Line::Kind::Key) {
      entries[lines[i].name].push_back(i);
    }
  }
  return entries;
}

// What becomes of the lines.
struct Edits {
  // Per line: kept as it is, or replaced by `replacement` (nothing for a removed line).
  std::vector<bool> changed;
  std::vector<std::string> replacement;
  // Per line: the entries that follow it.
  std::vector<std::string> after;

  explicit Edits(std::size_t count) : changed(count), replacement(count), after(count) {}
};

// Applies the changes of one section. `firstWins` tells which of a name's lines a load takes.
// New entries go after the section's last entry, or into `added` when there is no section.
template <typename Item, typename EntryOf>
bool EditSection(const std::vector<Line>& lines, const std::vector<Section>& sections, int section,
                 bool firstWins, const std::vector<Item>& set,
                 const std::vector<std::string>& removed, std::string_view lineEnd,
                 const EntryOf& entryOf, Edits& edits, std::string& added, StateFailure& failure) {
  const Entries entries = EntriesOf(lines, section);
  for (const std::string& name : removed) {
    const auto found = entries.find(name);
    if (found == entries.end()) continue;
    for (const std::size_t index : found->second) {
      edits.changed[index] = true;
      edits.replacement[index].clear();
    }
  }
  std::string& appended = section < 0 ? added : edits.after[sections[section].last];
  for (const Item& item : set) {
    std::string line;
    if (!entryOf(item, line, failure)) return false;
    const auto found = entries.find(item.name);
    if (found == entries.end()) {
      appended.append(line).append(lineEnd);
      continue;
    }
    const std::size_t kept = firstWins ? found->second.front() : found->second.back();
    for (const std::size_t index : found->second) {
      edits.changed[index] = true;
      edits.replacement[index] = index == kept ? line : std::string();
    }
  }
  return true;
}

}  // namespace

std::string EmptyStateFile() {
  std::string file;
  for (const std::string_view line :
       {"[Allgemein]", "Version = 0.52", "", "[Variablen]", "", "[Makros]"}) {
    file.append(line).append(kSaveLineEnd);
  }
  return file;
}

bool MergeStateFile(std::string_view current, const StateChanges& changes, std::string& merged,
                    StateFailure& failure) {
  std::vector<Line> lines;
  std::vector<Section> sections;
  bool markedFirstHeader = false;
  if (!Parse(current, lines, sections, markedFirstHeader, failure)) return false;
  const int general = LastSection(sections, "Allgemein");
  if (!CheckVersion(lines, general, failure)) return false;
  int variables = LastSection(sections, "Variablen");
  int macros = LastSection(sections, "Makros");
  // A load passes over a first section that only a byte-order mark made a header of its name,
  // when a later section is the general one.
  if (markedFirstHeader && general != 0) {
    if (variables == 0) variables = -1;
    if (macros == 0) macros = -1;
  }

  // A new line ends as the nearest line before it that ends, of the first `count`, or as a save
  // ends lines.
  const auto lineEndBefore = [&lines](std::size_t count) -> std::string_view {
    for (std::size_t i = count; i-- > 0;) {
      if (lines[i].end.ends_with('\n')) return lines[i].end;
    }
    return kSaveLineEnd;
  };

  Edits edits(lines.size());
  std::string addedVariables;
  std::string addedMacros;
  char number[kFixedNumberSize];
  const auto variableLine = [&number](const StateChanges::Variable& variable, std::string& line,
                                      StateFailure& why) {
    const std::string_view separator = variable.system ? " = c:" : " = ";
    const std::string_view value = FormatStateValue(variable.value, number);
    const StateFailureKind problem = Unreadable(variable.name, separator, value, value.size());
    if (problem != StateFailureKind::None) {
      return Refuse(StateEntry::Variable, variable.name, problem, why);
    }
    line.append(variable.name).append(separator).append(value);
    return true;
  };
  const auto macroLine = [](const StateChanges::Macro& macro, std::string& line,
                            StateFailure& why) {
    const StateFailureKind problem = Unreadable(macro.name, " = ", macro.body, macro.body.size());
    if (problem != StateFailureKind::None)
      return Refuse(StateEntry::Macro, macro.name, problem, why);
    line.append(macro.name).append(" = ").append(macro.body);
    return true;
  };
  const std::string_view endAtEnd = lineEndBefore(lines.size());
  const auto endIn = [&](int section) {
    return section < 0 ? endAtEnd : lineEndBefore(sections[section].last + 1);
  };
  // A load takes a variable's first line and a macro's last.
  if (!EditSection(lines, sections, variables, true, changes.setVariables, changes.removedVariables,
                   endIn(variables), variableLine, edits, addedVariables, failure) ||
      !EditSection(lines, sections, macros, false, changes.setMacros, changes.removedMacros,
                   endIn(macros), macroLine, edits, addedMacros, failure)) {
    return false;
  }

  std::string text;
  text.reserve(current.size() + addedVariables.size() + addedMacros.size() + 64);
  const bool sectionsAdded = !addedVariables.empty() || !addedMacros.empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // Only a last line lacks its LF; where anything follows it, it gets a whole line end, in
    // place of a CR that a load would take for part of the next line.
    const bool followed = !edits.after[i].empty() || (i + 1 == lines.size() && sectionsAdded);
    const bool ends = line.end.ends_with('\n');
    if (!edits.changed[i]) {
      text.append(line.text).append(ends || !followed ? line.end : lineEndBefore(i + 1));
    } else if (!edits.replacement[i].empty()) {
      text.append(edits.replacement[i]).append(ends ? line.end : lineEndBefore(i + 1));
    }
    text.append(edits.after[i]);
  }
  for (const auto& [header, entries] :
       {std::pair{"[Variablen]", &addedVariables}, std::pair{"[Makros]", &addedMacros}}) {
    if (entries->empty()) continue;
    text.append(endAtEnd).append(header).append(endAtEnd).append(*entries);
  }
  merged = std::move(text);
  return true;
}

}  // namespace termulo
