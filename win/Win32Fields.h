// The operations on the fields of a dialog that the views of both dialogs share, on the controls of
// a dialog window built from its template.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "DialogView.h"
#include "WindowsText.h"

namespace termulo {

// `View` is DialogView or an interface derived from it.
template <typename View>
class Win32Fields : public View {
 public:
  // Once the window exists: in WM_INITDIALOG.
  void Attach(HWND window) { dialog = window; }
  HWND Control(ControlId id) const { return GetDlgItem(dialog, static_cast<int>(id)); }

  std::string GetText(ControlId field) const override {
    const HWND control = Control(field);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return windows::Utf8FromWide(text);
  }

  void SetText(ControlId field, std::string_view text) override {
    SetWindowTextW(Control(field), windows::Widen(text).c_str());
  }

  void SetFocus(ControlId id) override {
    const HWND control = Control(id);
    wchar_t kind[16] = {};
    GetClassNameW(control, kind, 16);
    if (lstrcmpiW(kind, L"Edit") != 0) {
      // The dialog moves the focus itself, so that the default button follows.
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
      return;
    }
    // Moving to an edit field, the dialog selects its whole text: the field's own selection is
    // put back.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    Select(control, static_cast<int>(start), static_cast<int>(end));
  }

 protected:
  // Selects from `start` to `end` in an edit field and scrolls the caret into view.
  static void Select(HWND field, int start, int end) {
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(start), end);
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
  }

  HWND dialog = nullptr;
};

}  // namespace termulo
