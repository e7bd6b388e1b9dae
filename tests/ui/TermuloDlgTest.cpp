/*
 * Drives the calculator dialog with simulated keys, clicks, pastes and drops, and compares what
 * its controls and its presenter hold afterwards. init() builds a fresh set of scripted prompts
 * and a dialog on top of them before every test function and data row, and cleanup() takes them
 * down in reverse, so nothing typed or defined carries over. Message boxes and file dialogs go to
 * the prompts, where a test sets the answer beforehand and reads the record afterwards. Functions
 * ending in _data supply the rows for the test of the same name. State files and several expected
 * values come from separate engines, not from the dialog under test.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineState.h"
#include "InfoDlg.h"
#include "NameCollation.h"
#include "TermuloDlg.h"
#include "Trace.h"
#include "UiTestSupport.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::MathEngine;

// Compared character for character with the text of the warning, so even the blank before the
// exclamation mark counts.
const QString kSaveFailed =
    QStringLiteral("Der Zustand von MathEngine() konnte nicht gespeichert werden !");
// The umlaut in this literal equals the dialog's text only if the source is compiled as UTF-8.
const QString kClearHistory =
    QStringLiteral("Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?");

// Collects the entries by rising index, so a comparison with a QStringList checks the order of a
// list as well as its content.
QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int index = 0; index < list.count(); ++index) items << list.itemText(index);
  return items;
}

// The presenter's text has CR LF before each line, while toPlainText() separates lines with LF
// alone: "\r\n1+1\r\n\t2" becomes "\n1+1\n\t2". The argument is a copy because replace() changes
// the string in place.
QString ShownHistory(QString history) { return history.replace("\r\n", "\n"); }

// Messages written to the trace category while it is installed.
QStringList traceMessages;

// Qt takes a message handler as a plain function without an object, which is why the messages go
// to a list at namespace scope. Messages of other categories are dropped while this handler is
// installed.
void CollectTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (QLatin1String(context.category) == QLatin1String("termulo.trace")) traceMessages << message;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. Helpers stand in the plain
// private section above, where Qt Test does not take them for tests.
class TermuloDlgTest : public QObject {
  Q_OBJECT

 private:
  // Declared before dlg so that it also outlives the dialog when the members are destroyed, which
  // happens in reverse order of declaration. The dialog is given *prompts and uses it as long as
  // it lives.
  std::unique_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<TermuloDlg> dlg;
  // Made once with the test object and not renewed by init(), so a file written by one test is
  // still there in the next. A test must write the file it reads and cannot count on an empty
  // folder.
  ScratchFolder folder;

  // Finds a control by object name and type together; the right name on a widget of another type
  // counts as not found. qFatal() ends the program, so callers use the result without a null
  // check.
  template <typename T>
  T* Get(const char* name) {
    T* control = dlg->findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  QLineEdit* Field(const char* name) { return Get<QLineEdit>(name); }
  QComboBox* List(const char* name) { return Get<QComboBox>(name); }
  QPushButton* Button(const char* name) { return Get<QPushButton>(name); }
  QPlainTextEdit* History() { return Get<QPlainTextEdit>("HistoryEdit"); }
  // The history as the presenter keeps it, in the form of HistoryEdit's text.
  QString HistoryText() {
    // Rebuilds the text from the entries: the line "1/3" gives "\r\n1/3\r\n\t0.333333333333333".
    // An empty history gives an empty string, not a lone line break.
    QString text;
    for (const termulo::HistoryEntry& entry : dlg->Presenter().History()) {
      text += "\r\n" + QString::fromStdString(entry.line) + "\r\n\t" +
              QString::fromStdString(entry.shown);
    }
    return text;
  }

  // Replaces the text of the expression field by typing.
  void Type(const QString& line) {
    QLineEdit* expression = Field("ExpressionEdit");
    expression->setFocus();
    // With the whole text selected, the first typed character replaces it. An empty line has no
    // such character, so Delete has to remove the selection instead.
    QTest::keyClick(expression, Qt::Key_A, Qt::ControlModifier);
    if (line.isEmpty()) {
      QTest::keyClick(expression, Qt::Key_Delete);
    } else {
      QTest::keyClicks(expression, line);
    }
  }

  // Leaves the focus in the expression field. Enter is handled before keyClick() returns, so the
  // tests compare right after this call without waiting. A line with a tab cannot come this way;
  // lineRecall() pastes it.
  void Calculate(const QString& line) {
    Type(line);
    QTest::keyClick(Field("ExpressionEdit"), Qt::Key_Return);
  }

  // Picks an entry with the keyboard, as a user does in a closed drop-down list.
  bool Choose(const char* listName, const QString& text) {
    QComboBox* list = List(listName);
    list->setFocus();
    // Home gives the walk a fixed start, also when nothing is chosen yet.
    QTest::keyClick(list, Qt::Key_Home);
    // Ends at the wanted text or on the last entry, where Down would change nothing and the loop
    // would never finish. A text that is not listed therefore gives false, with the last entry
    // left chosen.
    while (list->currentText() != text && list->currentIndex() + 1 < list->count()) {
      QTest::keyClick(list, Qt::Key_Down);
    }
    return list->currentText() == text;
  }

  // Puts the caret at `anchor` and selects from there to `caret` with the keyboard.
  void Select(int anchor, int caret) {
    QLineEdit* expression = Field("ExpressionEdit");
    expression->setFocus();
    // Positions count characters from the start of the line. Anchor 3 and caret 2 mean Home, three
    // times Right, then one Shift+Left, which selects the third character and leaves the caret in
    // front of it.
    QTest::keyClick(expression, Qt::Key_Home);
    for (int step = 0; step < anchor; ++step) QTest::keyClick(expression, Qt::Key_Right);
    for (int step = anchor; step < caret; ++step) {
      QTest::keyClick(expression, Qt::Key_Right, Qt::ShiftModifier);
    }
    // At most one of the two selecting loops runs: the one above for a caret right of the anchor,
    // this one for a caret left of it. With both equal neither runs and nothing is selected.
    for (int step = caret; step < anchor; ++step) {
      QTest::keyClick(expression, Qt::Key_Left, Qt::ShiftModifier);
    }
  }

  // The key goes to the dialog, not to the control with the focus. Qt answers a button's shortcut
  // with an animated click that takes effect a moment later, so the tests wait for the result with
  // the QTRY macros.
  void Shortcut(char letter) { QTest::keyClick(dlg.get(), letter, Qt::AltModifier); }

  // Puts `text` in at the caret of the expression field, as Ctrl+V does.
  void Paste(const QString& text) {
    // Goes through the real clipboard and the field's own key handling, so what the field does to
    // pasted text is part of the test. The text lands at the caret or replaces a selection.
    QApplication::clipboard()->setText(text);
    QLineEdit* expression = Field("ExpressionEdit");
    expression->setFocus();
    QTest::keyClick(expression, Qt::Key_V, Qt::ControlModifier);
  }

  // Drops `text` at the end of the expression field, as a drag from another program does.
  void Drop(const QString& text) {
    QLineEdit* expression = Field("ExpressionEdit");
    QMimeData data;
    data.setText(text);
    // Two pixels inside the right edge is to the right of a short text, so the nearest caret
    // position is the end of the line. A text that fills the field would be hit in the middle.
    const QPoint end(expression->width() - 2, expression->height() / 2);
    // Enter, move and drop follow each other as in a real drag. sendEvent() returns only when the
    // event is handled, so `data` can live on the stack: it outlasts all three.
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(expression, &enter);
    QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(expression, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(expression, &drop);
  }

  // Keys for the expression field: U is Up, D is Down, E is Enter.
  void PressKeys(const QString& keys) {
    QLineEdit* expression = Field("ExpressionEdit");
    expression->setFocus();
    for (const QChar key : keys) {
      // Every character other than U and D falls through to Enter, so a typing error in a row's
      // keys calculates instead of failing.
      QTest::keyClick(expression, key == u'U'   ? Qt::Key_Up
                                  : key == u'D' ? Qt::Key_Down
                                                : Qt::Key_Return);
    }
  }

  // Calculates the lines in order in an engine of its own and saves that, so the dialog's own
  // names and history stay untouched. The file name is fixed: a second call overwrites the first
  // file.
  QString SaveFile(const QStringList& lines) {
    const QString path = FilePath(folder, "state.tul");
    MathEngine engine;
    std::string shown;
    for (const QString& text : lines) {
      // qFatal() stands here because QVERIFY leaves its function with a plain return, which a
      // function returning a QString does not allow.
      if (!engine.CalculateForDisplay(text.toStdString(), shown)) qFatal("line failed");
    }
    if (!SaveState(engine, path.toStdString())) qFatal("save failed");
    return path;
  }

 private Q_SLOTS:
  void init() {
    QVERIFY(folder.Valid());
    // The prompts come first, since the dialog is constructed with them.
    prompts = std::make_unique<ScriptedPrompts>();
    dlg = std::make_unique<TermuloDlg>(*prompts);
    dlg->show();
    dlg->activateWindow();
    // Keyboard focus and shortcuts belong to the active window. Without this wait, focusWidget()
    // could still be null when the test begins.
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
  }

  // The dialog goes first because it still refers to the prompts. Left to init(), the assignment
  // of new prompts would destroy the old ones under a living dialog.
  void cleanup() {
    dlg.reset();
    prompts.reset();
  }

  void firstDisplay() {
    QCOMPARE(QApplication::focusWidget(), Field("ExpressionEdit"));
    QCOMPARE(List("FunctionList")->count(), 25);
    // The first entry in sorted order is chosen at the start.
    QCOMPARE(List("FunctionList")->currentText(), QStringLiteral("@miw"));
    QCOMPARE(Items(*List("VariableList")), (QStringList{"e", "pi"}));
    // The value belongs to "e", the first entry of the variable list, which is chosen without any
    // action of the user.
    QCOMPARE(Field("VariableValueEdit")->text(), QStringLiteral("2.718281828459"));
    // The caret stands at the front, so a value longer than the field would show its leading
    // digits.
    QCOMPARE(Field("VariableValueEdit")->cursorPosition(), 0);
    // No macro exists yet, so there is nothing this button could insert.
    QVERIFY(!Button("InsertMacroButton")->isEnabled());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Termulo – © 2026 die Termulo-Autoren"));
    const QList<QSize> iconSizes = dlg->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
  }

  void windowIsFixedWithoutMinimiseOrMaximise() {
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
    QCOMPARE(dlg->size(), dlg->Layout().ToPixels(QRect(0, 0, 370, 256)).size());
    QVERIFY(!(dlg->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dlg->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dlg->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!dlg->parentWidget());
  }

  // The places are given in dialog units, not pixels, so the rows hold for whatever font the
  // machine has. Controls are listed by object name, labels by their text.
  void placesControlsInDialogUnits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("units");
    const struct {
      const char* control;
      QRect units;
    } rows[] = {
        {"ExpressionEdit", {10, 15, 250, 12}},
        {"FunctionList", {65, 35, 90, 12}},
        {"InsertFunctionButton", {155, 35, 35, 12}},
        {"MacroList", {65, 50, 90, 12}},
        {"InsertMacroButton", {155, 50, 35, 12}},
        {"MacroContentEdit", {65, 65, 195, 12}},
        {"VariableList", {65, 80, 90, 12}},
        {"InsertVariableButton", {155, 80, 35, 12}},
        {"VariableValueEdit", {65, 95, 81, 12}},
        {"ResultEdit", {10, 125, 250, 12}},
        {"HistoryEdit", {10, 155, 250, 90}},
        {"ExitButton", {283, 15, 80, 12}},
        {"HelpButton", {283, 30, 80, 12}},
        {"CalculateButton", {283, 60, 80, 12}},
        {"LoadButton", {283, 90, 80, 12}},
        {"SaveButton", {283, 105, 80, 12}},
        {"Zu berechnenden Ausdruck eingeben:", {10, 5, 123, 8}},
        {"Berechnungsergebnis:", {10, 115, 72, 8}},
        {"Funktionen:", {10, 35, 35, 8}},
        {"Variablen:", {10, 80, 32, 8}},
        {"Wert:", {10, 95, 17, 8}},
        {"Funktionsmakros:", {10, 50, 54, 8}},
        {"Makroinhalt:", {10, 65, 37, 8}},
        {"Abfolge berechneter Ausdrücke und deren Ergebnisse:", {10, 145, 165, 8}},
    };
    // The captions serve as row names too, so a failure names the control concerned.
    for (const auto& row : rows) {
      QTest::newRow(row.control) << QString::fromUtf8(row.control) << row.units;
    }
  }

  void placesControlsInDialogUnits() {
    QFETCH(QString, control);
    QFETCH(QRect, units);
    // A row that gives a label's text finds no object of that name here, and the loop below then
    // finds the label by its text.
    QWidget* widget = dlg->findChild<QWidget*>(control);
    for (QLabel* label : dlg->findChildren<QLabel*>()) {
      if (label->text() == control) widget = label;
    }
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->geometry(), dlg->Layout().ToPixels(units));
  }

  void dialogUnitsFollowTheFont() {
    // A dialog unit is a quarter of the average character width across and an eighth of the font
    // height down. The height must match exactly, while the width may be larger, because the
    // layout may widen it to make captions fit.
    const QFontMetrics metrics(dlg->font());
    QCOMPARE(QFontInfo(dlg->font()).pointSize(), 10);
    QCOMPARE(dlg->Layout().YUnit(), metrics.height() / 8.0);
    QVERIFY(dlg->Layout().XUnit() >= metrics.averageCharWidth() / 4.0);
    // Widened only as far as the captions need: a unit as wide as one of them would be too much.
    QVERIFY(dlg->Layout().XUnit() < metrics.averageCharWidth() / 2.0);
  }

  void listsOpenAsScrollingLists() {
    QComboBox* list = List("FunctionList");
    list->showPopup();
    QAbstractItemView* open = list->view();
    // The popup may need a turn of the event loop before it is on the screen, so its geometry is
    // read only after this wait.
    QTRY_VERIFY(open->isVisible());
    // 80 dialog units hold the closed box (12 of them) and the open part.
    QVERIFY(open->window()->height() <= dlg->Layout().ToPixels(QRect(0, 0, 1, 80 - 12)).height());
    // The open part has 68 units, or 8.5 text heights at 8 units each, far too little for the 25
    // functions. The list must therefore scroll.
    QVERIFY(open->verticalScrollBar()->isVisible());
    // Below the closed box, not over it as a menu would be.
    QVERIFY(open->window()->geometry().top() >
            list->mapToGlobal(QPoint(0, list->height() / 2)).y());
    list->hidePopup();
  }

  void captionsFitTheirBoxes() {
    InfoDlg info;
    // The casts bring both windows to one pointer type, without which the braced list would not
    // compile.
    for (QWidget* window : {static_cast<QWidget*>(dlg.get()), static_cast<QWidget*>(&info)}) {
      for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= room.width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.height() <= room.height(), qPrintable(label->text()));
      }
      for (QPushButton* button : window->findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        // A style may reserve a frame around an auto-default button, which leaves less room for
        // the text. Measuring without this flag could let a caption pass that is cut off on the
        // screen.
        option.features = QStyleOptionButton::AutoDefaultButton;
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The "&" marks the shortcut and is not drawn, so it must not count towards the width.
        const QString shown = QString(button->text()).remove('&');
        QVERIFY2(button->fontMetrics().horizontalAdvance(shown) <= room.width(), qPrintable(shown));
        QVERIFY2(button->fontMetrics().height() <= room.height(), qPrintable(shown));
      }
    }
  }

  // Each row is named after the key that follows the "&" in its caption. The digits serve the
  // three insert buttons, whose captions differ in nothing else.
  void captionsCarryTheirShortcuts_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << "InsertFunctionButton"
                       << "&1 Einfügen";
    QTest::newRow("2") << "InsertMacroButton"
                       << "&2 Einfügen";
    QTest::newRow("3") << "InsertVariableButton"
                       << "&3 Einfügen";
    QTest::newRow("e") << "ExitButton"
                       << "Termulo b&eenden";
    QTest::newRow("H") << "HelpButton"
                       << "&Hilfe und Programminfo";
    QTest::newRow("b") << "CalculateButton"
                       << "Ausdruck &berechnen";
    QTest::newRow("l") << "LoadButton"
                       << "Zustand &laden";
    QTest::newRow("s") << "SaveButton"
                       << "Zustand &speichern";
  }

  void captionsCarryTheirShortcuts() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QCOMPARE(Button(button.toLatin1().constData())->text(), caption);
  }

  void tabFollowsTheOrderOfPlacement() {
    // A macro has to be chosen first: the insert button beside the macro list is disabled
    // otherwise, and Tab would skip it.
    Calculate("def #f = 1");
    QVERIFY(Choose("MacroList", "#f"));
    Field("ExpressionEdit")->setFocus();
    QStringList visited;
    // There are 16 controls in the ring, so the 17th step must be back at the expression field.
    // HistoryEdit must pass Tab on, or the walk would stop there.
    for (int step = 0; step < 17; ++step) {
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited,
             (QStringList{"ExpressionEdit", "FunctionList", "InsertFunctionButton", "MacroList",
                          "InsertMacroButton", "MacroContentEdit", "VariableList",
                          "InsertVariableButton", "VariableValueEdit", "ResultEdit", "HistoryEdit",
                          "ExitButton", "HelpButton", "CalculateButton", "LoadButton", "SaveButton",
                          "ExpressionEdit"}));
  }

  void calculate_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("history");
    // The blanks around "  2 + 3  " stay in the history entry: the line is kept as typed, not
    // trimmed.
    QTest::newRow("two entries") << QStringList{"1/3", "  2 + 3  "} << "5"
                                 << "\r\n1/3\r\n\t0.333333333333333\r\n  2 + 3  \r\n\t5";
    // A failed line puts its message into the result field but adds no history entry, so only
    // "1+1" is left.
    QTest::newRow("failure keeps earlier entries") << QStringList{"1+1", "1+"} << "Syntaxfehler !"
                                                   << "\r\n1+1\r\n\t2";
    QTest::newRow("message with umlaut")
        << QStringList{"undef pi"} << "Symbol kann nicht entfernt werden, da Systemkonstante !"
        << "";
  }

  void calculate() {
    QFETCH(QStringList, lines);
    QFETCH(QString, result);
    QFETCH(QString, history);
    for (const QString& line : lines) Calculate(line);
    QCOMPARE(Field("ResultEdit")->text(), result);
    // The line stays in the field after a calculation, so it can be corrected and sent again.
    QCOMPARE(Field("ExpressionEdit")->text(), lines.last());
    // The presenter's entries and the widget's text are compared separately, so a history that is
    // kept correctly but shown wrongly still fails.
    QCOMPARE(HistoryText(), history);
    QCOMPARE(History()->toPlainText(), ShownHistory(history));
    QVERIFY(dlg->isVisible());
    QCOMPARE(QApplication::focusWidget(), Field("ExpressionEdit"));
  }

  void theCalculateCommand_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the expression") << "enter";
    QTest::newRow("Enter in a list") << "enter in list";
    QTest::newRow("Alt+B") << "alt";
    QTest::newRow("click") << "click";
  }

  void theCalculateCommand() {
    QFETCH(QString, how);
    Type("6*7");
    if (how == "enter") {
      QTest::keyClick(Field("ExpressionEdit"), Qt::Key_Return);
    } else if (how == "enter in list") {
      // A drop-down list does not use up Enter, so the key must reach the dialog and calculate the
      // expression, though the focus is elsewhere.
      List("VariableList")->setFocus();
      QTest::keyClick(List("VariableList"), Qt::Key_Return);
    } else if (how == "alt") {
      Shortcut('b');
    } else {
      QTest::mouseClick(Button("CalculateButton"), Qt::LeftButton);
    }
    // Waits, because the Alt+B row clicks its button with a delay; the other rows are finished by
    // now.
    QTRY_COMPARE(Field("ResultEdit")->text(), QStringLiteral("42"));
    QCOMPARE(HistoryText(), QStringLiteral("\r\n6*7\r\n\t42"));
    QVERIFY(dlg->isVisible());
    // Enter normally accepts a QDialog, which would hide it and set the result to 1. A result of 0
    // shows that the dialog was not ended.
    QCOMPARE(dlg->result(), 0);
  }

  void enterOnAnotherButtonPressesThatButton() {
    Type("6*7");
    Button("LoadButton")->setFocus();
    QTest::keyClick(Button("LoadButton"), Qt::Key_Return);
    QCOMPARE(prompts->fileDialogs.size(), size_t{1});
    // An empty result shows that Enter went to the focused button and did not calculate as well.
    QCOMPARE(Field("ResultEdit")->text(), QString());
  }

  void historyShowsTheNewestEntry() {
    // Sixty entries of two lines each make over 120 lines of text, while the 90 units of the field
    // hold about 11, so the scroll bar has a range.
    for (int line = 1; line <= 60; ++line) Calculate(QString::number(line) + "*2");
    QPlainTextEdit* history = History();
    QVERIFY(history->textCursor().atEnd());
    QVERIFY(history->verticalScrollBar()->maximum() > 0);
    QCOMPARE(history->verticalScrollBar()->value(), history->verticalScrollBar()->maximum());
    QVERIFY(history->viewport()->rect().contains(history->cursorRect()));
    QVERIFY(HistoryText().endsWith("\r\n60*2\r\n\t120"));
    QCOMPARE(history->toPlainText(), ShownHistory(HistoryText()));
  }

  // `how` is "click" or the digit of the button's Alt shortcut. `caretAfter` is the start of the
  // replaced part plus the length of the inserted name: "@var" put into "12" at 1 gives "1@var2"
  // with the caret at 1 + 4 = 5.
  void insert_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("variable at the end") << "2*" << 2 << 2 << "VariableList"
                                         << "pi"
                                         << "click"
                                         << "2*pi" << 4;
    QTest::newRow("variable over a selection") << "sin(x)" << 4 << 5 << "VariableList"
                                               << "pi"
                                               << "3"
                                               << "sin(pi)" << 6;
    // Anchor 3 and caret 2 select the x from right to left. The insertion must replace it just as
    // with a selection made forwards.
    QTest::newRow("selection made backwards") << "1+x+3" << 3 << 2 << "VariableList"
                                              << "e"
                                              << "click"
                                              << "1+e+3" << 3;
    QTest::newRow("function without parenthesis") << "" << 0 << 0 << "FunctionList"
                                                  << "sin"
                                                  << "click"
                                                  << "sin" << 3;
    // Names go in exactly as listed, with no blank or parenthesis added, so "def" in front of "x"
    // gives "defx".
    QTest::newRow("keyword without blank") << "x" << 0 << 0 << "FunctionList"
                                           << "def"
                                           << "1"
                                           << "defx" << 3;
    QTest::newRow("in front of the line") << "+1" << 0 << 0 << "VariableList"
                                          << "e"
                                          << "click"
                                          << "e+1" << 1;
    QTest::newRow("in the middle") << "12" << 1 << 1 << "FunctionList"
                                   << "@var"
                                   << "1"
                                   << "1@var2" << 5;
  }

  void insert() {
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(QString, how);
    QFETCH(QString, inserted);
    QFETCH(int, caretAfter);
    Type(text);
    Select(anchor, caret);
    // Choosing takes the focus away from the expression field. The insertion must still use the
    // caret and selection the field had before.
    QVERIFY(Choose(list.toLatin1().constData(), entry));
    // Any list other than the variable list leads to the function button, so a row for the macro
    // list would need a further case here.
    const char* buttonName =
        list == "VariableList" ? "InsertVariableButton" : "InsertFunctionButton";
    if (how == "click") {
      QTest::mouseClick(Button(buttonName), Qt::LeftButton);
    } else {
      Shortcut(how.at(0).toLatin1());
    }
    QLineEdit* expression = Field("ExpressionEdit");
    QTRY_COMPARE(expression->text(), inserted);
    QCOMPARE(expression->cursorPosition(), caretAfter);
    QVERIFY(!expression->hasSelectedText());
    QCOMPARE(QApplication::focusWidget(), expression);
    // One Ctrl+Z must bring back the whole earlier text, including a replaced selection. It would
    // not if the name were put in by setting the field's text, which clears the undo history.
    QTest::keyClick(expression, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(expression->text(), text);
  }

  void choosingAMacroShowsItsBody() {
    Calculate("def #f = x*2");
    QCOMPARE(Items(*List("MacroList")), QStringList{"#f"});
    // Defining a macro lists it but does not choose it, so the button stays disabled until the
    // user picks one.
    QVERIFY(!Button("InsertMacroButton")->isEnabled());
    QVERIFY(Choose("MacroList", "#f"));
    QCOMPARE(Field("MacroContentEdit")->text(), QStringLiteral("x*2"));
    QVERIFY(Button("InsertMacroButton")->isEnabled());
    // The field still holds the definition; emptied, it shows afterwards exactly what the button
    // inserts.
    Type("");
    Shortcut('2');
    QTRY_COMPARE(Field("ExpressionEdit")->text(), QStringLiteral("#f"));
  }

  void shortcutsOpenTheFileDialogs() {
    Shortcut('l');
    QTRY_COMPARE(prompts->fileDialogs.size(), size_t{1});
    QVERIFY(prompts->fileDialogs[0].kind == FileDialogSettings::Kind::Open);
    Shortcut('s');
    QTRY_COMPARE(prompts->fileDialogs.size(), size_t{2});
    QVERIFY(prompts->fileDialogs[1].kind == FileDialogSettings::Kind::Save);
    // No path is set here for the prompts to return, so neither dialog leads to a load or save
    // that could warn.
    QVERIFY(prompts->warnings.empty());
  }

  void messagesAreWarningBoxesOfTheProgram() {
    // The folder "missing" does not exist, so the file cannot be created and the save has to fail.
    prompts->nextPath = FilePath(folder, "missing/saved.tul");
    QTest::mouseClick(Button("SaveButton"), Qt::LeftButton);
    QCOMPARE(prompts->warnings.size(), size_t{1});
    QCOMPARE(prompts->warnings[0].caption, QStringLiteral("Termulo"));
    QCOMPARE(prompts->warnings[0].text, kSaveFailed);
    QCOMPARE(prompts->warnings[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void loadAsksAboutTheHistory_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("historyKept");
    QTest::newRow("yes empties the history") << int(QMessageBox::Yes) << false;
    QTest::newRow("no keeps it") << int(QMessageBox::No) << true;
  }

  void loadAsksAboutTheHistory() {
    QFETCH(int, answer);
    QFETCH(bool, historyKept);
    // The file defines x and #m, while the dialog defines a. That makes visible below that a load
    // replaces the names and does not add to them.
    const QString path = SaveFile({"def x = 3", "def #m = x+1"});
    Calculate("def a = 5; a*2");
    prompts->nextPath = path;
    prompts->nextAnswer = static_cast<QMessageBox::StandardButton>(answer);
    QTest::mouseClick(Button("LoadButton"), Qt::LeftButton);
    // This one warning is the question about the history, so the load itself must have gone
    // through without a message.
    QCOMPARE(prompts->warnings.size(), size_t{1});
    QCOMPARE(prompts->warnings[0].caption, QStringLiteral("Termulo"));
    QCOMPARE(prompts->warnings[0].text, kClearHistory);
    QCOMPARE(prompts->warnings[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(Field("ExpressionEdit")->text(), QString());
    QCOMPARE(Field("ResultEdit")->text(), QString());
    // Only the history depends on the answer. The cleared fields, the new names and the missing
    // choice are the same for both rows.
    const QString history = historyKept ? QStringLiteral("\ndef a = 5; a*2\n\t10") : QString();
    QCOMPARE(History()->toPlainText(), history);
    QCOMPARE(Items(*List("VariableList")), (QStringList{"e", "pi", "x"}));
    // After a load no variable is chosen, unlike at the start, where the first one is.
    QCOMPARE(List("VariableList")->currentIndex(), -1);
  }

  void help_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("closer");
    QTest::newRow("button, OK") << "button"
                                << "ok";
    QTest::newRow("Alt+H, Enter") << "alt"
                                  << "enter";
    QTest::newRow("context menu, Escape") << "menu"
                                          << "escape";
    QTest::newRow("system command, close box") << "command"
                                               << "close";
  }

  void help() {
    QFETCH(QString, opener);
    QFETCH(QString, closer);
    Type("7*6");
    // A menu or modal dialog runs an event loop of its own, and the call that opens it may return
    // only after it has closed. The answers must therefore be set up before the opener is
    // triggered.
    NestedAnswers answers;
    if (opener == "menu") {
      answers.WhenMenu([](QMenu* menu) {
        const QList<QAction*> items = menu->actions();
        // The key is pressed only if the menu consists of a separator and the info entry. With any
        // other menu the info dialog is not opened from here.
        if (items.size() == 2 && items[0]->isSeparator() &&
            items[1]->text() == QStringLiteral("Inf&o über Termulo...")) {
          QTest::keyClick(menu, Qt::Key_O);
        }
      });
    }
    QString caption;
    QString shownVersion;
    bool modalOverMain = false;
    // The facts are copied out and compared later: the dialog is closed at the end of this
    // handler, and a failing QCOMPARE would leave only the lambda, not the test.
    answers.WhenModal<InfoDlg>([&](InfoDlg* info) {
      caption = info->windowTitle();
      modalOverMain = info->isModal() && QApplication::activeModalWidget() == info;
      for (QLabel* label : info->findChildren<QLabel*>()) {
        if (label->text().startsWith("Termulo Version")) shownVersion = label->text();
      }
      if (closer == "ok") {
        QTest::mouseClick(info->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
      } else if (closer == "enter") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      } else if (closer == "escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      } else {
        info->close();
      }
    });

    if (opener == "button") {
      QTest::mouseClick(Button("HelpButton"), Qt::LeftButton);
    } else if (opener == "alt") {
      Shortcut('h');
    } else if (opener == "menu") {
      // A right click on a label reaches the dialog.
      const QPoint onLabel = dlg->Layout().ToPixels(QRect(10, 35, 35, 8)).center();
      // The click goes to the window, not to a widget, so Qt itself looks up the label under the
      // point and makes the context menu event from the right button, as for a real mouse.
      QTest::mouseClick(dlg->windowHandle(), Qt::RightButton, Qt::NoModifier, onLabel);
    } else {
      // Stands in for a choice from the system menu by handing the command straight to the
      // presenter, which returns true for a command it has handled.
      QVERIFY(dlg->Presenter().OnSystemCommand(termulo::kInfoMenuCommand));
    }
    QTRY_VERIFY(answers.AllAnswered());
    QCOMPARE(caption, QStringLiteral("Info über Termulo"));
    QCOMPARE(shownVersion, QStringLiteral("Termulo Version " TERMULO_VERSION));
    QVERIFY(modalOverMain);
    // Deletion may be left to the event loop, hence the wait. Info dialogs that were merely hidden
    // would pile up as children of the main dialog.
    QTRY_VERIFY(dlg->findChildren<InfoDlg*>().isEmpty());
    QVERIFY(dlg->isVisible());
    QCOMPARE(Field("ExpressionEdit")->text(), QStringLiteral("7*6"));
  }

  void exitEndsAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Alt+E") << "alt";
    QTest::newRow("exit button") << "click";
    QTest::newRow("close box") << "close";
  }

  void exitEndsAtOnce() {
    QFETCH(QString, how);
    // Gives the dialog names and a history that are lost on exit, so the empty prompt records
    // below show that it ends without asking.
    Calculate("def a = 5; def #m = a");
    if (how == "escape") {
      QTest::keyClick(Field("ExpressionEdit"), Qt::Key_Escape);
    } else if (how == "alt") {
      Shortcut('e');
    } else if (how == "click") {
      QTest::mouseClick(Button("ExitButton"), Qt::LeftButton);
    } else {
      dlg->close();
    }
    QTRY_VERIFY(!dlg->isVisible());
    // Each of the four ways out must report the same result, the close box included.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(prompts->fileDialogs.empty());
    QVERIFY(prompts->warnings.empty());
  }

  void longLinesCalculateWhole_data() {
    QTest::addColumn<int>("ones");
    QTest::addColumn<QString>("result");
    QTest::newRow("200,000 characters") << 100000 << "100000";
    QTest::newRow("1,000,000 characters") << 500000 << "500000";
  }

  void longLinesCalculateWhole() {
    QFETCH(int, ones);
    QFETCH(QString, result);
    // "1+1+...+1" and a blank: exactly two characters for each one.
    const QString line = "1" + QString("+1").repeated(ones - 1) + " ";
    QCOMPARE(line.size(), 2 * ones);
    Paste(line);
    // A QLineEdit cuts its text at 32767 characters unless its maximum is raised, so this
    // comparison fails first if the dialog leaves that limit in place.
    QCOMPARE(Field("ExpressionEdit")->text(), line);
    QTest::keyClick(Field("ExpressionEdit"), Qt::Key_Return);
    QCOMPARE(Field("ResultEdit")->text(), result);
    QCOMPARE(HistoryText(), "\r\n" + line + "\r\n\t" + result);
  }

  // A CR LF pair counts as one break; a lone CR or a lone LF counts as one too. Each break becomes
  // exactly one blank, also at the ends of the text.
  void lineBreaksBecomeBlanks_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF pasted") << "paste"
                               << ""
                               << "1+2\n3+4"
                               << "1+2 3+4";
    QTest::newRow("CR LF pasted") << "paste"
                                  << ""
                                  << "def a=3;\r\na*2"
                                  << "def a=3; a*2";
    QTest::newRow("CR pasted") << "paste"
                               << ""
                               << "1+2\r*3"
                               << "1+2 *3";
    QTest::newRow("breaks at both ends") << "paste"
                                         << ""
                                         << "\r\n2*3\n"
                                         << " 2*3 ";
    // "\n\r\n\r" is read as LF, CR LF and CR: three breaks, so three blanks.
    QTest::newRow("each break its own blank") << "paste"
                                              << ""
                                              << "1\n\r\n\r+2"
                                              << "1   +2";
    QTest::newRow("pasted into a line") << "paste"
                                        << "7+"
                                        << "1\r\n"
                                        << "7+1 ";
    QTest::newRow("LF dropped") << "drop"
                                << ""
                                << "1+2\n*3"
                                << "1+2 *3";
    QTest::newRow("CR LF dropped") << "drop"
                                   << "5"
                                   << "\r\n*2"
                                   << "5 *2";
  }

  void lineBreaksBecomeBlanks() {
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, added);
    QFETCH(QString, shown);
    // Leaves the caret at the end of `before`, which is where a paste goes in; a drop chooses the
    // same place by its position.
    Type(before);
    if (how == "paste") {
      Paste(added);
    } else {
      Drop(added);
    }
    QLineEdit* expression = Field("ExpressionEdit");
    QCOMPARE(expression->text(), shown);
    QCOMPARE(expression->cursorPosition(), shown.size());
    // What the field shows is what is calculated, and the history entry stays one line of
    // input and one line of value.
    QTest::keyClick(expression, Qt::Key_Return);
    MathEngine engine;
    std::string expected;
    // When the engine refuses the joined line, `expected` is compared as the message in the result
    // field, and the history must stay empty.
    const bool ok = engine.CalculateForDisplay(shown.toStdString(), expected);
    QCOMPARE(Field("ResultEdit")->text(), QString::fromStdString(expected));
    QCOMPARE(HistoryText(),
             ok ? "\r\n" + shown + "\r\n\t" + QString::fromStdString(expected) : QString());
  }

  void altKeysNeverType_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("variable");
    // The test reads keys and modifiers back as int, so the enumerators are converted in the rows
    // and cast back for keyClick().
    const int alt = Qt::AltModifier;
    QTest::newRow("Alt+2 while its button is disabled")
        << "ExpressionEdit" << int(Qt::Key_2) << alt << "1+"
        << "e";
    QTest::newRow("Alt with a letter no caption has")
        << "ExpressionEdit" << int(Qt::Key_X) << alt << "1+"
        << "e";
    QTest::newRow("Alt+Shift with a letter")
        << "ExpressionEdit" << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ShiftModifier) << "1+"
        << "e";
    // Without Alt a "p" in the drop-down list would look up "pi". The choice must stay on "e".
    QTest::newRow("Alt with a letter in a list") << "VariableList" << int(Qt::Key_P) << alt << "1+"
                                                 << "e";
    QTest::newRow("Ctrl+Alt types, as AltGr does on Windows")
        << "ExpressionEdit" << int(Qt::Key_At) << int(Qt::AltModifier | Qt::ControlModifier)
        << "1+@"
        << "e";
  }

  void altKeysNeverType() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expression);
    QFETCH(QString, variable);
    Type("1+");
    // Makes sure of the condition for the Alt+2 row: with a disabled button the shortcut does
    // nothing, and the digit must not end up in the line instead.
    QVERIFY(!Button("InsertMacroButton")->isEnabled());
    QWidget* target = Get<QWidget>(focus.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(Field("ExpressionEdit")->text(), expression);
    QCOMPARE(List("VariableList")->currentText(), variable);
    // The keys must not start a command either: nothing was calculated and no file dialog opened.
    QCOMPARE(Field("ResultEdit")->text(), QString());
    QVERIFY(prompts->fileDialogs.empty());
  }

  void lineRecall_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    const QStringList two{"1+1", "2*3"};
    QTest::newRow("Up brings the newest line") << two << "7-"
                                               << "U"
                                               << "2*3";
    // Up, Up, Down, Down shows "2*3", "1+1", "2*3" and then the unfinished "7-" again, so the
    // typed line has to be kept while older ones are shown.
    QTest::newRow("Down past the newest brings back the typed line") << two << "7-"
                                                                     << "UUDD"
                                                                     << "7-";
    QTest::newRow("a line with a tab comes back") << QStringList{"\t5"} << ""
                                                  << "U"
                                                  << "\t5";
    // Two Ups reach "2", and Enter calculates it, which makes it the newest line. The next two Ups
    // therefore show "2" and then "3"; a position kept from before would lead to an older line.
    QTest::newRow("after a calculation Up starts from the newest")
        << QStringList{"1", "2", "3"} << ""
        << "UUEUU"
        << "3";
  }

  void lineRecall() {
    QFETCH(QStringList, lines);
    QFETCH(QString, typed);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    for (const QString& line : lines) {
      // A tab key would move the focus and not type a character, so such a line is pasted. The
      // field is emptied first, since a paste adds to what is there.
      if (line.contains(u'\t')) {
        Type(QString());
        Paste(line);
        QTest::keyClick(Field("ExpressionEdit"), Qt::Key_Return);
      } else {
        Calculate(line);
      }
    }
    Type(typed);
    const QString history = HistoryText();
    const int newEntries = static_cast<int>(keys.count(u'E'));
    PressKeys(keys);
    QLineEdit* expression = Field("ExpressionEdit");
    QCOMPARE(expression->text(), shown);
    QCOMPARE(expression->cursorPosition(), shown.size());
    // Recall alone adds no history entry and each Enter adds one. Comparing with the count taken
    // before keeps this right even for the line "\t5", which contains the separator pattern once
    // more itself.
    QCOMPARE(HistoryText().count("\r\n\t"), history.count("\r\n\t") + newEntries);
  }

  // The names are the captions without "&" and without a label's final colon. `labelled` is false
  // for the buttons, which carry their own text.
  void screenReadersHearNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("labelled");
    const struct {
      const char* control;
      const char* name;
      bool labelled;
    } rows[] = {
        {"ExpressionEdit", "Zu berechnenden Ausdruck eingeben", true},
        {"FunctionList", "Funktionen", true},
        {"InsertFunctionButton", "1 Einfügen", false},
        {"MacroList", "Funktionsmakros", true},
        {"InsertMacroButton", "2 Einfügen", false},
        {"MacroContentEdit", "Makroinhalt", true},
        {"VariableList", "Variablen", true},
        {"InsertVariableButton", "3 Einfügen", false},
        {"VariableValueEdit", "Wert", true},
        {"ResultEdit", "Berechnungsergebnis", true},
        {"HistoryEdit", "Abfolge berechneter Ausdrücke und deren Ergebnisse", true},
        {"ExitButton", "Termulo beenden", false},
        {"HelpButton", "Hilfe und Programminfo", false},
        {"CalculateButton", "Ausdruck berechnen", false},
        {"LoadButton", "Zustand laden", false},
        {"SaveButton", "Zustand speichern", false},
    };
    for (const auto& row : rows) {
      QTest::newRow(row.control) << row.control << QString::fromUtf8(row.name) << row.labelled;
    }
  }

  void screenReadersHearNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, labelled);
    QWidget* widget = Get<QWidget>(control.toLatin1().constData());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    // A drop-down list reports its chosen entry as its name here; its label names it.
    if (qobject_cast<QComboBox*>(widget)) {
      QCOMPARE(widget->accessibleName(), name);
    } else {
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    QStringList labels;
    // Collects the labels that a screen reader is told belong to this control. The buddy check
    // ties that relation to the real label, whose shortcut and position depend on it.
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
      labels << label->text(QAccessible::Name);
      if (auto* text = qobject_cast<QLabel*>(label->object())) {
        QCOMPARE(text->buddy(), widget);
      }
    }
    // A labelled control must have exactly one label, such as "Wert:" for "Wert", and a button
    // none.
    QCOMPARE(labels, labelled ? QStringList{name + ":"} : QStringList{});
  }

  void contextMenusSpeakGerman_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("expression") << "ExpressionEdit"
                                << QStringList{"&Rückgängig",    "Wieder&herstellen",
                                               "&Ausschneiden",  "&Kopieren",
                                               "Einf&ügen",      "Löschen",
                                               "Alles auswählen"};
    // A result cannot be edited, so the entries that would change the text are absent here.
    QTest::newRow("result") << "ResultEdit" << QStringList{"&Kopieren", "Alles auswählen"};
  }

  void contextMenusSpeakGerman() {
    QFETCH(QString, field);
    QFETCH(QStringList, items);
    // createStandardContextMenu() hands the menu over to the caller, so the unique_ptr deletes it,
    // also when a comparison returns early.
    std::unique_ptr<QMenu> menu(Field(field.toLatin1().constData())->createStandardContextMenu());
    QStringList shown;
    for (QAction* action : menu->actions()) {
      // Without the shortcut, which follows a tab.
      if (action->isVisible() && !action->isSeparator())
        shown << action->text().section('\t', 0, 0);
    }
    QCOMPARE(shown, items);
  }

  void loadOfManyNamesKeepsTheListsSorted() {
    // Far from sorted in the file, with names that differ only in case.
    MathEngine written;
    for (int index = 0; index < 3000; ++index) {
      // 7919 and 3000 have no common factor, so each number from 0 to 2999 comes up exactly once,
      // out of order. Index 1 gives 1919, the name "V959"; 1918 gives "v959", the same name in the
      // other case.
      const int shuffled = index * 7919 % 3000;
      const QString name = QString(shuffled % 2 ? "V" : "v") + QString::number(shuffled / 2);
      written.DefineVariable(name.toStdString(), index, false);
      // Every tenth index adds a macro, 300 in all. Their shuffled numbers are even, so the names
      // begin with "#v".
      if (index % 10 == 0) written.DefineMacro(("#" + name).toStdString(), "1");
    }
    const QString path = FilePath(folder, "many.tul");
    QVERIFY(SaveState(written, path.toStdString()));
    // The same file loaded into an engine of its own, its names in the one order.
    MathEngine reference;
    QVERIFY(LoadState(reference, path.toStdString()));
    QStringList variables;
    QStringList macros;
    for (auto [kind, names] : {std::pair{termulo::NameKind::Variable, &variables},
                               std::pair{termulo::NameKind::Macro, &macros}}) {
      // The expected order comes from the shared sorting function applied to the engine's listing,
      // not from the lists under test.
      std::vector<std::string> sorted = reference.Names(kind);
      termulo::SortNames(sorted);
      for (const std::string& name : sorted) *names << QString::fromStdString(name);
    }

    // Gets the shape of the override cursor at every model reset, or -1 if none is set. It thus
    // records both how often a list is refilled and whether the user sees a busy cursor meanwhile.
    QList<int> cursorWhileFilling;
    for (const char* name : {"VariableList", "MacroList"}) {
      connect(List(name)->model(), &QAbstractItemModel::modelReset, this, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursorWhileFilling << (cursor ? int(cursor->shape()) : -1);
      });
    }
    // Starts as true so that the check below fails too if the question is never asked and the
    // callback never runs.
    bool busyDuringQuestion = true;
    prompts->whileWarning = [&] { busyDuringQuestion = QApplication::overrideCursor(); };
    prompts->nextPath = path;
    QTest::mouseClick(Button("LoadButton"), Qt::LeftButton);

    QCOMPARE(Items(*List("VariableList")), variables);
    QCOMPARE(Items(*List("MacroList")), macros);
    // With the constants "e" and "pi".
    QCOMPARE(List("VariableList")->count(), 3002);
    QCOMPARE(List("MacroList")->count(), 300);
    QCOMPARE(List("VariableList")->currentIndex(), -1);
    QCOMPARE(List("MacroList")->currentIndex(), -1);
    // Exactly two values mean one reset for each list. Adding thousands of names one by one, each
    // with its own update, would not give this record.
    QCOMPARE(cursorWhileFilling, (QList<int>{Qt::WaitCursor, Qt::WaitCursor}));
    QVERIFY(!busyDuringQuestion);
    // The wait cursor must be gone after the load, since an override cursor stays until it is
    // restored.
    QVERIFY(!QApplication::overrideCursor());

    // The lists go on as before: a new name goes to its sorted place, a chosen one shows.
    Calculate("def v1000a = 5");
    const QStringList items = Items(*List("VariableList"));
    QCOMPARE(items.count(QStringLiteral("v1000a")), 1);
    // Checks neighbours with the strict order, so two equal entries side by side would fail as
    // well as two in the wrong order.
    for (qsizetype index = 1; index < items.size(); ++index) {
      QVERIFY(termulo::NameSortsBefore(items[index - 1].toStdString(), items[index].toStdString()));
    }
    QVERIFY(Choose("VariableList", "v1000a"));
    QCOMPARE(Field("VariableValueEdit")->text(), QStringLiteral("5"));
  }

  // The order of the dialog layer, shown as it is given: the Win32 view shows the same.
  void listsShowTheOneCollation() {
    for (const char* name : {"Zz", "äb", "a_b", "A2", "_x", "a1"}) {
      // Defined in the engine directly, past the expression field: the list has to follow the
      // engine's own reports of new names.
      QVERIFY(dlg->Presenter().Engine().DefineVariable(name, 1, false));
    }
    // Case does not separate names, so "A2" stands between "a1" and "a_b", while "äb" comes after
    // "Zz". A plain byte order would put "A2" and "Zz" before "_x".
    QCOMPARE(Items(*List("VariableList")),
             (QStringList{"_x", "a1", "A2", "a_b", "e", "pi", "Zz", "äb"}));
    // Four names went in ahead of "e", yet the choice must stay on the entry and not on its index.
    QCOMPARE(List("VariableList")->currentText(), QStringLiteral("e"));
    QCOMPARE(Items(*List("FunctionList")).mid(0, 5),
             (QStringList{"@miw", "@stf", "@stw", "@var", "acos"}));
    // The user's pick reaches the presenter: its value shows and it is what is inserted.
    QVERIFY(Choose("VariableList", "a_b"));
    QCOMPARE(Field("VariableValueEdit")->text(), QStringLiteral("1"));
    Type("2*");
    QTest::mouseClick(Button("InsertVariableButton"), Qt::LeftButton);
    QCOMPARE(Field("ExpressionEdit")->text(), QStringLiteral("2*a_b"));
    // The ab/AB case: removing one leaves the other listed.
    Calculate("def ab; def AB; undef AB");
    QVERIFY(Items(*List("VariableList")).contains(QStringLiteral("ab")));
    QVERIFY(!Items(*List("VariableList")).contains(QStringLiteral("AB")));
  }

  void upAndDownWithModifiersKeepTheLine() {
    // Puts a line into the history, so a recall would have something to show and would visibly
    // replace "7-".
    Calculate("1+1");
    Type("7-");
    QLineEdit* expression = Field("ExpressionEdit");
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
      QTest::keyClick(expression, Qt::Key_Up, held);
      QTest::keyClick(expression, Qt::Key_Down, held);
      QCOMPARE(expression->text(), QStringLiteral("7-"));
    }
    // The keypad's arrows are the arrows.
    QTest::keyClick(expression, Qt::Key_Up, Qt::KeypadModifier);
    // Also proves that recall was possible all along, without which the loop above would pass for
    // nothing.
    QCOMPARE(expression->text(), QStringLiteral("1+1"));
  }

  void traceGoesToItsLoggingCategory() {
    traceMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectTrace);
    // The category must be off to begin with, or the count for the first calculation would say
    // nothing.
    QVERIFY(!lcTrace().isDebugEnabled());
    Calculate("1+2");
    // Kept as a number now, because the second calculation adds to the same list.
    const qsizetype whileOff = traceMessages.size();
    QLoggingCategory::setFilterRules("termulo.trace.debug=true");
    Calculate("40+2");
    QLoggingCategory::setFilterRules(QString());
    // The rules and the handler are put back before the comparisons, since a failing one returns
    // at once and would leave both changed for the tests that follow.
    qInstallMessageHandler(previous);
    QCOMPARE(whileOff, 0);
    QCOMPARE(traceMessages.size(), 1);
    // The trace shows the value with its sign and 15 decimals, unlike the result field. The end of
    // the line is left to the message handler, so the text must not bring its own.
    QVERIFY2(traceMessages[0].contains("+42.000000000000000 <- "), qPrintable(traceMessages[0]));
    QVERIFY(!traceMessages[0].endsWith('\n'));
  }
};

TERMULO_TEST_MAIN(TermuloDlgTest)
#include "TermuloDlgTest.moc"
