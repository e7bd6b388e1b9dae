#include "UserFolders.h"

#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include "WindowsText.h"

namespace termulo {
namespace {

// A folder as GetFullPathNameW spells it, without a separator at its end.
std::wstring FullFolder(const std::wstring& folder) {
  const DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (size == 0) return folder;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
  full.resize(length < size ? length : 0);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

std::wstring WorkingFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, folder.data());
  folder.resize(length < size ? length : 0);
  return FullFolder(folder);
}

std::wstring ProgramFolder() {
  const std::wstring program = windows::ProgramPath();
  const std::size_t separator = program.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring()
                                         : FullFolder(program.substr(0, separator));
}

// Whether a new file can be made in `folder`: a hidden file of this process is made there and
// goes again when its handle closes.
bool TakesNewFiles(const std::wstring& folder) {
  const std::wstring probe =
      folder + L"\\~termulo-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  const HANDLE file = CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring DocumentsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path))) {
    folder = path;
  }
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::wstring FirstFileDialogFolder() {
  const std::wstring working = WorkingFolder();
  if (!working.empty() &&
      CompareStringOrdinal(working.c_str(), -1, ProgramFolder().c_str(), -1, TRUE) != CSTR_EQUAL &&
      TakesNewFiles(working)) {
    return {};
  }
  return DocumentsFolder();
}

}  // namespace termulo
