// The rule that a save and a merge share: which entry's line would not read back as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "StateFailure.h"

namespace termulo {

// Why the line `name separator value` would not read back as that name and that value, or None
// when it would. The value's length is given apart, so that a variable's value need not be
// formatted for the question; `value` may then be empty. A line break, even a lone CR, is
// refused although the reader breaks lines at LF only: other readers of the format may take a
// CR for the end of a line.
StateFailureKind Unreadable(std::string_view name, std::string_view separator,
                            std::string_view value, std::size_t valueLength);

}  // namespace termulo
