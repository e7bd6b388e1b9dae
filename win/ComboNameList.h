// A drop-down list of the dialog as the Win32 view shows it: a combo box that holds the entries
// the dialog layer gives it, in that order (each is put in at its index, never sorted by the box).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace termulo {

class ComboNameList {
 public:
  void Attach(HWND comboBox) { combo = comboBox; }

  // All entries at once; nothing is chosen.
  void SetEntries(const std::vector<std::string>& entries);
  void InsertEntry(int index, std::string_view entry);
  void RemoveEntry(int index);
  // -1 chooses none.
  void SetChoice(int index);
  // The user's choice, -1 for none.
  int Choice() const;

 private:
  HWND combo = nullptr;
};

}  // namespace termulo
