#include "ConfigFileReader.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "SafeFile.h"

namespace {

// How much of the file one read asks for.
constexpr std::size_t kReadSize = std::size_t{1} << 16;
// The blocks that keep the lines that were read.
constexpr std::size_t kStorageBlock = std::size_t{1} << 16;
static_assert(kReadSize > ConfigFileReader::kLongestLine + 2);
static_assert(kStorageBlock >= ConfigFileReader::kLongestLine);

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
  storage.clear();
  storageLeft = 0;
  lineNumber = 1;
  path = newPath;
  failure.clear();

  FileReader file;
  if (!file.Open(path)) {
    failure = file.Failure();
    return false;
  }
  const bool result = ReadLines(file);
  if (traceSink) Dump();
  return result;
}

bool ConfigFileReader::ReadLines(FileReader& file) {
  // Between two reads only the start of a line whose end has not come is kept: at most one
  // piece and the two CRs that may end the line, so that a line that goes on and on costs no
  // more memory than a short one.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  std::size_t begin = 0;
  std::size_t end = 0;
  // Whether the bytes from `begin` to `end` are known to hold no LF, so that the pieces of a long
  // line do not search the same bytes again.
  bool noNewline = false;
  for (;;) {
    const char* const start = buffer.get() + begin;
    const void* found = noNewline ? nullptr : std::memchr(start, '\n', end - begin);
    if (found != nullptr) {
      std::string_view line(start,
                            static_cast<std::size_t>(static_cast<const char*>(found) - start));
      begin += line.size() + 1;
      // LF, CR LF and CR CR LF all end a line.
      for (int i = 0; i < 2 && line.ends_with('\r'); ++i) line.remove_suffix(1);
      if (!ProcessPieces(line)) return false;
      ++lineNumber;
      continue;
    }
    noNewline = true;
    if (end - begin > kLongestLine + 2) {
      // More than a piece and two CRs without an LF: the line's next piece is complete.
      if (!ProcessLine(std::string_view(start, kLongestLine))) return false;
      begin += kLongestLine;
      continue;
    }
    std::memmove(buffer.get(), start, end - begin);
    end -= begin;
    begin = 0;
    const std::ptrdiff_t count = file.Read(buffer.get() + end, kReadSize - end);
    // A read error ends the file as its end does.
    if (count <= 0) break;
    end += static_cast<std::size_t>(count);
    noNewline = false;
  }
  // A last line without LF loses one CR.
  std::string_view line(buffer.get(), end);
  if (line.empty()) return true;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return ProcessPieces(line);
}

bool ConfigFileReader::ProcessPieces(std::string_view line) {
  do {
    const std::string_view piece = line.substr(0, kLongestLine);
    line.remove_prefix(piece.size());
    if (!ProcessLine(piece)) return false;
  } while (!line.empty());
  return true;
}

bool ConfigFileReader::ProcessLine(std::string_view line) {
  if (line.empty() || IsComment(line)) return true;
  line = TrimRight(TrimLeft(line));

  if (line.find('[') != std::string_view::npos) {
    if (line.find(']') == std::string_view::npos) return Stop("section header without \"]\"");
    line = Keep(line);
    // Whatever the first and the last character are, they frame the name.
    sectionNames.push_back(line.substr(1, line.size() - 2));
    sectionFirstKey.push_back(static_cast<std::int32_t>(keys.size()));
    sectionKeyCount.push_back(0);
    return true;
  }

  if (sectionNames.empty()) return Stop("key before the first section header");
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return Stop("no \"=\" in the line");
  line = Keep(line);
  keys.push_back(TrimRight(line.substr(0, equals)));
  values.push_back(TrimLeft(line.substr(equals + 1)));
  ++sectionKeyCount.back();
  return true;
}

std::string_view ConfigFileReader::Keep(std::string_view line) {
  if (line.size() > storageLeft) {
    // Lines are at most kLongestLine long, so a block wastes little at its end.
    storage.push_back(std::make_unique_for_overwrite<char[]>(kStorageBlock));
    storageLeft = kStorageBlock;
  }
  char* const copy = storage.back().get() + (kStorageBlock - storageLeft);
  std::memcpy(copy, line.data(), line.size());
  storageLeft -= line.size();
  return {copy, line.size()};
}

bool ConfigFileReader::Stop(std::string_view reason) {
  failure = "line " + std::to_string(lineNumber) + ": ";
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
