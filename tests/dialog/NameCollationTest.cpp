/*
 * Checks the order of names in the lists against one sorted sample, kOrdered. The first test
 * compares its names pair by pair, the second mixes the sample up and sorts it back, so a change
 * to the sample affects both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NameCollation.h"

namespace {

using termulo::NameSortsBefore;
using Names = std::vector<std::string>;

// The order that every edition's lists show, from the first name to the last.
const Names kOrdered = {"#m",
                        "0",
                        "9x",
                        "@miw",
                        "@stw",
                        "_x",
                        "a1",
                        "A2",
                        "a_b",
                        "AB",
                        "Ab",
                        "ab",
                        "abc",
                        "e",
                        "pi",
                        "Zz",
                        "\xC3\x84",
                        "\xC3\xA4"
                        "b"};

TEST(NameCollationTest, OrderIsTotalAndIgnoresTheCaseOfLetters) {
  for (std::size_t i = 0; i < kOrdered.size(); ++i) {
    // The inner loop starts at 0, so both directions are tested, and each name against itself,
    // which must give false.
    for (std::size_t j = 0; j < kOrdered.size(); ++j) {
      EXPECT_EQ(NameSortsBefore(kOrdered[i], kOrdered[j]), i < j)
          << kOrdered[i] << " " << kOrdered[j];
    }
  }
}

TEST(NameCollationTest, SortNamesSortsAndDropsRepeats) {
  Names names = kOrdered;
  std::reverse(names.begin(), names.end());
  // The repeats stand apart from their twins, so comparing neighbours before sorting would miss
  // them.
  names.insert(names.end(), {"ab", "#m", "Zz"});
  termulo::SortNames(names);
  EXPECT_EQ(names, kOrdered);
}

}  // namespace
