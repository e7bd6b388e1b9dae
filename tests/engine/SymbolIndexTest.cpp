#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SymbolIndex.h"

namespace {

using termulo::SymbolIndex;

// Every live name of the table is found at its place, and no removed name is found. Removed
// places hold an empty name, as in the engine's table; no live name is empty here.
void ExpectMatchesTable(const SymbolIndex& index, const std::vector<std::string>& names,
                        const std::vector<std::string>& removed) {
  for (std::size_t place = 0; place < names.size(); ++place) {
    if (names[place].empty()) continue;
    ASSERT_EQ(index.Find(names[place], names), static_cast<int>(place)) << names[place];
  }
  for (const std::string& name : removed) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      ASSERT_EQ(index.Find(name, names), -1) << name;
    }
  }
}

// Removal leaves the other places alone; closing the gaps and rebuilding renumbers them.
TEST(SymbolIndexTest, StaysInStepWithTheTableThroughInsertsRemovalsAndRebuilds) {
  std::mt19937 random(7);
  SymbolIndex index;
  std::vector<std::string> names;
  std::vector<std::string> removed;
  for (int step = 0; step < 4000; ++step) {
    // Short names collide often in a small table, which exercises the probe runs.
    const std::string name = "v" + std::to_string(random() % 700);
    const bool known = std::find(names.begin(), names.end(), name) != names.end();
    const unsigned choice = random() % 16;
    if (!known && choice < 10) {
      names.push_back(name);
      index.Insert(names.size() - 1, names);
    } else if (choice == 15) {
      std::erase(names, std::string());
      index.Rebuild(names);
    } else if (!names.empty()) {
      const std::size_t place = random() % names.size();
      if (names[place].empty()) continue;
      index.Remove(place, names);
      removed.push_back(names[place]);
      names[place].clear();
    }
    if (step % 97 == 0) ExpectMatchesTable(index, names, removed);
  }
  ExpectMatchesTable(index, names, removed);

  std::erase(names, std::string());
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
