#include "TermuloDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "AppIcon.h"
#include "ExpressionLineEdit.h"
#include "InfoDlg.h"
#include "NameComboBox.h"
#include "SystemMenu.h"
#include "Trace.h"
#include "UserPrompts.h"

using termulo::ControlId;

namespace {

// The mouse pointer shows that the program works, for as long as the object lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TermuloDlg::TermuloDlg(UserPrompts& prompts)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      prompts(prompts),
      layout(*this, termulo::kTermuloDlgTemplate.width, termulo::kTermuloDlgTemplate.height),
      controls(*this, termulo::kTermuloDlgTemplate, layout),
      systemMenu(new SystemMenu(*this, [this](int id) { presenter.OnSystemCommand(id); })),
      presenter(*this) {
  presenter.Engine().SetTraceSink(WriteTrace);

  // Typed lines can be a million characters long. Kerning and ligatures, which only polish the
  // look of Latin text, would make showing such a line several times slower.
  for (ControlId lineField : {ControlId::ExpressionEdit, ControlId::HistoryEdit}) {
    QWidget* field = controls.Get(lineField);
    QFont plain = field->font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    field->setFont(plain);
  }
  layout.Apply();
  for (ControlId control : {ControlId::ExpressionEdit, ControlId::FunctionList,
                            ControlId::MacroList, ControlId::VariableList}) {
    controls.Get(control)->installEventFilter(this);
  }

  using Presenter = termulo::TermuloDlgPresenter;
  const struct {
    ControlId button;
    void (Presenter::*handler)();
  } clicks[] = {
      {ControlId::CalculateButton, &Presenter::OnCalculate},
      {ControlId::HelpButton, &Presenter::OnHelp},
      {ControlId::InsertFunctionButton, &Presenter::OnInsertFunction},
      {ControlId::InsertMacroButton, &Presenter::OnInsertMacro},
      {ControlId::InsertVariableButton, &Presenter::OnInsertVariable},
      {ControlId::LoadButton, &Presenter::OnLoadState},
      {ControlId::SaveButton, &Presenter::OnSaveState},
  };
  for (const auto& click : clicks) {
    connect(controls.Get<QPushButton>(click.button), &QPushButton::clicked, this,
            [this, handler = click.handler] { (presenter.*handler)(); });
  }
  // The cancel command ends the dialog at once.
  connect(controls.Get<QPushButton>(ControlId::ExitButton), &QPushButton::clicked, this,
          &TermuloDlg::reject);
  // `activated` reports only the user's choices, not the engine's changes of the lists.
  connect(ListWidget(ControlId::VariableList), &QComboBox::activated, this,
          [this] { presenter.ShowVariableValue(); });
  connect(ListWidget(ControlId::MacroList), &QComboBox::activated, this,
          [this] { presenter.ShowMacroContent(); });
  auto* expression = controls.Get<ExpressionLineEdit>(ControlId::ExpressionEdit);
  connect(expression, &ExpressionLineEdit::upPressed, this, [this] { presenter.OnRecallOlder(); });
  connect(expression, &ExpressionLineEdit::downPressed, this,
          [this] { presenter.OnRecallNewer(); });

  setWindowIcon(AppIcon());
  presenter.Initialize();
  FitOpenLists();
}

TermuloDlg::~TermuloDlg() = default;

void TermuloDlg::FitOpenLists() {
  // Each list's template height holds the closed box and the open part together.
  const termulo::ControlTemplate* function =
      termulo::FindControl(termulo::kTermuloDlgTemplate, ControlId::FunctionList);
  const int openHeight =
      layout.ToPixels(QRect(0, 0, 1, function->rect.height - TemplateWidgets::kClosedListHeight))
          .height();
  // Rows are measured on FunctionList, which is never empty.
  NameComboBox* functions = ListWidget(ControlId::FunctionList);
  const int rowHeight = std::max(1, functions->view()->sizeHintForRow(0));
  const auto* openPart = qobject_cast<const QFrame*>(functions->view()->parentWidget());
  const int frame = openPart ? 2 * openPart->frameWidth() : 0;
  for (ControlId list : {ControlId::FunctionList, ControlId::MacroList, ControlId::VariableList}) {
    ListWidget(list)->setMaxVisibleItems(std::max(1, (openHeight - frame) / rowHeight));
  }
}

// Alt with a key belongs to the shortcuts of the buttons. When no enabled button takes it (the
// button is disabled, or no caption has that letter) it must not type into the field or search a
// list for that letter.
bool TermuloDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Ctrl+Alt is AltGr on Windows, which types characters such as "@" and "{".
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (held == Qt::AltModifier && !key->text().isEmpty()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

NameComboBox* TermuloDlg::ListWidget(ControlId list) const {
  return controls.Get<NameComboBox>(list);
}

std::string TermuloDlg::GetText(ControlId field) const {
  QWidget* control = controls.Get(field);
  if (auto* line = qobject_cast<QLineEdit*>(control)) return ToUtf8(line->text());
  return FromMultiLineField(static_cast<QPlainTextEdit*>(control)->toPlainText());
}

void TermuloDlg::SetText(ControlId field, std::string_view text) {
  QWidget* control = controls.Get(field);
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setText(FromUtf8(text));
    line->setCursorPosition(0);
  } else {
    static_cast<QPlainTextEdit*>(control)->setPlainText(ToMultiLineField(text));
  }
}

void TermuloDlg::AppendText(ControlId field, std::string_view text) {
  QTextCursor end(controls.Get<QPlainTextEdit>(field)->document());
  end.movePosition(QTextCursor::End);
  end.insertText(ToMultiLineField(text));
}

termulo::TextSelection TermuloDlg::GetSelection(ControlId field) {
  QWidget* control = controls.Get(field);
  if (auto* expression = qobject_cast<ExpressionLineEdit*>(control)) {
    expression->RestoreSelection();
  }
  auto* line = static_cast<QLineEdit*>(control);
  if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
  return {line->selectionStart(), line->selectionEnd()};
}

void TermuloDlg::ReplaceSelection(ControlId field, std::string_view text) {
  controls.Get<QLineEdit>(field)->insert(FromUtf8(text));
}

void TermuloDlg::SetSelection(ControlId field, termulo::TextSelection selection) {
  auto* line = controls.Get<QLineEdit>(field);
  if (selection.start == selection.end) {
    line->setCursorPosition(selection.start);
  } else {
    line->setSelection(selection.start, selection.end - selection.start);
  }
}

void TermuloDlg::MoveCaretToEnd(ControlId field) {
  QWidget* control = controls.Get(field);
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setCursorPosition(static_cast<int>(line->text().size()));
    return;
  }
  auto* lines = static_cast<QPlainTextEdit*>(control);
  QTextCursor caret = lines->textCursor();
  caret.movePosition(QTextCursor::End);
  lines->setTextCursor(caret);
  // The caret stands on the last line: scrolled fully down, the whole last line shows.
  lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
}

void TermuloDlg::EnableControl(ControlId control, bool enabled) {
  controls.Get(control)->setEnabled(enabled);
}

void TermuloDlg::SetFocus(ControlId control) { controls.Get(control)->setFocus(); }

termulo::NameList& TermuloDlg::List(ControlId list) { return *ListWidget(list); }

std::string TermuloDlg::ChosenText(ControlId list) const {
  return ToUtf8(ListWidget(list)->currentText());
}

void TermuloDlg::RunBusy(const std::function<void()>& work) {
  const BusyCursor busy;
  // The names that the work puts into the lists are sorted once at the end.
  const NameComboBox::Batch variables(*ListWidget(ControlId::VariableList));
  const NameComboBox::Batch macros(*ListWidget(ControlId::MacroList));
  work();
}

std::string TermuloDlg::ChooseFile(const termulo::FileDialogSettings& settings) {
  const QString path = prompts.ChooseFile(this, settings);
  if (path.isEmpty()) return {};
  return QFile::encodeName(path).toStdString();
}

void TermuloDlg::ShowMessage(std::string_view caption, std::string_view text) {
  prompts.Warn(this, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok);
}

termulo::Answer TermuloDlg::AskYesNo(std::string_view caption, std::string_view question) {
  switch (prompts.Warn(this, FromUtf8(caption), FromUtf8(question),
                       QMessageBox::Yes | QMessageBox::No)) {
    case QMessageBox::Yes:
      return termulo::Answer::Yes;
    case QMessageBox::No:
      return termulo::Answer::No;
    default:
      return termulo::Answer::None;
  }
}

void TermuloDlg::RunInfoDlg() {
  InfoDlg info(this);
  info.exec();
}

void TermuloDlg::AppendSystemMenuSeparator() { systemMenu->AppendSeparator(); }

void TermuloDlg::AppendSystemMenuItem(int command, std::string_view text) {
  systemMenu->AppendItem(command, FromUtf8(text));
}
