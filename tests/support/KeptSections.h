// What a read of a sectioned file hands on, kept whole, with the lookups of a state file's load:
// the model that the load fuzz target compares the engine's load with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigFileReader.h"

namespace termulo_test {

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

class KeptSections : public termulo::ConfigFileReader::Handler {
 public:
  void Section(std::string_view name) override {
    sectionNames.emplace_back(name);
    sectionFirstKey.push_back(static_cast<std::int32_t>(keys.size()));
    sectionKeyCount.push_back(0);
  }
  void Key(std::string_view key, std::string_view value) override {
    keys.emplace_back(key);
    values.emplace_back(value);
    ++sectionKeyCount.back();
  }

  // Index of the last section of that name, ignoring the case of ASCII letters; -1 if none.
  int FindSection(std::string_view name) const {
    int found = -1;
    for (std::size_t s = 0; s < sectionNames.size(); ++s) {
      if (EqualIgnoringCase(sectionNames[s], name)) found = static_cast<int>(s);
    }
    return found;
  }

  std::vector<std::string> sectionNames;
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::vector<std::int32_t> sectionFirstKey;
  std::vector<std::int32_t> sectionKeyCount;
};

}  // namespace termulo_test
