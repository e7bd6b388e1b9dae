// Reader of sectioned text files: "[name]" headers followed by "key = value" lines.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "StateFailure.h"

namespace termulo {

// Reads the file line by line and hands each section header and key line on as it comes; it
// keeps nothing of them, so that memory does not grow with the file.
class ConfigFileReader {
 public:
  using TraceSink = std::function<void(std::string_view)>;

  // Takes the lines of a read as they come; what it is given lives only during the call.
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void Section(std::string_view name) = 0;
    virtual void Key(std::string_view key, std::string_view value) = 0;
  };

  // The longest line that is read whole; a longer one is cut into pieces of this length, each
  // read as a line of its own.
  static constexpr std::size_t kLongestLine = 1023;

  // With a sink, every read of an opened file writes a dump of what it reads, as it reads it.
  explicit ConfigFileReader(TraceSink sink = {});

  // Where the bytes of a read come from.
  class Source {
   public:
    virtual ~Source() = default;
    // Copies what comes next into `buffer`: the number of bytes, 0 at the end, -1 when reading
    // failed, with `failure` saying why.
    virtual std::ptrdiff_t Read(char* buffer, std::size_t size, StateFailure& failure) = 0;
  };

  // Reads the file, handing its headers and key lines to `handler`. False when the file cannot
  // be opened (a folder or a device counts as that), reading it failed, or a syntax error
  // stopped the read; what came before the failing line has been handed on.
  bool Read(const std::string& path, Handler& handler);
  // The same for the bytes a file would hold.
  bool ReadBytes(std::string_view bytes, Handler& handler);
  // The same for the bytes of `source`.
  bool Read(Source& source, Handler& handler);

  // Why the last Read returned false: what the file system said when the file could not be
  // opened or read, else the line that stopped the read and what was wrong with it. Kind None
  // after true.
  const StateFailure& Failure() const { return failure; }
  // Whether the file of the last Read began with a UTF-8 byte-order mark in front of a section
  // header: the mark is skipped, and is no part of the first section's name.
  bool MarkedFirstHeader() const { return markedFirstHeader; }

 private:
  // Reads the lines of `source`; false at the line that stops the read.
  bool ReadLines(Source& source, Handler& handler);
  // A line without its terminator, cut into pieces of kLongestLine.
  bool ProcessPieces(std::string_view line, Handler& handler);
  // False when the line stops the read; `failure` then says why.
  bool ProcessLine(std::string_view line, Handler& handler);
  bool Stop(StateFailureKind kind);
  // Adds to the dump and hands it on in blocks; `end` hands on the rest.
  void Dump(std::string_view text, bool end = false);

  // The number of the line of the file being read, counted from 1.
  std::size_t lineNumber = 0;
  bool sectionSeen = false;
  // Whether no line of the file has been looked at yet.
  bool atFileStart = true;
  bool markedFirstHeader = false;
  StateFailure failure;
  TraceSink traceSink;
  std::string dump;
};

// Bytes in memory, handed on in the pieces asked for; they must outlive the source.
class BytesSource : public ConfigFileReader::Source {
 public:
  explicit BytesSource(std::string_view bytes) : rest(bytes) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size, StateFailure& failure) override;

 private:
  std::string_view rest;
};

}  // namespace termulo
