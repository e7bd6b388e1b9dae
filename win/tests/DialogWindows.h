// What the drivers of termulo.exe know of its windows: the caption and the control ids of the
// main dialog, and how a dialog of the program and the text of a window are found.
#pragma once

#include <windows.h>

#include <string>

namespace termulo_driver {

// Control ids of the main dialog.
enum : int {
  kCalculate = IDOK,
  kExit = IDCANCEL,
  kExpression = 1000,
  kResult = 1001,
  kHelp = 1003,
  kFunctions = 1004,
  kVariables = 1005,
  kInsertFunction = 1006,
  kInsertVariable = 1007,
  kVariableValue = 1008,
  kMacros = 1009,
  kInsertMacro = 1010,
  kMacroContent = 1011,
  kHistory = 1012,
  kLoad = 1013,
  kSave = 1014,
  kHelpText = 1002,
  kInfoMenuCommand = 16,
};

inline constexpr char kMainCaption[] = "Termulo – © 2026 die Termulo-Autoren";

inline std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::wstring WindowText(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const auto copied =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

inline std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// A visible dialog window of the process with exactly this caption.
inline HWND FindDialog(DWORD process, const std::wstring& caption) {
  struct Search {
    DWORD process;
    const std::wstring* caption;
    HWND found;
  } search{process, &caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search.process || !IsWindowVisible(window)) return TRUE;
        if (ClassName(window) != L"#32770" || WindowText(window) != *search.caption) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace termulo_driver
