// Opening a file to read it in pieces, and writing one so that a failure never leaves part of
// it behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// A descriptor to read the file at `path` from, which the caller closes. -1 when the path
// cannot be opened or is not a regular file; `failure` then says why.
int OpenRegularFile(const std::string& path, std::string& failure);

// Reads into `buffer` what comes next, as read() does but not cut short by a signal: the number
// of bytes, 0 at the end of the file, -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);

// Writes a file in place of another only once all of it is written: the text goes to a
// temporary file in the same folder, which Commit syncs and renames over the path. A symbolic
// link at the path is followed and stays; the new file keeps the permissions of the file it
// replaces, or those a new file gets. Until Commit succeeds the path keeps what it had, and no
// temporary file remains. Nobody can read the temporary file who could not read the old one.
class SafeFileWriter {
 public:
  enum class Temporary {
    // A file without a name (O_TMPFILE) that gets one only once it is complete, so that nobody
    // can open it before and a process killed while writing leaves nothing behind. Where the
    // file system has no such files, a named one as below.
    Unnamed,
    // A hidden file in the folder, readable and writable by its owner alone until Commit.
    Named,
  };

  explicit SafeFileWriter(Temporary kind = Temporary::Unnamed) : kind(kind) {}
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  // Creates the temporary file for `path`. False when the path cannot be written: anything but
  // a regular file is there, the caller may not write that file, or the folder refuses a new
  // file.
  bool Open(const std::string& path);
  // Buffered. After the first failure everything else is dropped.
  void Put(std::string_view text);
  // False once a write failed.
  bool Ok() const { return failure.empty(); }
  // Writes what is buffered, gives the file its permissions, syncs it to disk and moves it over
  // the path.
  bool Commit();
  // Why Open, a write or Commit failed: the system's reason, or "not a regular file".
  const std::string& Failure() const { return failure; }

 private:
  bool Flush();
  // Gives the unnamed file a hidden name in the folder, from which Commit renames it.
  bool LinkIn();
  bool Fail(int error);

  Temporary kind;
  int fd = -1;
  mode_t mode = 0;
  std::string temporaryName;
  std::string target;
  std::string folder;
  std::string buffer;
  std::string failure;
};
