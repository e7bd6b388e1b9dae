#include "ComboNameList.h"

#include <algorithm>

#include "WindowsText.h"

namespace termulo {

void ComboNameList::Add(std::string_view text) {
  if (batching) {
    pending.push_back(windows::Widen(text));
    return;
  }
  MergePending();
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(windows::Widen(text).c_str()));
}

int ComboNameList::FindExact(std::string_view text) const {
  MergePending();
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(windows::Widen(text).c_str()));
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

int ComboNameList::GetSelection() const {
  MergePending();
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void ComboNameList::RemoveAt(int index) {
  MergePending();
  if (index >= 0) SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ComboNameList::Select(int index) {
  MergePending();
  // An index beyond the end leaves nothing chosen.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboNameList::Clear() {
  pending.clear();
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
}

std::string ComboNameList::ChosenText() const {
  const int index = GetSelection();
  if (index < 0) return {};
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return windows::Utf8FromWide(text);
}

void ComboNameList::BeginBatch() { batching = true; }

void ComboNameList::EndBatch() {
  MergePending();
  batching = false;
}

void ComboNameList::MergePending() const {
  if (pending.empty()) return;
  std::vector<std::wstring> names;
  names.swap(pending);
  if (SendMessageW(combo, CB_GETCOUNT, 0, 0) != 0) {
    for (const std::wstring& name : names) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    return;
  }
  // Into an empty box the names go sorted by the comparison of its own sorted insertion, and
  // are appended in that order.
  std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) < 0;
  });
  std::size_t bytes = 0;
  for (const std::wstring& name : names) bytes += (name.size() + 1) * sizeof(wchar_t);
  SendMessageW(combo, CB_INITSTORAGE, names.size(), static_cast<LPARAM>(bytes));
  for (const std::wstring& name : names) {
    SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(name.c_str()));
  }
}

}  // namespace termulo
