// Reader of sectioned text files: "[name]" headers followed by "key = value" lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ConfigFileReader {
 public:
  using TraceSink = std::function<void(std::string_view)>;

  // With a sink, every read of an opened file ends with a dump of what was read.
  explicit ConfigFileReader(TraceSink sink = {});
  // What was read points into the reader's own copy of the file, so a reader is never copied.
  ConfigFileReader(const ConfigFileReader&) = delete;
  ConfigFileReader& operator=(const ConfigFileReader&) = delete;

  // Replaces the content by the file's. False when the file cannot be opened (a folder or a
  // device counts as that) or a syntax error stopped the read; what came before the failing
  // line is kept.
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
  // False when the line stops the read; `failure` then says why.
  bool ProcessLine(std::string_view line);
  bool Stop(std::string_view line, std::string_view reason);
  void Dump() const;

  // Names, keys and values are views into `content`, the file as read, which the reader owns.
  std::vector<std::string_view> sectionNames;
  std::vector<std::string_view> keys;
  std::vector<std::string_view> values;
  std::vector<std::int32_t> sectionFirstKey;
  std::vector<std::int32_t> sectionKeyCount;
  std::string path;
  std::string content;
  std::string failure;
  TraceSink traceSink;
};
