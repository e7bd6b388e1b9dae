#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "UserPrompts.h"

namespace {

FileDialogSettings StateFiles(FileDialogSettings::Kind kind, const QString& title) {
  FileDialogSettings settings;
  settings.kind = kind;
  settings.title = title;
  settings.initialName = QStringLiteral("default");
  settings.filters = QStringList{"Termulo Dateien (*.tul)", "Alle Dateien (*.*)"};
  settings.defaultSuffix = QStringLiteral("tul");
  return settings;
}

QLineEdit* FileNameEdit(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

// The toolkit's own dialogs, answered by keyboard and mouse.
class DesktopPromptsTest : public QObject {
  Q_OBJECT

 private:
  ScratchFolder folder;
  QString startFolder;
  DesktopPrompts prompts;

 private Q_SLOTS:
  void init() {
    QVERIFY(folder.Valid());
    startFolder = QDir::currentPath();
    // The file dialogs open in the current folder.
    QDir::setCurrent(FilePath(folder, ""));
  }

  void cleanup() { QDir::setCurrent(startFolder); }

  void saveDialogConfirmsDefaultWithExtension() {
    struct {
      QString title, fileName, filter;
      QStringList filters;
      QString suffix;
      bool save = false;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      seen = {dialog->windowTitle(),        FileNameEdit(dialog)->text(),
              dialog->selectedNameFilter(), dialog->nameFilters(),
              dialog->defaultSuffix(),      dialog->acceptMode() == QFileDialog::AcceptSave};
      QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
    });
    const QString chosen = prompts.ChooseFile(
        nullptr, StateFiles(FileDialogSettings::Kind::Save, "Zu schreibende Datendatei auswählen"));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(seen.title, QStringLiteral("Zu schreibende Datendatei auswählen"));
    QCOMPARE(seen.fileName, QStringLiteral("default"));
    QCOMPARE(seen.filter, QStringLiteral("Termulo Dateien (*.tul)"));
    QCOMPARE(seen.filters, (QStringList{"Termulo Dateien (*.tul)", "Alle Dateien (*.*)"}));
    QCOMPARE(seen.suffix, QStringLiteral("tul"));
    QVERIFY(seen.save);
    QCOMPARE(chosen, FilePath(folder, "default.tul"));
  }

  void saveDialogAsksBeforeReplacing() {
    QFile existing(FilePath(folder, "default.tul"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    bool asked = false;
    bool backInFileDialog = false;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>(
        [](QFileDialog* dialog) { QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return); });
    answers.WhenModal<QMessageBox>([&](QMessageBox* question) {
      asked = question->text().contains("default.tul");
      QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    });
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      backInFileDialog = true;
      QTest::keyClick(FileNameEdit(dialog), Qt::Key_Escape);
    });
    const QString chosen = prompts.ChooseFile(
        nullptr, StateFiles(FileDialogSettings::Kind::Save, "Zu schreibende Datendatei auswählen"));
    QVERIFY(answers.AllAnswered());
    QVERIFY(asked);
    QVERIFY(backInFileDialog);
    QCOMPARE(chosen, QString());
  }

  void openDialogTakesExistingFilesOnly() {
    QFile existing(FilePath(folder, "state.tul"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct {
      QString title, fileName, filter;
      bool existingOnly = false;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      seen = {dialog->windowTitle(), FileNameEdit(dialog)->text(), dialog->selectedNameFilter(),
              dialog->fileMode() == QFileDialog::ExistingFile &&
                  dialog->acceptMode() == QFileDialog::AcceptOpen};
      FileNameEdit(dialog)->clear();
      QTest::keyClicks(FileNameEdit(dialog), "state");
      QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
    });
    const QString chosen = prompts.ChooseFile(
        nullptr, StateFiles(FileDialogSettings::Kind::Open, "Zu lesende Datendatei auswählen"));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(seen.title, QStringLiteral("Zu lesende Datendatei auswählen"));
    QCOMPARE(seen.fileName, QStringLiteral("default"));
    QCOMPARE(seen.filter, QStringLiteral("Termulo Dateien (*.tul)"));
    QVERIFY(seen.existingOnly);
    QCOMPARE(chosen, FilePath(folder, "state.tul"));
  }

  void cancelGivesNoPath() {
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Open, "x")),
             QString());
    QVERIFY(answers.AllAnswered());
  }

  void warningBoxes_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::newRow("OK") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("Yes") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
  }

  void warningBoxes() {
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    struct {
      QString caption, text;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QMessageBox>([&](QMessageBox* box) {
      seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
      QTest::mouseClick(box->button(static_cast<QMessageBox::StandardButton>(pressed)),
                        Qt::LeftButton);
    });
    const QMessageBox::StandardButton answer =
        prompts.Warn(nullptr, "Termulo", "Etwas ging schief !",
                     static_cast<QMessageBox::StandardButtons>(buttons));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(int(answer), pressed);
    QCOMPARE(seen.caption, QStringLiteral("Termulo"));
    QCOMPARE(seen.text, QStringLiteral("Etwas ging schief !"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(int(seen.buttons), buttons);
  }
};

QTEST_MAIN(DesktopPromptsTest)
#include "DesktopPromptsTest.moc"
