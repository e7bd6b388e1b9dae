/*
 * Tests a combo box that is filled and set by index from the program and reports only what the
 * user picks. Each test makes its own list, changes it through the setters and reads it back
 * through the plain QComboBox interface. Index -1 stands for no choice, and new entries always
 * lead back to it.
 */
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "NameComboBox.h"

namespace {

QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int index = 0; index < list.count(); ++index) items << list.itemText(index);
  return items;
}

}  // namespace

class NameComboBoxTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The list shows what it is given, in that order: the order is the dialog layer's.
  void showsTheEntriesInTheOrderGiven() {
    NameComboBox list;
    list.SetEntries({"b", "A", "äb", "_x", "a1"});
    QCOMPARE(Items(list), (QStringList{"b", "A", "äb", "_x", "a1"}));
    QCOMPARE(list.currentIndex(), -1);
    // A choice is made first, so the -1 below proves that new entries drop it.
    list.SetChoice(2);
    list.SetEntries({"x", "y"});
    QCOMPARE(Items(list), (QStringList{"x", "y"}));
    QCOMPARE(list.currentIndex(), -1);
  }

  void insertsAndRemovesAtAnIndex() {
    NameComboBox list;
    list.SetEntries({"a", "c"});
    list.SetChoice(1);
    list.InsertEntry(1, "b");
    list.InsertEntry(0, "@miw");
    // The list has four entries by now, so index 4 is one past the last and appends.
    list.InsertEntry(4, "z");
    QCOMPARE(Items(list), (QStringList{"@miw", "a", "b", "c", "z"}));
    list.RemoveEntry(0);
    list.RemoveEntry(3);
    QCOMPARE(Items(list), (QStringList{"a", "b", "c"}));
    list.SetChoice(-1);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.currentText(), QString());
  }

  // Only the user's choices are reported.
  void changesOfTheProgramAreNotChoices() {
    NameComboBox list;
    QSignalSpy activated(&list, &QComboBox::activated);
    list.SetEntries({"a", "b"});
    list.InsertEntry(0, "0");
    list.SetChoice(1);
    list.RemoveEntry(1);
    list.SetChoice(0);
    QCOMPARE(activated.count(), 0);
    list.setFocus();
    // The choice is at 0, so Down moves to 1, the index reported.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
  }
};

QTEST_MAIN(NameComboBoxTest)
#include "NameComboBoxTest.moc"
