// Saving and loading the engine's variables and macros as a sectioned text file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "ConfigFileReader.h"
#include "MathEngine.h"
#include "Numbers.h"

namespace {

// Every line ends in CR CR LF on every platform, as in the state files already in use.
constexpr std::string_view kLineEnd = "\r\r\n";

// Files of an older version than this are refused.
constexpr double kMinimumVersion = 0.52;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// For a decimal number (digits, point, exponent; no sign) that does not fit a double: whether
// it is too large rather than too small, from the power of ten of its first significant digit
// and its exponent.
bool IsTooLarge(std::string_view number) {
  const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponentAt);
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const auto point = static_cast<long long>(std::min(mantissa.find('.'), mantissa.size()));
  const auto at = static_cast<long long>(first);
  const long long place = at < point ? point - at - 1 : point - at;

  long long exponent = 0;
  if (exponentAt < number.size()) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    // The mantissa is at most one line long, so an exponent this large decides alone.
    constexpr long long kExponentCap = 1'000'000'000;
    for (const char c : digits) {
      if (exponent >= kExponentCap) break;
      exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent >= 0;
}

// The number at the start of `text` as atof reads it: white space skipped, an optional sign,
// then the longest decimal number, "inf", "infinity" or "nan"; 0 when there is none. Unlike
// atof it does not depend on the C locale: the decimal point is always ".".
double ReadNumber(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  // from_chars takes a "-" but no "+".
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return 0;
  }
  // The usual value, digits with at most one point and no exponent, takes the quick path.
  const bool negative = text.starts_with('-');
  const std::string_view magnitude = negative ? text.substr(1) : text;
  const std::size_t run = NumberRunLength(magnitude);
  double value = 0;
  if (run > 0 && (run == magnitude.size() || (magnitude[run] != 'e' && magnitude[run] != 'E')) &&
      ReadNumberRun(magnitude.substr(0, run), value)) {
    return negative ? -value : value;
  }
  const char* begin = text.data();
  const auto [end, error] = std::from_chars(begin, begin + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    std::string_view number(begin, static_cast<std::size_t>(end - begin));
    if (negative) number.remove_prefix(1);
    value = IsTooLarge(number) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
  }
  return error == std::errc() ? value : 0;
}

// "%-.15f" without the locale's decimal point. Large values need up to 309 integer digits.
std::string_view FormatValue(double value, char (&buffer)[400]) {
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

// Buffered writes to a descriptor. After the first failure everything else is dropped.
class FileWriter {
 public:
  explicit FileWriter(int descriptor) : fd(descriptor) {}

  void Put(std::string_view text) {
    if (!ok) return;
    buffer.append(text);
    if (buffer.size() >= kBufferSize) Flush();
  }

  bool Flush() {
    std::string_view rest = buffer;
    while (ok && !rest.empty()) {
      const ssize_t count = write(fd, rest.data(), rest.size());
      if (count > 0) {
        rest.remove_prefix(static_cast<std::size_t>(count));
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else {
        ok = false;
      }
    }
    buffer.clear();
    return ok;
  }

  bool Ok() const { return ok; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  int fd;
  bool ok = true;
  std::string buffer;
};

// The file a save writes before it takes the place of the target. Removed again unless it was
// committed, so a failed save leaves neither a partial file nor a stray temporary behind.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd >= 0) close(fd);
    if (!name.empty()) unlink(name.c_str());
  }

  // A new file in `targetFolder` (empty or ending in "/"); the umask applies as to any new file.
  bool Create(const std::string& targetFolder) {
    folder = targetFolder;
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(getpid()) << 20);
    constexpr int kAttempts = 64;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      char suffix[17];
      const auto end = std::to_chars(suffix, suffix + sizeof suffix, seed + attempt, 16).ptr;
      std::string candidate = folder + ".termulo-" + std::string(suffix, end) + ".tmp";
      fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        name = std::move(candidate);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  int Descriptor() const { return fd; }

  // Flushes the file to disk and moves it over `target`.
  bool Commit(const std::string& target) {
    const bool synced = fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    fd = -1;
    if (!synced || !closed || rename(name.c_str(), target.c_str()) != 0) return false;
    name.clear();
    // The rename itself lasts only once the folder is on disk; the file is in place either way.
    const int folderFd =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
      fsync(folderFd);
      close(folderFd);
    }
    return true;
  }

 private:
  int fd = -1;
  std::string name;
  std::string folder;
};

// Where a save goes and which permissions the new file keeps. A symbolic link is followed so
// that it survives the save. Anything but a regular file at the path is refused, since renaming
// over it would replace a folder, a device or a pipe rather than write into it; so is a file the
// caller may not write, which writing in place would not have changed either.
bool PrepareTarget(const std::string& path, std::string& target, mode_t& mode, bool& keepMode) {
  target = path;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    target = resolved;
    std::free(resolved);
  }
  keepMode = false;
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0) return false;
    mode = info.st_mode & 07777;
    keepMode = true;
  }
  return true;
}

}  // namespace

bool MathEngine::SaveState(const std::string& path) const {
  std::string target;
  mode_t mode = 0;
  bool keepMode = false;
  if (!PrepareTarget(path, target, mode, keepMode)) return false;

  TemporaryFile file;
  if (!file.Create(target.substr(0, target.rfind('/') + 1))) return false;
  if (keepMode && fchmod(file.Descriptor(), mode) != 0) return false;

  FileWriter out(file.Descriptor());
  out.Put("[Allgemein]");
  out.Put(kLineEnd);
  out.Put("Version = 0.52");
  out.Put(kLineEnd);
  out.Put(kLineEnd);
  out.Put("[Variablen]");
  out.Put(kLineEnd);
  char number[400];
  for (std::size_t i = 0; i < symbolNames.size() && out.Ok(); ++i) {
    if (symbolKinds[i] != SymbolKind::Variable) continue;
    out.Put(symbolNames[i]);
    out.Put(systemFlags[i] != 0 ? " = c:" : " = ");
    out.Put(FormatValue(*symbolValues[i].cell, number));
    out.Put(kLineEnd);
  }
  out.Put(kLineEnd);
  out.Put("[Makros]");
  out.Put(kLineEnd);
  for (auto it = macros.begin(); it != macros.end() && out.Ok(); ++it) {
    out.Put(it->first);
    out.Put(" = ");
    out.Put(it->second);
    out.Put(kLineEnd);
  }
  return out.Flush() && file.Commit(target);
}

bool MathEngine::LoadState(const std::string& path) {
  ConfigFileReader reader(traceSink);
  if (!reader.Read(path)) return false;
  const int general = reader.FindSection("Allgemein");
  if (general < 0) return false;
  const int version = reader.FindKey("Version", general);
  if (version < 0) return false;
  // Written so that a version of "nan" is refused too.
  if (!(ReadNumber(reader.Values()[static_cast<std::size_t>(version)]) >= kMinimumVersion)) {
    return false;
  }

  // From here on the load replaces everything and cannot fail.
  RemoveAllVariables();
  macros.clear();
  if (variableList != nullptr) variableList->Clear();
  if (macroList != nullptr) macroList->Clear();

  const auto& keys = reader.Keys();
  const auto& values = reader.Values();
  const auto sectionKeys = [&reader](int section) {
    const auto index = static_cast<std::size_t>(section);
    const auto first = static_cast<std::size_t>(reader.SectionFirstKey()[index]);
    return std::pair(first, first + static_cast<std::size_t>(reader.SectionKeyCount()[index]));
  };

  if (const int variables = reader.FindSection("Variablen"); variables >= 0) {
    const auto [first, end] = sectionKeys(variables);
    for (std::size_t k = first; k < end; ++k) {
      std::string_view text = values[k];
      const bool system = text.size() >= 2 && (text[0] == 'c' || text[0] == 'C') && text[1] == ':';
      if (system) text.remove_prefix(2);
      // A name that is taken, by a function or an earlier line, keeps what it has.
      DefineVariable(keys[k], ReadNumber(text), system);
    }
  }

  if (const int macroSection = reader.FindSection("Makros"); macroSection >= 0) {
    const auto [first, end] = sectionKeys(macroSection);
    for (std::size_t k = first; k < end; ++k) {
      macros.insert_or_assign(std::string(keys[k]), std::string(values[k]));
      // Listed once per line, even when a name repeats.
      if (macroList != nullptr) macroList->Add(keys[k]);
    }
  }
  return true;
}
