// Numbers in state files, read as the C library's atof reads them, without its locale.
#pragma once

#include <string_view>

namespace termulo {

// The number at the start of `text` as atof reads it: white space skipped, an optional sign,
// then the longest decimal number, "inf", "infinity" or "nan"; 0 when there is none. Unlike
// atof it does not depend on the C locale: the decimal point is always ".".
double ReadNumber(std::string_view text);

// Whether ReadNumber finds a number at the start of `text`, rather than giving 0 for want of one.
bool BeginsWithNumber(std::string_view text);

}  // namespace termulo
