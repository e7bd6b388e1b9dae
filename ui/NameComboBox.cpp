#include "NameComboBox.h"

#include <QListView>
#include <QStringListModel>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SortsBefore(const QString& left, const QString& right) {
  return QString::compare(left, right, Qt::CaseInsensitive) < 0;
}

// A name with its sort key. Sorting a million names with the toolkit's comparison without
// regard to case takes seconds; a name of plain ASCII, as the language's own names are, compares
// the same way by a copy in small letters, at the speed of a byte comparison.
struct SortEntry {
  QString name;
  std::string smallLetters;
  bool ascii = true;
};

SortEntry ToSortEntry(QString name) {
  SortEntry entry{std::move(name), {}, true};
  entry.smallLetters.reserve(static_cast<std::size_t>(entry.name.size()));
  for (const QChar character : std::as_const(entry.name)) {
    const char16_t unit = character.unicode();
    if (unit >= 0x80) {
      entry.ascii = false;
      break;
    }
    entry.smallLetters +=
        static_cast<char>(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
  }
  return entry;
}

bool EntrySortsBefore(const SortEntry& left, const SortEntry& right) {
  if (left.ascii && right.ascii) return left.smallLetters < right.smallLetters;
  return SortsBefore(left.name, right.name);
}

}  // namespace

NameComboBox::Batch::Batch(NameComboBox& list) : list(list) { ++list.openBatches; }

NameComboBox::Batch::~Batch() {
  if (--list.openBatches == 0) list.MergePending();
}

NameComboBox::NameComboBox(QWidget* parent) : QComboBox(parent), names(new QStringListModel(this)) {
  // A plain list of texts: a state file's million names would cost far more as item objects.
  setModel(names);
}

void NameComboBox::showPopup() {
  // Every row has the same height; measuring each one would make a long list slow to open. Set
  // here, not at construction: the open part takes its scroll bar from the style that the list
  // has when it first asks for it.
  if (auto* rows = qobject_cast<QListView*>(view())) rows->setUniformItemSizes(true);
  QComboBox::showPopup();
}

void NameComboBox::Add(std::string_view text) {
  if (openBatches > 0) {
    pending.append(ToQString(text));
    return;
  }
  MergePending();
  const QString item = ToQString(text);
  const bool noneChosen = currentIndex() < 0;
  insertItem(InsertionPoint(item), item);
  // QComboBox chooses the first item that goes into an empty list; a list without a choice
  // keeps none.
  if (noneChosen) setCurrentIndex(-1);
}

int NameComboBox::InsertionPoint(const QString& item) const {
  const QStringList& items = names->stringList();
  return static_cast<int>(std::upper_bound(items.begin(), items.end(), item, SortsBefore) -
                          items.begin());
}

void NameComboBox::MergePending() const {
  if (pending.isEmpty()) return;
  // The model and the choice belong to this list; asking the list a question must not leave the
  // names added so far out of the answer.
  auto& self = const_cast<NameComboBox&>(*this);
  std::vector<SortEntry> added;
  added.reserve(static_cast<std::size_t>(pending.size()));
  for (QString& name : pending) added.push_back(ToSortEntry(std::move(name)));
  pending.clear();
  // Stable: equal names keep the order of adding.
  std::stable_sort(added.begin(), added.end(), EntrySortsBefore);
  const QStringList& items = names->stringList();
  const int chosen = currentIndex();
  QStringList merged;
  merged.reserve(items.size() + static_cast<qsizetype>(added.size()));
  int newChosen = -1;
  auto next = added.begin();
  for (qsizetype row = 0; row < items.size(); ++row) {
    // Equal names: those already listed come first, as with one insertion at a time.
    for (; next != added.end() && SortsBefore(next->name, items[row]); ++next) {
      merged.append(std::move(next->name));
    }
    if (row == chosen) newChosen = static_cast<int>(merged.size());
    merged.append(items[row]);
  }
  for (; next != added.end(); ++next) merged.append(std::move(next->name));
  names->setStringList(merged);
  self.setCurrentIndex(newChosen);
}

int NameComboBox::FindExact(std::string_view text) const {
  MergePending();
  const QString wanted = ToQString(text);
  // Entries that are equal without regard to case stand together in the sorted list.
  const QStringList& items = names->stringList();
  const auto found = std::lower_bound(items.begin(), items.end(), wanted, SortsBefore);
  if (found == items.end() || QString::compare(*found, wanted, Qt::CaseInsensitive) != 0) {
    return -1;
  }
  return static_cast<int>(found - items.begin());
}

int NameComboBox::GetSelection() const {
  MergePending();
  return currentIndex();
}

void NameComboBox::RemoveAt(int index) {
  MergePending();
  if (index < 0 || index >= count()) return;
  const bool removesChoice = index == currentIndex();
  removeItem(index);
  // QComboBox would move the choice to a neighbour; the engine decides where it goes.
  if (removesChoice) setCurrentIndex(-1);
}

void NameComboBox::Select(int index) {
  MergePending();
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void NameComboBox::Clear() {
  pending.clear();
  clear();
}
