// termulo.exe: the calculator as one modal dialog.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "TermuloWindow.h"
#include "WindowsText.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The themed controls of the manifest's common controls version.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // A state file to open: termulo.exe PATH, as a double-click on a .tul file starts it.
  std::string startFile;
  int count = 0;
  if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
    if (count > 1) startFile = termulo::windows::Utf8FromWide(arguments[1]);
    LocalFree(arguments);
  }
  termulo::TermuloWindow(instance).Run(startFile);
  // Ended by its cancel command, as the dialog always is; nothing of the result is examined.
  return 0;
}
