// The state file of --session: loaded at the start, and at the end merged with what others saved
// to it meanwhile rather than overwritten.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "StateFailure.h"
#include "termulo/MathEngine.h"

namespace termulo::cli {

class SessionFile {
 public:
  explicit SessionFile(std::string path) : path(std::move(path)) {}

  // Loads the file when there is one, under the lock of Finish, and makes sure that the end will
  // be able to keep what the file holds and to save there. False otherwise, before any line:
  // Message() is then the dialog's sentence of a failed load or save, Failure() why, as data.
  bool Start(MathEngine& engine);

  // Applies what the run changed, compared with the start, to the file as it is now: under a
  // lock that orders the sessions of that file, it reads the file again and saves it with the
  // run's own definitions, assignments and removals on top. Nothing is written when the run
  // changed nothing. False with Message() and Failure() as Start.
  bool Finish(const MathEngine& engine);

  const char* Message() const { return message; }
  const StateFailure& Failure() const { return failure; }

 private:
  // The engine's variables and macros at one moment.
  struct Snapshot {
    struct Variable {
      double value;
      bool system;
    };
    std::vector<std::string> variableNames;
    std::unordered_map<std::string, Variable> variables;
    std::map<std::string, std::string> macros;

    static Snapshot Of(const MathEngine& engine);
  };

  bool Fail(const char* sentence, StateFailure reason);

  std::string path;
  // What the file gave: nothing when it was missing, so that the whole state of the end is
  // then the run's own.
  Snapshot start;
  const char* message = "";
  StateFailure failure;
};

}  // namespace termulo::cli
