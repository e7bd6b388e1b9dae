// An open-addressing index from a name to its place in the symbol table. It stores places only
// and reads the names from the table itself, so a symbol costs it no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace termulo {

class SymbolIndex {
 public:
  using Names = std::vector<std::string>;

  // The place of `name`, or -1.
  int Find(std::string_view name, const Names& names) const;
  // Makes room for one more name, so that the Insert that follows allocates nothing.
  void Reserve(const Names& names);
  // Indexes names[place], a name not indexed yet.
  void Insert(std::size_t place, const Names& names);
  // Takes names[place] out of the index; every other place stays as it is. Call it while
  // names[place] still holds the name.
  void Remove(std::size_t place, const Names& names);
  // Indexes the whole table anew.
  void Rebuild(const Names& names);

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t Home(std::string_view name) const;
  void Grow(const Names& names);

  std::vector<std::uint32_t> places;
  std::size_t used = 0;
};

}  // namespace termulo
