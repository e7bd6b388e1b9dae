// Text between the program, which keeps UTF-8, and the wide (UTF-16) interfaces of Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace termulo::windows {

// False when `text` is no valid UTF-8.
inline bool WideFromUtf8(std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(),
                             length) == length;
}

// For what a window shows: a byte that is no UTF-8 becomes U+FFFD instead of failing the text.
inline std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

inline std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  }
  return text;
}

// The wide form of a UTF-8 path, made absolute with the system's separators, which not every
// call takes for granted (ReplaceFileW under Wine fails on "/"). A path too long for the classic
// limit gets the prefix that lifts the limit; shorter ones stay without it, so that the names of
// devices keep their meaning.
inline bool WidePath(const std::string& path, std::wstring& wide) {
  if (!WideFromUtf8(path, wide) || wide.empty()) return false;
  if (wide.starts_with(LR"(\\?\)")) return true;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  constexpr std::size_t kClassicLimit = MAX_PATH - 12;
  if (full.size() < kClassicLimit || full.starts_with(LR"(\\.\)")) {
    wide = std::move(full);
  } else if (full.starts_with(LR"(\\)")) {
    wide = LR"(\\?\UNC\)" + full.substr(2);
  } else {
    wide = LR"(\\?\)" + full;
  }
  return true;
}

// The full path of the running program, however long; empty when Windows cannot give it.
inline std::wstring ProgramPath() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return {};
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  return program;
}

}  // namespace termulo::windows
