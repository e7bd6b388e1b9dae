// The cost of one calculate command of the main dialog as the history grows: with 100,000
// entries it should stay within twice the cost with 10.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>

#include "TermuloDlg.h"
#include "UserPrompts.h"

namespace {

void CalculateWithHistory(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  DesktopPrompts prompts;
  TermuloDlg dialog(prompts);
  dialog.show();
  dialog.expressionText = QStringLiteral("2 * 3 + sin(pi / 4)");
  dialog.ExchangeData(true);
  for (int entry = 0; entry < entries; ++entry) dialog.OnCalculate();
  QApplication::processEvents();
  const QString history = dialog.historyText;
  if (history.count(QStringLiteral("\r\n\t")) != entries) {
    state.SkipWithError("the line did not calculate");
    return;
  }

  // Each command adds an entry; go back to the starting length before the history has grown by
  // more than a hundredth (at least ten entries).
  const int growthLimit = std::max(10, entries / 100);
  int added = 0;
  for (auto _ : state) {
    dialog.OnCalculate();
    // The layout and painting that the event loop does after the command.
    QApplication::processEvents();
    if (++added == growthLimit) {
      state.PauseTiming();
      dialog.historyText = history;
      dialog.ExchangeData(true);
      QApplication::processEvents();
      added = 0;
      state.ResumeTiming();
    }
  }
  state.counters["history_entries"] = entries;
}

// A fixed count of iterations: the set-up of 100,000 entries runs once per size.
BENCHMARK(CalculateWithHistory)
    ->Arg(10)
    ->Arg(100000)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
