#include "MessageCatalogue.h"

#include <utility>

namespace termulo::cli {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// Magic, revision, count, the offsets of the two tables, the hash table's size and offset.
constexpr std::uint64_t kHeaderSize = 28;
// Each entry of a table: the length of a text and its offset.
constexpr std::uint64_t kEntrySize = 8;

}  // namespace

bool MessageCatalogue::Read(std::string file) {
  *this = MessageCatalogue();
  if (file.size() > kLargestSize) return false;
  bytes = std::move(file);
  if (Check()) return true;
  *this = MessageCatalogue();
  return false;
}

bool MessageCatalogue::Check() {
  if (bytes.size() < kHeaderSize) return false;
  const std::uint32_t magic = Word(0);
  if (magic != kMagic && magic != kSwappedMagic) return false;
  bigEndian = magic == kSwappedMagic;
  // Major revisions 0 and 1 share the tables read here; a later one may not.
  if (Word(4) >> 16 > 1) return false;
  count = Word(8);
  originals = Word(12);
  translations = Word(16);
  for (const std::uint32_t table : {originals, translations}) {
    if (table + kEntrySize * count > bytes.size()) return false;
  }
  // Every text has bytes of its own, NUL included, as msgfmt writes them: texts that overlap
  // would let a small file make the checks below read the same bytes over and over. With this,
  // all they read adds up to no more than the file.
  std::uint64_t textBytes = 0;
  for (std::uint32_t index = 0; index < count; ++index) {
    textBytes += std::uint64_t{Word(originals + kEntrySize * index)} + 1;
    textBytes += std::uint64_t{Word(translations + kEntrySize * index)} + 1;
    if (textBytes > bytes.size()) return false;
  }
  // The lookup searches by halves.
  std::string_view previous;
  for (std::uint32_t index = 0; index < count; ++index) {
    std::string_view original;
    std::string_view translation;
    if (!Entry(originals, index, original) || !Entry(translations, index, translation)) {
      return false;
    }
    if (index > 0 && !(previous < original)) return false;
    previous = original;
  }
  return true;
}

std::uint32_t MessageCatalogue::Word(std::uint64_t at) const {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]);
    word = word << 8 | byte;
  }
  return word;
}

bool MessageCatalogue::Entry(std::uint32_t table, std::uint32_t index,
                             std::string_view& text) const {
  const std::uint64_t at = table + kEntrySize * index;
  const std::uint64_t length = Word(at);
  const std::uint64_t offset = Word(at + 4);
  if (offset + length >= bytes.size() || bytes[offset + length] != '\0') return false;
  text = std::string_view(bytes).substr(offset, length);
  // A plural entry holds its forms one after another; the first is the one looked up.
  text = text.substr(0, text.find('\0'));
  return true;
}

const char* MessageCatalogue::Find(std::string_view original) const {
  std::uint32_t low = 0;
  std::uint32_t high = count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    std::string_view text;
    Entry(originals, middle, text);
    if (text == original) {
      Entry(translations, middle, text);
      return text.empty() ? nullptr : text.data();
    }
    if (text < original) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

}  // namespace termulo::cli
