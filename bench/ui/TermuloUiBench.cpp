// The dialog's own costs:
// - one calculate command as the history grows: with 100,000 entries it should stay within
//   twice the cost with 10;
// - a line of 1,000,000 characters, calculated in the dialog and by termulo-cli: the dialog
//   should take at most three times as long;
// - a state file of 1,000,000 variables and 10,000 macros, loaded through the dialog and by
//   `termulo-cli --load`: the dialog should take at most three times as long.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>

#include "EngineState.h"
#include "TermuloDlg.h"
#include "UserPrompts.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::ControlId;
using termulo::MathEngine;

// Chooses one file and answers every question with Yes.
class BenchPrompts : public UserPrompts {
 public:
  QString ChooseFile(QWidget*, const FileDialogSettings&) override { return path; }
  QMessageBox::StandardButton Warn(QWidget*, const QString&, const QString&,
                                   QMessageBox::StandardButtons) override {
    return QMessageBox::Yes;
  }

  QString path;
};

// Runs termulo-cli to its end and returns its standard output.
QByteArray RunCli(const QStringList& arguments, const QByteArray& input) {
  QProcess cli;
  cli.start(QStringLiteral(TERMULO_CLI), arguments);
  cli.write(input);
  cli.closeWriteChannel();
  cli.waitForFinished(-1);
  return cli.readAllStandardOutput();
}

void CalculateWithHistory(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  DesktopPrompts prompts;
  TermuloDlg dialog(prompts);
  termulo::TermuloDlgPresenter& presenter = dialog.Presenter();
  dialog.show();
  dialog.SetText(ControlId::ExpressionEdit, "2 * 3 + sin(pi / 4)");
  for (int entry = 0; entry < entries; ++entry) presenter.OnCalculate();
  QApplication::processEvents();
  if (presenter.History().size() != static_cast<std::size_t>(entries)) {
    state.SkipWithError("the line did not calculate");
    return;
  }

  // Each command adds an entry; go back to the starting length before the history has grown by
  // more than a hundredth (at least ten entries).
  const int growthLimit = std::max(10, entries / 100);
  int added = 0;
  for (auto _ : state) {
    presenter.OnCalculate();
    // The layout and painting that the event loop does after the command.
    QApplication::processEvents();
    if (++added == growthLimit) {
      state.PauseTiming();
      presenter.KeepHistory(static_cast<std::size_t>(entries));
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

constexpr int kLongLineOnes = 500000;

// "1+1+...+1" and a blank: 1,000,000 characters.
QString LongLine() {
  return QStringLiteral("1") + QStringLiteral("+1").repeated(kLongLineOnes - 1) +
         QStringLiteral(" ");
}

// The command and the painting it causes. The caret's blinking, which repaints the field with the
// line now and then whatever the command does, is switched off.
void LongLineInTheDialog(benchmark::State& state) {
  QApplication::setCursorFlashTime(0);
  DesktopPrompts prompts;
  TermuloDlg dialog(prompts);
  termulo::TermuloDlgPresenter& presenter = dialog.Presenter();
  dialog.show();
  dialog.SetText(ControlId::ExpressionEdit, LongLine().toStdString());
  QApplication::processEvents();
  for (auto _ : state) {
    presenter.OnCalculate();
    QApplication::processEvents();
    state.PauseTiming();
    if (dialog.GetText(ControlId::ResultEdit) != std::to_string(kLongLineOnes)) {
      state.SkipWithError("wrong result");
      break;
    }
    presenter.KeepHistory(0);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(LongLineInTheDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

void LongLineInTheCli(benchmark::State& state) {
  const QByteArray input = LongLine().toLatin1() + '\n';
  for (auto _ : state) {
    if (RunCli({}, input) != QByteArray::number(kLongLineOnes) + '\n') {
      state.SkipWithError("wrong result");
      break;
    }
  }
}
BENCHMARK(LongLineInTheCli)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kStateVariables = 1000000;
constexpr int kStateMacros = 10000;

// A state file with kStateVariables variables and kStateMacros macros, written once, in an
// order far from sorted.
const QString& LargeStateFile() {
  static QTemporaryDir folder;
  static const QString path = [] {
    MathEngine engine;
    for (int index = 0; index < kStateVariables; ++index) {
      const int shuffled = static_cast<int>(static_cast<long long>(index) * 7919 % kStateVariables);
      engine.DefineVariable((shuffled % 2 ? "V" : "v") + std::to_string(shuffled), index, false);
    }
    for (int index = 0; index < kStateMacros; ++index) {
      engine.DefineMacro("#m" + std::to_string(index * 7919 % kStateMacros), "x*2+1");
    }
    const QString file = folder.filePath(QStringLiteral("large.tul"));
    return SaveState(engine, file.toStdString()) ? file : QString();
  }();
  return path;
}

// Into a fresh dialog, as termulo-cli loads into a fresh engine.
void LargeStateInTheDialog(benchmark::State& state) {
  BenchPrompts prompts;
  prompts.path = LargeStateFile();
  if (prompts.path.isEmpty()) {
    state.SkipWithError("no state file");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto dialog = std::make_unique<TermuloDlg>(prompts);
    dialog->show();
    QApplication::processEvents();
    state.ResumeTiming();
    dialog->Presenter().OnLoadState();
    QApplication::processEvents();
    state.PauseTiming();
    dialog.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(LargeStateInTheDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargeStateInTheCli(benchmark::State& state) {
  const QStringList arguments{QStringLiteral("--load"), LargeStateFile()};
  for (auto _ : state) {
    // Without lines the command only loads; it prints nothing.
    if (!RunCli(arguments, {}).isEmpty()) {
      state.SkipWithError("unexpected output");
      break;
    }
  }
}
BENCHMARK(LargeStateInTheCli)->Unit(benchmark::kMillisecond)->UseRealTime();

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
