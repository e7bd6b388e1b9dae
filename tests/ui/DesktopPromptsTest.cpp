/*
 * Opens the toolkit's file dialogs and message boxes through DesktopPrompts, answers them with
 * keys and clicks, and checks what they showed and what came back. A prompt returns only once its
 * dialog is closed, so a test first queues its answers in a NestedAnswers, one for each dialog in
 * the order they will appear, and then makes the call. The answers copy what they see into locals,
 * which are compared after the prompt has returned and AllAnswered() has confirmed that no
 * expected dialog was left out. The tests share one scratch folder, which is the current folder
 * while a test runs and is emptied after it.
 */
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "TemplateWidgets.h"
#include "UiTestSupport.h"
#include "UserPrompts.h"

namespace {

// The expected titles and filters are spelled out here instead of being taken from StateFiles(),
// so that a change in those settings makes a test fail.
const QString kOpenTitle = QStringLiteral("Zu lesende Datendatei auswählen");
const QString kSaveTitle = QStringLiteral("Zu schreibende Datendatei auswählen");
// The order counts: tests pass 0 or 1 to ChooseFilter() and use the same number as an index into
// this list.
const QStringList kFilters{"Termulo Dateien (*.tul)", "Alle Dateien (*.*)"};

// The settings of the load and save commands.
FileDialogSettings StateFiles(FileDialogSettings::Kind kind) {
  return termulo::StateFileDialog(kind);
}

// The lookups by object name rely on the names that Qt gives the parts of its own widget dialog. A
// native dialog has no such children, which is why fileDialogsSpeakGerman() also checks that none
// is used.
QLineEdit* FileNameEdit(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QComboBox* FilterList(QFileDialog* dialog) {
  return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

// Returns the entries in list order, so a comparison with kFilters also checks which filter comes
// first.
QStringList Texts(const QComboBox& list) {
  QStringList texts;
  for (int index = 0; index < list.count(); ++index) texts << list.itemText(index);
  return texts;
}

// Names that the dialog lists in the folder it shows.
QStringList Listed(QFileDialog* dialog) {
  // The view's root index stands for the folder shown, so its child rows are the entries of that
  // folder, and column 0 holds their names.
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    names << view->model()->index(row, 0, view->rootIndex()).data().toString();
  }
  // Sorting makes the result independent of the order in the view. Expected lists must therefore
  // be written in sorted order, such as daten.tul, notiz.txt, zustand.
  names.sort();
  return names;
}

// Chooses the filter with the keyboard, as a user does.
void ChooseFilter(QFileDialog* dialog, int index) {
  // Home goes to the first filter whatever was selected before, and each Down moves on by one:
  // index 0 needs no further key, index 1 needs one.
  QComboBox* filters = FilterList(dialog);
  filters->setFocus();
  QTest::keyClick(filters, Qt::Key_Home);
  for (int step = 0; step < index; ++step) QTest::keyClick(filters, Qt::Key_Down);
}

// Replaces the proposed name and presses Return, which asks the dialog to accept. The dialog may
// close or show a message box before this function returns, so anything a test wants to read from
// it must be read earlier.
void TypeName(QFileDialog* dialog, const QString& name) {
  FileNameEdit(dialog)->setFocus();
  FileNameEdit(dialog)->clear();
  QTest::keyClicks(FileNameEdit(dialog), name);
  QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
}

// Gives an empty text for a button that the box doesn't have, so a missing button shows up as a
// failed comparison instead of a null access.
QString ButtonText(QMessageBox* box, QMessageBox::StandardButton button) {
  return box->button(button) ? box->button(button)->text() : QString();
}

}  // namespace

// The toolkit's own dialogs, answered by keyboard and mouse, in the program's application
// object and as an ordinary user.
class DesktopPromptsTest : public QObject {
  Q_OBJECT

 private:
  // Made once with the test object and shared by all its tests; cleanup() empties it but leaves
  // the folder itself in place.
  ScratchFolder folder;
  QString startFolder;
  DesktopPrompts prompts;

  // Creates an empty file; the name may contain a subfolder that already exists. The permissions
  // come last because a file that is already read-only could not be opened for writing. A failing
  // QVERIFY leaves only this helper: the failure is recorded, but the calling test goes on.
  void MakeFile(const QString& name,
                QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    QFile file(FilePath(folder, name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(permissions));
  }

 private Q_SLOTS:
  // Qt Test calls this before each test function and, for tests with data, before each row. The
  // old current folder is remembered for cleanup().
  void init() {
    QVERIFY(folder.Valid());
    startFolder = QDir::currentPath();
    // The file dialogs open in the current folder.
    QDir::setCurrent(FolderPath(folder));
  }

  void cleanup() {
    // The process leaves the scratch folder before its contents are deleted.
    QDir::setCurrent(startFolder);
    // Every test starts with an empty folder that the user may change.
    for (const QFileInfo& entry :
         QDir(FolderPath(folder)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      // Permissions are restored before deletion because entries can't be removed from a folder
      // without write permission. The folder "geschuetzt" of refusedInsideTheDialog() would
      // otherwise stay behind with its file and disturb later tests. The execute right is needed
      // to enter a folder.
      QFile::setPermissions(entry.filePath(),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      if (entry.isDir()) {
        QDir(entry.filePath()).removeRecursively();
      } else {
        QFile::remove(entry.filePath());
      }
    }
  }

  // Accepts the proposed name untouched: "default" is shown without an extension, and the default
  // suffix "tul" turns it into default.tul in the current folder.
  void saveDialogConfirmsDefaultWithExtension() {
    struct {
      QString title, fileName, filter;
      QStringList filters;
      QString suffix;
      bool save = false;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      // Everything is read before Return is pressed, since that key closes the dialog.
      seen = {dialog->windowTitle(),        FileNameEdit(dialog)->text(),
              dialog->selectedNameFilter(), Texts(*FilterList(dialog)),
              dialog->defaultSuffix(),      dialog->acceptMode() == QFileDialog::AcceptSave};
      QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
    });
    const QString chosen = prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Save));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(seen.title, kSaveTitle);
    QCOMPARE(seen.fileName, QStringLiteral("default"));
    QCOMPARE(seen.filter, QStringLiteral("Termulo Dateien (*.tul)"));
    QCOMPARE(seen.filters, kFilters);
    QCOMPARE(seen.suffix, QStringLiteral("tul"));
    QVERIFY(seen.save);
    QCOMPARE(chosen, FilePath(folder, "default.tul"));
  }

  // Goes through three dialogs: Return proposes default.tul, which exists, so a question comes up;
  // No leads back to the file dialog; Escape there ends the call with an empty path.
  void saveDialogAsksBeforeReplacing() {
    MakeFile("default.tul");
    QString question;
    QStringList answerTexts;
    bool backInFileDialog = false;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>(
        [](QFileDialog* dialog) { QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return); });
    answers.WhenModal<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      answerTexts = {ButtonText(box, QMessageBox::Yes), ButtonText(box, QMessageBox::No)};
      QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    // A second file dialog answer is queued because No must not end the choice. If the prompt gave
    // up after No, this answer would be left over and AllAnswered() would fail.
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      backInFileDialog = true;
      QTest::keyClick(FileNameEdit(dialog), Qt::Key_Escape);
    });
    const QString chosen = prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Save));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(question, QStringLiteral("Die Datei default.tul existiert bereits.\n"
                                      "Soll sie überschrieben werden?"));
    QCOMPARE(answerTexts, (QStringList{"&Ja", "&Nein"}));
    QVERIFY(backInFileDialog);
    QCOMPARE(chosen, QString());
  }

  // The accept button is the one text that differs between the two kinds. The ampersands mark the
  // access keys, so these are checked as well.
  void fileDialogsSpeakGerman_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("acceptText");
    QTest::newRow("open") << int(FileDialogSettings::Kind::Open) << "&Öffnen";
    QTest::newRow("save") << int(FileDialogSettings::Kind::Save) << "S&peichern";
  }

  void fileDialogsSpeakGerman() {
    QFETCH(int, kind);
    QFETCH(QString, acceptText);
    MakeFile("daten.tul");
    // Taken from the file itself, so the expected date is the one that the dialog reads, not the
    // time at which the test runs.
    const QDateTime written = QFileInfo(FilePath(folder, "daten.tul")).lastModified();
    QStringList seen;
    QStringList details;
    bool nativeDialog = true;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      nativeDialog = !dialog->testOption(QFileDialog::DontUseNativeDialog);
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      // Qt's file system model fills its list in the background, so the test waits for the entry.
      // Row 0, which is read next, exists only after that.
      QTRY_COMPARE(Listed(dialog), QStringList{"daten.tul"});
      // Columns 1 and 3 of Qt's file system model hold the size and the date of the last change.
      for (int column : {1, 3}) {
        details << view->model()->index(0, column, view->rootIndex()).data().toString();
      }
      for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        seen << dialog->findChild<QLabel*>(QLatin1String(label))->text();
      }
      auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      seen << buttons->button(QDialogButtonBox::Cancel)->text();
      // The accept button is found by its role because it is a different standard button for
      // opening and for saving, while Cancel is the same for both.
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) seen << button->text();
      }
      dialog->reject();
    });
    prompts.ChooseFile(nullptr, StateFiles(static_cast<FileDialogSettings::Kind>(kind)));
    QVERIFY(answers.AllAnswered());
    QVERIFY(!nativeDialog);
    QCOMPARE(seen, (QStringList{"Suchen in:", "Datei&name:", "Dateien des Typs:", "Abbrechen",
                                acceptText}));
    // Sizes and dates as in Germany, whatever the system's format.
    QCOMPARE(details, (QStringList{"0 Bytes", written.toString("dd.MM.yy HH:mm")}));
  }

  // The name is typed without its extension: "state" must find state.tul. The proposed name
  // "default" is shown even though no such file exists in the folder.
  void openDialogTakesExistingFilesOnly() {
    MakeFile("state.tul");
    struct {
      QString title, fileName, filter;
      bool existingOnly = false;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      seen = {dialog->windowTitle(), FileNameEdit(dialog)->text(), dialog->selectedNameFilter(),
              dialog->fileMode() == QFileDialog::ExistingFile &&
                  dialog->acceptMode() == QFileDialog::AcceptOpen};
      TypeName(dialog, "state");
    });
    const QString chosen = prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Open));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(seen.title, kOpenTitle);
    QCOMPARE(seen.fileName, QStringLiteral("default"));
    QCOMPARE(seen.filter, QStringLiteral("Termulo Dateien (*.tul)"));
    QVERIFY(seen.existingOnly);
    QCOMPARE(chosen, FilePath(folder, "state.tul"));
  }

  // The first filter hides notiz.txt and zustand; the second shows names with any extension and
  // also zustand, which has no dot at all.
  void allFilesListsEveryFile_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Termulo Dateien") << 0 << QStringList{"daten.tul"};
    QTest::newRow("Alle Dateien") << 1 << QStringList{"daten.tul", "notiz.txt", "zustand"};
  }

  void allFilesListsEveryFile() {
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    for (const char* name : {"zustand", "daten.tul", "notiz.txt"}) MakeFile(name);
    QString shownFilter;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      ChooseFilter(dialog, filter);
      shownFilter = dialog->selectedNameFilter();
      // Waits because the list is filtered again after the choice, and the names may arrive after
      // the filter's text has already changed.
      QTRY_COMPARE(Listed(dialog), listed);
      dialog->reject();
    });
    prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Open));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(shownFilter, kFilters[filter]);
  }

  // Counterpart of typedNames() for a file picked with the mouse: zustand has no extension and
  // must come back without one.
  void fileChosenInTheListKeepsItsName() {
    MakeFile("zustand");
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      // The first filter would hide zustand, leaving no row to click.
      ChooseFilter(dialog, 1);
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      QTRY_COMPARE(Listed(dialog), QStringList{"zustand"});
      const QModelIndex entry = view->model()->index(0, 0, view->rootIndex());
      // An item view receives mouse events through its viewport, and visualRect() is given in
      // viewport coordinates. The click selects the entry, then Return accepts it.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
      QTest::keyClick(view, Qt::Key_Return);
    });
    const QString chosen = prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Open));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(chosen, FilePath(folder, "zustand"));
  }

  // The rows fix how a typed name becomes a path. For opening, a name without a dot is first tried
  // with .tul and taken as typed only if that file doesn't exist. For saving, it gets .tul in any
  // case, even beside a file of the bare name. A name with a dot is left alone, so neu.txt stays
  // neu.txt even under the *.tul filter.
  void typedNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    const int open = int(FileDialogSettings::Kind::Open);
    const int save = int(FileDialogSettings::Kind::Save);
    QTest::newRow("open: the suffix is added") << open << QStringList{"alt.tul"} << 0 << "alt"
                                               << "alt.tul";
    QTest::newRow("open: a file without a dot as typed")
        << open << QStringList{"zustand"} << 0 << "zustand"
        << "zustand";
    // Both files exist and all files are shown, yet "zustand" yields zustand.tul: the suffix takes
    // precedence over the exact name, whichever filter is chosen.
    QTest::newRow("open: the file with the suffix comes first")
        << open << QStringList{"zustand", "zustand.tul"} << 1 << "zustand"
        << "zustand.tul";
    QTest::newRow("save: a new name gets the suffix") << save << QStringList{} << 1 << "neu"
                                                      << "neu.tul";
    QTest::newRow("save: also beside a file of that name without a dot")
        << save << QStringList{"zustand"} << 1 << "zustand"
        << "zustand.tul";
    QTest::newRow("save: a name with a dot stays") << save << QStringList{} << 0 << "neu.txt"
                                                   << "neu.txt";
  }

  void typedNames() {
    QFETCH(int, kind);
    QFETCH(QStringList, present);
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    // The files must be there before the dialog opens, since whether they exist decides which name
    // is taken.
    for (const QString& name : present) MakeFile(name);
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      ChooseFilter(dialog, filter);
      TypeName(dialog, typed);
    });
    const QString path =
        prompts.ChooseFile(nullptr, StateFiles(static_cast<FileDialogSettings::Kind>(kind)));
    QVERIFY(answers.AllAnswered());
    QCOMPARE(path, FilePath(folder, chosen));
  }

  void refusedInsideTheDialog_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const int open = int(FileDialogSettings::Kind::Open);
    const int save = int(FileDialogSettings::Kind::Save);
    // In these texts %1 stands for the scratch folder, which the test fills in when it runs; %2 is
    // filled in per row.
    const QString missingFolder =
        "%1/fehlt\nDas Verzeichnis konnte nicht gefunden werden.\n"
        "Stellen Sie sicher, dass der Verzeichnisname richtig ist.";
    const QString notWritable =
        "Die Datei %1/%2 ist schreibgeschützt.\nBitte wählen Sie einen anderen Dateinamen.";
    QTest::newRow("save into a missing folder") << save << "fehlt/neu" << missingFolder;
    QTest::newRow("open from a missing folder") << open << "fehlt/alt" << missingFolder;
    // This message names only the file, without its folder, and with the suffix already added:
    // "alt" is reported as alt.tul.
    QTest::newRow("open a missing file") << open << "alt"
                                         << "alt.tul\nDie Datei konnte nicht gefunden werden.\n"
                                            "Stellen Sie sicher, dass der Dateiname richtig ist.";
    // The two-argument arg() replaces both markers in one pass, so %1 is replaced by itself and
    // survives: "Die Datei %1/fest.tul ist ...". Two chained calls would go wrong, as the second
    // would again fill the lowest marker, %1, and leave %2 in place.
    QTest::newRow("save over a read-only file")
        << save << "fest" << notWritable.arg("%1", "fest.tul");
    // Opening asks for a writable file too, so a read-only one is refused with the same message as
    // for saving.
    QTest::newRow("open a read-only file") << open << "fest" << notWritable.arg("%1", "fest.tul");
    QTest::newRow("save into a write-protected folder")
        << save << "geschuetzt/neu" << notWritable.arg("%1", "geschuetzt/neu.tul");
    // The file da.tul is writable itself; only its folder is protected, and that is enough for a
    // refusal.
    QTest::newRow("open from a write-protected folder")
        << open << "geschuetzt/da" << notWritable.arg("%1", "geschuetzt/da.tul");
  }

  void refusedInsideTheDialog() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    MakeFile("fest.tul", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(QDir(FolderPath(folder)).mkdir("geschuetzt"));
    // The file has to be created before the folder loses its write permission. The folder keeps
    // read and execute rights, so its files can still be found and the refusal is about writing
    // alone.
    MakeFile("geschuetzt/da.tul");
    QVERIFY(
        QFile::setPermissions(FilePath(folder, "geschuetzt"), QFile::ReadOwner | QFile::ExeOwner));
    struct {
      QString caption, text, button;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    bool stillOpen = false;
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) { TypeName(dialog, typed); });
    answers.WhenModal<QMessageBox>([&](QMessageBox* box) {
      seen = {box->windowTitle(), box->text(), ButtonText(box, QMessageBox::Ok), box->icon()};
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // After the message is confirmed, the file dialog must be there again for another try.
    // Rejecting it then gives the empty path checked at the end.
    answers.WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      stillOpen = true;
      dialog->reject();
    });
    const FileDialogSettings settings = StateFiles(static_cast<FileDialogSettings::Kind>(kind));
    const QString chosen = prompts.ChooseFile(nullptr, settings);
    QVERIFY(answers.AllAnswered());
    // The message box carries the title of the file dialog it belongs to.
    QCOMPARE(seen.caption, FromUtf8(settings.title));
    // The text for a missing file has no %1, and QString::arg() prints a warning when it finds no
    // marker to fill.
    QCOMPARE(seen.text, message.contains("%1") ? message.arg(FolderPath(folder)) : message);
    QCOMPARE(seen.button, QStringLiteral("OK"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY(stillOpen);
    QCOMPARE(chosen, QString());
  }

  void cancelGivesNoPath() {
    NestedAnswers answers;
    answers.WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(prompts.ChooseFile(nullptr, StateFiles(FileDialogSettings::Kind::Open)), QString());
    QVERIFY(answers.AllAnswered());
  }

  // Pressing Yes and pressing No are separate rows with the same buttons, so a prompt that
  // returned a fixed answer would fail one of them.
  void warningBoxes_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("OK") << int(QMessageBox::Ok) << int(QMessageBox::Ok) << QStringList{"OK"};
    QTest::newRow("Yes") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                         << QStringList{"&Ja", "&Nein"};
    QTest::newRow("No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                        << QStringList{"&Ja", "&Nein"};
  }

  void warningBoxes() {
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    QFETCH(QStringList, texts);
    struct {
      QString caption, text;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
      QStringList texts;
    } seen;
    NestedAnswers answers;
    answers.WhenModal<QMessageBox>([&](QMessageBox* box) {
      // The texts start out empty and are collected by the loop below.
      seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), {}};
      // Asking for the buttons in a fixed order keeps the expected texts independent of how the
      // platform's style arranges them.
      for (QMessageBox::StandardButton button :
           {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        if (box->button(button)) seen.texts << box->button(button)->text();
      }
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
    // Compares the whole set, so an additional button would fail the test too.
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(seen.texts, texts);
  }

  // Last: it takes the German texts away and gives them back.
  void missingTranslationsLeaveTheToolkitRunning() {
    // The translations are loaded by the program's own application class, so the test needs the
    // object that main() made, not a plain QApplication.
    auto* app = qobject_cast<TermuloApp*>(QCoreApplication::instance());
    QVERIFY(app);
    ScratchFolder empty;
    QVERIFY(!app->LoadToolkitTranslations(FolderPath(empty)));
    // The text is fetched while no translation is loaded but compared only after the reload. A
    // failed comparison leaves the test at once, and doing it here would leave the toolkit without
    // its German texts.
    const QString lookIn = QFileDialog::tr("Look in:");
    QVERIFY(app->LoadToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCOMPARE(lookIn, QStringLiteral("Look in:"));
    QCOMPARE(QFileDialog::tr("Look in:"), QStringLiteral("Suchen in:"));
  }
};

int main(int argc, char** argv) {
  // Must come first. As root, the permission tests would find nothing write-protected. The call
  // also changes HOME and the runtime folder, which the application should see from its start, and
  // the scratch folder, made later with the test object, then belongs to the ordinary user.
  BecomeOrdinaryUser();
  TermuloApp app(argc, argv);
  // Fonts are measured at 96 dpi whatever the screen reports, as QTEST_MAIN also arranges; main()
  // is written out for the change of user and the application class.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  DesktopPromptsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "DesktopPromptsTest.moc"
