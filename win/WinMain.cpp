// termulo.exe: the calculator as one modal dialog.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "TermuloWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The themed controls of the manifest's common controls version.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  termulo::TermuloWindow(instance).Run();
  // Ended by its cancel command, as the dialog always is; nothing of the result is examined.
  return 0;
}
