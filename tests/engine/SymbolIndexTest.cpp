#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SymbolIndex.h"

namespace {

// Every name of the table is found at its place, and a removed name is not found.
void ExpectMatchesTable(const SymbolIndex& index, const std::vector<std::string>& names,
                        const std::vector<std::string>& removed) {
  for (std::size_t place = 0; place < names.size(); ++place) {
    ASSERT_EQ(index.Find(names[place], names), static_cast<int>(place)) << names[place];
  }
  for (const std::string& name : removed) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      ASSERT_EQ(index.Find(name, names), -1) << name;
    }
  }
}

TEST(SymbolIndexTest, StaysInStepWithTheTableThroughInsertsAndRemovals) {
  std::mt19937 random(7);
  SymbolIndex index;
  std::vector<std::string> names;
  std::vector<std::string> removed;
  for (int step = 0; step < 4000; ++step) {
    // Short names collide often in a small table, which exercises the probe runs.
    const std::string name = "v" + std::to_string(random() % 700);
    const bool known = std::find(names.begin(), names.end(), name) != names.end();
    if (!known && random() % 3 != 0) {
      names.push_back(name);
      index.Insert(names.size() - 1, names);
    } else if (!names.empty()) {
      const std::size_t place = random() % names.size();
      index.Remove(place, names);
      removed.push_back(names[place]);
      names.erase(names.begin() + static_cast<std::ptrdiff_t>(place));
    }
    if (step % 97 == 0) ExpectMatchesTable(index, names, removed);
  }
  ExpectMatchesTable(index, names, removed);

  index.Rebuild(names);
  ExpectMatchesTable(index, names, removed);
}

TEST(SymbolIndexTest, ComparesNamesByteForByte) {
  SymbolIndex index;
  const std::vector<std::string> names = {"pi", "Pi", std::string("a\0b", 3)};
  for (std::size_t place = 0; place < names.size(); ++place) index.Insert(place, names);
  EXPECT_EQ(index.Find("pi", names), 0);
  EXPECT_EQ(index.Find("Pi", names), 1);
  EXPECT_EQ(index.Find(std::string_view("a\0b", 3), names), 2);
  EXPECT_EQ(index.Find("a", names), -1);
  EXPECT_EQ(index.Find("PI", names), -1);
}

}  // namespace
