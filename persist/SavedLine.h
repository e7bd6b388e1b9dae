// The rule that a save and a merge share: which entry's line would not read back as it is.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ConfigFileReader.h"
#include "StateFailure.h"
#include "WhiteSpace.h"

namespace termulo {

namespace saved_line {

// Bytes that leave a name's line as it is wherever they stand: none that the reader trims,
// skips before a comment or cuts at, and no "[".
inline constexpr std::array<bool, 256> kPlainNameBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x21; c < 256; ++c) plain[c] = c != '[' && c != '=' && c != ';';
  return plain;
}();

// Bytes that a body may hold anywhere: no line break and no "[".
inline constexpr std::array<bool, 256> kPlainBodyBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[c] = c != '\r' && c != '\n' && c != '[';
  return plain;
}();

inline bool AllOf(std::string_view text, const std::array<bool, 256>& plain) {
  for (const char c : text) {
    if (!plain[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

inline bool TrimmedAtAnEnd(std::string_view text) {
  return !text.empty() && (IsWhiteSpace(text.front()) || IsWhiteSpace(text.back()));
}

// The reason, for a line of `length` bytes that the quick test of Unreadable did not pass.
StateFailureKind Reason(std::string_view name, std::string_view value, std::size_t length);

}  // namespace saved_line

// Why the line `name separator value` would not read back as that name and that value, or None
// when it would. The value's length is given apart, so that a variable's value need not be
// formatted for the question; `value` may then be empty. A line break, even a lone CR, is
// refused although the reader breaks lines at LF only: other readers of the format may take a
// CR for the end of a line. Inline, since a save asks it of every entry.
inline StateFailureKind Unreadable(std::string_view name, std::string_view separator,
                                   std::string_view value, std::size_t valueLength) {
  const std::size_t length = name.size() + separator.size() + valueLength;
  // The usual entry, said in one pass.
  if (length <= ConfigFileReader::kLongestLine &&
      saved_line::AllOf(name, saved_line::kPlainNameBytes) &&
      saved_line::AllOf(value, saved_line::kPlainBodyBytes) && !saved_line::TrimmedAtAnEnd(value)) {
    return StateFailureKind::None;
  }
  return saved_line::Reason(name, value, length);
}

}  // namespace termulo
