// White space as the state files know it: what the reader trims from lines, keys and values,
// which is also what atof skips before a number.
#pragma once

namespace termulo {

// Blank, tab, LF, VT, FF and CR.
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace termulo
