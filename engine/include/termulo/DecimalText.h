// Decimal text of doubles, independent of the locale. The standard library's <charconv> does
// this where it has the floating-point conversions; where it lacks them (the WebAssembly
// build's library), the C library's correctly rounded printf and strtod give the same text,
// since both round exactly. There the general format and plain numbers, which every line
// needs, first try exact double arithmetic: the C library's conversions work in software
// long double there and cost more than the rest of a line.
#pragma once

#include <string_view>

namespace termulo::decimal {

// "%.{precision}g" and "%.{precision}f" of the C locale; each returns the end of the text.
char* WriteGeneral(char* first, char* last, double value, int precision);
char* WriteFixed(char* first, char* last, double value, int precision);
// The shortest text that reads back as exactly `value`, in fixed or exponent notation,
// whichever is shorter (fixed on a tie).
char* WriteShortest(char* first, char* last, double value);

// The correctly rounded value of a plain decimal number ("12.5": digits and one point, no sign,
// no exponent): inf beyond the largest double, 0 below the smallest. False for other text.
bool ReadPlain(std::string_view text, double& value);

// Reads the longest number at the start of [first, last) as from_chars does in its general
// format: an optional '-', then digits with an optional point and exponent, or "inf",
// "infinity", "nan", "nan(...)" in any case. Returns the end of the number, or `first` when
// there is none. `outOfRange` tells that a number beyond the doubles' range gave inf or 0.
const char* ReadPrefix(const char* first, const char* last, double& value, bool& outOfRange);

// The same through the C library, for the builds without the standard conversions and for the
// test that shows both give the same text. Its printf needs room for a NUL after the text: without
// that room these return `first`.
namespace c_library {
char* WriteGeneral(char* first, char* last, double value, int precision);
char* WriteFixed(char* first, char* last, double value, int precision);
char* WriteShortest(char* first, char* last, double value);
bool ReadPlain(std::string_view text, double& value);
const char* ReadPrefix(const char* first, const char* last, double& value, bool& outOfRange);
}  // namespace c_library

// Exact arithmetic on doubles where it decides the result (up to 15 digits, values from about
// 1e-8 to 1e37; plain numbers of up to 19 significant digits and 22 decimals), the C library
// for the rest. The same text and values as the two above.
namespace exact_first {
char* WriteGeneral(char* first, char* last, double value, int precision);
bool ReadPlain(std::string_view text, double& value);
}  // namespace exact_first

}  // namespace termulo::decimal
