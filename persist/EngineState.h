// The state file of an engine: its variables and macros as a sectioned text file. Load and save
// work on streams of bytes; the overloads with a path put the file system at their edge. Where
// given, `failure` says why a load or a save failed, and is of kind None after success.
#pragma once

#include <string>
#include <string_view>

#include "ConfigFileReader.h"
#include "StateFailure.h"

namespace termulo {

class MathEngine;

// Where the bytes of a save go.
class StateSink {
 public:
  virtual ~StateSink() = default;
  // Takes the next bytes; false when they cannot be taken, with `failure` saying why. Nothing
  // more is handed on after that.
  virtual bool Write(std::string_view bytes, StateFailure& failure) = 0;
};

// A sink that keeps the bytes in memory.
class StringSink : public StateSink {
 public:
  bool Write(std::string_view more, StateFailure&) override {
    bytes.append(more);
    return true;
  }

  std::string bytes;
};

// Replaces the engine's variables and macros with those of the file that `source` gives. A
// file that is refused leaves the engine as it was.
bool LoadState(MathEngine& engine, ConfigFileReader::Source& source,
               StateFailure* failure = nullptr);
// The same for the file at `path`.
bool LoadState(MathEngine& engine, const std::string& path, StateFailure* failure = nullptr);

// Writes the engine's variables and macros to `sink`. When an entry would not load back as it
// is, nothing at all is written.
bool SaveState(const MathEngine& engine, StateSink& sink, StateFailure* failure = nullptr);
// The same into the file at `path`, which keeps what it had unless the whole file was written.
bool SaveState(const MathEngine& engine, const std::string& path, StateFailure* failure = nullptr);

}  // namespace termulo
