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

  // Every button reports its click; which command it stands for is the presenter's business.
  for (const termulo::ControlTemplate& control : termulo::kTermuloDlgTemplate.controls) {
    if (control.kind != termulo::ControlKind::PushButton) continue;
    connect(controls.Get<QPushButton>(control.id), &QPushButton::clicked, this,
            [this, id = control.id] { presenter.OnClicked(id); });
  }
  // `activated` reports only the user's choices, not the program's changes of the lists.
  for (ControlId list : {ControlId::FunctionList, ControlId::MacroList, ControlId::VariableList}) {
    connect(ListWidget(list), &QComboBox::activated, this,
            [this, list](int index) { presenter.OnListChoice(list, index); });
  }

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

// Keys in the expression field go to the presenter first. Alt with a key belongs to the shortcuts
// of the buttons: when no enabled button takes it (the button is disabled, or no caption has that
// letter) it must not type into the field or search a list for that letter.
bool TermuloDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (watched == controls.Get(ControlId::ExpressionEdit)) {
      const termulo::Key pressed = key->key() == Qt::Key_Up     ? termulo::Key::Up
                                   : key->key() == Qt::Key_Down ? termulo::Key::Down
                                                                : termulo::Key::Other;
      const Qt::KeyboardModifiers modifiers = key->modifiers();
      const termulo::KeyModifiers held{modifiers.testFlag(Qt::ShiftModifier),
                                       modifiers.testFlag(Qt::ControlModifier),
                                       modifiers.testFlag(Qt::AltModifier)};
      if (presenter.OnKeyDown(ControlId::ExpressionEdit, pressed, held)) return true;
    }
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

void TermuloDlg::SetListEntries(ControlId list, const std::vector<std::string>& entries) {
  ListWidget(list)->SetEntries(entries);
}

void TermuloDlg::InsertListEntry(ControlId list, int index, std::string_view entry) {
  ListWidget(list)->InsertEntry(index, entry);
}

void TermuloDlg::RemoveListEntry(ControlId list, int index) {
  ListWidget(list)->RemoveEntry(index);
}

void TermuloDlg::SetListChoice(ControlId list, int index) { ListWidget(list)->SetChoice(index); }

void TermuloDlg::RunBusy(const std::function<void()>& work) {
  const BusyCursor busy;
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

void TermuloDlg::EndDialog() { reject(); }

void TermuloDlg::AppendSystemMenuSeparator() { systemMenu->AppendSeparator(); }

void TermuloDlg::AppendSystemMenuItem(int command, std::string_view text) {
  systemMenu->AppendItem(command, FromUtf8(text));
}
