#include "TermuloDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <string>

#include "ExpressionLineEdit.h"
#include "InfoDlg.h"
#include "NameComboBox.h"
#include "ProgramInfo.h"
#include "SystemMenu.h"
#include "Trace.h"
#include "UserPrompts.h"

namespace {

const QString kInfoMenuText = QStringLiteral("Inf&o über Termulo...");
const QString kLoadFailed =
    QStringLiteral("Der Zustand von MathEngine() konnte nicht geladen werden !");
const QString kSaveFailed =
    QStringLiteral("Der Zustand von MathEngine() konnte nicht gespeichert werden !");
const QString kClearHistoryQuestion =
    QStringLiteral("Soll die Anzeige zur Abfolge berechneter Ausdrücke gelöscht werden ?");

FileDialogSettings StateFileDialog(FileDialogSettings::Kind kind) {
  FileDialogSettings settings;
  settings.kind = kind;
  settings.title = kind == FileDialogSettings::Kind::Open
                       ? QStringLiteral("Zu lesende Datendatei auswählen")
                       : QStringLiteral("Zu schreibende Datendatei auswählen");
  settings.initialName = QStringLiteral("default");
  settings.filters = {QStringLiteral("Termulo Dateien (*.tul)"),
                      QStringLiteral("Alle Dateien (*.*)")};
  settings.defaultSuffix = QStringLiteral("tul");
  return settings;
}

// The text of the history field: the field breaks lines at LF alone.
QString ForDisplay(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLineEdit* NewDisplay(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  // Read-only fields are tab stops too, so that their text can be reached and copied.
  field->setFocusPolicy(Qt::StrongFocus);
  return field;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

NameComboBox* NewList(QWidget* parent, const char* name) {
  auto* list = new NameComboBox(parent);
  list->setObjectName(QLatin1String(name));
  return list;
}

// The engine's texts are UTF-8.
std::string ToEngine(const QString& text) { return text.toStdString(); }

QString FromEngine(const std::string& text) { return QString::fromStdString(text); }

// Sets the text of a field and shows it from its beginning.
void ShowText(QLineEdit& field, const QString& text) {
  field.setText(text);
  field.setCursorPosition(0);
}

// The name under which screen readers announce a control: its label without the colon.
QString NameFromLabel(const QString& label) {
  QString name = WithoutMnemonic(label);
  if (name.endsWith(u':')) name.chop(1);
  return name;
}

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
      appIcon(AppIcon()),
      prompts(prompts),
      layout(*this, 370, 256) {
  setWindowTitle(kProgramName + QStringLiteral(" – ") + kCopyrightNotice);
  setFont(DialogFont());
  engine.SetTraceSink(WriteTrace);

  // Created in tab order; the `layout.Place` calls below give each control its position and size
  // in dialog units, in the same order.
  ExpressionEdit = new ExpressionLineEdit(this);
  ExpressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
  FunctionList = NewList(this, "FunctionList");
  QPushButton* insertFunctionButton = NewButton(this, "InsertFunctionButton", "&1 Einfügen");
  MacroList = NewList(this, "MacroList");
  InsertMacroButton = NewButton(this, "InsertMacroButton", "&2 Einfügen");
  MacroContentEdit = NewDisplay(this, "MacroContentEdit");
  VariableList = NewList(this, "VariableList");
  QPushButton* insertVariableButton = NewButton(this, "InsertVariableButton", "&3 Einfügen");
  VariableValueEdit = NewDisplay(this, "VariableValueEdit");
  ResultEdit = NewDisplay(this, "ResultEdit");
  HistoryEdit = new QPlainTextEdit(this);
  HistoryEdit->setObjectName(QStringLiteral("HistoryEdit"));
  QPushButton* exitButton = NewButton(this, "ExitButton", "Termulo b&eenden");
  QPushButton* helpButton = NewButton(this, "HelpButton", "&Hilfe und Programminfo");
  QPushButton* calculateButton = NewButton(this, "CalculateButton", "Ausdruck &berechnen");
  QPushButton* loadButton = NewButton(this, "LoadButton", "Zustand &laden");
  QPushButton* saveButton = NewButton(this, "SaveButton", "Zustand &speichern");

  layout.Place(ExpressionEdit, 10, 15, 250, 12);
  layout.Place(FunctionList, 65, 35, 90, 12);
  layout.Place(insertFunctionButton, 155, 35, 35, 12);
  layout.Place(MacroList, 65, 50, 90, 12);
  layout.Place(InsertMacroButton, 155, 50, 35, 12);
  layout.Place(MacroContentEdit, 65, 65, 195, 12);
  layout.Place(VariableList, 65, 80, 90, 12);
  layout.Place(insertVariableButton, 155, 80, 35, 12);
  layout.Place(VariableValueEdit, 65, 95, 81, 12);
  layout.Place(ResultEdit, 10, 125, 250, 12);
  layout.Place(HistoryEdit, 10, 155, 250, 90);
  layout.Place(exitButton, 283, 15, 80, 12);
  layout.Place(helpButton, 283, 30, 80, 12);
  layout.Place(calculateButton, 283, 60, 80, 12);
  layout.Place(loadButton, 283, 90, 80, 12);
  layout.Place(saveButton, 283, 105, 80, 12);

  const struct {
    const char* text;
    int x, y, width, height;
    QWidget* control;
  } labels[] = {
      {"Zu berechnenden Ausdruck eingeben:", 10, 5, 123, 8, ExpressionEdit},
      {"Berechnungsergebnis:", 10, 115, 72, 8, ResultEdit},
      {"Funktionen:", 10, 35, 35, 8, FunctionList},
      {"Variablen:", 10, 80, 32, 8, VariableList},
      {"Wert:", 10, 95, 17, 8, VariableValueEdit},
      {"Funktionsmakros:", 10, 50, 54, 8, MacroList},
      {"Makroinhalt:", 10, 65, 37, 8, MacroContentEdit},
      {"Abfolge berechneter Ausdrücke und deren Ergebnisse:", 10, 145, 165, 8, HistoryEdit},
  };
  for (const auto& label : labels) {
    auto* text = new QLabel(QString::fromUtf8(label.text), this);
    text->setTextFormat(Qt::PlainText);
    // The label names its control for screen readers. A name taken from the label alone would
    // keep the colon, and a drop-down list reports its entry as its name on some platforms, so
    // the name is set as well.
    text->setBuddy(label.control);
    label.control->setAccessibleName(NameFromLabel(text->text()));
    layout.Place(text, label.x, label.y, label.width, label.height);
  }

  // Typed lines can be a million characters long. Kerning and ligatures, which only polish the
  // look of Latin text, would make showing such a line several times slower.
  for (QWidget* lineField :
       {static_cast<QWidget*>(ExpressionEdit), static_cast<QWidget*>(HistoryEdit)}) {
    QFont plain = lineField->font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    lineField->setFont(plain);
  }
  HistoryEdit->setReadOnly(true);
  HistoryEdit->setUndoRedoEnabled(false);
  HistoryEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  HistoryEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HistoryEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HistoryEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  HistoryEdit->setFocusPolicy(Qt::StrongFocus);
  HistoryEdit->setTabChangesFocus(true);
  calculateButton->setDefault(true);
  ExpressionEdit->SetRecallSource(historyText);
  for (QWidget* control :
       {static_cast<QWidget*>(ExpressionEdit), static_cast<QWidget*>(FunctionList),
        static_cast<QWidget*>(MacroList), static_cast<QWidget*>(VariableList)}) {
    control->installEventFilter(this);
  }
  layout.Apply();
  for (NameComboBox* list : {FunctionList, MacroList, VariableList}) {
    // The open part is a list that scrolls below the closed box, not a menu of every entry.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  }

  connect(calculateButton, &QPushButton::clicked, this, &TermuloDlg::OnCalculate);
  connect(exitButton, &QPushButton::clicked, this, &TermuloDlg::reject);
  connect(helpButton, &QPushButton::clicked, this, &TermuloDlg::OnHelp);
  connect(insertFunctionButton, &QPushButton::clicked, this, &TermuloDlg::OnInsertFunction);
  connect(InsertMacroButton, &QPushButton::clicked, this, &TermuloDlg::OnInsertMacro);
  connect(insertVariableButton, &QPushButton::clicked, this, &TermuloDlg::OnInsertVariable);
  // `activated` reports only the user's choices, not the engine's changes of the lists.
  connect(VariableList, &QComboBox::activated, this, &TermuloDlg::ShowVariableValue);
  connect(MacroList, &QComboBox::activated, this, &TermuloDlg::ShowMacroContent);
  connect(loadButton, &QPushButton::clicked, this, &TermuloDlg::OnLoadState);
  connect(saveButton, &QPushButton::clicked, this, &TermuloDlg::OnSaveState);

  systemMenu = new SystemMenu(
      *this, [this](int id, qintptr parameter) { return OnSystemCommand(id, parameter); });
  Initialize();
  FitOpenLists();
}

void TermuloDlg::FitOpenLists() {
  // Each list has 80 dialog units for the closed box and the open part together; the box takes the
  // 12 of its `layout.Place` call.
  // Rows are measured on FunctionList, which is never empty.
  const int openHeight = layout.ToPixels(QRect(0, 0, 1, 80 - 12)).height();
  const int rowHeight = std::max(1, FunctionList->view()->sizeHintForRow(0));
  const auto* openPart = qobject_cast<const QFrame*>(FunctionList->view()->parentWidget());
  const int frame = openPart ? 2 * openPart->frameWidth() : 0;
  for (NameComboBox* list : {FunctionList, MacroList, VariableList}) {
    list->setMaxVisibleItems(std::max(1, (openHeight - frame) / rowHeight));
  }
}

TermuloDlg::~TermuloDlg() = default;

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

void TermuloDlg::Initialize() {
  ExchangeData(true);
  systemMenu->AppendSeparator();
  systemMenu->AppendItem(InfoMenuCommand, kInfoMenuText);
  setWindowIcon(appIcon);
  engine.FillNameList(*FunctionList, SymbolKind::Function);
  FunctionList->Select(0);
  engine.FillNameList(*VariableList, SymbolKind::Variable);
  VariableList->Select(0);
  engine.FillNameList(*MacroList, SymbolKind::Macro);
  MacroList->Select(0);
  engine.AttachVariableList(*VariableList);
  engine.AttachMacroList(*MacroList);
  ShowVariableValue();
  ShowMacroContent();
  ExpressionEdit->setFocus();
}

void TermuloDlg::ExchangeData(bool toFields) {
  if (toFields) {
    if (ExpressionEdit->text() != expressionText) ExpressionEdit->setText(expressionText);
    if (ResultEdit->text() != resultText) ShowText(*ResultEdit, resultText);
    ShowHistory();
  } else {
    expressionText = ExpressionEdit->text();
    resultText = ResultEdit->text();
    // HistoryEdit is read-only and holds what ShowHistory() wrote from historyText; reading it
    // back would cost time in proportion to the history's length.
  }
}

void TermuloDlg::ShowHistory() {
  // Re-setting the whole text would make every calculation slower as the history grows; as
  // historyText only grows at its end or is emptied, the field takes the new tail only.
  if (historyText.size() < historyShown) {
    HistoryEdit->setPlainText(ForDisplay(historyText));
  } else if (historyText.size() > historyShown) {
    QTextCursor end(HistoryEdit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(ForDisplay(historyText.sliced(historyShown)));
  }
  historyShown = historyText.size();
}

void TermuloDlg::OnCalculate() {
  ExpressionEdit->ForgetRecall();
  ExchangeData(false);
  std::string shown;
  const bool ok = engine.CalculateForDisplay(ToEngine(expressionText), shown);
  resultText = FromEngine(shown);
  if (ok) {
    historyText += QStringLiteral("\r\n") + expressionText + QStringLiteral("\r\n\t") + resultText;
    ShowVariableValue();
    ShowMacroContent();
    ExchangeData(true);
    QTextCursor caret = HistoryEdit->textCursor();
    caret.movePosition(QTextCursor::End);
    HistoryEdit->setTextCursor(caret);
    // The caret stands on the last line: scrolled fully down, the whole newest entry shows.
    HistoryEdit->verticalScrollBar()->setValue(HistoryEdit->verticalScrollBar()->maximum());
  } else {
    ExchangeData(true);
  }
}

void TermuloDlg::InsertIntoExpression(NameComboBox& list) {
  const QString inserted = list.currentText();
  ExpressionEdit->RestoreSelection();
  const int start = ExpressionEdit->hasSelectedText() ? ExpressionEdit->selectionStart()
                                                      : ExpressionEdit->cursorPosition();
  // Replaces the selection, if any, as one step that the field's undo takes back.
  ExpressionEdit->insert(inserted);
  ExpressionEdit->setCursorPosition(start + static_cast<int>(inserted.size()));
  ExpressionEdit->setFocus();
}

void TermuloDlg::OnInsertFunction() { InsertIntoExpression(*FunctionList); }

void TermuloDlg::OnInsertMacro() { InsertIntoExpression(*MacroList); }

void TermuloDlg::OnInsertVariable() { InsertIntoExpression(*VariableList); }

void TermuloDlg::ShowVariableValue() {
  const QString name = VariableList->currentText();
  QString shown;
  if (!name.isEmpty()) {
    SymbolTarget target;
    if (engine.LookupSymbol(ToEngine(name), target) == SymbolKind::Variable && target.cell) {
      std::string text;
      MathEngine::FormatNumber(text, *target.cell);
      shown = FromEngine(text);
    }
  }
  ShowText(*VariableValueEdit, shown);
}

void TermuloDlg::ShowMacroContent() {
  const bool chosen = MacroList->currentIndex() >= 0;
  InsertMacroButton->setEnabled(chosen);
  QString shown;
  if (chosen) {
    SymbolKind kind = SymbolKind::None;
    std::string body;
    if (engine.LookupMacro(ToEngine(MacroList->currentText()), kind, body)) {
      shown = FromEngine(body);
    }
  }
  ShowText(*MacroContentEdit, shown);
}

void TermuloDlg::OnLoadState() {
  const QString path = prompts.ChooseFile(this, StateFileDialog(FileDialogSettings::Kind::Open));
  if (path.isEmpty()) return;
  bool loaded = false;
  {
    const BusyCursor busy;
    // The engine puts every name of the file into the lists; they sort them once at the end.
    const NameComboBox::Batch variables(*VariableList);
    const NameComboBox::Batch macros(*MacroList);
    loaded = engine.LoadState(QFile::encodeName(path).toStdString());
  }
  if (!loaded) {
    prompts.Warn(this, kProgramName, kLoadFailed, QMessageBox::Ok);
    return;
  }
  ExpressionEdit->ForgetRecall();
  ShowVariableValue();
  ShowMacroContent();
  expressionText.clear();
  resultText.clear();
  // The load has taken place: answering No keeps the history, it does not undo the load.
  if (prompts.Warn(this, kProgramName, kClearHistoryQuestion, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::No) {
    historyText.clear();
  }
  ExchangeData(true);
}

void TermuloDlg::OnSaveState() {
  const QString path = prompts.ChooseFile(this, StateFileDialog(FileDialogSettings::Kind::Save));
  if (path.isEmpty()) return;
  if (!engine.SaveState(QFile::encodeName(path).toStdString())) {
    prompts.Warn(this, kProgramName, kSaveFailed, QMessageBox::Ok);
  }
}

void TermuloDlg::OnHelp() {
  InfoDlg info(this);
  info.exec();
}

bool TermuloDlg::OnSystemCommand(int id, qintptr) {
  if ((id & 0xFFF0) != InfoMenuCommand) return false;
  OnHelp();
  return true;
}
