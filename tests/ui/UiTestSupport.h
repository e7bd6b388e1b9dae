// Helpers for driving the dialogs as a user does: prompts answered from a script, windows that
// open in nested event loops answered when they show, and paths in a test's private folder.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "OrdinaryUser.h"
#include "ScratchFolder.h"
#include "TermuloApp.h"
#include "UserPrompts.h"

using termulo_test::ScratchFolder;

inline QString FolderPath(const ScratchFolder& folder) {
  return QString::fromStdString(folder.Root());
}

inline QString FilePath(const ScratchFolder& folder, const QString& name) {
  return FolderPath(folder) + QLatin1Char('/') + name;
}

// Runs the tests inside the program's own application object, so that the toolkit speaks German
// as it does for the user.
#define TERMULO_TEST_MAIN(TestObject)        \
  int main(int argc, char** argv) {          \
    TermuloApp app(argc, argv);              \
    app.setAttribute(Qt::AA_Use96Dpi, true); \
    TestObject test;                         \
    QTEST_SET_MAIN_SOURCE_PATH               \
    return QTest::qExec(&test, argc, argv);  \
  }

// Root may write to read-only files and write-protected folders. Tests of those refusals call
// this before anything else, and then run as the ordinary user "nobody".
inline void BecomeOrdinaryUser() {
  if (!termulo_test::BecomeOrdinaryUser()) qFatal("cannot give up the rights of root");
}

// Answers file dialogs and message boxes from a script and records what was asked.
class ScriptedPrompts : public UserPrompts {
 public:
  struct Warning {
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
  };

  QString ChooseFile(QWidget*, const FileDialogSettings& settings) override {
    fileDialogs.push_back(settings);
    return nextPath;
  }

  QMessageBox::StandardButton Warn(QWidget*, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons) override {
    warnings.push_back({caption, text, buttons});
    if (whileWarning) whileWarning();
    return nextAnswer;
  }

  // The answer to the next file dialog; empty cancels it.
  QString nextPath;
  QMessageBox::StandardButton nextAnswer = QMessageBox::Yes;
  // Runs while a message box is up, to look at the dialog at that moment.
  std::function<void()> whileWarning;

  std::vector<FileDialogSettings> fileDialogs;
  std::vector<Warning> warnings;
};

// Runs steps against windows that a command opens in a nested event loop: each step waits until
// its window is the active modal window (or the open popup menu) and then acts on it.
class NestedAnswers : public QObject {
 public:
  NestedAnswers() {
    connect(&timer, &QTimer::timeout, this, &NestedAnswers::Poll);
    timer.setInterval(10);
  }

  ~NestedAnswers() override {
    // A step that never found its window must not leave a modal loop running.
    if (!steps.empty()) GiveUp();
  }

  template <typename Window>
  void WhenModal(std::function<void(Window*)> act) {
    Add([] { return qobject_cast<Window*>(QApplication::activeModalWidget()); },
        [act](QWidget* window) { act(static_cast<Window*>(window)); });
  }

  void WhenMenu(std::function<void(QMenu*)> act) {
    Add([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [act](QWidget* menu) { act(static_cast<QMenu*>(menu)); });
  }

  bool AllAnswered() const { return steps.empty() && !timedOut; }

 private:
  struct Step {
    std::function<QWidget*()> find;
    std::function<void(QWidget*)> act;
  };

  void Add(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    steps.push_back({std::move(find), std::move(act)});
    if (!timer.isActive()) {
      clock.start();
      timer.start();
    }
  }

  void Poll() {
    if (steps.empty()) {
      timer.stop();
      return;
    }
    QWidget* window = steps.front().find();
    if (window && window->isVisible()) {
      // Acting may open the next window in a nested loop; Qt fires no timer inside its own
      // handler, so the step runs from a timer of its own.
      QTimer::singleShot(0, window, [act = std::move(steps.front().act), window] { act(window); });
      steps.pop_front();
      clock.restart();
    } else if (clock.elapsed() > 10000) {
      timedOut = true;
      GiveUp();
    }
  }

  void GiveUp() {
    steps.clear();
    timer.stop();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (!modal->close()) break;
    }
  }

  QTimer timer;
  QElapsedTimer clock;
  std::deque<Step> steps;
  bool timedOut = false;
};
