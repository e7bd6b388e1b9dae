// Tables of cases: each row is checked under a trace that names it, so that a failure says
// which row it came from.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace termulo_test {

// A row's name in a failure message; a long text is cut to its start and its length.
inline std::string CaseLabel(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " bytes)";
}

template <typename Value>
requires std::integral<Value> || std::is_enum_v<Value> std::string CaseLabel(Value value) {
  return ::testing::PrintToString(value);
}

// Runs `check` on every row of `cases`, each named by `label`: a member of the row or a
// function of it. A failed ASSERT ends the row it is in, and the next row is checked.
template <typename Rows, typename Label, typename Check>
void ForEachCase(const Rows& cases, Label label, Check check) {
  for (const auto& row : cases) {
    SCOPED_TRACE(CaseLabel(std::invoke(label, row)));
    check(row);
  }
}

}  // namespace termulo_test
