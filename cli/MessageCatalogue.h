// Translations from a message catalogue as msgfmt writes it (a .mo file), for the edition that
// has no gettext of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace termulo::cli {

class MessageCatalogue {
 public:
  // The largest file taken for a catalogue: some hundred times what the program's texts need.
  static constexpr std::uint64_t kLargestSize = std::uint64_t{1} << 24;

  // Takes `bytes`, the whole file. False, and an empty catalogue, unless the file is a catalogue
  // of at most kLargestSize bytes whose tables and texts all lie inside it, each text with bytes
  // of its own, with the originals in order. Takes time in proportion to the file's size.
  bool Read(std::string bytes);

  // The translation of `original`; nullptr when the catalogue has none.
  const char* Find(std::string_view original) const;

 private:
  bool Check();
  // The word at byte `at`, in the file's byte order.
  std::uint32_t Word(std::uint64_t at) const;
  // Entry `index` of the table at byte `table`: its text up to the first NUL. False when the
  // text does not lie inside the file with its NUL after it.
  bool Entry(std::uint32_t table, std::uint32_t index, std::string_view& text) const;

  std::string bytes;
  bool bigEndian = false;
  std::uint32_t count = 0;
  std::uint32_t originals = 0;
  std::uint32_t translations = 0;
};

}  // namespace termulo::cli
