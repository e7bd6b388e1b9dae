/*
 * Replaces the first `@` call in a line with the decimal text of its result, so that the rest of
 * the line surrounds an ordinary number. ApplyStatistics lets ParseStatisticsCall find the call's
 * span, kind and numbers, computes the chosen function and writes FormatStatisticsValue's text
 * over that span. Both the deviation and the error build on Variance, which itself needs Mean. One
 * run handles one call: a later `@` stays in the line.
 */
#include "Statistics.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "LanguageNames.h"
#include "Numbers.h"
#include "termulo/DecimalText.h"
#include "termulo/MathEngine.h"

namespace termulo {

double Mean(const std::vector<double>& numbers) {
  if (numbers.empty()) return 0.0;
  double sum = 0.0;
  for (double x : numbers) sum += x;
  return sum / static_cast<double>(numbers.size());
}

// Sample variance, divided by n - 1: for 1 2 3 4 the mean is 2.5, the squares sum to 5 and the
// result is 5/3. Fewer than two numbers give 0, since n - 1 would be zero for one.
double Variance(const std::vector<double>& numbers) {
  if (numbers.size() < 2) return 0.0;
  const double mean = Mean(numbers);
  double sum = 0.0;
  for (double x : numbers) sum += (x - mean) * (x - mean);
  const double reciprocal = 1.0 / static_cast<double>(numbers.size() - 1);
  return sum * reciprocal;
}

double StandardDeviation(const std::vector<double>& numbers) {
  return std::sqrt(Variance(numbers));
}

double StandardError(const std::vector<double>& numbers) {
  // Variance gives 0 for an empty list, and 0 / 0 would then turn into NaN.
  if (numbers.empty()) return 0.0;
  return std::sqrt(Variance(numbers) / static_cast<double>(numbers.size()));
}

std::string FormatStatisticsValue(double value) {
  if (std::isnan(value)) return "(0/0)";
  if (std::isinf(value)) {
    // A run of digits too large for a double reads as infinity.
    return std::string(value < 0 ? "-1" : "1") + std::string(309, '0');
  }
  // "%g" without its dependence on the locale's decimal point.
  char text[32];
  const char* const textEnd = decimal::WriteGeneral(text, text + sizeof text, value, 6);
  const std::string_view shown(text, static_cast<std::size_t>(textEnd - text));
  const std::size_t exponentAt = shown.find('e');
  if (exponentAt == std::string_view::npos) return std::string(shown);

  // Rewrite d.ddddde±x as plain decimal digits.
  std::string result;
  std::string_view mantissa = shown.substr(0, exponentAt);
  if (mantissa.starts_with('-')) {
    result.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so only the plus is skipped.
  const std::size_t exponentDigits = exponentAt + (shown[exponentAt + 1] == '+' ? 2 : 1);
  std::from_chars(shown.data() + exponentDigits, shown.data() + shown.size(), exponent);
  if (exponent >= 0) {
    // 1234567 arrives as 1.23457e+06: six digits and seven integer places, so one zero is added,
    // giving 1234570.
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      result += digits;
      result.append(integerDigits - digits.size(), '0');
    } else {
      result.append(digits, 0, integerDigits);
      result.push_back('.');
      result.append(digits, integerDigits);
    }
  } else {
    result += "0.";
    // 1.234e-05 gets four zeros after the point, giving 0.00001234.
    result.append(static_cast<std::size_t>(-exponent - 1), '0');
    result += digits;
  }
  return result;
}

bool MathEngine::ParseStatisticsCall(std::string_view line, StatisticsCall& call) {
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos) return false;
  const LanguageName* called = nullptr;
  for (const LanguageName& entry : kLanguageNames) {
    // The first match wins, so a name that begins with another must stand before it in the table.
    if (entry.kind == LanguageNameKind::Statistics && line.substr(at).starts_with(entry.name)) {
      called = &entry;
      break;
    }
  }
  if (called == nullptr) return false;
  call.kind = called->statistics;

  call.numbers.clear();
  call.start = at;
  std::size_t position = at + called->name.size();
  // The `;` stays outside the span, so the statement after it survives the replacement.
  while (position < line.size() && line[position] != ';') {
    const char c = line[position];
    if (c == ' ' || c == '\t') {
      ++position;
    } else if ((c >= '0' && c <= '9') || c == '.') {
      const std::size_t length = NumberRunLength(line.substr(position));
      double value = 0.0;
      // A run without a digit before its second point is no number: the call fails.
      if (!ReadNumberRun(line.substr(position, length), value)) return false;
      call.numbers.push_back(value);
      // Skips the whole run, even where the number ended at a second point: 1.2.3 adds just 1.2.
      position += length;
    } else {
      return false;
    }
  }
  call.length = position - at;
  return !call.numbers.empty();
}

// A line without `@` succeeds and leaves `scratch` untouched; a malformed call fails with the line
// unchanged.
bool MathEngine::ApplyStatistics(std::string& line, double& scratch) {
  if (line.find('@') == std::string::npos) return true;
  StatisticsCall call;
  if (!ParseStatisticsCall(line, call)) return false;
  switch (call.kind) {
    case StatisticsKind::Variance:
      scratch = Variance(call.numbers);
      break;
    case StatisticsKind::StandardDeviation:
      scratch = StandardDeviation(call.numbers);
      break;
    case StatisticsKind::Mean:
      scratch = Mean(call.numbers);
      break;
    case StatisticsKind::StandardError:
      scratch = StandardError(call.numbers);
      break;
  }
  // The line receives six significant digits, while `scratch` keeps the full value.
  line.replace(call.start, call.length, FormatStatisticsValue(scratch));
  return true;
}

}  // namespace termulo
