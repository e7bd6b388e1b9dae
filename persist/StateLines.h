// The lines of a state file as a load reads and a save writes them, for the reader, the load and
// save, and the merge, which must cut, compare and end them the same way.
#pragma once

#include <algorithm>
#include <string_view>

#include "WhiteSpace.h"

namespace termulo::state_lines {

// Every line a save writes ends in CR CR LF on every platform, as in the state files already in
// use.
inline constexpr std::string_view kSaveLineEnd = "\r\r\n";

// Files of an older version than this are refused.
inline constexpr double kMinimumVersion = 0.52;

// A UTF-8 byte-order mark, which some editors put at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}

inline std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A comment line has ";" as its first character above 0x20. Bytes 0x80 to 0xFF count as
// ordinary characters, so a key that begins with one is never taken for a comment.
inline bool IsComment(std::string_view line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) > 0x20) return c == ';';
  }
  return false;
}

// Section and key names compare without ASCII case.
inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&lower](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace termulo::state_lines
