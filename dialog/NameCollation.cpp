#include "NameCollation.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace termulo {
namespace {

constexpr unsigned char Folded(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 'A' && value <= 'Z' ? static_cast<unsigned char>(value + ('a' - 'A')) : value;
}

// Negative, zero or positive as `left` sorts before, with or after `right` without regard to
// the case of ASCII letters.
int CompareFolded(std::string_view left, std::string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t index = 0; index < common; ++index) {
    const unsigned char a = Folded(left[index]);
    const unsigned char b = Folded(right[index]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

}  // namespace

bool NameSortsBefore(std::string_view left, std::string_view right) {
  const int folded = CompareFolded(left, right);
  if (folded != 0) return folded < 0;
  return left < right;
}

void SortNames(std::vector<std::string>& names) {
  // A load can bring a million names: each is folded once, and the folded copies compare as
  // plain bytes.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string key(name.size(), '\0');
    std::transform(name.begin(), name.end(), key.begin(),
                   [](char byte) { return static_cast<char>(Folded(byte)); });
    keyed.emplace_back(std::move(key), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) {
    // std::string compares as unsigned bytes, as CompareFolded does.
    const int folded = left.first.compare(right.first);
    if (folded != 0) return folded < 0;
    return left.second < right.second;
  });
  names.clear();
  for (auto& entry : keyed) {
    if (names.empty() || names.back() != entry.second) names.push_back(std::move(entry.second));
  }
}

}  // namespace termulo
