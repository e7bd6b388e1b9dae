#include "WindowPlacement.h"

#include <algorithm>

namespace termulo {
namespace {

// The owner of the message box that the calling thread is about to open, and the hook that
// catches the box before it shows.
thread_local HWND boxOwner = nullptr;
thread_local HHOOK boxHook = nullptr;

// The first window that the thread activates while the hook is set is the message box.
LRESULT CALLBACK CatchMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && boxHook != nullptr) {
    const HHOOK hook = boxHook;
    boxHook = nullptr;
    UnhookWindowsHookEx(hook);
    CenterWindow(reinterpret_cast<HWND>(wParam), boxOwner);
    return 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void CenterWindow(HWND window, HWND over) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(over ? over : window, MONITOR_DEFAULTTONEAREST),
                       &monitor)) {
    return;
  }
  const RECT& area = monitor.rcWork;
  RECT middle = area;
  if (over && !GetWindowRect(over, &middle)) middle = area;
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  LONG left = (middle.left + middle.right - width) / 2;
  LONG top = (middle.top + middle.bottom - height) / 2;
  // Inside the work area, its title bar first when the window is larger.
  left = std::max(area.left, std::min(left, area.right - width));
  top = std::max(area.top, std::min(top, area.bottom - height));
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CenteredMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  boxOwner = owner;
  boxHook = SetWindowsHookExW(WH_CBT, CatchMessageBox, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text, caption, type);
  if (boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  return answer;
}

}  // namespace termulo
