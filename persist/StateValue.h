// A variable's value as a state file holds it.
#pragma once

#include <string_view>

#include "termulo/NumberText.h"

namespace termulo {

// "%-.15f" without the locale's decimal point, as files have always held values; only where
// those 15 decimals would load back as a value that shows otherwise, such as 2^-52 or 1e-20 as
// 0, the shortest text that loads back as exactly the same number. The text lies in `buffer`.
std::string_view FormatStateValue(double value, char (&buffer)[kFixedNumberSize]);

}  // namespace termulo
