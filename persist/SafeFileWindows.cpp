#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "SafeFile.h"
#include "WindowsText.h"

namespace termulo {

namespace {

using windows::WideFromUtf8;
using windows::WidePath;

// Keeps `kind` and the errno value `error` in `failure`; false, for the caller to return.
bool Fail(StateFailure& failure, StateFailureKind kind, int error = 0) {
  failure = {};
  failure.kind = kind;
  if (error != 0) failure.error = std::error_code(error, std::generic_category());
  return false;
}

// As Fail, with the error of the Windows call that failed last.
bool FailWindows(StateFailure& failure, StateFailureKind kind, DWORD error = GetLastError()) {
  failure = {};
  failure.kind = kind;
  failure.error = std::error_code(static_cast<int>(error), std::system_category());
  return false;
}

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
    return folder + L".termulo-" + std::wstring(suffix, static_cast<std::size_t>(length)) + L".tmp";
  }

  static constexpr int kAttempts = 64;

 private:
  const std::wstring& folder;
  std::uint64_t seed;
  std::uint64_t attempt = 0;
};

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
    CloseHandle(existing);
    if (!regular) return Fail(failure, StateFailureKind::NotRegularFile);
    save.replace = true;
    save.attributes = attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
    if (save.attributes == 0) save.attributes = FILE_ATTRIBUTE_NORMAL;
  }
  // Windows has no file without a name, and a new file gets the access list that its folder
  // hands down: both kinds of temporary file are the same hidden file, removed if the process
  // dies before Commit. An owner-only file is what the user's own folders give already.
  const std::size_t separator = save.target.find_last_of(L"\\/");
  const std::wstring folder =
      separator == std::wstring::npos ? std::wstring() : save.target.substr(0, separator + 1);
  HiddenNames names(folder);
  for (int attempt = 0; attempt < HiddenNames::kAttempts; ++attempt) {
    std::wstring candidate = names.Next();
    save.file = CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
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
  if (!FlushFileBuffers(save.file) || !DeleteOnClose(save.file, false)) {
    return FailWindows(failure, StateFailureKind::CannotReplace);
  }
  // The attributes the file will have. A file system that keeps no attributes refuses them; it
  // did not keep the temporary file's hidden one either.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = save.attributes;
  SetFileInformationByHandle(save.file, FileBasicInfo, &basic, sizeof basic);
  const bool closed = CloseHandle(save.file) != FALSE;
  save.file = INVALID_HANDLE_VALUE;
  // From here on a failure removes the temporary file itself.
  bool moved = false;
  if (closed) {
    // ReplaceFileW keeps the old file's access list, attributes and creation time.
    moved = save.replace ? ReplaceFileW(save.target.c_str(), save.temporaryName.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE
                         : MoveFileExW(save.temporaryName.c_str(), save.target.c_str(),
                                       MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  if (!moved) {
    const DWORD error = GetLastError();
    DeleteFileW(save.temporaryName.c_str());
    return FailWindows(failure, StateFailureKind::CannotReplace, error);
  }
  return true;
}

}  // namespace termulo
