#include "NameComboBox.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

NameComboBox::NameComboBox(QWidget* parent) : QComboBox(parent) {}

void NameComboBox::Add(std::string_view text) {
  const QString item = ToQString(text);
  // After the last entry that sorts equal, so that repeated names keep the order of adding.
  int low = 0;
  int high = count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (QString::compare(itemText(middle), item, Qt::CaseInsensitive) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const bool noneChosen = currentIndex() < 0;
  insertItem(low, item);
  // QComboBox chooses the first item that goes into an empty list; a list without a choice
  // keeps none.
  if (noneChosen) setCurrentIndex(-1);
}

int NameComboBox::FindExact(std::string_view text) const {
  const QString wanted = ToQString(text);
  for (int index = 0; index < count(); ++index) {
    if (QString::compare(itemText(index), wanted, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

int NameComboBox::GetSelection() const { return currentIndex(); }

void NameComboBox::RemoveAt(int index) {
  if (index < 0 || index >= count()) return;
  const bool removesChoice = index == currentIndex();
  removeItem(index);
  // QComboBox would move the choice to a neighbour; the engine decides where it goes.
  if (removesChoice) setCurrentIndex(-1);
}

void NameComboBox::Select(int index) {
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void NameComboBox::Clear() { clear(); }
