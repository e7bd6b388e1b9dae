// The reader of the catalogues that termulo-cli.exe reads itself, against the catalogue that the
// build makes with msgfmt and against broken copies of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "MessageCatalogue.h"

namespace {

using termulo::cli::MessageCatalogue;

std::string BuiltCatalogue() {
  std::ifstream file(TERMULO_CATALOGUE, std::ios::binary);
  EXPECT_TRUE(file) << TERMULO_CATALOGUE;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t Get(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[at + i]);
  return word;
}

void Put(std::string& bytes, std::size_t at, std::uint32_t word, bool bigEndian = false) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + (bigEndian ? 3 - i : i)] = static_cast<char>(word >> (8 * i) & 0xff);
  }
}

// The little-endian catalogue that msgfmt writes here, as a big-endian machine's msgfmt writes
// it: every word of the header and the tables turned round, the texts as they are.
std::string BigEndian(std::string bytes) {
  const std::uint32_t count = Get(bytes, 8);
  std::vector<std::pair<std::size_t, std::size_t>> runs = {{0, 7},
                                                           {Get(bytes, 12), 2 * count},
                                                           {Get(bytes, 16), 2 * count},
                                                           {Get(bytes, 24), Get(bytes, 20)}};
  for (const auto& [start, words] : runs) {
    for (std::size_t word = 0; word < words; ++word) {
      const std::size_t at = start + 4 * word;
      Put(bytes, at, Get(bytes, at), true);
    }
  }
  return bytes;
}

// Where entry `index` of the originals lies in the header's table.
std::size_t OriginalEntry(const std::string& bytes, std::uint32_t index) {
  return Get(bytes, 12) + 8 * index;
}

TEST(MessageCatalogueTest, FindsTheTranslationsInEitherByteOrder) {
  const std::string built = BuiltCatalogue();
  for (const auto& [order, bytes] :
       {std::pair{"little-endian", built}, std::pair{"big-endian", BigEndian(built)}}) {
    SCOPED_TRACE(order);
    ASSERT_EQ(static_cast<unsigned char>(bytes[0]), bytes == built ? 0xde : 0x95);
    MessageCatalogue catalogue;
    ASSERT_TRUE(catalogue.Read(bytes));
    // The first and the last original, one in between, and texts around and beside them.
    const std::pair<const char*, const char*> cases[] = {
        {"(failed search backwards) '%s': ", "(Rückwärtssuche erfolglos) '%s': "},
        {"write error: %s", "Schreibfehler: %s"},
        {"not a regular file", "keine reguläre Datei"},
        {"version %s is older than %s", "Version %s ist älter als %s"},
        {"(", nullptr},
        {"write error", nullptr},
        {"write error: %s ", nullptr},
        {"zzz", nullptr},
        {"not a regular file\n", nullptr},
    };
    for (const auto& [original, translation] : cases) {
      const char* found = catalogue.Find(original);
      if (translation == nullptr) {
        EXPECT_EQ(found, nullptr) << original;
      } else {
        ASSERT_NE(found, nullptr) << original;
        EXPECT_STREQ(found, translation);
      }
    }
  }
}

TEST(MessageCatalogueTest, RejectsEveryTruncatedCatalogue) {
  const std::string built = BuiltCatalogue();
  ASSERT_GT(built.size(), 1000u);
  MessageCatalogue catalogue;
  for (std::size_t size = 0; size < built.size(); ++size) {
    ASSERT_FALSE(catalogue.Read(built.substr(0, size))) << size << " bytes";
    ASSERT_EQ(catalogue.Find("write error: %s"), nullptr) << size << " bytes";
  }
}

TEST(MessageCatalogueTest, RejectsBrokenHeadersAndTables) {
  const std::string built = BuiltCatalogue();
  const std::uint32_t size = static_cast<std::uint32_t>(built.size());
  const std::uint32_t last = Get(built, 8) - 1;
  const std::pair<const char*, std::function<void(std::string&)>> cases[] = {
      {"magic", [](std::string& bytes) { bytes[0] ^= 1; }},
      {"major revision 2", [](std::string& bytes) { Put(bytes, 4, 0x20000); }},
      {"count past the tables", [](std::string& bytes) { Put(bytes, 8, 0xffffffff); }},
      {"originals past the end", [size](std::string& bytes) { Put(bytes, 12, size - 8); }},
      {"translations past the end", [](std::string& bytes) { Put(bytes, 16, 0xfffffff8); }},
      {"a length past the end",
       [&](std::string& bytes) { Put(bytes, OriginalEntry(bytes, last), size); }},
      {"an offset past the end",
       [&](std::string& bytes) { Put(bytes, OriginalEntry(bytes, last) + 4, 0xffffffff); }},
      // Where 32 bits of length and offset would add up to the header entry's NUL.
      {"length and offset that wrap round",
       [](std::string& bytes) {
         const std::uint32_t headerText = Get(bytes, OriginalEntry(bytes, 0) + 4);
         Put(bytes, OriginalEntry(bytes, 1), 0xffffffff);
         Put(bytes, OriginalEntry(bytes, 1) + 4, headerText + 1);
       }},
      {"a text without its NUL", [](std::string& bytes) { bytes.back() = 'x'; }},
      {"originals out of order",
       [](std::string& bytes) {
         const std::size_t first = OriginalEntry(bytes, 1);
         const std::string entry = bytes.substr(first, 8);
         bytes.replace(first, 8, bytes, first + 8, 8);
         bytes.replace(first + 8, 8, entry);
       }},
  };
  for (const auto& [name, breakIt] : cases) {
    SCOPED_TRACE(name);
    std::string broken = built;
    breakIt(broken);
    ASSERT_NE(broken, built);
    MessageCatalogue catalogue;
    ASSERT_TRUE(catalogue.Read(built));
    EXPECT_FALSE(catalogue.Read(broken));
    // Nothing of the catalogue read before is left.
    EXPECT_EQ(catalogue.Find("write error: %s"), nullptr);
  }
}

// Catalogues that are well formed but would make the checks slow: one larger than any
// catalogue of the program, and one whose texts all lie in one run, each a longer end of it
// than the one before, so that each comparison with the one before reads the run again.
TEST(MessageCatalogueTest, RejectsCataloguesTooLargeOrWithTextsThatShareBytes) {
  const std::string built = BuiltCatalogue();
  MessageCatalogue catalogue;
  ASSERT_TRUE(catalogue.Read(built));
  std::string padded = built;
  padded.resize(MessageCatalogue::kLargestSize + 1, '\0');
  EXPECT_FALSE(catalogue.Read(padded));
  EXPECT_EQ(catalogue.Find("write error: %s"), nullptr);

  constexpr std::uint32_t kCount = 50000;
  constexpr std::uint32_t kTexts = 28 + 8 * kCount;
  std::string shared(kTexts + kCount + 1, 'a');
  const std::uint32_t header[] = {0x950412de, 0, kCount, 28, 28, 0, 0};
  for (std::size_t word = 0; word < std::size(header); ++word) Put(shared, 4 * word, header[word]);
  for (std::uint32_t index = 0; index < kCount; ++index) {
    const std::uint32_t length = index + 1;
    Put(shared, 28 + 8 * index, length);
    Put(shared, 28 + 8 * index + 4, kTexts + kCount - length);
  }
  shared.back() = '\0';
  EXPECT_FALSE(catalogue.Read(shared));
  EXPECT_EQ(catalogue.Find("aaa"), nullptr);
}

}  // namespace
