// Where the program's windows open: the main dialog in the middle of the screen it starts on, the
// help dialog and the message boxes in the middle of the main dialog, as the desktop's own
// programs open theirs.
#pragma once

#include <windows.h>

namespace termulo {

// Moves `window` so that its middle is the middle of `over`, or of the work area of the screen
// that `window` is on when `over` is null; kept inside that screen's work area.
void CenterWindow(HWND window, HWND over);

// MessageBoxW, with the box in the middle of `owner`.
int CenteredMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace termulo
