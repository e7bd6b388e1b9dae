/*
 * Keeps a sorted vector of distinct names and the index of the chosen one in step with a list in
 * the view. Changes made by the program go to the vector first, then to the view, and end by
 * sending the choice again.
 */
#include "PickerList.h"

#include <algorithm>
#include <utility>

#include "NameCollation.h"

namespace termulo {

void PickerList::Replace(std::vector<std::string> names) {
  SortNames(names);
  entries = std::move(names);
  chosen = -1;
  view.SetListEntries(list, entries);
  view.SetListChoice(list, chosen);
}

std::vector<std::string>::const_iterator PickerList::Position(std::string_view name) const {
  // The binary search holds only while `entries` keeps the order that SortNames gave it.
  return std::lower_bound(entries.begin(), entries.end(), name,
                          [](const std::string& entry, std::string_view wanted) {
                            return NameSortsBefore(entry, wanted);
                          });
}

void PickerList::Add(std::string_view name) {
  const auto position = Position(name);
  if (position != entries.end() && *position == name) return;
  const auto index = static_cast<int>(position - entries.begin());
  entries.insert(position, std::string(name));
  view.InsertListEntry(list, index, name);
  // An insertion at or before the choice moves it down: with 2 chosen, inserting at 1 gives 3. -1
  // stays, as `index` is never negative.
  if (chosen >= index) ++chosen;
  view.SetListChoice(list, chosen);
}

void PickerList::Remove(std::string_view name) {
  const auto position = Position(name);
  if (position == entries.end() || *position != name) return;
  const auto index = static_cast<int>(position - entries.begin());
  entries.erase(position);
  view.RemoveListEntry(list, index);
  if (chosen == index) {
    chosen = entries.empty() ? -1 : 0;
  } else if (chosen > index) {
    --chosen;
  }
  view.SetListChoice(list, chosen);
}

void PickerList::Choose(int index) {
  chosen = index >= 0 && index < static_cast<int>(entries.size()) ? index : -1;
  view.SetListChoice(list, chosen);
}

void PickerList::UserChose(int index) {
  chosen = index >= 0 && index < static_cast<int>(entries.size()) ? index : -1;
}

std::string PickerList::ChosenText() const {
  return chosen < 0 ? std::string() : entries[static_cast<std::size_t>(chosen)];
}

}  // namespace termulo
