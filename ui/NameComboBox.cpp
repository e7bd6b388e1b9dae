#include "NameComboBox.h"

#include <QListView>
#include <QStringListModel>
#include <algorithm>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SortsBefore(const QString& left, const QString& right) {
  return QString::compare(left, right, Qt::CaseInsensitive) < 0;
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
  std::stable_sort(pending.begin(), pending.end(), SortsBefore);
  const QStringList& items = names->stringList();
  const int chosen = currentIndex();
  QStringList merged;
  merged.reserve(items.size() + pending.size());
  int newChosen = -1;
  auto added = pending.cbegin();
  for (qsizetype row = 0; row < items.size(); ++row) {
    // Equal names: those already listed come first, as with one insertion at a time.
    for (; added != pending.cend() && SortsBefore(*added, items[row]); ++added)
      merged.append(*added);
    if (row == chosen) newChosen = static_cast<int>(merged.size());
    merged.append(items[row]);
  }
  for (; added != pending.cend(); ++added) merged.append(*added);
  pending.clear();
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
