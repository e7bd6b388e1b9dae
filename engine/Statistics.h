// The statistics functions over a list of plain numbers.
#pragma once

#include <string>
#include <vector>

double Mean(const std::vector<double>& numbers);
double Variance(const std::vector<double>& numbers);
double StandardDeviation(const std::vector<double>& numbers);
double StandardError(const std::vector<double>& numbers);

// `value` as "%g" would write it, but always in a form the lexer reads back: plain decimal
// digits with the same six significant digits where "%g" would choose the exponent form.
std::string FormatStatisticsValue(double value);
