// Times the dialog of termulo.exe on one long line: the line set into the expression field, the
// same line pasted from the clipboard into the emptied field, and the line calculated, each as one
// message sent to the program, which answers once it has handled it.
//
// Usage: termulo-longline.exe PATH_TO_TERMULO_EXE CHARACTERS [digits|letters]
// The line is "1+1+...+1" (digits, the default) or "e*0+1+e*0+1+...+1" (letters), of about
// CHARACTERS characters. Prints the milliseconds of each step and whether the result and the
// history are complete; exits 1 when they are not.
#include <windows.h>
// After windows.h, whose types it uses.
#include <usp10.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "DialogWindows.h"

namespace {

using namespace std::chrono_literals;

using termulo_driver::FindDialog;
using termulo_driver::kExpression;
using termulo_driver::kHistory;
using termulo_driver::kMainCaption;
using termulo_driver::kResult;
using termulo_driver::Wide;
using termulo_driver::WindowText;

bool PutOnClipboard(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return put;
}

// Milliseconds that `step` takes.
template <typename Step>
long long Time(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// The same steps on bare edit controls of the driver's own, with no code of the program: a field
// of one line takes the line, and a field of many lines has it appended as the history does.
void TimeBareControls(const std::wstring& line) {
  const HWND single = CreateWindowExW(0, L"Edit", L"", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0,
                                      375, 20, nullptr, nullptr, nullptr, nullptr);
  const HWND multiple = CreateWindowExW(
      0, L"Edit", L"", WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | WS_VSCROLL, 0, 40,
      375, 150, nullptr, nullptr, nullptr, nullptr);
  SendMessageW(single, EM_SETLIMITTEXT, 0, 0);
  SendMessageW(multiple, EM_SETLIMITTEXT, 0, 0);
  const long long set =
      Time([&] { SendMessageW(single, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str())); });
  // The caret from the start to the end, with nothing else changing: the field scrolls.
  SendMessageW(single, EM_SETSEL, 0, 0);
  SendMessageW(single, EM_SCROLLCARET, 0, 0);
  const long long scroll = Time([&] {
    SendMessageW(single, EM_SETSEL, line.size(), line.size());
    SendMessageW(single, EM_SCROLLCARET, 0, 0);
  });
  const std::wstring entry = L"\r\n" + line + L"\r\n\t1";
  const long long append = Time([&] {
    SendMessageW(multiple, EM_SETSEL, 0, 0);
    SendMessageW(multiple, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(entry.c_str()));
  });
  std::printf(
      "  bare edit controls of the driver: set %lld ms, caret to the end %lld ms, append to many "
      "lines %lld ms\n",
      set, scroll, append);
  DestroyWindow(single);
  DestroyWindow(multiple);
}

// The analysis that the edit controls make of a line before they measure or draw it, alone: the
// division into runs of one script and one writing direction.
void TimeAnalysis(const std::wstring& line) {
  std::vector<SCRIPT_ITEM> items(line.size() + 1);
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  int count = 0;
  const long long itemize = Time([&] {
    ScriptItemize(line.c_str(), static_cast<int>(line.size()), static_cast<int>(items.size()),
                  &control, &state, items.data(), &count);
  });
  std::printf(
      "  the system's division of the line into runs of one script and direction: %lld ms\n",
      itemize);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool letters = argc == 4 && std::wcscmp(argv[3], L"letters") == 0;
  if (argc < 3 || argc > 4 || (argc == 4 && !letters && std::wcscmp(argv[3], L"digits") != 0)) {
    std::printf("usage: termulo-longline PATH_TO_TERMULO_EXE CHARACTERS [digits|letters]\n");
    return 2;
  }
  // Under Wine the cost of a line of digits and operators alone grows with the square of its
  // length, one with a letter every few characters does not. Both end in a digit; every term
  // other than a one is exactly zero, so the value is the count of ones.
  const size_t characters = std::wcstoul(argv[2], nullptr, 10);
  const std::wstring unit = letters ? L"e*0+1+" : L"1+";
  std::wstring line;
  line.reserve(characters + 1);
  while (line.size() + unit.size() + 1 <= characters) line += unit;
  line += L'1';
  const std::wstring value = std::to_wstring(std::count(line.begin(), line.end(), L'1'));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("cannot start the program (error %lu)\n", GetLastError());
    return 1;
  }
  const std::wstring mainCaption = Wide(kMainCaption);
  HWND main = nullptr;
  for (int attempt = 0; attempt < 1500 && !main; ++attempt) {
    std::this_thread::sleep_for(20ms);
    main = FindDialog(process.dwProcessId, mainCaption);
  }
  if (!main) {
    std::printf("no main dialog\n");
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  const HWND expression = GetDlgItem(main, kExpression);

  const long long set = Time(
      [&] { SendMessageW(expression, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str())); });
  const bool setWhole = WindowText(expression) == line;
  const bool onClipboard = PutOnClipboard(line);
  SendMessageW(expression, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  const long long paste = Time([&] { SendMessageW(expression, WM_PASTE, 0, 0); });
  const bool pastedWhole = onClipboard && WindowText(expression) == line;
  const long long calculate = Time([&] {
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(main, IDOK)));
  });
  const bool resultRight = WindowText(GetDlgItem(main, kResult)) == value;
  const bool historyWhole =
      WindowText(GetDlgItem(main, kHistory)) == L"\r\n" + line + L"\r\n\t" + value;

  std::printf("%zu characters (%s): set %lld ms, paste %lld ms, calculate %lld ms\n", line.size(),
              letters ? "letters" : "digits", set, paste, calculate);
  const bool whole = setWhole && pastedWhole && resultRight && historyWhole;
  if (!whole) {
    std::printf("incomplete: set %d, paste %d, result %d, history %d\n", setWhole, pastedWhole,
                resultRight, historyWhole);
  }
  TimeBareControls(line);
  TimeAnalysis(line);
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return whole ? 0 : 1;
}
