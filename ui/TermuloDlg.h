// The main dialog in Qt: the view of TermuloDlgPresenter. It builds its widgets from the
// template, hands the user's actions to the presenter and carries out what the presenter asks
// of its controls.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "DialogLayout.h"
#include "TemplateWidgets.h"
#include "TermuloDlgPresenter.h"
#include "TermuloDlgView.h"

class NameComboBox;
class SystemMenu;
class UserPrompts;

class TermuloDlg : public QDialog, public termulo::TermuloDlgView {
  Q_OBJECT

 public:
  // `prompts` answers the file dialogs and message boxes; it must outlive the dialog.
  explicit TermuloDlg(UserPrompts& prompts);
  ~TermuloDlg() override;

  termulo::TermuloDlgPresenter& Presenter() { return presenter; }
  const DialogLayout& Layout() const { return layout; }

  // TermuloDlgView
  std::string GetText(termulo::ControlId field) const override;
  void SetText(termulo::ControlId field, std::string_view text) override;
  void AppendText(termulo::ControlId field, std::string_view text) override;
  termulo::TextSelection GetSelection(termulo::ControlId field) override;
  void ReplaceSelection(termulo::ControlId field, std::string_view text) override;
  void SetSelection(termulo::ControlId field, termulo::TextSelection selection) override;
  void MoveCaretToEnd(termulo::ControlId field) override;
  void EnableControl(termulo::ControlId control, bool enabled) override;
  void SetFocus(termulo::ControlId control) override;
  void SetListEntries(termulo::ControlId list, const std::vector<std::string>& entries) override;
  void InsertListEntry(termulo::ControlId list, int index, std::string_view entry) override;
  void RemoveListEntry(termulo::ControlId list, int index) override;
  void SetListChoice(termulo::ControlId list, int index) override;
  void RunBusy(const std::function<void()>& work) override;
  std::string ChooseFile(const termulo::FileDialogSettings& settings) override;
  void ShowMessage(std::string_view caption, std::string_view text) override;
  termulo::Answer AskYesNo(std::string_view caption, std::string_view question) override;
  void RunInfoDlg() override;
  void EndDialog() override;
  void AppendSystemMenuSeparator() override;
  void AppendSystemMenuItem(int command, std::string_view text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitOpenLists();
  NameComboBox* ListWidget(termulo::ControlId list) const;

  UserPrompts& prompts;
  DialogLayout layout;
  TemplateWidgets controls;
  SystemMenu* systemMenu;
  // Constructed last: it fills the lists above.
  termulo::TermuloDlgPresenter presenter;
};
