// termulo-cli: the calculator on the command line. One engine serves the whole run, so
// variables, macros and the last result carry over from line to line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "MathEngine.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: termulo-cli [--load FILE] [--save FILE] [--trace] [--] [LINE ...]\n"
    "Calculates each LINE in order, or the lines of standard input when no LINE is given,\n"
    "and prints one result or message per line.\n"
    "\n"
    "  --load FILE  load variables and macros from a state file before the first line\n"
    "  --save FILE  save variables and macros to a state file after the last line\n"
    "  --trace      write the engine's trace lines to standard error\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --           end of options; a line that begins with '-' may follow\n"
    "\n"
    "Exit status: 0 when every line succeeded, 1 when a line failed, 2 for a usage error\n"
    "or a failed load or save.\n";

struct Options {
  std::string loadPath;
  std::string savePath;
  bool trace = false;
  std::vector<std::string_view> lines;
};

// Collects the results and writes them in large blocks; a terminal sees every line at once.
class Output {
 public:
  explicit Output(bool interactive) : interactive(interactive) { buffer.reserve(kBlock * 2); }
  ~Output() { Flush(); }

  void Line(std::string_view text) {
    buffer.append(text);
    buffer.push_back('\n');
    if (interactive || buffer.size() >= kBlock) Flush();
  }

  void Flush() {
    if (!buffer.empty()) std::fwrite(buffer.data(), 1, buffer.size(), stdout);
    std::fflush(stdout);
    buffer.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  bool interactive;
  std::string buffer;
};

class Calculator {
 public:
  explicit Calculator(Output& output) : output(output) {}

  MathEngine& Engine() { return engine; }
  bool AllSucceeded() const { return allSucceeded; }

  void Run(std::string_view typed) {
    if (!engine.CalculateForDisplay(typed, text)) allSucceeded = false;
    output.Line(text);
  }

 private:
  MathEngine engine;
  Output& output;
  std::string text;
  bool allSucceeded = true;
};

// Splits standard input into lines; a CR before the LF is dropped and a last line without LF
// is calculated too.
void RunStandardInput(Calculator& calculator) {
  std::vector<char> block(1 << 16);
  std::string pending;
  while (true) {
    const ssize_t got = read(STDIN_FILENO, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::string_view chunk(block.data(), static_cast<std::size_t>(got));
    while (true) {
      const std::size_t newline = chunk.find('\n');
      if (newline == std::string_view::npos) {
        pending.append(chunk);
        break;
      }
      std::string_view line = chunk.substr(0, newline);
      if (!pending.empty()) {
        pending.append(line);
        line = pending;
      }
      if (line.ends_with('\r')) line.remove_suffix(1);
      calculator.Run(line);
      pending.clear();
      chunk.remove_prefix(newline + 1);
    }
  }
  if (!pending.empty()) {
    std::string_view line = pending;
    if (line.ends_with('\r')) line.remove_suffix(1);
    calculator.Run(line);
  }
}

int UsageError(std::string_view message) {
  std::cerr << "termulo-cli: " << message << "\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int index = 1;
  for (; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--") {
      ++index;
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') break;
    if (argument == "--help") {
      std::cout << kUsage;
      return kExitOk;
    }
    if (argument == "--version") {
      std::cout << "termulo-cli " TERMULO_VERSION "\n";
      return kExitOk;
    }
    if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--load" || argument == "--save") {
      if (index + 1 >= argc) return UsageError(std::string(argument) + " needs a file name");
      (argument == "--load" ? options.loadPath : options.savePath) = argv[++index];
    } else {
      return UsageError("unknown option " + std::string(argument));
    }
  }
  for (; index < argc; ++index) options.lines.emplace_back(argv[index]);

  Output output(isatty(STDOUT_FILENO) != 0 || isatty(STDIN_FILENO) != 0);
  Calculator calculator(output);
  MathEngine& engine = calculator.Engine();
  if (options.trace) {
    engine.SetTraceSink(
        [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
  }

  if (!options.loadPath.empty() && !engine.LoadState(options.loadPath)) {
    std::cerr << "Der Zustand von MathEngine() konnte nicht geladen werden !\n";
    return kExitUsage;
  }

  if (options.lines.empty()) {
    RunStandardInput(calculator);
  } else {
    for (std::string_view line : options.lines) calculator.Run(line);
  }
  output.Flush();

  if (!options.savePath.empty() && !engine.SaveState(options.savePath)) {
    std::cerr << "Der Zustand von MathEngine() konnte nicht gespeichert werden !\n";
    return kExitUsage;
  }
  return calculator.AllSucceeded() ? kExitOk : kExitLineFailed;
}
