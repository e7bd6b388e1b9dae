// Benchmarks of the calculation entry: the cost of one line against muparser's parse and
// evaluation of the same text, its growth with the number of user variables, and, with
// --memory, the resident memory of one engine over millions of lines.
//
// termulo_bench [--memory[=LINES]] [benchmark flags]
#include <benchmark/benchmark.h>
#include <muParser.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "EngineInternals.h"
#include "Numbered.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::EngineInternals;
using termulo::MathEngine;

// One calculation of the workload. The id becomes part of the benchmark names, and the summaries
// rebuild those names from it to find the times.
struct WorkloadLine {
  std::string id;
  std::string text;
  // The same calculation in muparser's syntax; empty where muparser has no counterpart.
  std::string muparserText;
};

constexpr std::string_view kMixedLine =
    "(x*3.5+a^2)/(b-1.25)+sqrt(a*b+x)*2-cos(x/4)+ln(b+7)*0.5-x/16";
// The id mixed60 promises this length, so an edit that changes it must stop the build.
static_assert(kMixedLine.size() == 60);

// `1+2+3+...` up to exactly `length` characters; the last term takes up what is left.
std::string SumLine(std::size_t length) {
  // The two characters held back in the test leave room for the closing "+1", which zeros then
  // stretch to the exact length. For 250 the loop stops after "+86" at 248 characters and "+1"
  // fills the line; for 251 one zero follows and the last term is "+10". The length must be at
  // least 3, the size of "1+1", or the subtraction in append wraps around.
  std::string line = "1";
  for (int term = 2;; ++term) {
    const std::string next = Numbered("+", term);
    if (line.size() + next.size() + 2 > length) break;
    line += next;
  }
  line += "+1";
  line.append(length - line.size(), '0');
  return line;
}

// Built on the first call and kept until the program ends, so references to its lines stay valid.
// Registration, the summaries and the memory run share this one list and its order. The assign
// line gives a and b the values that MakeEngine has already set, so the lines calculated after it
// on the same engine see no change.
const std::vector<WorkloadLine>& Workload() {
  static const std::vector<WorkloadLine> lines = [] {
    const std::string sum = SumLine(250);
    return std::vector<WorkloadLine>{
        {"arith", "3*4+2", "3*4+2"},
        {"parens", "(2+3)*4-7/2", "(2+3)*4-7/2"},
        {"trig", "sin(x)^2+cos(x)^2", "sin(x)^2+cos(x)^2"},
        {"sqrt_ln", "sqrt(16)+ln(2.5)*3", "sqrt(16)+ln(2.5)*3"},
        // muparser separates statements with a comma and yields the last one's value.
        {"assign", "a=3; b=4; a*b", "a=3, b=4, a*b"},
        {"stw", "@stw 5.4 10.2 10 12.8", ""},
        {"macro", "#f+1", ""},
        {"mixed60", std::string(kMixedLine), std::string(kMixedLine)},
        {"sum250", sum, sum},
    };
  }();
  return lines;
}

constexpr int kBaseVariables = 10;
// The first entry is the baseline of the growth column. PrintScalingSummary has three fixed
// columns with the counts written out in its header, so a change here needs one there.
constexpr std::array<int, 3> kVariableCounts = {kBaseVariables, 10000, 100000};

// An engine ready for the workload with `userVariables` variables in all. The fillers come first
// and the workload's x, a and b last, so a lookup that scanned the table in order would pay for
// every filler on every name.
std::unique_ptr<MathEngine> MakeEngine(int userVariables, std::string& error) {
  // The string `error` also receives the shown text of setup lines that succeed, so it may hold
  // text after a success; only a null result means failure.
  auto engine = std::make_unique<MathEngine>();
  // Three places are kept for x, a and b: a count of 10 gives the fillers v0 to v6. With 3 or
  // fewer there are no fillers, and the three are still defined.
  for (int i = 0; i < userVariables - 3; ++i) {
    engine->DefineVariable(Numbered("v", i), i, false);
  }
  for (const char* setup : {"def x = 2; def a = 3; def b = 4", "def #f = x*2"}) {
    if (!engine->CalculateForDisplay(setup, error)) {
      error = std::string(setup) + ": " + error;
      return nullptr;
    }
  }
  return engine;
}

// Engines are built once per size: filling 100,000 variables for every timing round would make
// the run long without changing what is measured.
MathEngine* SharedEngine(int userVariables, std::string& error) {
  static std::map<int, std::unique_ptr<MathEngine>> engines;
  // The lookup creates an empty slot for a new size. If MakeEngine fails, the slot stays empty and
  // the next call tries again. The map owns the engines; callers get a pointer that stays valid
  // until the program ends.
  std::unique_ptr<MathEngine>& engine = engines[userVariables];
  if (!engine) engine = MakeEngine(userVariables, error);
  return engine.get();
}

// Times one line on the shared engine of the requested size. One untimed calculation comes first:
// it catches a line that fails, and its text is what the timed ones are held to.
void CalculateLine(benchmark::State& state, const WorkloadLine& workload) {
  std::string error;
  MathEngine* engine = SharedEngine(static_cast<int>(state.range(0)), error);
  if (engine == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string text;
  if (!engine->CalculateForDisplay(workload.text, text)) {
    error = workload.text + ": " + text;
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string expected = text;
  bool ok = true;
  for ([[maybe_unused]] auto _ : state) {
    // The call stands before `&& ok` so that it runs in every iteration; the other way round, the
    // first failure would turn the rest of the loop into empty rounds.
    ok = engine->CalculateForDisplay(workload.text, text) && ok;
    benchmark::DoNotOptimize(text.data());
  }
  // The text is compared once, after the loop, to keep the comparison out of the time; it
  // therefore checks the last iteration, while `ok` covers the success of all of them. A run
  // marked with an error is left out of the summaries.
  if (!ok || text != expected) state.SkipWithError("the line gave another result while timed");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(text);
}

void MuparserLine(benchmark::State& state, const WorkloadLine& workload) {
  // The parser keeps the addresses of these variables, so they are declared before it and outlive
  // it. Their values match the setup lines of MakeEngine.
  double x = 2.0;
  double a = 3.0;
  double b = 4.0;
  mu::Parser parser;
  double value = 0.0;
  try {
    parser.DefineVar("x", &x);
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.SetExpr(workload.muparserText);
    // This first evaluation brings out syntax errors inside the try block, as muparser parses when
    // it evaluates; the timed loop has no handler of its own.
    value = parser.Eval();
  } catch (const mu::Parser::exception_type& fault) {
    const std::string error = workload.muparserText + ": " + fault.GetMsg();
    state.SkipWithError(error.c_str());
    return;
  }
  // Both sides must compute the same thing, or the ratio means nothing.
  std::string error;
  std::string text;
  const std::unique_ptr<MathEngine> engine = MakeEngine(kBaseVariables, error);
  if (engine == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The tolerance is relative above 1 and absolute below: 1.4e-11 for a value of 14, 1e-12 for
  // 0.5. If the engine fails, the comparison is skipped and `text` holds its message.
  if (!engine->CalculateForDisplay(workload.text, text) ||
      std::fabs(std::strtod(text.c_str(), nullptr) - value) >
          1e-12 * std::max(1.0, std::fabs(value))) {
    error = "muparser gives " + std::to_string(value) + ", the engine " + text;
    state.SkipWithError(error.c_str());
    return;
  }
  for ([[maybe_unused]] auto _ : state) {
    // Setting the expression again discards the parsed form, so each round pays for parsing as
    // well as evaluation, as the engine does with its text.
    parser.SetExpr(workload.muparserText);
    value = parser.Eval();
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void RegisterWorkload() {
  for (const WorkloadLine& line : Workload()) {
    // The argument name makes the full name "Calculate/arith/vars:10", the form in which the
    // summaries look it up. The muparser side takes no argument and is called "muparser/arith".
    benchmark::internal::Benchmark* calculate =
        benchmark::RegisterBenchmark(("Calculate/" + line.id).c_str(), CalculateLine, line);
    calculate->ArgName("vars");
    for (int count : kVariableCounts) calculate->Arg(count);
    if (!line.muparserText.empty()) {
      benchmark::RegisterBenchmark(("muparser/" + line.id).c_str(), MuparserLine, line);
    }
  }
}

struct Timing {
  double cpuNs = 0.0;
  double realNs = 0.0;
};

// Passes every run on to the reporter chosen by --benchmark_format and keeps the times, so that
// the ratios can be printed after the run.
class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  // The display reporter is borrowed and must outlive this object.
  explicit SummaryReporter(benchmark::BenchmarkReporter* display) : display(display) {}

  bool ReportContext(const Context& context) override { return display->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    display->ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the median stands for the benchmark.
      if (run.error_occurred ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
        continue;
      }
      // The adjusted times are per iteration in the run's own unit. For milliseconds the
      // multiplier is 1e3 and the factor 1e6, so 2.5 ms is kept as 2.5e6 ns.
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // Joining just the function name and its arguments leaves out suffixes such as "/real_time",
      // so the state benchmarks are found under their plain names.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      times[name] = {run.GetAdjustedCPUTime() * toNs, run.GetAdjustedRealTime() * toNs};
    }
  }

  void Finalize() override { display->Finalize(); }

  const std::map<std::string, Timing>& Times() const { return times; }

 private:
  benchmark::BenchmarkReporter* display;
  std::map<std::string, Timing> times;
};

// Null means that the benchmark did not run, for instance because a filter left it out, or that it
// ended with an error.
const Timing* Find(const std::map<std::string, Timing>& times, const std::string& name) {
  const auto found = times.find(name);
  return found == times.end() ? nullptr : &found->second;
}

// The dots count towards the width: at 26, a text of 60 characters keeps its first 23. A width
// below 3 would wrap around in the subtraction.
std::string Shortened(const std::string& text, std::size_t width) {
  return text.size() <= width ? text : text.substr(0, width - 3) + "...";
}

void PrintLineSummary(std::ostream& out, const std::map<std::string, Timing>& times) {
  char row[200];
  bool header = false;
  for (const WorkloadLine& line : Workload()) {
    const Timing* engine =
        Find(times, "Calculate/" + line.id + "/vars:" + std::to_string(kBaseVariables));
    if (engine == nullptr) continue;
    // The header waits for the first row, so a run that filters out all these benchmarks prints no
    // empty table.
    if (!header) {
      out << "\nCPU time per line, " << kBaseVariables
          << " user variables (engine: Calculate + FormatNumber; muparser: SetExpr + Eval)\n";
      std::snprintf(row, sizeof row, "  %-26s %12s %12s %16s\n", "line", "engine ns", "muparser ns",
                    "muparser/engine");
      out << row;
      header = true;
    }
    const Timing* muparser = Find(times, "muparser/" + line.id);
    if (muparser != nullptr) {
      // The ratio is muparser's time over the engine's, so 500 ns against 250 ns prints 2.0x and a
      // figure above 1 means the engine is faster.
      std::snprintf(row, sizeof row, "  %-26s %12.1f %12.1f %15.1fx\n",
                    Shortened(line.text, 26).c_str(), engine->cpuNs, muparser->cpuNs,
                    muparser->cpuNs / engine->cpuNs);
    } else {
      std::snprintf(row, sizeof row, "  %-26s %12.1f %12s %16s\n", Shortened(line.text, 26).c_str(),
                    engine->cpuNs, "-", "-");
    }
    out << row;
  }
}

void PrintScalingSummary(std::ostream& out, const std::map<std::string, Timing>& times) {
  char row[200];
  bool header = false;
  std::vector<double> totals(kVariableCounts.size(), 0.0);
  bool complete = true;
  for (const WorkloadLine& line : Workload()) {
    std::vector<const Timing*> found;
    for (int count : kVariableCounts) {
      found.push_back(Find(times, "Calculate/" + line.id + "/vars:" + std::to_string(count)));
    }
    // A line lacking one of the sizes has no growth to show. It is also missing from the totals,
    // so the row for the whole workload is dropped rather than printed from a part of it.
    if (std::find(found.begin(), found.end(), nullptr) != found.end()) {
      complete = false;
      continue;
    }
    if (!header) {
      out << "\nCPU time per line by number of user variables\n";
      std::snprintf(row, sizeof row, "  %-26s %10s %10s %10s %9s\n", "line", "10", "10000",
                    "100000", "growth");
      out << row;
      header = true;
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < found.size(); ++i) {
      totals[i] += found[i]->cpuNs;
      // The maximum includes the first size, so growth is never negative: 200, 190 and 230 ns give
      // +15%, while 200, 190 and 195 give +0%.
      worst = std::max(worst, found[i]->cpuNs);
    }
    std::snprintf(row, sizeof row, "  %-26s %10.1f %10.1f %10.1f %+8.0f%%\n",
                  Shortened(line.text, 26).c_str(), found[0]->cpuNs, found[1]->cpuNs,
                  found[2]->cpuNs, 100.0 * (worst / found[0]->cpuNs - 1.0));
    out << row;
  }
  if (header && complete) {
    const double worst = *std::max_element(totals.begin(), totals.end());
    std::snprintf(row, sizeof row, "  %-26s %10.1f %10.1f %10.1f %+8.0f%%\n", "whole workload",
                  totals[0], totals[1], totals[2], 100.0 * (worst / totals[0] - 1.0));
    out << row;
  }
}

// The state file benchmarks live in StateBench.cpp; they are compared by wall-clock time
// because file I/O is part of what they measure.
void PrintStateSummary(std::ostream& out, const std::map<std::string, Timing>& times) {
  struct Pair {
    const char* label;
    const char* subject;
    const char* baseline;
  };
  // The names must equal those of the functions registered in StateBench.cpp. A pair is printed
  // when both of its benchmarks have a time.
  static constexpr Pair kPairs[] = {
      {"SaveState / plain fwrite", "StateSave", "StatePlainWrite"},
      {"SaveState / fwrite+fsync+rename", "StateSave", "StateSyncedWrite"},
      {"LoadState / plain fread", "StateLoad", "StatePlainRead"},
  };
  char row[200];
  bool header = false;
  for (const Pair& pair : kPairs) {
    const Timing* subject = Find(times, pair.subject);
    const Timing* baseline = Find(times, pair.baseline);
    if (subject == nullptr || baseline == nullptr) continue;
    if (!header) {
      out << "\nState file of 100000 variables and 10000 macros (wall-clock time)\n";
      std::snprintf(row, sizeof row, "  %-32s %10s %12s %8s\n", "", "engine ms", "baseline ms",
                    "ratio");
      out << row;
      header = true;
    }
    // Here the engine is the numerator, the reverse of the muparser table: a ratio above 1 means
    // the engine takes longer than the plain I/O.
    std::snprintf(row, sizeof row, "  %-32s %10.2f %12.2f %7.2fx\n", pair.label,
                  subject->realNs / 1e6, baseline->realNs / 1e6,
                  subject->realNs / baseline->realNs);
    out << row;
  }
}

// In kilobytes; -1 stands for a figure that could not be read.
struct ResidentMemory {
  long currentKb = -1;
  long peakKb = -1;
};

ResidentMemory ReadResidentMemory() {
  ResidentMemory memory;
  std::ifstream status("/proc/self/status");
  std::string entry;
  while (std::getline(status, entry)) {
    long kb = 0;
    // The blank in the format matches any run of tabs and spaces after the colon. Lines with
    // another label convert nothing and leave the figures alone.
    if (std::sscanf(entry.c_str(), "VmRSS: %ld kB", &kb) == 1) memory.currentKb = kb;
    if (std::sscanf(entry.c_str(), "VmHWM: %ld kB", &kb) == 1) memory.peakKb = kb;
  }
  // Without the peak entry in /proc, getrusage supplies the peak, which Linux gives in kilobytes.
  // It has no current figure, so that one is not replaced.
  if (memory.peakKb < 0) {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) memory.peakKb = usage.ru_maxrss;
  }
  return memory;
}

// Calculates `total` lines on one engine, cycling through the workload and a few lines that
// declare, remove and fail, and prints the resident memory as it goes: a flat peak shows that
// nothing accumulates per line.
int RunMemoryMode(long total) {
  struct CycleLine {
    std::string text;
    bool succeeds;
  };
  std::vector<CycleLine> cycle;
  for (const WorkloadLine& line : Workload()) cycle.push_back({line.text, true});
  // This line removes what it declares, so the symbol table is the same size at the start of every
  // round.
  cycle.push_back({"def t = 1; undef t", true});
  cycle.push_back({"2*(3+", false});
  cycle.push_back({"3; zz", false});

  std::string error;
  const std::unique_ptr<MathEngine> engine = MakeEngine(kBaseVariables, error);
  if (engine == nullptr) {
    std::cerr << "termulo_bench: " << error << "\n";
    return 1;
  }
  std::printf("Resident memory of one engine calculating %ld lines (%zu distinct lines in turn)\n",
              total, cycle.size());
  std::printf("  %12s %12s %12s\n", "lines", "VmRSS kB", "peak kB");
  const auto print = [](long lines) {
    const ResidentMemory memory = ReadResidentMemory();
    std::printf("  %12ld %12ld %12ld\n", lines, memory.currentKb, memory.peakKb);
    std::fflush(stdout);
  };
  print(0);
  // Buffers grow to their working size during the first round of lines; from then on the
  // peak must stay where it is.
  const long firstRound = static_cast<long>(cycle.size());
  ResidentMemory start = ReadResidentMemory();
  // At least 1, because it is a divisor below: a total of 5 prints after every line, ten million
  // after every millionth.
  const long step = std::max(1L, total / 10);
  std::string text;
  for (long done = 0; done < total;) {
    const CycleLine& next = cycle[static_cast<std::size_t>(done) % cycle.size()];
    // A line meant to fail that succeeds is as wrong as the opposite; either ends the run with
    // status 1, since the memory figures would describe other work.
    if (engine->CalculateForDisplay(next.text, text) != next.succeeds) {
      std::cerr << "termulo_bench: unexpected outcome of \"" << next.text << "\": " << text << "\n";
      return 1;
    }
    ++done;
    if (done == firstRound) start = ReadResidentMemory();
    if (done == firstRound || done % step == 0 || done == total) print(done);
  }
  const ResidentMemory end = ReadResidentMemory();
  // Growth of the peak is printed for the reader to judge; it does not change the exit status.
  std::printf(
      "Peak resident memory: %ld kB after the first %ld lines, %ld kB after all %ld (%+ld kB); "
      "adapters used: %ld\n",
      start.peakKb, std::min(firstRound, total), end.peakKb, total, end.peakKb - start.peakKb,
      EngineInternals::AdaptersUsed(*engine));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long memoryLines = 0;
  // Arguments that are not ours move forward in place. `kept` never passes `i`, so nothing is
  // overwritten before it is read: "--memory=500 --benchmark_filter=trig" leaves the filter in
  // argv[1] and an argc of 2.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--memory") {
      memoryLines = 10000000;
    } else if (argument.starts_with("--memory=")) {
      // The 9 skips "--memory=". atol gives 0 for text that is no number, so "--memory=abc" is
      // refused like zero or a negative count.
      memoryLines = std::atol(argv[i] + 9);
      if (memoryLines <= 0) {
        std::cerr << "termulo_bench: --memory=LINES needs a positive number\n";
        return 2;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (memoryLines > 0) return RunMemoryMode(memoryLines);

  RegisterWorkload();
  // Initialize takes the library's own flags out of argv, so whatever remains for the next check
  // is unknown.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  // This must follow Initialize, as the chosen format decides which reporter is created.
  benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
  SummaryReporter reporter(display);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Keep machine-readable output clean: the summary goes to standard error then.
  std::ostream& out =
      dynamic_cast<benchmark::ConsoleReporter*>(display) != nullptr ? std::cout : std::cerr;
  PrintLineSummary(out, reporter.Times());
  PrintScalingSummary(out, reporter.Times());
  PrintStateSummary(out, reporter.Times());
  out.flush();
  return 0;
}
