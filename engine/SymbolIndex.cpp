#include "SymbolIndex.h"

#include <algorithm>
#include <functional>

namespace termulo {

std::size_t SymbolIndex::Home(std::string_view name) const {
  return std::hash<std::string_view>{}(name) & (places.size() - 1);
}

int SymbolIndex::Find(std::string_view name, const Names& names) const {
  if (places.empty()) return -1;
  const std::size_t mask = places.size() - 1;
  for (std::size_t slot = Home(name);; slot = (slot + 1) & mask) {
    const std::uint32_t place = places[slot];
    if (place == kEmpty) return -1;
    if (names[place] == name) return static_cast<int>(place);
  }
}

void SymbolIndex::Reserve(const Names& names) {
  // At most half full, so that probe runs stay short.
  if ((used + 1) * 2 > places.size()) Grow(names);
}

void SymbolIndex::Insert(std::size_t place, const Names& names) {
  Reserve(names);
  const std::size_t mask = places.size() - 1;
  std::size_t slot = Home(names[place]);
  while (places[slot] != kEmpty) slot = (slot + 1) & mask;
  places[slot] = static_cast<std::uint32_t>(place);
  ++used;
}

void SymbolIndex::Remove(std::size_t place, const Names& names) {
  const std::size_t mask = places.size() - 1;
  std::size_t hole = Home(names[place]);
  while (places[hole] != place) hole = (hole + 1) & mask;
  // Backward-shift deletion: move later members of the probe run into the hole where their
  // home allows it, so that no run is broken.
  for (std::size_t next = (hole + 1) & mask; places[next] != kEmpty; next = (next + 1) & mask) {
    const std::size_t home = Home(names[places[next]]);
    const bool homeBetween =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!homeBetween) {
      places[hole] = places[next];
      hole = next;
    }
  }
  places[hole] = kEmpty;
  --used;
}

void SymbolIndex::Rebuild(const Names& names) {
  // Keeps its size: a table emptied to be refilled, as a load does, then does not grow again.
  std::size_t size = std::max<std::size_t>(16, places.size());
  while (size < names.size() * 2 + 2) size *= 2;
  places.assign(size, kEmpty);
  used = 0;
  for (std::size_t place = 0; place < names.size(); ++place) Insert(place, names);
}

void SymbolIndex::Grow(const Names& names) {
  const std::size_t size = std::max<std::size_t>(16, places.size() * 2);
  std::vector<std::uint32_t> old = std::move(places);
  places.assign(size, kEmpty);
  const std::size_t mask = size - 1;
  for (std::uint32_t place : old) {
    if (place == kEmpty) continue;
    std::size_t slot = Home(names[place]);
    while (places[slot] != kEmpty) slot = (slot + 1) & mask;
    places[slot] = place;
  }
}

}  // namespace termulo
