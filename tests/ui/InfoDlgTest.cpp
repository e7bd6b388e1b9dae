/*
 * Creates the info dialog anew in each test and checks its texts, its geometry in dialog units,
 * its accessible names and its keyboard and scrolling behaviour. Expected help text comes from
 * InfoDlgPresenter, the other texts are spelled out. Tests that depend on text layout or scrolling
 * show the window and wait until it is exposed, while the others only inspect the constructed
 * widgets.
 */
#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "InfoDlg.h"
#include "TemplateWidgets.h"

namespace {

QString HelpText() { return FromUtf8(termulo::InfoDlgPresenter::HelpText()); }

}  // namespace

class InfoDlgTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void dialogShowsTheTextAndTheProgram() {
    InfoDlg info;
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    QCOMPARE(info.windowTitle(), QStringLiteral("Info über Termulo"));
    QStringList labels;
    for (QLabel* label : info.findChildren<QLabel*>()) {
      // The icon's label has no text and is left out, so the count below covers only labels that
      // can be read.
      if (!label->text().isEmpty()) labels << label->text();
    }
    QVERIFY(labels.contains(QStringLiteral("Termulo Version " TERMULO_VERSION)));
    QVERIFY(labels.contains(QStringLiteral("Allgemeine Hinweise zur Bedienung:")));
    QCOMPARE(labels.size(), 3);
    const QLabel* icon = info.findChild<QLabel*>("IconLabel");
    QVERIFY(icon);
    QCOMPARE(icon->pixmap().size(), QSize(32, 32));

    auto* ok = info.findChild<QPushButton*>("OkButton");
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QVERIFY(ok->isDefault());
    // The button has the focus from the start, so the keyboard can close the dialog right away.
    QCOMPARE(info.focusWidget(), ok);

    auto* help = info.findChild<QPlainTextEdit*>("HelpTextEdit");
    QVERIFY(help->isReadOnly());
    // QPlainTextEdit gives its lines back separated by a single "\n", so the presenter's "\r\n" is
    // converted before comparing.
    QCOMPARE(help->toPlainText(), HelpText().replace("\r\n", "\n"));
    QCOMPARE(help->verticalScrollBar()->value(), 0);
    QVERIFY(help->verticalScrollBar()->maximum() > 0);
    // The first paragraph is longer than the field is wide: it wraps instead of scrolling.
    QCOMPARE(help->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The line count comes from the finished layout, hence the wait for the window above.
    QVERIFY(help->document()->firstBlock().layout()->lineCount() > 1);
    QVERIFY(help->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QTest::keyClick(help, Qt::Key_A, Qt::ControlModifier);
    // characterCount() includes the terminator of the last paragraph, which a selection can't
    // contain; hence one less.
    QCOMPARE(help->textCursor().selectedText().size(), help->document()->characterCount() - 1);
    // With everything selected, an editable field would now hold just the typed letter. The length
    // of 2077 shows that the text was not touched.
    QTest::keyClick(help, Qt::Key_X);
    QCOMPARE(help->toPlainText().size(), 2107 - 30);
  }

  // Position and size are given in dialog units. Controls are identified by object name or, for
  // the two text labels, by their text.
  void placesControlsInDialogUnits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("units");
    QTest::newRow("icon") << "IconLabel" << QRect(7, 10, 20, 20);
    QTest::newRow("version") << "Termulo Version " TERMULO_VERSION << QRect(30, 10, 119, 8);
    QTest::newRow("OK") << "OkButton" << QRect(243, 7, 20, 20);
    QTest::newRow("help text") << "HelpTextEdit" << QRect(30, 50, 233, 172);
    QTest::newRow("heading") << "Allgemeine Hinweise zur Bedienung:" << QRect(30, 40, 115, 8);
  }

  void placesControlsInDialogUnits() {
    QFETCH(QString, control);
    QFETCH(QRect, units);
    InfoDlg info;
    QWidget* widget = info.findChild<QWidget*>(control);
    // A label with the given text replaces the result of the lookup by name, which finds nothing
    // for such rows.
    for (QLabel* label : info.findChildren<QLabel*>()) {
      if (label->text() == control) widget = label;
    }
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), info.Layout().ToPixels(units));
    QCOMPARE(info.size(), info.Layout().ToPixels(QRect(0, 0, 270, 231)).size());
    // Equal minimum and maximum sizes mean that the user can't resize the dialog.
    QCOMPARE(info.minimumSize(), info.maximumSize());
    QVERIFY(!(info.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(info.windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  // The spoken names differ from the visible texts: the heading loses its colon and "&OK" its
  // ampersand.
  void screenReadersHearNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "HelpTextEdit"
                          << "Allgemeine Hinweise zur Bedienung";
    QTest::newRow("button") << "OkButton"
                            << "OK";
  }

  void screenReadersHearNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    InfoDlg info;
    QWidget* widget = info.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
  }

  void headingIsTheLabelOfTheText() {
    InfoDlg info;
    QLabel* heading = nullptr;
    for (QLabel* label : info.findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("Allgemeine Hinweise zur Bedienung:")) heading = label;
    }
    QVERIFY(heading);
    QCOMPARE(heading->buddy(), info.findChild<QWidget*>(QStringLiteral("HelpTextEdit")));
  }

  void eachOpeningShowsTheTextFromItsBeginning() {
    for (int opening = 0; opening < 2; ++opening) {
      InfoDlg info;
      info.show();
      QVERIFY(QTest::qWaitForWindowExposed(&info));
      auto* help = info.findChild<QPlainTextEdit*>("HelpTextEdit");
      QCOMPARE(help->verticalScrollBar()->value(), 0);
      // Scrolls to the end before closing, so a position carried over to the next opening would be
      // noticed in the second round.
      help->verticalScrollBar()->setValue(help->verticalScrollBar()->maximum());
      info.accept();
      QCOMPARE(info.Presenter().helpText, termulo::InfoDlgPresenter::HelpText());
    }
  }
};

QTEST_MAIN(InfoDlgTest)
#include "InfoDlgTest.moc"
