// One drop-down list of names of the main dialog as the dialog layer keeps it: its entries in
// the order of NameCollation.h, each name once, and the chosen entry. The view shows what it is
// told here, one change at a time, so that adding a name to a list of a million costs no more
// than the insertion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TermuloDlgView.h"

namespace termulo {

class PickerList {
 public:
  PickerList(TermuloDlgView& view, ControlId list) : view(view), list(list) {}

  // All entries at once; nothing is chosen.
  void Replace(std::vector<std::string> names);
  // A name already listed is not added again. The chosen entry stays chosen.
  void Add(std::string_view name);
  // Removing the chosen entry chooses the first one left, or none when the list is empty.
  void Remove(std::string_view name);
  // The program's choice, shown by the view; an index beyond the end chooses none.
  void Choose(int index);
  // The user's choice, which the view already shows.
  void UserChose(int index);

  const std::vector<std::string>& Entries() const { return entries; }
  // -1 when nothing is chosen.
  int Chosen() const { return chosen; }
  bool HasChoice() const { return chosen >= 0; }
  // Empty when nothing is chosen.
  std::string ChosenText() const;

 private:
  // Where `name` stands or would stand.
  std::vector<std::string>::const_iterator Position(std::string_view name) const;

  TermuloDlgView& view;
  ControlId list;
  std::vector<std::string> entries;
  int chosen = -1;
};

}  // namespace termulo
