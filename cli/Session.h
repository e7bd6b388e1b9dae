// What one run of termulo-cli shares between its input paths: the engine that calculates every
// line and the writer of the results.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "termulo/MathEngine.h"

namespace termulo::cli {

// Collects what goes to standard output and writes it in large blocks. After a failed write
// nothing more is written; `WriteError` tells why.
class Output {
 public:
  // A line-buffered output writes every line at once, as a terminal wants it.
  explicit Output(bool lineBuffered);

  void Text(std::string_view text);
  void Line(std::string_view text);
  // Writes what is collected; false when this or an earlier write failed.
  bool Flush();
  bool Failed() const { return writeError != 0; }
  int WriteError() const { return writeError; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  bool lineBuffered;
  std::string buffer;
  int writeError = 0;
};

// One engine for the whole run, so that variables, macros and the last result carry over
// from line to line.
class Calculator {
 public:
  explicit Calculator(Output& output) : output(output) {}

  MathEngine& Engine() { return engine; }
  bool AllSucceeded() const { return allSucceeded; }

  // Calculates one typed line and writes its result or message; false once the output has
  // failed, which ends the run.
  bool Run(std::string_view typed) {
    if (!engine.CalculateForDisplay(typed, text)) allSucceeded = false;
    output.Line(text);
    return !output.Failed();
  }

  // A line that failed before it reached the engine, with the message of `status`; false as
  // Run.
  bool Fail(int status) {
    allSucceeded = false;
    output.Line(MathEngine::StatusText(status));
    return !output.Failed();
  }

 private:
  MathEngine engine;
  Output& output;
  std::string text;
  bool allSucceeded = true;
};

}  // namespace termulo::cli
