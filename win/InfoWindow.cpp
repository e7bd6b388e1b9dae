/*
 * Shows a modal dialog whose window procedure finds its object through the window's DWLP_USER slot
 * and hands initialisation and OK to the presenter.
 */
#include "InfoWindow.h"

#include "DialogTemplates.h"
#include "WindowPlacement.h"

namespace termulo {

InfoWindow::InfoWindow(HINSTANCE instance) : instance(instance), presenter(*this) {}

void InfoWindow::Run(HWND owner) {
  DialogBoxParamW(instance, MAKEINTRESOURCEW(kInfoDlgTemplate.resourceId), owner, DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK InfoWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<InfoWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    // The view finds its controls through the attached window, so this comes before Initialize.
    self->Attach(window);
    self->presenter.Initialize();
    CenterWindow(window, GetWindow(window, GW_OWNER));
    // The presenter has given the focus.
    return FALSE;
  }
  // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT.
  auto* self = reinterpret_cast<InfoWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      self->presenter.OnOk();
      EndDialog(window, IDOK);
      return TRUE;
    // Escape and the close button also arrive as IDCANCEL.
    case IDCANCEL:
      EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace termulo
