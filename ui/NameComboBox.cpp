#include "NameComboBox.h"

#include <QListView>
#include <QStringList>
#include <QStringListModel>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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

void NameComboBox::SetEntries(const std::vector<std::string>& entries) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (const std::string& entry : entries) items.append(ToQString(entry));
  names->setStringList(items);
  setCurrentIndex(-1);
}

void NameComboBox::InsertEntry(int index, std::string_view entry) {
  names->insertRows(index, 1);
  names->setData(names->index(index), ToQString(entry));
}

void NameComboBox::RemoveEntry(int index) { names->removeRows(index, 1); }

void NameComboBox::SetChoice(int index) { setCurrentIndex(index); }
