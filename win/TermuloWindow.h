// The main dialog as a Win32 dialog box on template 102: the view of TermuloDlgPresenter. It only
// moves text, selections, choices and commands between the controls and the presenter.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ComboNameList.h"
#include "TermuloDlgPresenter.h"
#include "TermuloDlgView.h"
#include "Win32Fields.h"

namespace termulo {

class TermuloWindow : public Win32Fields<TermuloDlgView> {
 public:
  explicit TermuloWindow(HINSTANCE instance);

  // Runs the dialog modally until it ends; returns its result (IDCANCEL).
  INT_PTR Run();

  void AppendText(ControlId field, std::string_view text) override;
  TextSelection GetSelection(ControlId field) override;
  void ReplaceSelection(ControlId field, std::string_view text) override;
  void SetSelection(ControlId field, TextSelection selection) override;
  void MoveCaretToEnd(ControlId field) override;
  void EnableControl(ControlId control, bool enabled) override;
  void SetListEntries(ControlId list, const std::vector<std::string>& entries) override;
  void InsertListEntry(ControlId list, int index, std::string_view entry) override;
  void RemoveListEntry(ControlId list, int index) override;
  void SetListChoice(ControlId list, int index) override;
  void RunBusy(const std::function<void()>& work) override;
  std::string ChooseFile(const FileDialogSettings& settings) override;
  void ShowMessage(std::string_view caption, std::string_view text) override;
  Answer AskYesNo(std::string_view caption, std::string_view question) override;
  void RunInfoDlg() override;
  void EndDialog() override;
  void AppendSystemMenuSeparator() override;
  void AppendSystemMenuItem(int command, std::string_view text) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ExpressionProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
  void OnInitDialog(HWND window);
  // Returns true for a command that the program handles.
  bool OnCommand(int id, int notification);
  ComboNameList& ListBox(ControlId list);

  HINSTANCE instance;
  ComboNameList functions;
  ComboNameList variables;
  ComboNameList macros;
  HICON largeIcon = nullptr;
  HICON smallIcon = nullptr;
  TermuloDlgPresenter presenter;
};

}  // namespace termulo
