#include "ConfigFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "SafeFile.h"
#include "StateLines.h"

namespace termulo {

namespace {

// How much of the file one read asks for.
constexpr std::size_t kReadSize = std::size_t{1} << 16;
static_assert(kReadSize > ConfigFileReader::kLongestLine + 2);
// The dump goes to the trace sink in blocks of about this size.
constexpr std::size_t kDumpBlock = std::size_t{1} << 16;

using state_lines::IsComment;
using state_lines::kByteOrderMark;
using state_lines::TrimLeft;
using state_lines::TrimRight;

// The bytes of an open file.
class FileSource : public ConfigFileReader::Source {
 public:
  explicit FileSource(FileReader& file) : file(file) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size, StateFailure& failure) override {
    const std::ptrdiff_t count = file.Read(buffer, size);
    if (count < 0) failure = file.Failure();
    return count;
  }

 private:
  FileReader& file;
};

}  // namespace

std::ptrdiff_t BytesSource::Read(char* buffer, std::size_t size, StateFailure&) {
  const std::size_t count = std::min(size, rest.size());
  std::memcpy(buffer, rest.data(), count);
  rest.remove_prefix(count);
  return static_cast<std::ptrdiff_t>(count);
}

ConfigFileReader::ConfigFileReader(TraceSink sink) : traceSink(std::move(sink)) {}

bool ConfigFileReader::Read(const std::string& path, Handler& handler) {
  FileReader file;
  if (!file.Open(path)) {
    failure = file.Failure();
    return false;
  }
  FileSource source(file);
  return Read(source, handler);
}

bool ConfigFileReader::ReadBytes(std::string_view bytes, Handler& handler) {
  BytesSource source(bytes);
  return Read(source, handler);
}

bool ConfigFileReader::Read(Source& source, Handler& handler) {
  lineNumber = 1;
  sectionSeen = false;
  atFileStart = true;
  markedFirstHeader = false;
  failure = {};
  Dump("\r\n");
  const bool result = ReadLines(source, handler);
  Dump("\r\n", true);
  return result;
}

bool ConfigFileReader::ReadLines(Source& source, Handler& handler) {
  // Between two reads only the start of a line whose end has not come is kept: at most one
  // piece and the two CRs that may end the line, so that a line that goes on and on costs no
  // more memory than a short one.
  // Left uninitialised: only what was read is looked at.
  const std::unique_ptr<char[]> buffer(new char[kReadSize]);
  std::size_t begin = 0;
  std::size_t end = 0;
  // Whether the bytes from `begin` to `end` are known to hold no LF, so that the pieces of a long
  // line do not search the same bytes again.
  bool noNewline = false;
  for (;;) {
    const char* const start = buffer.get() + begin;
    const void* found = noNewline ? nullptr : std::memchr(start, '\n', end - begin);
    if (found != nullptr) {
      std::string_view line(start,
                            static_cast<std::size_t>(static_cast<const char*>(found) - start));
      begin += line.size() + 1;
      // LF, CR LF and CR CR LF all end a line.
      for (int i = 0; i < 2 && line.ends_with('\r'); ++i) line.remove_suffix(1);
      if (!ProcessPieces(line, handler)) return false;
      ++lineNumber;
      continue;
    }
    noNewline = true;
    if (end - begin > kLongestLine + 2) {
      // More than a piece and two CRs without an LF: the line's next piece is complete.
      if (!ProcessLine(std::string_view(start, kLongestLine), handler)) return false;
      begin += kLongestLine;
      continue;
    }
    std::memmove(buffer.get(), start, end - begin);
    end -= begin;
    begin = 0;
    const std::ptrdiff_t count = source.Read(buffer.get() + end, kReadSize - end, failure);
    // What was read may end anywhere: nothing of a file that could not be read counts.
    if (count < 0) return false;
    if (count == 0) break;
    end += static_cast<std::size_t>(count);
    noNewline = false;
  }
  // A last line without LF loses one CR.
  std::string_view line(buffer.get(), end);
  if (line.empty()) return true;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return ProcessPieces(line, handler);
}

bool ConfigFileReader::ProcessPieces(std::string_view line, Handler& handler) {
  do {
    const std::string_view piece = line.substr(0, kLongestLine);
    line.remove_prefix(piece.size());
    if (!ProcessLine(piece, handler)) return false;
  } while (!line.empty());
  return true;
}

bool ConfigFileReader::ProcessLine(std::string_view line, Handler& handler) {
  // The mark belongs to the file, not to its first line; where it stands, the pieces of that
  // line are cut as before, so that a file that was read with the mark as text reads alike.
  const bool marked = atFileStart && line.starts_with(kByteOrderMark);
  atFileStart = false;
  if (marked) line.remove_prefix(kByteOrderMark.size());
  if (line.empty() || IsComment(line)) return true;
  line = TrimRight(TrimLeft(line));

  if (line.find('[') != std::string_view::npos) {
    if (line.find(']') == std::string_view::npos)
      return Stop(StateFailureKind::HeaderWithoutBracket);
    // Whatever the first and the last character are, they frame the name.
    const std::string_view name = line.substr(1, line.size() - 2);
    if (marked) markedFirstHeader = true;
    sectionSeen = true;
    Dump("[");
    Dump(name);
    Dump("]\r\n");
    handler.Section(name);
    return true;
  }

  if (!sectionSeen) return Stop(StateFailureKind::KeyBeforeSection);
  // A line of white space is neither a header nor a key line.
  if (line.empty()) return Stop(StateFailureKind::WhiteSpaceOnly);
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return Stop(StateFailureKind::NoEquals);
  const std::string_view key = TrimRight(line.substr(0, equals));
  const std::string_view value = TrimLeft(line.substr(equals + 1));
  Dump("  ");
  Dump(key);
  Dump(" = ");
  Dump(value);
  Dump("\r\n");
  handler.Key(key, value);
  return true;
}

bool ConfigFileReader::Stop(StateFailureKind kind) {
  failure = {};
  failure.kind = kind;
  failure.line = lineNumber;
  return false;
}

void ConfigFileReader::Dump(std::string_view text, bool end) {
  if (!traceSink) return;
  dump.append(text);
  if (end || dump.size() >= kDumpBlock) {
    traceSink(dump);
    dump.clear();
  }
}

}  // namespace termulo
