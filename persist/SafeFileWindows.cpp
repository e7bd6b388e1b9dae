#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "SafeFile.h"
#include "SystemFailure.h"
#include "WindowsText.h"

namespace termulo {

namespace {

using windows::WideFromUtf8;
using windows::WidePath;

// As Fail, with the error of the Windows call that failed last.
bool FailWindows(StateFailure& failure, StateFailureKind kind, DWORD error = GetLastError()) {
  failure = {};
  failure.kind = kind;
  failure.error = std::error_code(static_cast<int>(error), std::system_category());
  return false;
}

// The hidden names of the temporary files: ".termulo-NUMBER.tmp" with up to 16 hexadecimal
// digits.
constexpr std::wstring_view kHiddenPrefix = L".termulo-";
constexpr std::wstring_view kHiddenSuffix = L".tmp";

// Hidden names in `folder` (empty or ending in a separator) for the attempts at a name no other
// file has.
class HiddenNames {
 public:
  explicit HiddenNames(const std::wstring& folder)
      : folder(folder),
        seed(static_cast<std::uint64_t>(
                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<std::uint64_t>(GetCurrentProcessId()) << 20)) {}

  std::wstring Next() {
    wchar_t suffix[17];
    std::uint64_t value = seed + attempt++;
    int length = 0;
    do {
      suffix[length++] = L"0123456789abcdef"[value & 15];
      value >>= 4;
    } while (value != 0 && length < 16);
    return folder + std::wstring(kHiddenPrefix) +
           std::wstring(suffix, static_cast<std::size_t>(length)) + std::wstring(kHiddenSuffix);
  }

  static constexpr int kAttempts = 64;

 private:
  const std::wstring& folder;
  std::uint64_t seed;
  std::uint64_t attempt = 0;
};

// Whether `name` is one that HiddenNames gives.
bool IsHiddenName(std::wstring_view name) {
  if (!name.starts_with(kHiddenPrefix) || !name.ends_with(kHiddenSuffix)) return false;
  const std::wstring_view number =
      name.substr(kHiddenPrefix.size(), name.size() - kHiddenPrefix.size() - kHiddenSuffix.size());
  return !number.empty() && number.size() <= 16 &&
         number.find_first_not_of(L"0123456789abcdef") == number.npos;
}

// How many of the program's temporary names one save looks at, so that a folder full of them
// cannot make each save slow.
constexpr int kMostLeftoversSwept = 256;

// Removes from `folder` (empty or ending in a separator) the temporary files that saves of this
// program left behind when they were killed. A save holds its temporary file open from its
// creation to its rename, and a file is removed here only through a handle that no other may
// share: a file that any process, on this machine or through a file server, still holds open
// cannot be opened so and stays.
void RemoveLeftovers(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern =
      folder + std::wstring(kHiddenPrefix) + L"*" + std::wstring(kHiddenSuffix);
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  int looked = 0;
  do {
    constexpr DWORD kKinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((found.dwFileAttributes & kKinds) != 0 || !IsHiddenName(found.cFileName)) continue;
    const std::wstring name = folder + found.cFileName;
    const HANDLE file =
        CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  } while (++looked < kMostLeftoversSwept && FindNextFileW(search, &found));
  FindClose(search);
}

// Marks an open file to be removed when its last handle closes, also the one a killed process
// leaves; false clears the mark again.
bool DeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) !=
         FALSE;
}

}  // namespace

struct SafeFileWriter::Platform {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporaryName;
  std::wstring target;
  bool replace = false;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  LARGE_INTEGER created{};
  // The access list of the file replaced, in the self-relative form; empty when it has none or
  // the saver may not read it.
  std::string security;
};

// Windows has no file-size limit that ends a process.
void IgnoreFileSizeSignal() {}

FileReader::~FileReader() {
  if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool FileReader::Open(const std::string& path) {
  std::wstring wide;
  // A path that is no valid UTF-8 or cannot be made absolute names no file.
  if (!WidePath(path, wide)) return Fail(failure, StateFailureKind::CannotOpen, ENOENT);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(failure, StateFailureKind::CannotOpen, EISDIR);
  }
  // Others may go on writing, renaming or removing the file while it is read, as on POSIX.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FailWindows(failure, StateFailureKind::CannotOpen);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return Fail(failure, StateFailureKind::NotRegularFile);
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

std::ptrdiff_t FileReader::Read(char* buffer, std::size_t size) {
  DWORD count = 0;
  const DWORD wanted = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
  if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, wanted, &count, nullptr)) {
    FailWindows(failure, StateFailureKind::ReadError);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(count);
}

SafeFileWriter::SafeFileWriter(Temporary kind) : kind(kind), platform(new Platform) {}

SafeFileWriter::~SafeFileWriter() {
  // The temporary file is marked for removal until Commit: closing it removes it.
  if (platform->file != INVALID_HANDLE_VALUE) CloseHandle(platform->file);
}

// The access list of the file at `path` in the self-relative form, empty when it cannot be
// read.
std::string SecurityOf(const std::wstring& path) {
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return {};
  std::string descriptor(size, '\0');
  if (!GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) {
    return {};
  }
  return descriptor;
}

bool SafeFileWriter::Open(const std::string& path, Policy policy) {
  Platform& save = *platform;
  if (!WidePath(path, save.target)) return Fail(failure, StateFailureKind::NotWritable, ENOENT);
  const DWORD attributes = GetFileAttributesW(save.target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Fail(failure, StateFailureKind::NotWritable, EISDIR);
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !policy.followLink) {
      return Fail(failure, StateFailureKind::LinkRefused, ELOOP);
    }
    // A read-only file is one the user said must not change.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return Fail(failure, StateFailureKind::NotWritable, EACCES);
    }
    // Whether the caller may write it, as writing in place would ask; a device is refused.
    const HANDLE existing = CreateFileW(save.target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      return FailWindows(failure, StateFailureKind::NotWritable);
    }
    const bool regular = GetFileType(existing) == FILE_TYPE_DISK;
    FILE_BASIC_INFO basic{};
    if (regular) GetFileInformationByHandleEx(existing, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(existing);
    if (!regular) return Fail(failure, StateFailureKind::NotRegularFile);
    save.replace = true;
    save.attributes = attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
    if (save.attributes == 0) save.attributes = FILE_ATTRIBUTE_NORMAL;
    save.created = basic.CreationTime;
    save.security = SecurityOf(save.target);
  } else if (const HANDLE device = CreateFileW(
                 save.target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 nullptr, OPEN_EXISTING, 0, nullptr);
             device != INVALID_HANDLE_VALUE) {
    // Names such as NUL, COM1 or aux.tul stand for devices, which have no attributes; a load
    // refuses them with the same words.
    const bool regular = GetFileType(device) == FILE_TYPE_DISK;
    CloseHandle(device);
    if (!regular) return Fail(failure, StateFailureKind::NotRegularFile);
  }
  // Windows has no file without a name, and a new file gets the access list that its folder
  // hands down: both kinds of temporary file are the same hidden file, removed if the process
  // dies before Commit. An owner-only file is what the user's own folders give already.
  const std::size_t separator = save.target.find_last_of(L"\\/");
  const std::wstring folder =
      separator == std::wstring::npos ? std::wstring() : save.target.substr(0, separator + 1);
  RemoveLeftovers(folder);
  HiddenNames names(folder);
  for (int attempt = 0; attempt < HiddenNames::kAttempts; ++attempt) {
    std::wstring candidate = names.Next();
    // Shared for deletion alone, so that Commit can rename the file while it holds it open;
    // the sweep of another save, which asks to share nothing, cannot open it meanwhile.
    save.file = CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC,
                            FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (save.file != INVALID_HANDLE_VALUE) {
      save.temporaryName = std::move(candidate);
      break;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return FailWindows(failure, StateFailureKind::CannotCreate);
    }
  }
  if (save.file == INVALID_HANDLE_VALUE) {
    return Fail(failure, StateFailureKind::CannotCreate, EEXIST);
  }
  if (!DeleteOnClose(save.file, true)) {
    FailWindows(failure, StateFailureKind::CannotCreate);
    CloseHandle(save.file);
    save.file = INVALID_HANDLE_VALUE;
    DeleteFileW(save.temporaryName.c_str());
    return false;
  }
  return true;
}

bool SafeFileWriter::Flush() {
  std::string_view rest = buffer;
  while (Ok() && !rest.empty()) {
    const DWORD wanted =
        rest.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(rest.size());
    DWORD count = 0;
    if (!WriteFile(platform->file, rest.data(), wanted, &count, nullptr)) {
      FailWindows(failure, StateFailureKind::WriteError);
    } else if (count == 0) {
      // A write that wrote nothing and reported nothing counts as a full disk.
      Fail(failure, StateFailureKind::WriteError, ENOSPC);
    } else {
      rest.remove_prefix(count);
    }
  }
  buffer.clear();
  return Ok();
}

bool SafeFileWriter::Commit() {
  if (!Flush()) return false;
  Platform& save = *platform;
  // What the file keeps of the one it replaces: its attributes, its creation time and its
  // access list. A file system that keeps none of these refuses them; it did not keep the
  // temporary file's hidden attribute either.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = save.attributes;
  basic.CreationTime = save.created;
  SetFileInformationByHandle(save.file, FileBasicInfo, &basic, sizeof basic);
  if (!save.security.empty()) {
    SetKernelObjectSecurity(save.file, DACL_SECURITY_INFORMATION, save.security.data());
  }
  if (!FlushFileBuffers(save.file) || !DeleteOnClose(save.file, false)) {
    FailWindows(failure, StateFailureKind::CannotReplace);
    CloseHandle(save.file);
    save.file = INVALID_HANDLE_VALUE;
    DeleteFileW(save.temporaryName.c_str());
    return false;
  }
  // One rename that the file system performs as one step replaces the old file: a reader
  // finds the old or the new file, and a save killed at any moment leaves one of them whole,
  // at worst with the complete temporary file beside it for the next save to remove. The
  // handle stays open across it, so that no sweep takes the file meanwhile.
  const bool moved = MoveFileExW(save.temporaryName.c_str(), save.target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  const DWORD error = moved ? ERROR_SUCCESS : GetLastError();
  const bool closed = CloseHandle(save.file) != FALSE;
  save.file = INVALID_HANDLE_VALUE;
  if (!moved) {
    DeleteFileW(save.temporaryName.c_str());
    return FailWindows(failure, StateFailureKind::CannotReplace, error);
  }
  if (!closed) return FailWindows(failure, StateFailureKind::CannotReplace);
  return true;
}

}  // namespace termulo
