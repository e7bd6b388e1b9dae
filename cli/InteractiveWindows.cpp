// The interactive calculator in a console: the console's own line editing and recall (arrow
// keys, F7), read through the wide interface so that every character arrives as typed.
#include <windows.h>

#include <string>

#include "Interactive.h"
#include "WindowsText.h"

namespace termulo::cli {
namespace {

// Ctrl-C drops the line being typed instead of ending the program.
BOOL WINAPI OnControl(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

bool LoadLineEditor() { return true; }

int RunInteractive(Calculator& calculator, Output& output) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  SetConsoleCtrlHandler(OnControl, TRUE);
  int readError = 0;
  std::wstring typed;
  wchar_t buffer[512];
  while (true) {
    output.Text("> ");
    if (!output.Flush()) break;
    typed.clear();
    bool ended = false;
    bool dropped = false;
    while (!typed.ends_with(L'\n')) {
      DWORD got = 0;
      if (!ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr)) {
        if (GetLastError() == ERROR_OPERATION_ABORTED) {
          dropped = true;
          break;
        }
        readError = EIO;
        ended = true;
        break;
      }
      if (got == 0) {
        // Ctrl-C ends the read without a character.
        dropped = true;
        break;
      }
      typed.append(buffer, got);
    }
    if (readError != 0) break;
    if (dropped) {
      output.Line("^C");
      continue;
    }
    // Ctrl-Z at the start of a line is the end of input.
    if (ended || typed.starts_with(L'\x1a')) {
      output.Line("");
      break;
    }
    while (typed.ends_with(L'\n') || typed.ends_with(L'\r')) typed.pop_back();
    if (!calculator.Run(windows::Utf8FromWide(typed))) break;
  }
  SetConsoleCtrlHandler(OnControl, FALSE);
  return readError;
}

}  // namespace termulo::cli
