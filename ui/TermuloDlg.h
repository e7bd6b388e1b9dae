// The main dialog: the expression field, the three pickers, the result, the history and the
// commands of the program.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include "DialogLayout.h"
#include "MathEngine.h"

class ExpressionLineEdit;
class NameComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SystemMenu;
class UserPrompts;

class TermuloDlg : public QDialog {
  Q_OBJECT

 public:
  // Id of the system menu command that opens the help dialog.
  static constexpr int InfoMenuCommand = 16;

  // `prompts` answers the file dialogs and message boxes; it must outlive the dialog.
  explicit TermuloDlg(UserPrompts& prompts);
  ~TermuloDlg() override;

  // Writes the three texts into their fields (toFields true), or reads the expression and the
  // result back: the history field is read-only and holds what was written from historyText.
  void ExchangeData(bool toFields);

  void OnCalculate();
  void InsertIntoExpression(NameComboBox& list);
  void OnInsertFunction();
  void OnInsertMacro();
  void OnInsertVariable();
  void ShowVariableValue();
  void ShowMacroContent();
  void OnLoadState();
  void OnSaveState();
  void OnHelp();
  // Returns false for a command that is left to the toolkit.
  bool OnSystemCommand(int id, qintptr parameter);

  const DialogLayout& Layout() const { return layout; }

  // Texts of ExpressionEdit, ResultEdit and HistoryEdit as last exchanged. The history keeps
  // CR LF line breaks; it only ever grows at its end or is emptied.
  QString expressionText;
  QString resultText;
  QString historyText;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Initialize();
  void FitOpenLists();
  void ShowHistory();

  // The controls, named by role and kind; each also carries its name as object name.
  QPlainTextEdit* HistoryEdit;
  QLineEdit* MacroContentEdit;
  QPushButton* InsertMacroButton;
  NameComboBox* MacroList;
  QLineEdit* VariableValueEdit;
  ExpressionLineEdit* ExpressionEdit;
  NameComboBox* VariableList;
  NameComboBox* FunctionList;
  QIcon appIcon;
  MathEngine engine;
  UserPrompts& prompts;
  QLineEdit* ResultEdit;
  SystemMenu* systemMenu;
  DialogLayout layout;
  // How much of historyText HistoryEdit shows.
  qsizetype historyShown = 0;
};
