// The operations on the fields of a dialog that every dialog's view shares, on the controls of a
// dialog window built from its template.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "DialogView.h"
#include "Utf.h"

namespace termulo {

// `View` is DialogView or an interface derived from it.
template <typename View>
class Win32Fields : public View {
 public:
  // Once the window exists: in WM_INITDIALOG.
  void Attach(HWND window) { dialog = window; }
  HWND Window() const { return dialog; }
  HWND Control(ControlId id) const { return GetDlgItem(dialog, static_cast<int>(id)); }

  std::string GetText(ControlId field) const override {
    const HWND control = Control(field);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return NarrowToUtf8(text);
  }

  void SetText(ControlId field, std::string_view text) override {
    SetWindowTextW(Control(field), WidenUtf8(text).c_str());
  }

  void AppendText(ControlId field, std::string_view text) override {
    const HWND control = Control(field);
    const int end = GetWindowTextLengthW(control);
    SendMessageW(control, EM_SETSEL, end, end);
    SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WidenUtf8(text).c_str()));
  }

  TextSelection GetSelection(ControlId field) override {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Control(field), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  void ReplaceSelection(ControlId field, std::string_view text) override {
    SendMessageW(Control(field), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(WidenUtf8(text).c_str()));
  }

  void SetSelection(ControlId field, TextSelection selection) override {
    const HWND control = Control(field);
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(selection.start), selection.end);
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
  }

  void MoveCaretToEnd(ControlId field) override {
    const int end = GetWindowTextLengthW(Control(field));
    SetSelection(field, {end, end});
  }

  void EnableControl(ControlId control, bool enabled) override {
    EnableWindow(Control(control), enabled ? TRUE : FALSE);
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
    const TextSelection kept = GetSelection(id);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    SetSelection(id, kept);
  }

 protected:
  HWND dialog = nullptr;
};

}  // namespace termulo
