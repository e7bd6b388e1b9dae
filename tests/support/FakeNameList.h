// A name list for tests and fuzz targets that behaves like the dialog's drop-down lists.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "MathEngine.h"

namespace termulo_test {

inline bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(x) < lower(y);
  });
}

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// Sorted like the dialog's lists (or in order of arrival, to observe the engine's own order);
// exact find without regard to case; the choice stays on its entry when others come and go.
class FakeNameList : public termulo::NameList {
 public:
  enum class Order { Sorted, Appended };
  explicit FakeNameList(Order order = Order::Sorted) : order(order) {}

  void Add(std::string_view text) override {
    auto position = entries.end();
    if (order == Order::Sorted) {
      position = std::upper_bound(
          entries.begin(), entries.end(), text,
          [](std::string_view t, const std::string& entry) { return LessIgnoringCase(t, entry); });
    }
    const int index = static_cast<int>(position - entries.begin());
    entries.insert(position, std::string(text));
    if (selection >= index) ++selection;
  }

  int FindExact(std::string_view text) const override {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (EqualIgnoringCase(entries[i], text)) return static_cast<int>(i);
    }
    return -1;
  }

  int GetSelection() const override { return selection; }

  void RemoveAt(int index) override {
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    entries.erase(entries.begin() + index);
    if (selection == index) {
      selection = -1;
    } else if (selection > index) {
      --selection;
    }
  }

  void Select(int index) override {
    selection = (index >= 0 && index < static_cast<int>(entries.size())) ? index : -1;
  }

  void Clear() override {
    entries.clear();
    selection = -1;
  }

  const std::vector<std::string>& Entries() const { return entries; }
  std::string Selected() const { return selection < 0 ? std::string() : entries[selection]; }

 private:
  Order order;
  std::vector<std::string> entries;
  int selection = -1;
};

}  // namespace termulo_test
