// Reader of sectioned text files: "[name]" headers followed by "key = value" lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileReader;

class ConfigFileReader {
 public:
  using TraceSink = std::function<void(std::string_view)>;

  // The longest line that is read whole; a longer one is cut into pieces of this length, each
  // read as a line of its own.
  static constexpr std::size_t kLongestLine = 1023;

  // With a sink, every read of an opened file ends with a dump of what was read.
  explicit ConfigFileReader(TraceSink sink = {});
  // What was read points into the reader's own storage, so a reader is never copied.
  ConfigFileReader(const ConfigFileReader&) = delete;
  ConfigFileReader& operator=(const ConfigFileReader&) = delete;

  // Replaces the content by the file's. False when the file cannot be opened (a folder or a
  // device counts as that) or a syntax error stopped the read; what came before the failing
  // line is kept. The file is read in pieces up to the line that stops the read, so memory
  // grows with what the file holds, not with its size.
  bool Read(const std::string& path);

  // Index of the last section of that name, ignoring the case of ASCII letters; -1 if none.
  int FindSection(std::string_view name) const;
  // Index in Keys() of the first such key of `section`, or -1. `section` must be a valid index.
  int FindKey(std::string_view key, int section) const;
  // Copies the value of the key into `value`; leaves `value` alone when the key is missing.
  bool GetValue(std::string& value, std::string_view key, int section) const;

  const std::vector<std::string_view>& SectionNames() const { return sectionNames; }
  const std::vector<std::string_view>& Keys() const { return keys; }
  const std::vector<std::string_view>& Values() const { return values; }
  const std::vector<std::int32_t>& SectionFirstKey() const { return sectionFirstKey; }
  const std::vector<std::int32_t>& SectionKeyCount() const { return sectionKeyCount; }
  const std::string& Path() const { return path; }
  // Why the last Read returned false: the system's reason when the file could not be opened,
  // else "line N: " and what was wrong with the line that stopped the read. Empty after true.
  const std::string& Failure() const { return failure; }

 private:
  // Reads the lines of the open file; false at the line that stops the read.
  bool ReadLines(FileReader& file);
  // A line without its terminator, cut into pieces of kLongestLine.
  bool ProcessPieces(std::string_view line);
  // False when the line stops the read; `failure` then says why.
  bool ProcessLine(std::string_view line);
  bool Stop(std::string_view reason);
  // A lasting copy of a line that was read.
  std::string_view Keep(std::string_view line);
  void Dump() const;

  // Names, keys and values are views into `storage`: blocks that never move once made.
  std::vector<std::string_view> sectionNames;
  std::vector<std::string_view> keys;
  std::vector<std::string_view> values;
  std::vector<std::int32_t> sectionFirstKey;
  std::vector<std::int32_t> sectionKeyCount;
  std::string path;
  std::vector<std::unique_ptr<char[]>> storage;
  std::size_t storageLeft = 0;
  // The number of the line of the file being read, counted from 1.
  std::size_t lineNumber = 0;
  std::string failure;
  TraceSink traceSink;
};
