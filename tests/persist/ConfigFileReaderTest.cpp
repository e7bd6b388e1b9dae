#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigFileReader.h"
#include "FailureDescription.h"
#include "FolderTest.h"
#if !defined(_WIN32)
#include "ChildProcess.h"
#endif

namespace termulo_test {

using namespace termulo;

namespace {

// What a read hands on, compactly: "[section]" followed by "<key|value>" for each of its keys.
class Recorder : public ConfigFileReader::Handler {
 public:
  void Section(std::string_view name) override { text += "[" + std::string(name) + "]"; }
  void Key(std::string_view key, std::string_view value) override {
    const std::string pair = "<" + std::string(key) + "|" + std::string(value) + ">";
    text += pair;
    keys += pair;
  }

  std::string text;
  // The keys alone.
  std::string keys;
};

// Reads `path` with a fresh reader and tells what it handed on.
std::string Contents(const std::string& path, bool& ok, std::string& failure) {
  ConfigFileReader reader;
  Recorder recorder;
  ok = reader.Read(path, recorder);
  failure = Described(reader.Failure());
  return recorder.text;
}

class ConfigFileReaderTest : public FolderTest {
 protected:
  std::string Write(std::string_view content) {
    const std::string path = folder.Path("file.ini");
    EXPECT_TRUE(WriteBytes(path, content));
    return path;
  }
};

struct ReadCase {
  const char* label;
  std::string content;
  bool ok;
  std::string contents;
  // Where not empty, why the read stopped.
  std::string reason = {};
  bool marked = false;
};

TEST_F(ConfigFileReaderTest, ReadsLinesAndStopsAtSyntaxErrors) {
  const std::string v1021(1021, 'v');
  const std::vector<ReadCase> cases = {
      {"empty file", "", true, ""},
      {"empty and comment lines", "\n\r\n; a comment\n   ;x\n\t;y\n\x01\x1f;z\n", true, ""},
      {"header with blanks around it", "  [Allgemein]  \n", true, "[Allgemein]"},
      {"empty header", "[]\n", true, "[]"},
      {"a bracket anywhere makes a header", "[s]\nx[1] = 5\nk = v\n", true, "[s][[1] = ]<k|v>"},
      {"split at the first =", "[s]\na = b = c\nk=v\n= 5\nk =\n", true,
       "[s]<a|b = c><k|v><|5><k|>"},
      {"no trailing comments, # is ordinary", "[s]\nk = v ; note\n#h = a/2\n", true,
       "[s]<k|v ; note><#h|a/2>"},
      {"whole trim set", "[s]\n\v\f k \t=\t v \f\v\r\n", true, "[s]<k|v>"},
      {"a byte above 0x7f before ; is no comment", "[s]\n\xa0;x = 1\n", true, "[s]<\xa0;x|1>"},
      {"LF, CR LF, CR CR LF, CR at the end", "[s]\na = 1\nb = 2\r\nc = 3\r\r\nd = 4\r", true,
       "[s]<a|1><b|2><c|3><d|4>"},
      {"last line without terminator", "[s]\r\r\nk = v", true, "[s]<k|v>"},
      {"1023 bytes are one line", "[s]\nk=" + v1021 + "\r\r\n", true, "[s]<k|" + v1021 + ">"},
      {"1024 bytes are two lines", "[s]\nk=" + v1021 + "=\n", true, "[s]<k|" + v1021 + "><|>"},
      {"continuation without =", "[s]\nk=" + v1021 + "vv\nz = 1\n", false, "[s]<k|" + v1021 + ">"},
      {"header without ]", "[s]\nk = v\n[abc\nm = n\n", false, "[s]<k|v>"},
      {"key line before the first header", "k = v\n[s]\n", false, ""},
      {"line of blanks", "[s]\na = 1\n   \nb = 2\n", false, "[s]<a|1>", "line 3: white space only"},
      {"line of blanks before the first header", " \t\n[s]\n", false, "",
       "line 1: key before the first section header"},
      // A byte-order mark at the start is skipped; elsewhere it is text as before.
      {"byte-order mark before a header", "\xEF\xBB\xBF  [Allgemein]\r\nk = v\n", true,
       "[Allgemein]<k|v>", "", true},
      {"byte-order mark on an empty first line", "\xEF\xBB\xBF\r\n;c\n[s]\n", true, "[s]"},
      {"byte-order mark before a key", "\xEF\xBB\xBFk = v\n[s]\n", false, "",
       "line 1: key before the first section header"},
      {"byte-order mark after the start", "[s]\n\xEF\xBB\xBF[t]\n\xEF\xBB\xBFk=v\n", true,
       "[s][\xBB\xBF[t]<\xEF\xBB\xBFk|v>"},
      {"line without =", "[s]\nabc\n[t]\n", false, "[s]"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write(c.content);
    ConfigFileReader reader;
    Recorder recorder;
    EXPECT_EQ(reader.Read(path, recorder), c.ok);
    EXPECT_EQ(recorder.text, c.contents);
    EXPECT_EQ(!reader.Failure().Failed(), c.ok);
    if (!c.reason.empty()) {
      EXPECT_EQ(Described(reader.Failure()), c.reason);
    }
    EXPECT_EQ(reader.MarkedFirstHeader(), c.marked);

    // The same bytes from memory read alike.
    ConfigFileReader fromBytes;
    Recorder bytesRecorder;
    EXPECT_EQ(fromBytes.ReadBytes(c.content, bytesRecorder), c.ok);
    EXPECT_EQ(bytesRecorder.text, c.contents);
    EXPECT_EQ(Described(fromBytes.Failure()), Described(reader.Failure()));
    EXPECT_EQ(fromBytes.MarkedFirstHeader(), c.marked);
  }
}

TEST_F(ConfigFileReaderTest, DumpsWhatWasReadAfterEveryReadOfAnOpenedFile) {
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });

  Recorder recorder;
  EXPECT_FALSE(reader.Read(Write("[a]\nk = v\n[b]\n\n[c]\nx=1\n[bad\ny = 2\n"), recorder));
  EXPECT_TRUE(reader.Read(Write(""), recorder));
  EXPECT_FALSE(reader.Read(folder.Path("missing.ini"), recorder));
  EXPECT_EQ(dumps, (std::vector<std::string>{
                       "\r\n[a]\r\n  k = v\r\n[b]\r\n[c]\r\n  x = 1\r\n\r\n",
                       "\r\n\r\n",
                   }));
}

// A large dump goes out in pieces as the file is read, not held whole; the pieces make the same
// text, whatever the reader keeps.
TEST_F(ConfigFileReaderTest, ALargeDumpGoesOutInPiecesAsItIsRead) {
  std::string content = "[s]\n";
  std::string expected = "\r\n[s]\r\n";
  for (int i = 0; i < 20000; ++i) {
    content += "key" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    expected += "  key" + std::to_string(i) + " = " + std::to_string(i * 7) + "\r\n";
  }
  expected += "\r\n";
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });
  Recorder recorder;
  ASSERT_TRUE(reader.Read(Write(content), recorder));
  EXPECT_GT(dumps.size(), 1u);
  std::string joined;
  for (const std::string& dump : dumps) joined += dump;
  EXPECT_TRUE(joined == expected);
}

#if !defined(_WIN32)
// POSIX: a FIFO and devices.
TEST_F(ConfigFileReaderTest, WhatIsNoRegularFileFailsToOpen) {
  std::vector<std::string> paths;
  ASSERT_NO_FATAL_FAILURE(NoRegularFiles("missing.ini", paths));
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Recorder recorder;
    EXPECT_FALSE(reader.Read(path, recorder));
    EXPECT_EQ(recorder.text, "");
    EXPECT_TRUE(reader.Failure().Failed());
    EXPECT_TRUE(dumps.empty());
  }
}
#endif

#if !defined(_WIN32)
// POSIX: the memory of the process as a file.
// A read that fails part-way fails the whole read, with the system's reason. The memory of the
// process itself, read from its start, is a regular file whose read fails at once.
TEST_F(ConfigFileReaderTest, AFailedReadFailsTheRead) {
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });
  Recorder recorder;
  EXPECT_FALSE(reader.Read("/proc/self/mem", recorder));
  EXPECT_EQ(Described(reader.Failure()), "read error - Input/output error");
  EXPECT_EQ(dumps, std::vector<std::string>{"\r\n\r\n"});
}
#endif

// The file as one string, split into lines and pieces: how the reader must read any file,
// whatever the size of the pieces it reads the file in. What it yields is "[name]" or
// "<key|value>", or the line number of the line that stops the read.
std::string ReadWhole(std::string_view content, bool& ok, std::string& failure) {
  std::string text;
  ok = true;
  bool section = false;
  std::size_t number = 1;
  const auto process = [&](std::string_view line) {
    while (ok) {
      const std::string_view piece = line.substr(0, ConfigFileReader::kLongestLine);
      line.remove_prefix(piece.size());
      std::string_view trimmed = piece;
      const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
      while (!trimmed.empty() && blank(trimmed.front())) trimmed.remove_prefix(1);
      while (!trimmed.empty() && blank(trimmed.back())) trimmed.remove_suffix(1);
      const auto first = std::find_if(piece.begin(), piece.end(),
                                      [](char c) { return static_cast<unsigned char>(c) > 0x20; });
      const bool skipped = piece.empty() || (first != piece.end() && *first == ';');
      if (!skipped && trimmed.find('[') != trimmed.npos) {
        ok = trimmed.find(']') != trimmed.npos;
        if (ok) text += "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
        section = section || ok;
      } else if (!skipped) {
        const std::size_t equals = trimmed.find('=');
        ok = section && equals != trimmed.npos;
        if (ok) {
          std::string_view key = trimmed.substr(0, equals);
          std::string_view value = trimmed.substr(equals + 1);
          while (!key.empty() && blank(key.back())) key.remove_suffix(1);
          while (!value.empty() && blank(value.front())) value.remove_prefix(1);
          text += "<" + std::string(key) + "|" + std::string(value) + ">";
        }
      }
      if (line.empty()) break;
    }
    if (!ok) failure = "line " + std::to_string(number);
  };
  while (ok && !content.empty()) {
    const std::size_t newline = content.find('\n');
    std::string_view line = content.substr(0, newline);
    content.remove_prefix(newline == content.npos ? content.size() : newline + 1);
    for (int i = 0; i < (newline == content.npos ? 1 : 2) && line.ends_with('\r'); ++i) {
      line.remove_suffix(1);
    }
    process(line);
    ++number;
  }
  return text;
}

// Lines of every length up to several pieces, with every line end, so that line ends, pieces and
// CRs fall on and around the places where the reader's reads end.
TEST_F(ConfigFileReaderTest, ReadsAlikeWhereverItsReadsEnd) {
  std::mt19937 random(5);
  const std::string ends[] = {"\n", "\r\n", "\r\r\n", "\r\r\r\n"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string content = "[s]\n";
    const std::size_t size = 60000 + random() % 150000;
    // A line with "[" may be a header without "]", which stops the read: one round in four has
    // them, the others read to the end.
    const bool brackets = round % 4 == 0;
    const std::string_view kinds =
        brackets ? std::string_view("ab =;[]\t\r\0", 10) : std::string_view("ab =;]\t\r\0", 9);
    while (content.size() < size) {
      // Mostly short lines, some of several pieces; an "=" every 300 bytes and at the start of
      // every piece makes nearly every piece a key line.
      const std::size_t length = random() % 8 == 0 ? random() % 4000 : 2 + random() % 60;
      std::string line;
      for (std::size_t i = 0; i < length; ++i) {
        const bool equals = i % 300 == 1 || i % ConfigFileReader::kLongestLine == 1;
        line.push_back(equals ? '=' : kinds[random() % 2 == 0 ? 0 : random() % kinds.size()]);
      }
      content += line + ends[random() % 4];
    }
    // A last line without LF.
    if (random() % 2 == 0) content.pop_back();
    bool ok = false;
    std::string failure;
    const std::string expected = ReadWhole(content, ok, failure);

    bool read = false;
    std::string readFailure;
    EXPECT_TRUE(Contents(Write(content), read, readFailure) == expected)
        << "read differs in round " << round;
    EXPECT_EQ(read, ok);
    EXPECT_EQ(readFailure.substr(0, failure.size() + 2), ok ? "" : failure + ": ");
  }
}

// A huge file, sparse so that it takes no room: its first line is a run of zero bytes, and the
// read stops there, after the first piece, without reading on. `sizes` are tried until the file
// system takes one.
TEST_F(ConfigFileReaderTest, AHugeFileIsRefusedAtItsFirstBadLine) {
  const std::string path = folder.Path("huge.tul");
  const std::uintmax_t sizes[] = {std::uintmax_t{1} << 40, std::uintmax_t{1} << 36,
                                  std::uintmax_t{1} << 31};
  for (const std::string& start : {std::string(), std::string("[s]\r\r\nk = v\r\r\n")}) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(WriteBytes(path, start));
    bool sized = false;
    for (const std::uintmax_t size : sizes) {
      std::error_code error;
      if (!sized) std::filesystem::resize_file(path, size, error);
      sized = sized || !error;
    }
    ASSERT_TRUE(sized);
    bool ok = true;
    std::string failure;
    EXPECT_EQ(Contents(path, ok, failure), start.empty() ? "" : "[s]<k|v>");
    EXPECT_FALSE(ok);
    EXPECT_EQ(failure, start.empty() ? "line 1: key before the first section header"
                                     : "line 3: no \"=\" in the line");
  }
}

#if !defined(_WIN32)
// POSIX: a limit on the address space in a forked child.
// Memory grows with what the file holds, not with its size: under a limit far below the file's
// size, a large file of comments with a few keys reads whole, and a huge sparse one is refused.
TEST_F(ConfigFileReaderTest, ReadingNeedsMemoryForWhatTheFileHoldsOnly) {
  if (kUnderAddressSanitizer) {
    GTEST_SKIP() << "a limit on the address space cannot be set under AddressSanitizer";
  }
  const std::string large = folder.Path("large.tul");
  {
    std::ofstream out(large, std::ios::binary);
    out << "[s]\r\r\nfirst = 1\r\r\n";
    // 64 MB of comment lines.
    const std::string line = "; " + std::string(1000, 'c') + "\r\r\n";
    std::string block;
    for (int i = 0; i < 1024; ++i) block += line;
    for (int i = 0; i < 64; ++i) out << block;
    out << "last = 2\r\r\n";
    ASSERT_TRUE(out.good());
  }
  const std::string huge = folder.Path("huge.tul");
  ASSERT_TRUE(WriteBytes(huge, ""));
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 31), 0);

  const ChildResult child = RunInChild([&](int report) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t headroom = rlim_t{16} << 20;
    const rlimit limit{
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom,
        RLIM_INFINITY};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    ConfigFileReader reader;
    Recorder recorder;
    const bool largeRead = reader.Read(large, recorder);
    Report(report, (largeRead ? "read " : "refused ") + recorder.keys + "\n");
    const bool hugeRead = reader.Read(huge, recorder);
    Report(report, (hugeRead ? "read " : "refused ") + Described(reader.Failure()) + "\n");
    return 0;
  });
  ASSERT_TRUE(child.Succeeded()) << child.Describe();
  EXPECT_EQ(child.report,
            "read <first|1><last|2>\n"
            "refused line 1: key before the first section header\n");
}
#endif

}  // namespace
}  // namespace termulo_test
