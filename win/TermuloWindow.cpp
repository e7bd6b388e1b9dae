#include "TermuloWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "InfoWindow.h"
#include "WindowsText.h"

namespace termulo {
namespace {

// Room for a full path beyond 260 characters, up to the longest the system takes.
constexpr DWORD kPathRoom = 32768;

// The filters as the common dialogs take them: label, pattern, each ended by a NUL, and one more
// NUL at the end.
std::wstring FilterList(const std::vector<FileFilter>& filters) {
  std::wstring list;
  for (const FileFilter& filter : filters) {
    list += windows::Widen(filter.label);
    list += L'\0';
    list += windows::Widen(filter.pattern);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

DWORD FileDialogFlags(const FileDialogSettings& settings) {
  DWORD flags = OFN_EXPLORER;
  if (settings.fileMustExist) flags |= OFN_FILEMUSTEXIST;
  if (settings.folderMustExist) flags |= OFN_PATHMUSTEXIST;
  if (settings.askBeforeReplacing) flags |= OFN_OVERWRITEPROMPT;
  // Also refuses a file in a write-protected folder: the dialog tries to create the file there
  // unless told not to.
  if (settings.refuseUnwritable) flags |= OFN_NOREADONLYRETURN;
  // No choice to open read-only; a file that another program holds open is accepted; the
  // process's current folder stays; the dialog can be resized.
  flags |= OFN_HIDEREADONLY | OFN_SHAREAWARE | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  return flags;
}

HICON LoadAppIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

}  // namespace

TermuloWindow::TermuloWindow(HINSTANCE instance) : instance(instance), presenter(*this) {
  // The trace lines go to the platform's debug output channel, which a debugger shows.
  presenter.Engine().SetTraceSink(
      [](std::string_view line) { OutputDebugStringA(std::string(line).c_str()); });
}

INT_PTR TermuloWindow::Run() {
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(kTermuloDlgTemplate.resourceId),
                                         nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
  if (largeIcon) DestroyIcon(largeIcon);
  if (smallIcon) DestroyIcon(smallIcon);
  return result;
}

INT_PTR CALLBACK TermuloWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TermuloWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->OnInitDialog(window);
    // The presenter has given the focus.
    return FALSE;
  }
  auto* self = reinterpret_cast<TermuloWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are the platform's own.
      if (self->presenter.OnSystemCommand(static_cast<int>(wParam & 0xFFF0))) {
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      // The picture with which the minimised window is dragged.
      return reinterpret_cast<INT_PTR>(self->largeIcon);
    case WM_DESTROY:
      RemoveWindowSubclass(self->Control(ControlId::ExpressionEdit), ExpressionProc, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

void TermuloWindow::OnInitDialog(HWND window) {
  Attach(window);
  functions.Attach(Control(ControlId::FunctionList));
  variables.Attach(Control(ControlId::VariableList));
  macros.Attach(Control(ControlId::MacroList));
  // Lines and the history have no length limit of their own.
  for (ControlId field : {ControlId::ExpressionEdit, ControlId::ResultEdit, ControlId::HistoryEdit,
                          ControlId::VariableValueEdit, ControlId::MacroContentEdit}) {
    SendMessageW(Control(field), EM_SETLIMITTEXT, 0, 0);
  }
  SetWindowSubclass(Control(ControlId::ExpressionEdit), ExpressionProc, 0,
                    reinterpret_cast<DWORD_PTR>(this));
  largeIcon = LoadAppIcon(instance, SM_CXICON, SM_CYICON);
  smallIcon = LoadAppIcon(instance, SM_CXSMICON, SM_CYSMICON);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  presenter.Initialize();
}

bool TermuloWindow::OnCommand(int id, int notification) {
  const auto control = static_cast<ControlId>(id);
  switch (control) {
    // The lists report only the user's choices; the program's own changes send nothing.
    case ControlId::FunctionList:
    case ControlId::VariableList:
    case ControlId::MacroList:
      if (notification != CBN_SELCHANGE) return false;
      presenter.OnListChoice(control, ListBox(control).Choice());
      return true;
    default:
      // A click, or Enter and Escape, which the dialog sends as clicks of the ok and cancel
      // buttons.
      return notification == BN_CLICKED && presenter.OnClicked(control);
  }
}

// The keys and the pasted text of the expression field go to the presenter first.
LRESULT CALLBACK TermuloWindow::ExpressionProc(HWND field, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  auto& presenter = reinterpret_cast<TermuloWindow*>(self)->presenter;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    const Key key = wParam == VK_UP ? Key::Up : wParam == VK_DOWN ? Key::Down : Key::Other;
    const KeyModifiers held{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                            GetKeyState(VK_MENU) < 0};
    if (presenter.OnKeyDown(ControlId::ExpressionEdit, key, held)) return 0;
  } else if (message == WM_PASTE) {
    // Ctrl+V, Shift+Insert and the field's menu all paste through this message.
    std::wstring text;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(field)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = units;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
    if (!text.empty()) presenter.OnPaste(ControlId::ExpressionEdit, windows::Utf8FromWide(text));
    return 0;
  }
  return DefSubclassProc(field, message, wParam, lParam);
}

void TermuloWindow::AppendText(ControlId field, std::string_view text) {
  const HWND control = Control(field);
  const int end = GetWindowTextLengthW(control);
  SendMessageW(control, EM_SETSEL, end, end);
  SendMessageW(control, EM_REPLACESEL, FALSE,
               reinterpret_cast<LPARAM>(windows::Widen(text).c_str()));
}

TextSelection TermuloWindow::GetSelection(ControlId field) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Control(field), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

void TermuloWindow::ReplaceSelection(ControlId field, std::string_view text) {
  // Undoable, as a person's typing is.
  SendMessageW(Control(field), EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>(windows::Widen(text).c_str()));
}

void TermuloWindow::SetSelection(ControlId field, TextSelection selection) {
  Select(Control(field), selection.start, selection.end);
}

void TermuloWindow::MoveCaretToEnd(ControlId field) {
  const HWND control = Control(field);
  const int end = GetWindowTextLengthW(control);
  Select(control, end, end);
}

void TermuloWindow::EnableControl(ControlId control, bool enabled) {
  EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

ComboNameList& TermuloWindow::ListBox(ControlId list) {
  switch (list) {
    case ControlId::FunctionList:
      return functions;
    case ControlId::VariableList:
      return variables;
    default:
      return macros;
  }
}

void TermuloWindow::SetListEntries(ControlId list, const std::vector<std::string>& entries) {
  ListBox(list).SetEntries(entries);
}

void TermuloWindow::InsertListEntry(ControlId list, int index, std::string_view entry) {
  ListBox(list).InsertEntry(index, entry);
}

void TermuloWindow::RemoveListEntry(ControlId list, int index) { ListBox(list).RemoveEntry(index); }

void TermuloWindow::SetListChoice(ControlId list, int index) { ListBox(list).SetChoice(index); }

void TermuloWindow::RunBusy(const std::function<void()>& work) {
  const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  work();
  SetCursor(before);
}

std::string TermuloWindow::ChooseFile(const FileDialogSettings& settings) {
  std::wstring path = windows::Widen(settings.initialName);
  path.resize(kPathRoom, L'\0');
  const std::wstring filters = FilterList(settings.filters);
  const std::wstring title = windows::Widen(settings.title);
  const std::wstring extension = windows::Widen(settings.defaultSuffix);
  OPENFILENAMEW dialogSettings{};
  dialogSettings.lStructSize = sizeof dialogSettings;
  dialogSettings.hwndOwner = dialog;
  dialogSettings.lpstrFilter = filters.c_str();
  dialogSettings.nFilterIndex = 1;
  dialogSettings.lpstrFile = path.data();
  dialogSettings.nMaxFile = kPathRoom;
  dialogSettings.lpstrTitle = title.c_str();
  dialogSettings.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialogSettings.Flags = FileDialogFlags(settings);
  const bool chosen = settings.kind == FileDialogSettings::Kind::Open
                          ? GetOpenFileNameW(&dialogSettings)
                          : GetSaveFileNameW(&dialogSettings);
  if (!chosen) return {};
  path.resize(wcsnlen(path.c_str(), path.size()));
  return windows::Utf8FromWide(path);
}

void TermuloWindow::ShowMessage(std::string_view caption, std::string_view text) {
  MessageBoxW(dialog, windows::Widen(text).c_str(), windows::Widen(caption).c_str(),
              MB_OK | MB_ICONWARNING);
}

Answer TermuloWindow::AskYesNo(std::string_view caption, std::string_view question) {
  switch (MessageBoxW(dialog, windows::Widen(question).c_str(), windows::Widen(caption).c_str(),
                      MB_YESNO | MB_ICONWARNING)) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::None;
  }
}

void TermuloWindow::RunInfoDlg() { InfoWindow(instance).Run(dialog); }

void TermuloWindow::EndDialog() { ::EndDialog(dialog, IDCANCEL); }

void TermuloWindow::AppendSystemMenuSeparator() {
  if (HMENU menu = GetSystemMenu(dialog, FALSE)) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void TermuloWindow::AppendSystemMenuItem(int command, std::string_view text) {
  if (HMENU menu = GetSystemMenu(dialog, FALSE)) {
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), windows::Widen(text).c_str());
  }
}

}  // namespace termulo
