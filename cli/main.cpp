// termulo-cli: the calculator on the command line.
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "EngineState.h"
#include "Interactive.h"
#include "Platform.h"
#include "Session.h"
#include "SessionFile.h"
#include "StateMessages.h"
#include "Texts.h"

namespace {

using termulo::MathEngine;
using termulo::StatusSyntaxError;
using termulo::cli::Calculator;
using termulo::cli::Format;
using termulo::cli::Output;
using termulo::cli::Tr;
using termulo::cli::TrNoop;

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
constexpr int kExitFailure = 2;

// What the interactive mode offers differs between the systems: Windows has the console's own
// line editing and no manual pages.
#ifdef _WIN32
const char* const kUsageIntro = TrNoop(
    "Usage: termulo-cli [OPTION ...] [--] [LINE ...]\n"
    "Calculates each LINE in order, or the lines of standard input when no LINE is\n"
    "given, and prints one result or message per line. With a console on both sides\n"
    "and no LINE it is an interactive calculator with the console's line editing and\n"
    "recall (arrow keys, F7). Ctrl+C drops the line being typed; Ctrl+Z, then Enter,\n"
    "ends the session.\n");
const char* const kUsageMore = "";
#else
const char* const kUsageIntro = TrNoop(
    "Usage: termulo-cli [OPTION ...] [--] [LINE ...]\n"
    "Calculates each LINE in order, or the lines of standard input when no LINE is\n"
    "given, and prints one result or message per line. With a terminal on both sides\n"
    "and no LINE it is an interactive calculator with line editing, recall and Tab\n"
    "completion. Ctrl+C drops the line being typed; Ctrl+D ends the session.\n");
const char* const kUsageMore = TrNoop("The manual page termulo-cli(1) tells more.\n");
#endif

const char* const kUsage = TrNoop(
    "\n"
    "  -l, --load=FILE     load variables and macros from FILE before the first line\n"
    "  -s, --save=FILE     save variables and macros to FILE after the last line\n"
    "  -S, --session=FILE  load FILE if it exists, and merge what changed into it\n"
    "                      at the end (instead of --load and --save)\n"
    "  -t, --trace         write the engine's trace lines to standard error\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "  --                  end of options; a line that begins with '-' may follow\n"
    "\n"
    "Exit status: 0 when every line succeeded, 1 when a line failed, 2 for a usage\n"
    "error, a failed load or save, or a failed read or write. An interactive session\n"
    "ends with 0 unless a load, save, read or write failed.\n");

struct Options {
  std::string loadPath;
  std::string savePath;
  std::string sessionPath;
  // The options as the user wrote them, for a message about their combination.
  std::string loadOrSaveName;
  std::string sessionName;
  bool trace = false;
  bool help = false;
  bool version = false;
  std::vector<std::string_view> lines;
};

// `message` holds a "%s" for each of `names`, the options as the user wrote them.
int UsageError(const char* message, std::initializer_list<std::string_view> names,
               const char* hint) {
  const std::string text = "termulo-cli: " + Format(Tr(message), names) + "; " + Tr(hint) + "\n";
  std::fputs(text.c_str(), stderr);
  return kExitFailure;
}

// The option as the user wrote it: `--name` without its `=value`, or `-c`.
std::string OptionName(std::string_view element, int character) {
  if (element.starts_with("--")) return std::string(element.substr(0, element.find('=')));
  return std::string{'-', static_cast<char>(character)};
}

// Fills `options`; returns -1 to go on, or the exit status of a usage error.
int ParseOptions(int argc, char** argv, Options& options) {
  static const option kLongOptions[] = {
      {"load", required_argument, nullptr, 'l'},
      {"save", required_argument, nullptr, 's'},
      {"session", required_argument, nullptr, 'S'},
      {"trace", no_argument, nullptr, 't'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  const char* const kHint = TrNoop("try 'termulo-cli --help'");
  const char* const kNeedsFile = TrNoop("option '%s' needs a file name");
  opterr = 0;
  while (true) {
    // The element getopt_long works on: a cluster of short options keeps optind on itself.
    const std::string_view element = optind < argc ? argv[optind] : "";
    // "+": options end at the first LINE; ":": a missing file name is told apart.
    const int option = getopt_long(argc, argv, "+:l:s:S:thV", kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'l':
      case 's':
      case 'S':
        if (*optarg == '\0') return UsageError(kNeedsFile, {OptionName(element, option)}, kHint);
        if (option == 'S') {
          options.sessionPath = optarg;
          options.sessionName = OptionName(element, option);
        } else {
          (option == 'l' ? options.loadPath : options.savePath) = optarg;
          options.loadOrSaveName = OptionName(element, option);
        }
        break;
      case 't':
        options.trace = true;
        break;
      case 'h':
        options.help = true;
        return -1;
      case 'V':
        options.version = true;
        return -1;
      case ':':
        return UsageError(kNeedsFile, {OptionName(element, optopt)}, kHint);
      default: {
        const std::string name = OptionName(element, optopt);
        // A shortened long option that fits more than one, such as --s.
        const auto fits = std::count_if(
            std::begin(kLongOptions), std::end(kLongOptions), [&name](const ::option& known) {
              return known.name != nullptr && name.size() > 2 &&
                     std::string_view(known.name).starts_with(std::string_view(name).substr(2));
            });
        if (element.starts_with("--") && fits > 1) {
          return UsageError(TrNoop("option '%s' is ambiguous"), {name}, kHint);
        }
        if (optopt != 0 && element.starts_with("--")) {
          return UsageError(TrNoop("option '%s' takes no value"), {name}, kHint);
        }
        const bool looksLikeLine = name.size() == 2 && std::strchr("0123456789.(-", name[1]);
        return UsageError(
            TrNoop("unknown option '%s'"), {name},
            looksLikeLine ? TrNoop("a line that begins with '-' goes after '--'") : kHint);
      }
    }
  }
  // A session file is what is loaded and what is saved: another file for either has no place.
  if (!options.sessionPath.empty() && !options.loadOrSaveName.empty()) {
    return UsageError(TrNoop("option '%s' cannot be combined with '%s'"),
                      {options.sessionName, options.loadOrSaveName},
                      TrNoop("use '-l FILE -s FILE' to load one file and save another"));
  }
  for (int index = optind; index < argc; ++index) options.lines.emplace_back(argv[index]);
  return -1;
}

// Splits standard input into lines; a CR before the LF is dropped and a last line without LF
// is calculated too. Every result that is ready is written before the program waits for more
// input, so another program can hold a conversation with it; while input keeps coming the
// results go out in large blocks. Returns the reason when reading failed, else 0; a failed
// output ends it early too.
int RunStandardInput(Calculator& calculator, Output& output) {
  std::vector<char> block(std::size_t{1} << 16);
  std::string pending;
  // Whether the line being read has outgrown the memory: the rest of it is passed over, and the
  // line fails as a line that runs out of memory in the engine does.
  bool overflowed = false;
  const auto hold = [&pending, &overflowed](std::string_view part) {
    if (overflowed) return;
    try {
      pending.append(part);
    } catch (const std::bad_alloc&) {
      overflowed = true;
      std::string().swap(pending);
    }
  };
  while (true) {
    if (!termulo::cli::InputWaiting() && !output.Flush()) return 0;
    int error = 0;
    const std::ptrdiff_t got = termulo::cli::ReadInput(block.data(), block.size(), error);
    if (got == 0) break;
    if (got < 0) return error;
    std::string_view chunk(block.data(), static_cast<std::size_t>(got));
    while (true) {
      const std::size_t newline = chunk.find('\n');
      if (newline == std::string_view::npos) {
        hold(chunk);
        break;
      }
      std::string_view line = chunk.substr(0, newline);
      if (!pending.empty() || overflowed) {
        hold(line);
        line = pending;
      }
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!(overflowed ? calculator.Fail(StatusSyntaxError) : calculator.Run(line))) return 0;
      // The lines that came before the signal are all that the run calculates.
      if (termulo::cli::EndSignal() != 0) return 0;
      pending.clear();
      overflowed = false;
      chunk.remove_prefix(newline + 1);
    }
  }
  // A line that a signal cut off is no line of the input.
  if (termulo::cli::EndSignal() != 0) return 0;
  if (overflowed) {
    calculator.Fail(StatusSyntaxError);
  } else if (!pending.empty()) {
    std::string_view line = pending;
    if (line.ends_with('\r')) line.remove_suffix(1);
    calculator.Run(line);
  }
  return 0;
}

// "termulo-cli: " and `message` with the system's reason for `error` in place of its "%s".
void SystemError(const char* message, int error) {
  // The language first: the reason follows it.
  const char* pattern = Tr(message);
  const std::string reason =
      termulo::cli::SystemReason(std::error_code(error, std::generic_category()));
  const std::string text = "termulo-cli: " + Format(pattern, {reason}) + "\n";
  std::fputs(text.c_str(), stderr);
}

// A reader that went away is no fault of ours: that ends the run without a word.
int WriteFailed(const Output& output) {
  if (output.WriteError() != EPIPE) SystemError(TrNoop("write error: %s"), output.WriteError());
  return kExitFailure;
}

// The dialog's message, then the file and what went wrong with it.
int StateFailed(const char* message, const std::string& path,
                const termulo::StateFailure& failure) {
  const std::string text = std::string(message) + "\ntermulo-cli: " + path + ": " +
                           termulo::cli::StateFailureText(failure) + "\n";
  std::fputs(text.c_str(), stderr);
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  termulo::cli::PrepareStandardStreams();
  std::vector<std::string> arguments = termulo::cli::Utf8Arguments(argc, argv);
  std::vector<char*> argumentPointers;
  for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);
  Options options;
  const int count = static_cast<int>(arguments.size());
  if (const int status = ParseOptions(count, argumentPointers.data(), options); status >= 0) {
    return status;
  }

  Output output(termulo::cli::IsTerminal(termulo::cli::Stream::Output));
  if (options.help || options.version) {
    if (options.help) {
      output.Text(Tr(kUsageIntro));
      output.Text(Tr(kUsage));
      if (*kUsageMore != '\0') output.Text(Tr(kUsageMore));
    } else {
      output.Text("termulo-cli " TERMULO_VERSION "\n");
    }
    return output.Flush() ? kExitOk : WriteFailed(output);
  }

  Calculator calculator(output);
  MathEngine& engine = calculator.Engine();
  if (options.trace) {
    engine.SetTraceSink(
        [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
  }

  // The system's reasons of a failed load or save are said in the user's language.
  if (!options.loadPath.empty() || !options.savePath.empty() || !options.sessionPath.empty()) {
    termulo::cli::UseUserLanguage();
  }

  termulo::StateFailure failure;
  if (!options.loadPath.empty() && !LoadState(engine, options.loadPath, &failure)) {
    return StateFailed(termulo::kLoadFailedMessage, options.loadPath, failure);
  }
  std::optional<termulo::cli::SessionFile> session;
  if (!options.sessionPath.empty()) {
    session.emplace(options.sessionPath);
    if (!session->Start(engine)) {
      return StateFailed(session->Message(), options.sessionPath, session->Failure());
    }
    // A session ended by the system keeps what it calculated.
    termulo::cli::CatchEndSignals();
  }

  // Without the line editor a terminal is read like any other input.
  const bool interactive =
      options.lines.empty() && termulo::cli::IsTerminal(termulo::cli::Stream::Input) &&
      termulo::cli::IsTerminal(termulo::cli::Stream::Output) && termulo::cli::LoadLineEditor();
  int readError = 0;
  if (interactive) {
    readError = termulo::cli::RunInteractive(calculator, output);
  } else if (options.lines.empty()) {
    readError = RunStandardInput(calculator, output);
  } else {
    for (std::string_view line : options.lines) {
      if (termulo::cli::EndSignal() != 0 || !calculator.Run(line)) break;
    }
  }
  // A run that a signal ended keeps what it calculated, whatever became of its terminal or its
  // reader. Else, after a failed read or write the run is cut short: what it would save is
  // incomplete.
  const int endSignal = termulo::cli::EndSignal();
  if (endSignal == 0) {
    if (!output.Flush()) return WriteFailed(output);
    if (readError != 0) {
      SystemError(TrNoop("read error: %s"), readError);
      return kExitFailure;
    }
  }

  const bool sessionSaved = !session || session->Finish(engine);
  // After the save: a reader that the signal ended too must not end the program before it.
  if (endSignal != 0) output.Flush();
  if (!sessionSaved) {
    return StateFailed(session->Message(), options.sessionPath, session->Failure());
  }
  if (!options.savePath.empty() && !SaveState(engine, options.savePath, &failure)) {
    return StateFailed(termulo::kSaveFailedMessage, options.savePath, failure);
  }
  if (endSignal != 0) termulo::cli::EndBySignal(endSignal);
  // A person at the terminal has seen each line's message; ending the session is no failure.
  return interactive || calculator.AllSucceeded() ? kExitOk : kExitLineFailed;
}
