#include <QStringList>
#include <QTest>

#include "MathEngine.h"
#include "NameComboBox.h"

namespace {

using termulo::MathEngine;
using termulo::SymbolKind;

QStringList Items(const QComboBox& list) {
  QStringList items;
  for (int index = 0; index < list.count(); ++index) items << list.itemText(index);
  return items;
}

void Fill(NameComboBox& list, const QStringList& names) {
  for (const QString& name : names) list.Add(name.toStdString());
}

}  // namespace

class NameComboBoxTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void addSortsWithoutRegardToCase_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("constants") << QStringList{"pi", "e"} << QStringList{"e", "pi"};
    QTest::newRow("capitals among small letters")
        << QStringList{"b", "A", "c", "Z"} << QStringList{"A", "b", "c", "Z"};
    QTest::newRow("statistics names first") << QStringList{"undef", "acos", "@var", "def", "@miw"}
                                            << QStringList{"@miw", "@var", "acos", "def", "undef"};
    QTest::newRow("equal names keep the order of adding")
        << QStringList{"x", "X", "x"} << QStringList{"x", "X", "x"};
    QTest::newRow("letters beyond ASCII after z")
        << QStringList{"Übel", "uz", "äb", "ua", "Zeta", "ÄB"}
        << QStringList{"ua", "uz", "Zeta", "äb", "ÄB", "Übel"};
    QTest::newRow("digits and underscore before letters")
        << QStringList{"a", "_a", "a1", "1"} << QStringList{"1", "_a", "a", "a1"};
  }

  void addSortsWithoutRegardToCase() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    NameComboBox list;
    Fill(list, added);
    QCOMPARE(Items(list), listed);
    // Added in a batch, the names end up in the same order.
    NameComboBox batched;
    {
      const NameComboBox::Batch batch(batched);
      Fill(batched, added);
    }
    QCOMPARE(Items(batched), listed);
    QCOMPARE(batched.GetSelection(), -1);
  }

  void batchMergesIntoTheListAndKeepsTheChoice() {
    NameComboBox list;
    Fill(list, {"b", "x", "a"});
    list.Select(2);
    {
      const NameComboBox::Batch batch(list);
      Fill(list, {"X", "c", "A", "y"});
      // Nothing is shown before the batch closes.
      QCOMPARE(list.count(), 3);
    }
    // Names already listed come before equal names from the batch.
    QCOMPARE(Items(list), (QStringList{"a", "A", "b", "c", "x", "X", "y"}));
    QCOMPARE(list.currentText(), QStringLiteral("x"));
    QCOMPARE(list.GetSelection(), 4);
  }

  void questionsInABatchSeeEveryName() {
    NameComboBox list;
    const NameComboBox::Batch batch(list);
    Fill(list, {"c", "b"});
    QCOMPARE(list.FindExact("B"), 0);
    list.Add("a");
    list.Select(1);
    QCOMPARE(list.currentText(), QStringLiteral("b"));
    list.Add("0");
    list.RemoveAt(0);
    QCOMPARE(Items(list), (QStringList{"a", "b", "c"}));
    QCOMPARE(list.GetSelection(), 1);
    // Emptied in a batch, names added before are gone.
    list.Add("d");
    list.Clear();
    list.Add("e");
    QCOMPARE(list.FindExact("d"), -1);
    QCOMPARE(list.FindExact("e"), 0);
  }

  void addKeepsTheChoice() {
    NameComboBox list;
    list.Add("x");
    // The toolkit would choose the first item of a list that was empty.
    QCOMPARE(list.GetSelection(), -1);
    QCOMPARE(list.currentText(), QString());
    list.Add("a");
    QCOMPARE(list.GetSelection(), -1);
    list.Select(1);
    list.Add("b");
    QCOMPARE(list.currentText(), QStringLiteral("x"));
    QCOMPARE(list.GetSelection(), 2);
  }

  void findExactIgnoresCaseButNotLength() {
    NameComboBox list;
    Fill(list, {"ab", "Ab", "abc", "b", "_", "0"});
    QCOMPARE(Items(list), (QStringList{"0", "_", "ab", "Ab", "abc", "b"}));
    QCOMPARE(list.FindExact("AB"), 2);
    QCOMPARE(list.FindExact("abc"), 4);
    QCOMPARE(list.FindExact("B"), 5);
    QCOMPARE(list.FindExact("0"), 0);
    QCOMPARE(list.FindExact("c"), -1);
    QCOMPARE(list.FindExact("a"), -1);
    QCOMPARE(list.FindExact("abcd"), -1);
    QCOMPARE(list.FindExact(""), -1);
  }

  void removeAt() {
    NameComboBox list;
    Fill(list, {"a", "b", "c"});
    list.Select(2);
    list.RemoveAt(0);
    QCOMPARE(list.currentText(), QStringLiteral("c"));
    list.RemoveAt(-1);
    list.RemoveAt(list.count());
    QCOMPARE(Items(list), (QStringList{"b", "c"}));
    // Removing the chosen entry leaves the choice to the caller.
    list.RemoveAt(1);
    QCOMPARE(list.GetSelection(), -1);
    QCOMPARE(Items(list), QStringList{"b"});
  }

  void selectBeyondTheEndChoosesNothing() {
    NameComboBox list;
    list.Select(0);
    QCOMPARE(list.GetSelection(), -1);
    Fill(list, {"a", "b"});
    list.Select(1);
    QCOMPARE(list.GetSelection(), 1);
    list.Select(2);
    QCOMPARE(list.GetSelection(), -1);
    list.Select(0);
    list.Select(-1);
    QCOMPARE(list.GetSelection(), -1);
  }

  void clearEmptiesAndChoosesNothing() {
    NameComboBox list;
    Fill(list, {"a", "b"});
    list.Select(1);
    list.Clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.GetSelection(), -1);
    list.Add("c");
    QCOMPARE(list.GetSelection(), -1);
  }

  void engineRemovalOfNamesThatDifferInCase() {
    NameComboBox list;
    Fill(list, {"a", "A", "b"});
    list.Select(1);
    // The list finds "a" first for "A"; the choice stays on the entry that was chosen.
    MathEngine::RemoveFromList(list, "A");
    QCOMPARE(Items(list), (QStringList{"A", "b"}));
    QCOMPARE(list.currentText(), QStringLiteral("A"));
    // The chosen entry goes: the first one becomes chosen.
    list.Select(1);
    MathEngine::RemoveFromList(list, "b");
    QCOMPARE(list.currentText(), QStringLiteral("A"));
    MathEngine::RemoveFromList(list, "a");
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.GetSelection(), -1);
  }

  void engineFillsAndFollowsDeclarations() {
    MathEngine engine;
    NameComboBox variables;
    engine.FillNameList(variables, SymbolKind::Variable);
    variables.Select(0);
    engine.AttachVariableList(variables);
    std::string shown;
    QVERIFY(engine.CalculateForDisplay("def Zeta = 2; def alpha; undef alpha", shown));
    QCOMPARE(Items(variables), (QStringList{"e", "pi", "Zeta"}));
    QCOMPARE(variables.currentText(), QStringLiteral("e"));
  }
};

QTEST_MAIN(NameComboBoxTest)
#include "NameComboBoxTest.moc"
