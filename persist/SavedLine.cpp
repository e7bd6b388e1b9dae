#include "SavedLine.h"

#include <array>

#include "ConfigFileReader.h"
#include "WhiteSpace.h"

namespace termulo {

namespace {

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

}  // namespace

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

}  // namespace termulo
