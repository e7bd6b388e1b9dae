// The statistics functions over a list of plain numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace termulo {

enum class StatisticsKind : std::int32_t {
  Variance = 0,
  StandardDeviation = 1,
  Mean = 2,
  StandardError = 3,
};

// A statistics call as read from a line: `@name` followed by plain numbers.
struct StatisticsCall {
  StatisticsKind kind = StatisticsKind::Mean;
  std::vector<double> numbers;
  std::size_t start = 0;   // position of the `@`
  std::size_t length = 0;  // from the `@` up to the `;` or the end of the line
};

double Mean(const std::vector<double>& numbers);
double Variance(const std::vector<double>& numbers);
double StandardDeviation(const std::vector<double>& numbers);
double StandardError(const std::vector<double>& numbers);

// `value` as "%g" would write it, but always in a form the lexer reads back: plain decimal
// digits with the same six significant digits where "%g" would choose the exponent form.
std::string FormatStatisticsValue(double value);

}  // namespace termulo
