// The platform's part of the state files: reading a file in pieces, and writing one so that a
// failure never leaves part of it behind. Each platform has its own implementation
// (SafeFileLinux.cpp, SafeFileWindows.cpp, SafeFileMemory.cpp for the browser); this header is
// all that the rest sees of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "StateFailure.h"

namespace termulo {

// Makes a write past the file-size limit fail, so that the save says so, instead of the signal
// ending the program with a temporary file left behind. Once, at the start of a program that
// saves.
void IgnoreFileSizeSignal();

// A regular file, opened to be read from start to end.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // False when the path cannot be opened or is not a regular file (a folder, a device or a
  // pipe is refused without waiting for it); Failure() then says why.
  bool Open(const std::string& path);
  // Reads into `buffer` what comes next, not cut short by a signal: the number of bytes, 0 at
  // the end of the file, -1 on an error, which Failure() then gives.
  std::ptrdiff_t Read(char* buffer, std::size_t size);
  // Why the last Open or Read failed: CannotOpen, NotRegularFile or ReadError.
  const StateFailure& Failure() const { return failure; }

 private:
  // The platform's handle of the open file; -1 when none is open.
  std::intptr_t handle = -1;
  StateFailure failure;
};

// Writes a file in place of another only once all of it is written: the text goes to a
// temporary file in the same folder, which Commit syncs and renames over the path. Until Commit
// succeeds the path keeps what it had, and no temporary file remains; a temporary file that a
// killed save of this program left in the folder is removed by the next save there. Nobody can
// read the temporary file who could not read the old one. The new file keeps the permissions,
// the owner and the group of the file it replaces, as far as the saver may set them, or gets
// those of any new file.
class SafeFileWriter {
 public:
  enum class Temporary {
    // A file without a name that gets one only once it is complete, so that nobody can open it
    // before and a process killed while writing leaves nothing behind. Where the file system
    // has no such files, a named one as below.
    Unnamed,
    // A hidden file in the folder, readable and writable by its owner alone until Commit.
    Named,
  };

  // How Open treats the path.
  struct Policy {
    // A symbolic link at the path is followed and stays, unless another user may have planted
    // it: in a folder that everyone may write to and whose sticky bit keeps others' files, a
    // link that belongs neither to the saver nor to the folder's owner is refused, with the
    // reason "Permission denied". Without this, any symbolic link at the path is refused.
    bool followLink = true;
    // The new file is readable and writable by its owner alone, whatever the old one allowed.
    bool ownerOnly = false;
  };

  explicit SafeFileWriter(Temporary kind = Temporary::Unnamed);
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  // Creates the temporary file for `path`. False when the path cannot be written: anything but
  // a regular file is there, the caller may not write that file, or the folder refuses a new
  // file.
  bool Open(const std::string& path, Policy policy);
  bool Open(const std::string& path) { return Open(path, Policy{}); }
  // Buffered. After the first failure everything else is dropped.
  void Put(std::string_view text) {
    if (!Ok()) return;
    buffer.append(text);
    if (buffer.size() >= kBufferSize) Flush();
  }
  // False once a write failed.
  bool Ok() const { return !failure.Failed(); }
  // Writes what is buffered, gives the file its owner and permissions, syncs it to disk and
  // moves it over the path.
  bool Commit();
  // Why Open, a write or Commit failed.
  const StateFailure& Failure() const { return failure; }

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  // The platform's state of one save.
  struct Platform;

  // Writes what is buffered to the temporary file; false once a write failed.
  bool Flush();

  Temporary kind;
  std::unique_ptr<Platform> platform;
  std::string buffer;
  StateFailure failure;
};

}  // namespace termulo
