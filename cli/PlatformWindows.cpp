#include <windows.h>
// After windows.h, which it builds on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>

#include "Platform.h"
#include "WindowsErrors.h"
#include "WindowsText.h"

namespace termulo::cli {
namespace {

HANDLE Handle(Stream stream) {
  return GetStdHandle(stream == Stream::Input    ? STD_INPUT_HANDLE
                      : stream == Stream::Output ? STD_OUTPUT_HANDLE
                                                 : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The text with CR LF for every LF.
std::string WithCrLf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

}  // namespace

void PrepareStandardStreams() {
  // The program's texts are UTF-8; a console shows them as such. Standard input keeps its bytes
  // (a CR before the LF is dropped where the lines are split); standard error gets CR LF from
  // the C library.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // The narrow arguments are in the ANSI code page; the wide ones hold what was typed.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return {argv, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int index = 0; index < count; ++index) {
    arguments.push_back(windows::Utf8FromWide(wide[index]));
  }
  LocalFree(wide);
  return arguments;
}

bool IsTerminal(Stream stream) { return IsConsole(Handle(stream)); }

bool InputWaiting() {
  const HANDLE input = Handle(Stream::Input);
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe whose writer is gone has its end of input to read.
      return !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0;
    }
    case FILE_TYPE_DISK:
      return true;
    default:
      return false;
  }
}

std::ptrdiff_t ReadInput(char* buffer, std::size_t size, int& error) {
  DWORD got = 0;
  const DWORD wanted = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
  if (ReadFile(Handle(Stream::Input), buffer, wanted, &got, nullptr)) return got;
  const DWORD failure = GetLastError();
  // The writer of a pipe closing it is the end of the input.
  if (failure == ERROR_BROKEN_PIPE) return 0;
  error = ErrnoFromWindows(failure);
  return -1;
}

bool NamesNothing(const std::string& path) {
  std::wstring wide;
  if (!windows::WidePath(path, wide)) return false;
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int WriteOutput(std::string_view text) {
  const HANDLE output = Handle(Stream::Output);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return EBADF;
  const std::string converted = WithCrLf(text);
  if (IsConsole(output)) {
    // The wide interface shows every character whatever the console's code page.
    std::wstring wide;
    if (!windows::WideFromUtf8(converted, wide)) {
      wide.assign(converted.begin(), converted.end());
    }
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD done = 0;
      if (!WriteConsoleW(output, rest.data(), static_cast<DWORD>(rest.size()), &done, nullptr)) {
        return ErrnoFromWindows(GetLastError());
      }
      if (done == 0) return EIO;
      rest.remove_prefix(done);
    }
    return 0;
  }
  std::string_view rest = converted;
  while (!rest.empty()) {
    const DWORD wanted =
        rest.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(rest.size());
    DWORD done = 0;
    if (!WriteFile(output, rest.data(), wanted, &done, nullptr)) {
      return ErrnoFromWindows(GetLastError());
    }
    if (done == 0) return EIO;
    rest.remove_prefix(done);
  }
  return 0;
}

}  // namespace termulo::cli
