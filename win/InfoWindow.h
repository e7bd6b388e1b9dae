// The help and program information dialog as a Win32 dialog box on template 100: the view of
// InfoDlgPresenter.
#pragma once

#include <windows.h>

#include "DialogView.h"
#include "InfoDlgPresenter.h"
#include "Win32Fields.h"

namespace termulo {

class InfoWindow : public Win32Fields<DialogView> {
 public:
  explicit InfoWindow(HINSTANCE instance);

  // Runs the dialog modally over `owner` until it ends.
  void Run(HWND owner);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance;
  InfoDlgPresenter presenter;
};

}  // namespace termulo
