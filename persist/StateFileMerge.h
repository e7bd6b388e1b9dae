// Changes of variables and macros applied to the text of a state file, keeping everything else
// in it: comments, other sections and keys, earlier sections of the same names, the order and
// the ends of the lines. Works on bytes only; reading and writing the file is the caller's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "StateFailure.h"
#include "termulo/MathEngine.h"

namespace termulo {

// What one run changed in the engine's variables and macros.
struct StateChanges {
  using Variable = EngineSnapshot::Variable;
  using Macro = EngineSnapshot::Macro;

  // Defined or given another value or system flag, in the order of the engine's table.
  std::vector<Variable> setVariables;
  std::vector<std::string> removedVariables;
  // Defined or given another body.
  std::vector<Macro> setMacros;
  std::vector<std::string> removedMacros;

  bool Empty() const {
    return setVariables.empty() && removedVariables.empty() && setMacros.empty() &&
           removedMacros.empty();
  }
};

// The state file that a missing file stands for: the version and the two sections, empty.
std::string EmptyStateFile();

// `current` with `changes` applied, in `merged`. The entries that a load takes are those of the
// last [Variablen] and [Makros] sections; a changed name is written there once, in place of
// its entry that a load takes, and other lines of the same name in that section are dropped; a
// new name follows the section's last entry, a removed one loses all its lines there. A
// missing section is added at the end. Lines the changes do not name stay byte for byte.
// False, with `merged` untouched, when `current` is no state file that a load reads as it is
// written here (`failure` as a load gives it, with the line that stops it, or a line longer
// than a load reads whole), or when a changed entry would not load back (as a save gives it,
// with the entry and its name).
bool MergeStateFile(std::string_view current, const StateChanges& changes, std::string& merged,
                    StateFailure& failure);

}  // namespace termulo
