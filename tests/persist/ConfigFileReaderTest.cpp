#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "ConfigFileReader.h"
#include "ScratchFolder.h"

namespace termulo_test {
namespace {

// What a reader holds, compactly: "[section]" followed by "<key|value>" for each of its keys.
std::string Contents(const ConfigFileReader& reader) {
  std::string text;
  for (std::size_t s = 0; s < reader.SectionNames().size(); ++s) {
    text += "[" + std::string(reader.SectionNames()[s]) + "]";
    const auto first = static_cast<std::size_t>(reader.SectionFirstKey()[s]);
    const auto count = static_cast<std::size_t>(reader.SectionKeyCount()[s]);
    for (std::size_t k = first; k < first + count; ++k) {
      text += "<" + std::string(reader.Keys()[k]) + "|" + std::string(reader.Values()[k]) + ">";
    }
  }
  return text;
}

class ConfigFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

  std::string Write(std::string_view content) {
    const std::string path = folder.Path("file.ini");
    EXPECT_TRUE(WriteBytes(path, content));
    return path;
  }

  ScratchFolder folder;
};

struct ReadCase {
  const char* label;
  std::string content;
  bool ok;
  std::string contents;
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
      {"line of blanks", "[s]\na = 1\n   \nb = 2\n", false, "[s]<a|1>"},
      {"line without =", "[s]\nabc\n[t]\n", false, "[s]"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    ConfigFileReader reader;
    EXPECT_EQ(reader.Read(Write(c.content)), c.ok);
    EXPECT_EQ(Contents(reader), c.contents);
    EXPECT_EQ(reader.Keys().size(), reader.Values().size());
  }
}

TEST_F(ConfigFileReaderTest, LookupsIgnoreAsciiCaseLastSectionAndFirstKeyWin) {
  ConfigFileReader reader;
  ASSERT_TRUE(reader.Read(Write(
      "[Makros]\n#a = 1\n[Allgemein]\nVersion = 0.52\nversion = 9\n[MAKROS]\n#b = 2\n[\xc4]\n")));
  EXPECT_EQ(reader.SectionFirstKey(), (std::vector<std::int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(reader.SectionKeyCount(), (std::vector<std::int32_t>{1, 2, 1, 0}));

  EXPECT_EQ(reader.FindSection("makros"), 2);
  EXPECT_EQ(reader.FindSection("ALLGEMEIN"), 1);
  EXPECT_EQ(reader.FindSection("\xc4"), 3);
  EXPECT_EQ(reader.FindSection("\xe4"), -1);  // only A-Z fold
  EXPECT_EQ(reader.FindSection("Allgemein "), -1);
  EXPECT_EQ(reader.FindSection("Variablen"), -1);

  EXPECT_EQ(reader.FindKey("VERSION", 1), 1);
  EXPECT_EQ(reader.FindKey("#B", 2), 3);
  EXPECT_EQ(reader.FindKey("#a", 2), -1);  // in another section only
  EXPECT_EQ(reader.FindKey("anything", 3), -1);

  std::string value = "kept";
  EXPECT_FALSE(reader.GetValue(value, "missing", 1));
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(reader.GetValue(value, "version", 1));
  EXPECT_EQ(value, "0.52");
}

TEST_F(ConfigFileReaderTest, DumpsWhatWasReadAfterEveryReadOfAnOpenedFile) {
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });

  EXPECT_FALSE(reader.Read(Write("[a]\nk = v\n[b]\n\n[c]\nx=1\n[bad\ny = 2\n")));
  EXPECT_TRUE(reader.Read(Write("")));
  EXPECT_FALSE(reader.Read(folder.Path("missing.ini")));
  EXPECT_EQ(dumps, (std::vector<std::string>{
                       "\r\n[a]\r\n  k = v\r\n[b]\r\n[c]\r\n  x = 1\r\n\r\n",
                       "\r\n\r\n",
                   }));
}

TEST_F(ConfigFileReaderTest, WhatIsNoRegularFileFailsToOpenAndEmptiesTheReader) {
  ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path("sub"));
  const std::string paths[] = {folder.Path("missing.ini"), folder.Path("sub"), folder.Path("pipe"),
                               "/dev/null"};
  std::vector<std::string> dumps;
  ConfigFileReader reader([&dumps](std::string_view text) { dumps.emplace_back(text); });
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(reader.Read(Write("[s]\nk = v\n")));
    dumps.clear();
    EXPECT_FALSE(reader.Read(path));
    EXPECT_EQ(Contents(reader), "");
    EXPECT_EQ(reader.Keys().size(), 0u);
    EXPECT_EQ(reader.Path(), path);
    EXPECT_TRUE(dumps.empty());
  }
}

}  // namespace
}  // namespace termulo_test
