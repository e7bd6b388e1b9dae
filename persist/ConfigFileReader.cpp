#include "ConfigFileReader.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>
#include <utility>

#include "WholeFile.h"

namespace {

// Longest piece of a line that is processed at once; longer lines are cut into such pieces.
constexpr std::size_t kChunkLength = 1023;

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A comment line has ";" as its first character above 0x20. Bytes 0x80 to 0xFF count as
// ordinary characters, so a key that begins with one is never taken for a comment.
bool IsComment(std::string_view line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) > 0x20) return c == ';';
  }
  return false;
}

}  // namespace

ConfigFileReader::ConfigFileReader(TraceSink sink) : traceSink(std::move(sink)) {}

bool ConfigFileReader::Read(const std::string& newPath) {
  sectionNames.clear();
  keys.clear();
  values.clear();
  sectionFirstKey.clear();
  sectionKeyCount.clear();
  path = newPath;
  failure.clear();

  if (!ReadWholeFile(path, content, failure)) {
    content.clear();
    return false;
  }

  bool result = true;
  std::string_view rest = content;
  while (result && !rest.empty()) {
    std::string_view line;
    const std::size_t newline = rest.find('\n');
    if (newline == std::string_view::npos) {
      line = rest;
      rest = {};
      if (line.ends_with('\r')) line.remove_suffix(1);
    } else {
      line = rest.substr(0, newline);
      rest.remove_prefix(newline + 1);
      // LF, CR LF and CR CR LF all end a line.
      for (int i = 0; i < 2 && line.ends_with('\r'); ++i) line.remove_suffix(1);
    }
    do {
      const std::string_view chunk = line.substr(0, kChunkLength);
      line.remove_prefix(chunk.size());
      result = ProcessLine(chunk);
    } while (result && !line.empty());
  }

  if (traceSink) Dump();
  return result;
}

bool ConfigFileReader::ProcessLine(std::string_view line) {
  if (line.empty() || IsComment(line)) return true;
  line = TrimRight(TrimLeft(line));

  if (line.find('[') != std::string_view::npos) {
    if (line.find(']') == std::string_view::npos) return Stop(line, "section header without \"]\"");
    // Whatever the first and the last character are, they frame the name.
    sectionNames.push_back(line.substr(1, line.size() - 2));
    sectionFirstKey.push_back(static_cast<std::int32_t>(keys.size()));
    sectionKeyCount.push_back(0);
    return true;
  }

  if (sectionNames.empty()) return Stop(line, "key before the first section header");
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return Stop(line, "no \"=\" in the line");
  keys.push_back(TrimRight(line.substr(0, equals)));
  values.push_back(TrimLeft(line.substr(equals + 1)));
  ++sectionKeyCount.back();
  return true;
}

bool ConfigFileReader::Stop(std::string_view line, std::string_view reason) {
  // Counted only now, so that reading costs nothing for it. A piece of a long line stops at the
  // line of the file it came from.
  const auto newlines = std::count(content.c_str(), line.data(), '\n');
  failure = "line " + std::to_string(newlines + 1) + ": ";
  failure.append(reason);
  return false;
}

void ConfigFileReader::Dump() const {
  std::string text = "\r\n";
  for (std::size_t s = 0; s < sectionNames.size(); ++s) {
    text.append("[").append(sectionNames[s]).append("]\r\n");
    const std::size_t first = static_cast<std::size_t>(sectionFirstKey[s]);
    const std::size_t end = first + static_cast<std::size_t>(sectionKeyCount[s]);
    for (std::size_t k = first; k < end; ++k) {
      text.append("  ").append(keys[k]).append(" = ").append(values[k]).append("\r\n");
    }
  }
  text.append("\r\n");
  traceSink(text);
}

int ConfigFileReader::FindSection(std::string_view name) const {
  int found = -1;
  for (std::size_t s = 0; s < sectionNames.size(); ++s) {
    if (EqualIgnoringAsciiCase(sectionNames[s], name)) found = static_cast<int>(s);
  }
  return found;
}

int ConfigFileReader::FindKey(std::string_view key, int section) const {
  assert(section >= 0 && static_cast<std::size_t>(section) < sectionNames.size());
  const std::int32_t first = sectionFirstKey[static_cast<std::size_t>(section)];
  const std::int32_t end = first + sectionKeyCount[static_cast<std::size_t>(section)];
  for (std::int32_t k = first; k < end; ++k) {
    if (EqualIgnoringAsciiCase(keys[static_cast<std::size_t>(k)], key)) return k;
  }
  return -1;
}

bool ConfigFileReader::GetValue(std::string& value, std::string_view key, int section) const {
  const int index = FindKey(key, section);
  if (index < 0) return false;
  value = values[static_cast<std::size_t>(index)];
  return true;
}
