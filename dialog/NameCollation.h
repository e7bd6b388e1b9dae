// The one order of the names in the dialog's lists, the same on every edition.
//
// Names compare byte by byte after the ASCII capitals are taken as small letters, so that case
// does not matter; by byte value that puts "#" first, then the digits, then "@", then "_", then
// the letters, and every byte beyond ASCII after all of them. A byte beyond ASCII is not folded:
// the UTF-8 of "ä" and "Ä" sorts by its bytes, which is the order of the code points, after "z".
// Names that are equal but for the case of ASCII letters follow in byte order, capitals first
// ("AB" before "Ab" before "ab"), so the order is total: two names compare equal only when they
// are the same bytes.
//
// Examples: "@miw" < "_x" < "a1" < "A2" < "a_b" < "Zz" < "äb"; "e" < "pi".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace termulo {

bool NameSortsBefore(std::string_view left, std::string_view right);

// Sorts `names` in that order and drops repeated ones.
void SortNames(std::vector<std::string>& names);

}  // namespace termulo
