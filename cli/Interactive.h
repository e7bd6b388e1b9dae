// The interactive calculator: a prompt with line editing, recall kept between runs and Tab
// completion of the engine's names.
#pragma once

#include "Session.h"

namespace termulo::cli {

// Loads the line editor; tells on standard error and returns false when it is missing.
bool LoadLineEditor();

// Needs LoadLineEditor. Reads lines from the terminal until end of input and calculates each of
// them. Returns the reason when reading failed, else 0; a failed output ends it early too.
int RunInteractive(Calculator& calculator, Output& output);

}  // namespace termulo::cli
