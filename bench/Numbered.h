// Names and lines built from a counter, for the workloads of the benchmarks.
#pragma once

#include <string>
#include <string_view>

// `prefix` followed by the decimal digits of `number`. Appending keeps g++ 12 free of its false
// -Wrestrict report on "literal" + std::string at -O2.
inline std::string Numbered(std::string_view prefix, long number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}
