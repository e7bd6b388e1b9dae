// Works the real termulo.exe as a person would, through its windows: finds the dialog by its
// caption and each control by its id, types into the fields, presses buttons and keys, chooses in
// the lists, runs the file dialogs through their own controls and answers the message boxes.
//
// Usage: termulo-driver.exe PATH_TO_TERMULO_EXE SCRATCH_FOLDER [lists]
// The whole scenario, or with "lists" only the order of the lists and what pasted text becomes,
// as the Qt view's tests check them. Prints one line per failed check and closes with
// "N passed, N failed".
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DialogWindows.h"

namespace {

using namespace std::chrono_literals;
using namespace termulo_driver;

// Wine starts slowly on a busy machine; nothing here waits that long when all is well.
constexpr auto kPatience = 30s;

int passed = 0;
int failed = 0;

void Check(bool condition, const std::string& what) {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
  }
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

// Calls probe until it gives true or patience runs out.
bool WaitFor(const std::function<bool()>& probe, std::chrono::milliseconds patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (probe()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return probe();
}

HWND WaitForDialog(DWORD process, const std::string& caption) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindDialog(process, Wide(caption))) != nullptr; });
  Check(found != nullptr, "a window with the caption \"" + caption + "\" appears");
  return found;
}

bool WaitUntilGone(HWND window) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

// The program under test and the controls of its main dialog.
class Termulo {
 public:
  // Started as the driver's debuggee, so that the driver receives its debug output. The thread
  // that constructs it must take its debug events.
  // Without `debugged` it is started as from the desktop, with `argument` (a state file) after
  // its name, in the working folder `folder` when one is given.
  explicit Termulo(const std::wstring& program, bool debugged = true,
                   const std::wstring& argument = {}, const std::wstring& folder = {}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!argument.empty()) commandLine += L" \"" + argument + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        debugged ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      std::printf("cannot start the program (error %lu)\n", GetLastError());
    }
  }
  ~Termulo() {
    if (!process.hProcess) return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  Termulo(const Termulo&) = delete;
  Termulo& operator=(const Termulo&) = delete;

  DWORD Id() const { return process.dwProcessId; }
  HANDLE Handle() const { return process.hProcess; }

  HWND main = nullptr;

  HWND Control(int id) const { return GetDlgItem(main, id); }
  std::string Text(int id) const { return Utf8(WindowText(Control(id))); }

 private:
  PROCESS_INFORMATION process{};
};

// A key pressed and released on a control, through the dialog's own message loop, which turns
// Enter and Escape into its commands.
void PressKey(HWND control, UINT key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

// Types text into a field, character by character, through the message loop.
void Type(HWND field, const std::string& text) {
  for (wchar_t unit : Wide(text)) PostMessageW(field, WM_CHAR, unit, 1);
}

bool TextBecomes(const Termulo& termulo, int id, const std::string& expected) {
  return WaitFor([&] { return termulo.Text(id) == expected; });
}

void CheckText(const Termulo& termulo, int id, const std::string& expected,
               const std::string& what) {
  const bool same = TextBecomes(termulo, id, expected);
  Check(same, what + ": control " + std::to_string(id) + " shows \"" + termulo.Text(id) +
                  "\", expected \"" + expected + "\"");
}

// Empties the expression field and types a line into it.
void TypeLine(const Termulo& termulo, const std::string& line) {
  SendMessageW(termulo.Control(kExpression), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  Type(termulo.Control(kExpression), line);
  Check(TextBecomes(termulo, kExpression, line), "the expression field takes \"" + line + "\"");
}

// A click on a button that may open a modal window: posted, so that the driver does not wait for
// the window to close.
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// A choice in a drop-down list as a person makes it: the list changes its selection and tells
// its dialog.
void Choose(HWND dialog, int id, const std::string& item) {
  HWND list = GetDlgItem(dialog, id);
  const auto index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(Wide(item).c_str()));
  Check(index != CB_ERR, "the list " + std::to_string(id) + " holds \"" + item + "\"");
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    const auto length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    items.push_back(Utf8(item));
  }
  return items;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

HWND Focus(const Termulo& termulo) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(termulo.main, nullptr), &info);
  return info.hwndFocus;
}

// Types a full path into the file name field of a file dialog and confirms it with OK.
void ChooseFileName(HWND dialog, const std::wstring& path) {
  // The explorer-style dialog has the name field as edt1 or, as a combo box with an edit,
  // cmb13; whichever the system's dialog has.
  HWND name = GetDlgItem(dialog, 0x480);
  if (!name) name = GetDlgItem(dialog, 0x47c);
  Check(name != nullptr, "the file dialog has a file name field");
  if (!name) return;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  Click(GetDlgItem(dialog, IDOK));
}

bool HasIcon(HWND window) {
  bool found = false;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM parameter) -> BOOL {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (ClassName(child) != L"Static" || (style & SS_TYPEMASK) != SS_ICON) return TRUE;
        *reinterpret_cast<bool*>(parameter) = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

RECT Frame(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

// Whether the middle of `window` is the middle of `over`, to the pixel that halving rounds away.
bool CenteredOver(HWND window, const RECT& over) {
  const RECT frame = Frame(window);
  return std::abs((frame.left + frame.right) - (over.left + over.right)) <= 2 &&
         std::abs((frame.top + frame.bottom) - (over.top + over.bottom)) <= 2;
}

std::string Placement(HWND window) {
  const RECT frame = Frame(window);
  return "(" + std::to_string(frame.left) + "," + std::to_string(frame.top) + ")-(" +
         std::to_string(frame.right) + "," + std::to_string(frame.bottom) + ")";
}

// Waits for a message box of the program, checks its caption, icon and text, and presses a
// button.
void AnswerMessage(const Termulo& termulo, const std::string& text, int button) {
  HWND box = WaitForDialog(termulo.Id(), "Termulo");
  if (!box) return;
  // The text of a message box is the static control 0xFFFF.
  const std::string shown = Utf8(WindowText(GetDlgItem(box, 0xFFFF)));
  Check(shown == text, "the message box says \"" + shown + "\", expected \"" + text + "\"");
  // The warning icon: a static icon control; its picture is not comparable across processes.
  Check(HasIcon(box), "the message box shows an icon");
  Check(CenteredOver(box, Frame(termulo.main)), "the message box " + Placement(box) +
                                                    " stands in the middle of the main dialog " +
                                                    Placement(termulo.main));
  HWND answer = GetDlgItem(box, button);
  Check(answer != nullptr && IsWindowVisible(answer),
        "the message box has the button " + std::to_string(button));
  Check(button != IDOK || !GetDlgItem(box, IDNO), "a message has OK only");
  Click(answer);
  Check(WaitUntilGone(box), "the message box closes");
}

void LoadAndAnswer(const Termulo& termulo, const std::wstring& path, int answer) {
  Click(termulo.Control(kLoad));
  if (HWND dialog = WaitForDialog(termulo.Id(), "Zu lesende Datendatei auswählen")) {
    ChooseFileName(dialog, path);
    Check(WaitUntilGone(dialog), "the load dialog closes");
  }
  AnswerMessage(termulo, "Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?",
                answer);
}

void WriteFile(const std::wstring& path, const std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

// Waits for the help dialog, checks its text, and closes it by `close`; the main dialog takes
// no input meanwhile.
void CheckHelp(const Termulo& termulo, const std::function<void(HWND)>& close) {
  HWND help = WaitForDialog(termulo.Id(), "Info über Termulo");
  if (!help) return;
  Check(!IsWindowEnabled(termulo.main), "the main dialog waits while help is open");
  Check(CenteredOver(help, Frame(termulo.main)), "the help dialog " + Placement(help) +
                                                     " stands in the middle of the main dialog " +
                                                     Placement(termulo.main));
  const std::wstring text = WindowText(GetDlgItem(help, kHelpText));
  Check(text.size() == 2107,
        "the help text has 2107 characters, not " + std::to_string(text.size()));
  Check(text.rfind(L"Die Verwendung von Variablen", 0) == 0, "the help text's beginning");
  Check(text.size() > 2 && text.substr(text.size() - 31) == L"@stf\t: Standardfehler absolut\r\n",
        "the help text's end");
  Check(Utf8(WindowText(GetDlgItem(help, IDOK))) == "&OK", "the help dialog's OK button");
  close(help);
  Check(WaitUntilGone(help), "the help dialog closes");
  Check(WaitFor([&] { return IsWindowEnabled(termulo.main) != FALSE; }),
        "the main dialog takes input again");
}

// Takes the debug events of the program until it ends; returns its debug output.
std::string CollectDebugOutput(const Termulo& termulo) {
  std::string output;
  for (;;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, INFINITE)) return output;
    DWORD continuation = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        const auto& text = event.u.DebugString;
        std::string piece(text.nDebugStringLength, '\0');
        SIZE_T read = 0;
        ReadProcessMemory(termulo.Handle(), text.lpDebugStringData, piece.data(), piece.size(),
                          &read);
        piece.resize(strnlen(piece.c_str(), read));
        output += piece;
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        // The program's own exceptions are its business; the first breakpoint is the debugger's.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          continuation = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continuation);
    if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) return output;
  }
}

void Scenario(Termulo& termulo, const std::wstring& scratch);
void StartScenarios(const std::wstring& program, const std::wstring& scratch);
void ListsScenario(Termulo& termulo, const std::wstring& scratch);

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool lists = argc == 4 && std::wstring(argv[3]) == L"lists";
  if (argc != 3 && !lists) {
    std::printf("usage: termulo-driver PATH_TO_TERMULO_EXE SCRATCH_FOLDER [lists]\n");
    return 2;
  }
  Termulo termulo(argv[1]);
  if (!termulo.Handle()) return 1;
  std::thread person([&] {
    if (lists) {
      ListsScenario(termulo, argv[2]);
    } else {
      Scenario(termulo, argv[2]);
    }
    // A scenario cut short leaves the program running.
    if (WaitForSingleObject(termulo.Handle(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(termulo.Handle(), 99);
    }
  });
  const std::string trace = CollectDebugOutput(termulo);
  person.join();

  // The trace lines of the engine, in the platform's debug output.
  Check(lists || trace.find("       +0.333333333333333 <- 1/3\n") != std::string::npos,
        "the trace line of the result of 1/3");
  Check(trace.find("MathEngine destruction: used ") != std::string::npos,
        "the engine's closing trace lines: the dialog destroyed its engine");

  if (!lists) StartScenarios(argv[1], argv[2]);

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

namespace {

void Scenario(Termulo& termulo, const std::wstring& scratch) {
  termulo.main = WaitForDialog(termulo.Id(), kMainCaption);
  if (!termulo.main) return;
  const HWND expression = termulo.Control(kExpression);

  // First display.
  Check(WaitFor([&] { return Focus(termulo) == expression; }),
        "the expression field has the focus at first display");
  CheckText(termulo, kExpression, "", "first display");
  CheckText(termulo, kFunctions, "@miw", "first display");
  CheckText(termulo, kVariables, "e", "first display");
  CheckText(termulo, kVariableValue, "2.718281828459", "first display");
  CheckText(termulo, kMacros, "", "first display");
  Check(!IsWindowEnabled(termulo.Control(kInsertMacro)), "no macro: its insert button is off");
  Check(Joined(Items(termulo.Control(kVariables))) == "e,pi", "the variable list holds e and pi");
  Check(Items(termulo.Control(kFunctions)).size() == 25, "the function list holds 25 names");

  // In the middle of the screen's work area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(termulo.main, MONITOR_DEFAULTTONEAREST), &monitor);
  Check(CenteredOver(termulo.main, monitor.rcWork),
        "the main dialog " + Placement(termulo.main) + " stands in the middle of the screen");

  // A fixed frame without minimise and maximise boxes.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(termulo.main, GWL_STYLE));
  const auto extended = static_cast<DWORD>(GetWindowLongPtrW(termulo.main, GWL_EXSTYLE));
  Check((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0,
        "the main dialog cannot be resized, minimised or maximised");
  Check((style & WS_SYSMENU) && (extended & WS_EX_DLGMODALFRAME),
        "the main dialog has a system menu and a modal frame");

  // The captions with their shortcut letters.
  const struct {
    int id;
    const char* caption;
  } captions[] = {
      {kInsertFunction, "&1 Einfügen"},   {kInsertMacro, "&2 Einfügen"},
      {kInsertVariable, "&3 Einfügen"},   {kExit, "Termulo b&eenden"},
      {kHelp, "&Hilfe und Programminfo"}, {kCalculate, "Ausdruck &berechnen"},
      {kLoad, "Zustand &laden"},          {kSave, "Zustand &speichern"},
  };
  for (const auto& button : captions) CheckText(termulo, button.id, button.caption, "caption");

  // The tab order is the order of the template; the disabled macro button is passed over.
  const int tabOrder[] = {kExpression,   kFunctions, kInsertFunction, kMacros,
                          kMacroContent, kVariables, kInsertVariable, kVariableValue,
                          kResult,       kHistory,   kExit,           kHelp,
                          kCalculate,    kLoad,      kSave,           kExpression};
  HWND stop = expression;
  std::string order = std::to_string(kExpression);
  for (size_t next = 1; next < std::size(tabOrder); ++next) {
    stop = GetNextDlgTabItem(termulo.main, stop, FALSE);
    order += "," + std::to_string(GetDlgCtrlID(stop));
    if (GetDlgCtrlID(stop) != tabOrder[next]) {
      Check(false, "the tab order goes " + order);
      break;
    }
  }

  // Enter calculates; the history records the line as typed.
  TypeLine(termulo, "1/3");
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "0.333333333333333", "Enter in the expression field");
  CheckText(termulo, kHistory, "\r\n1/3\r\n\t0.333333333333333", "after the first line");
  CheckText(termulo, kExpression, "1/3", "the calculated line stays");

  // The button calculates too; a failing line adds nothing to the history, and the engine's
  // German message comes through unchanged.
  TypeLine(termulo, "pi = 3");
  SendMessageW(termulo.Control(kCalculate), BM_CLICK, 0, 0);
  CheckText(termulo, kResult, "Zuweisung zu Symbol nicht möglich, da Systemkonstante !",
            "a failing line");
  CheckText(termulo, kHistory, "\r\n1/3\r\n\t0.333333333333333", "a failing line");

  // Up brings back the last calculated line, Down the line typed before.
  PressKey(expression, VK_UP);
  CheckText(termulo, kExpression, "1/3", "Up");
  PressKey(expression, VK_DOWN);
  CheckText(termulo, kExpression, "pi = 3", "Down after Up");

  // A declared variable appears in its list; choosing it shows its value; the insert button puts
  // it at the caret and gives the field the focus.
  TypeLine(termulo, "def a = 2");
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "2", "a declaration");
  Check(Joined(Items(termulo.Control(kVariables))) == "a,e,pi",
        "the variable list holds a, e and pi, not " + Joined(Items(termulo.Control(kVariables))));
  Choose(termulo.main, kVariables, "pi");
  CheckText(termulo, kVariableValue, "3.14159265358979", "choosing pi");
  TypeLine(termulo, "2*");
  SendMessageW(expression, EM_SETSEL, 2, 2);
  SendMessageW(termulo.Control(kInsertVariable), BM_CLICK, 0, 0);
  CheckText(termulo, kExpression, "2*pi", "inserting pi at the caret");
  Check(WaitFor([&] { return Focus(termulo) == expression; }),
        "the expression field has the focus after an insert");
  const auto caret = SendMessageW(expression, EM_GETSEL, 0, 0);
  Check(LOWORD(caret) == 4 && HIWORD(caret) == 4, "the caret stands after the inserted name");

  // An insert replaces the selection.
  TypeLine(termulo, "sin(x)");
  SendMessageW(expression, EM_SETSEL, 4, 5);
  Choose(termulo.main, kVariables, "a");
  CheckText(termulo, kVariableValue, "2", "choosing a");
  SendMessageW(termulo.Control(kInsertVariable), BM_CLICK, 0, 0);
  CheckText(termulo, kExpression, "sin(a)", "inserting over a selection");
  Choose(termulo.main, kFunctions, "def");
  SendMessageW(expression, EM_SETSEL, 0, 0);
  SendMessageW(termulo.Control(kInsertFunction), BM_CLICK, 0, 0);
  CheckText(termulo, kExpression, "defsin(a)", "inserting a function name in front");

  // A macro: declared, not chosen, then chosen, shown and inserted.
  TypeLine(termulo, "def #f = a*2");
  PressKey(expression, VK_RETURN);
  Check(TextBecomes(termulo, kHistory,
                    "\r\n1/3\r\n\t0.333333333333333\r\n"
                    "def a = 2\r\n\t2\r\ndef #f = a*2\r\n\t0"),
        "the history holds every calculated line: " + termulo.Text(kHistory));
  Check(Joined(Items(termulo.Control(kMacros))) == "#f", "the macro list holds #f");
  CheckText(termulo, kMacros, "", "a new macro is not chosen");
  Check(!IsWindowEnabled(termulo.Control(kInsertMacro)), "no macro chosen: its button is off");
  Choose(termulo.main, kMacros, "#f");
  CheckText(termulo, kMacroContent, "a*2", "choosing #f");
  Check(WaitFor([&] { return IsWindowEnabled(termulo.Control(kInsertMacro)) != FALSE; }),
        "a chosen macro turns its insert button on");
  TypeLine(termulo, "");
  SendMessageW(termulo.Control(kInsertMacro), BM_CLICK, 0, 0);
  CheckText(termulo, kExpression, "#f", "inserting a macro");
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "4", "using a macro");

  // Save through the save dialog: a name without extension, in a folder with umlauts.
  const std::wstring folder = scratch + L"\\Zustände äöü";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring saved = folder + L"\\stand.tul";
  DeleteFileW(saved.c_str());
  Click(termulo.Control(kSave));
  if (HWND dialog = WaitForDialog(termulo.Id(), "Zu schreibende Datendatei auswählen")) {
    ChooseFileName(dialog, folder + L"\\stand");
    Check(WaitUntilGone(dialog), "the save dialog closes");
  }
  Check(WaitFor([&] { return GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }),
        "the save wrote stand.tul, the default extension added");
  CheckText(termulo, kExpression, "#f", "a save changes no field");

  // Change the state, then load the saved one and keep the history.
  TypeLine(termulo, "def b = 5");
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "5", "a declaration after the save");
  const std::string history = termulo.Text(kHistory);
  LoadAndAnswer(termulo, saved, IDNO);
  CheckText(termulo, kExpression, "", "after a load");
  CheckText(termulo, kResult, "", "after a load");
  CheckText(termulo, kHistory, history, "after a load answered No");
  CheckText(termulo, kVariables, "", "after a load nothing is chosen");
  CheckText(termulo, kVariableValue, "", "after a load");
  CheckText(termulo, kMacroContent, "", "after a load");
  Check(!IsWindowEnabled(termulo.Control(kInsertMacro)), "after a load the macro button is off");
  Check(Joined(Items(termulo.Control(kVariables))) == "a,e,pi",
        "the loaded variables, not " + Joined(Items(termulo.Control(kVariables))));
  Check(Joined(Items(termulo.Control(kMacros))) == "#f", "the loaded macro");
  TypeLine(termulo, "#f+a");
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "6", "the loaded state calculates");

  LoadAndAnswer(termulo, saved, IDYES);
  CheckText(termulo, kHistory, "", "after a load answered Yes");

  // A file that is no state file: the load fails with its message and changes nothing.
  const std::wstring broken = scratch + L"\\kaputt.tul";
  WriteFile(broken, "kein Zustand\r\n");
  TypeLine(termulo, "a");
  Click(termulo.Control(kLoad));
  if (HWND dialog = WaitForDialog(termulo.Id(), "Zu lesende Datendatei auswählen")) {
    ChooseFileName(dialog, broken);
    Check(WaitUntilGone(dialog), "the load dialog closes");
  }
  AnswerMessage(termulo, "Der Zustand von MathEngine() konnte nicht geladen werden !", IDOK);
  CheckText(termulo, kExpression, "a", "a failed load changes no field");
  Check(Joined(Items(termulo.Control(kVariables))) == "a,e,pi",
        "a failed load keeps the variables");

  // Help: the button, Alt+H, and the item of the system menu.
  Click(termulo.Control(kHelp));
  CheckHelp(termulo, [](HWND help) { PressKey(GetDlgItem(help, kHelpText), VK_ESCAPE); });
  PostMessageW(expression, WM_SYSKEYDOWN, 'H', 0x20000001);
  PostMessageW(expression, WM_SYSKEYUP, 'H', 0xE0000001);
  CheckHelp(termulo, [](HWND help) { PressKey(GetDlgItem(help, IDOK), VK_RETURN); });
  PostMessageW(termulo.main, WM_SYSCOMMAND, kInfoMenuCommand, 0);
  CheckHelp(termulo, [](HWND help) { Click(GetDlgItem(help, IDOK)); });

  // Escape ends the program at once, whatever it holds.
  SetForegroundWindow(termulo.main);
  PressKey(expression, VK_ESCAPE);
  const bool ended = WaitForSingleObject(termulo.Handle(), 30000) == WAIT_OBJECT_0;
  Check(ended, "Escape ends the program");
  DWORD status = 259;
  GetExitCodeProcess(termulo.Handle(), &status);
  Check(ended && status == 0, "the program ends with status 0, not " + std::to_string(status));
}

// Escape ends a program started by the scenarios below.
void End(const Termulo& termulo) {
  if (termulo.main) {
    SetForegroundWindow(termulo.main);
    PressKey(termulo.Control(kExpression), VK_ESCAPE);
  }
  Check(WaitForSingleObject(termulo.Handle(), 30000) == WAIT_OBJECT_0, "Escape ends the program");
}

std::wstring DocumentsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The ways of starting the program that the desktop uses: the Start menu entry, which starts it
// in its own folder, and a double-click on a state file, which names the file.
void StartScenarios(const std::wstring& program, const std::wstring& scratch) {
  // Started in its own folder, where a user's files have no place, the first file dialog opens
  // in the user's Documents: a bare name is saved there.
  {
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    Termulo termulo(program, false, {}, folder);
    termulo.main = WaitForDialog(termulo.Id(), kMainCaption);
    if (!termulo.main) return;
    const std::wstring saved = DocumentsFolder() + L"\\termulo-erster-dialog.tul";
    DeleteFileW(saved.c_str());
    Click(termulo.Control(kSave));
    if (HWND dialog = WaitForDialog(termulo.Id(), "Zu schreibende Datendatei auswählen")) {
      ChooseFileName(dialog, L"termulo-erster-dialog");
      Check(WaitUntilGone(dialog), "the save dialog closes");
    }
    Check(WaitFor([&] { return GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }),
          "the first save dialog, started in the program's folder, saved in Documents: " +
              Utf8(saved));
    DeleteFileW(saved.c_str());
    End(termulo);
  }

  // termulo.exe PATH loads the state before the dialog takes input, without a question.
  {
    const std::wstring state = scratch + L"\\Zustand äöü.tul";
    WriteFile(state,
              "[Allgemein]\r\nVersion = 0.52\r\n\r\n[Variablen]\r\npi = c:3.141592653589793\r\n"
              "e = c:2.718281828459000\r\nzins = 1.5\r\n\r\n[Makros]\r\n#brutto = zins*2\r\n");
    Termulo termulo(program, false, state);
    termulo.main = WaitForDialog(termulo.Id(), kMainCaption);
    if (!termulo.main) return;
    Check(WaitFor([&] { return Joined(Items(termulo.Control(kVariables))) == "e,pi,zins"; }),
          "the state file's variables, not " + Joined(Items(termulo.Control(kVariables))));
    Check(Joined(Items(termulo.Control(kMacros))) == "#brutto", "the state file's macro");
    CheckText(termulo, kVariables, "", "after loading at start nothing is chosen");
    CheckText(termulo, kHistory, "", "after loading at start");
    Check(!FindDialog(termulo.Id(), L"Termulo"), "loading at start asks nothing");
    TypeLine(termulo, "#brutto");
    PressKey(termulo.Control(kExpression), VK_RETURN);
    CheckText(termulo, kResult, "3", "the state loaded at start calculates");
    End(termulo);
  }

  // A broken state file named at start: the load command's message, then the usual dialog.
  {
    const std::wstring broken = scratch + L"\\kaputt beim Start.tul";
    WriteFile(broken, "kein Zustand\r\n");
    Termulo termulo(program, false, broken);
    termulo.main = WaitForDialog(termulo.Id(), kMainCaption);
    if (!termulo.main) return;
    AnswerMessage(termulo, "Der Zustand von MathEngine() konnte nicht geladen werden !", IDOK);
    Check(Joined(Items(termulo.Control(kVariables))) == "e,pi",
          "a failed load at start leaves the variables e and pi");
    CheckText(termulo, kVariableValue, "2.718281828459", "after a failed load at start");
    End(termulo);
  }
}

// The names of a state file in the lists, in the order the Qt view shows them, and pasted line
// breaks.
void ListsScenario(Termulo& termulo, const std::wstring& scratch) {
  termulo.main = WaitForDialog(termulo.Id(), kMainCaption);
  if (!termulo.main) return;
  const HWND expression = termulo.Control(kExpression);
  Check(Joined(Items(termulo.Control(kFunctions))).rfind("@miw,@stf,@stw,@var,acos,", 0) == 0,
        "the statistics names come first: " + Joined(Items(termulo.Control(kFunctions))));

  const std::wstring names = scratch + L"\\namen.tul";
  WriteFile(names,
            "[Allgemein]\r\nVersion = 0.52\r\n\r\n[Variablen]\r\npi = c:3.141592653589793\r\n"
            "e = c:2.718281828459000\r\nZz = 1\r\näb = 2\r\na_b = 3\r\nA2 = 4\r\n_x = 5\r\n"
            "a1 = 6\r\nab = 7\r\nAB = 8\r\n\r\n[Makros]\r\n#Zz = 1\r\n#a_b = 2\r\n#a1 = 3\r\n");
  LoadAndAnswer(termulo, names, IDYES);
  const std::string variables = Joined(Items(termulo.Control(kVariables)));
  Check(variables == "_x,a1,A2,a_b,AB,ab,e,pi,Zz,äb", "the variables' order: " + variables);
  const std::string macros = Joined(Items(termulo.Control(kMacros)));
  Check(macros == "#a1,#a_b,#Zz", "the macros' order: " + macros);

  // A name added later goes to its place; the one removed is the one named, whatever its case.
  // The list's own search ignores case, so "ab" is chosen by its place.
  const HWND variableList = termulo.Control(kVariables);
  SendMessageW(variableList, CB_SETCURSEL, 5, 0);
  SendMessageW(termulo.main, WM_COMMAND, MAKEWPARAM(kVariables, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(variableList));
  CheckText(termulo, kVariables, "ab", "the sixth variable");
  TypeLine(termulo, "def a0; undef AB");
  PressKey(expression, VK_RETURN);
  Check(WaitFor([&] {
          return Joined(Items(termulo.Control(kVariables))) == "_x,a0,a1,A2,a_b,ab,e,pi,Zz,äb";
        }),
        "after def a0 and undef AB: " + Joined(Items(termulo.Control(kVariables))));
  CheckText(termulo, kVariables, "ab", "the chosen variable stays chosen");
  CheckText(termulo, kVariableValue, "7", "the value of the chosen variable");

  // A pasted line break becomes a blank, as in the Qt view.
  for (const auto& [pasted, shown] :
       {std::pair{L"1\r\n+2", "1 +2"}, std::pair{L"3\n*4\r", "3 *4 "}}) {
    const size_t bytes = (wcslen(pasted) + 1) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(data), pasted, bytes);
    GlobalUnlock(data);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      SetClipboardData(CF_UNICODETEXT, data);
      CloseClipboard();
    }
    SendMessageW(expression, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(expression, WM_PASTE, 0, 0);
    CheckText(termulo, kExpression, shown, "pasted text");
  }
  PressKey(expression, VK_RETURN);
  CheckText(termulo, kResult, "12", "the pasted line calculates");

  SetForegroundWindow(termulo.main);
  PressKey(expression, VK_ESCAPE);
  Check(WaitForSingleObject(termulo.Handle(), 30000) == WAIT_OBJECT_0, "Escape ends the program");
}

}  // namespace
