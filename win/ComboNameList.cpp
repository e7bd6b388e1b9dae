#include "ComboNameList.h"

#include "WindowsText.h"

namespace termulo {

void ComboNameList::SetEntries(const std::vector<std::string>& entries) {
  // A state file can bring a million names: the box is told the room it needs once, and is
  // drawn again only at the end.
  SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  std::vector<std::wstring> wide;
  wide.reserve(entries.size());
  std::size_t bytes = 0;
  for (const std::string& entry : entries) {
    wide.push_back(windows::Widen(entry));
    bytes += (wide.back().size() + 1) * sizeof(wchar_t);
  }
  SendMessageW(combo, CB_INITSTORAGE, wide.size(), static_cast<LPARAM>(bytes));
  for (const std::wstring& entry : wide) {
    // CB_INSERTSTRING keeps the order given; CB_ADDSTRING would sort by the box's own rule.
    SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(entry.c_str()));
  }
  SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(combo, nullptr, TRUE);
}

void ComboNameList::InsertEntry(int index, std::string_view entry) {
  SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(windows::Widen(entry).c_str()));
}

void ComboNameList::RemoveEntry(int index) {
  SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ComboNameList::SetChoice(int index) {
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ComboNameList::Choice() const {
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

}  // namespace termulo
