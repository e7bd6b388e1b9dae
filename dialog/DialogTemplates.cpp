#include "DialogTemplates.h"

#include "ProgramInfo.h"

// Literals, so that the captions that hold them are literals too.
#define TERMULO_NAME "Termulo"
#define TERMULO_AUTHORS "die Termulo-Autoren"
#define TERMULO_COPYRIGHT "© 2026 " TERMULO_AUTHORS

namespace termulo {
namespace {

// The tab stop is part of kField, so the read-only fields built from kDisplay can still be reached
// by keyboard. In bits, kField is 8 + 32 + 2 = 42 and kDisplay 42 + 16 = 58.
constexpr unsigned kField = kBorder | kAutoHScroll | kTabStop;
constexpr unsigned kDisplay = kField | kReadOnly;
constexpr unsigned kList = kSorted | kVScroll | kTabStop;
constexpr unsigned kLabel = kGroup;

// A new control goes where Tab should reach it. The labels stand at the end, have no tab stop and
// are tied to their fields by labelFor, not by position. The shortcut characters 1, 2, 3, e, H, b,
// l and s are distinct and should stay so. List rectangles may overlap: FunctionList reaches from
// y 35 to 115 only when open, so MacroList at y 50 is uncovered while it is closed.
constexpr ControlTemplate kTermuloDlgControls[] = {
    {ControlId::ExpressionEdit, "ExpressionEdit", ControlKind::Edit, "", {10, 15, 250, 12}, kField},
    {ControlId::FunctionList,
     "FunctionList",
     ControlKind::DropDownList,
     "",
     {65, 35, 90, 80},
     kList},
    {ControlId::InsertFunctionButton,
     "InsertFunctionButton",
     ControlKind::PushButton,
     "&1 Einfügen",
     {155, 35, 35, 12},
     kTabStop},
    {ControlId::MacroList, "MacroList", ControlKind::DropDownList, "", {65, 50, 90, 80}, kList},
    {ControlId::InsertMacroButton,
     "InsertMacroButton",
     ControlKind::PushButton,
     "&2 Einfügen",
     {155, 50, 35, 12},
     kTabStop},
    {ControlId::MacroContentEdit,
     "MacroContentEdit",
     ControlKind::Edit,
     "",
     {65, 65, 195, 12},
     kDisplay},
    {ControlId::VariableList,
     "VariableList",
     ControlKind::DropDownList,
     "",
     {65, 80, 90, 80},
     kList},
    {ControlId::InsertVariableButton,
     "InsertVariableButton",
     ControlKind::PushButton,
     "&3 Einfügen",
     {155, 80, 35, 12},
     kTabStop},
    {ControlId::VariableValueEdit,
     "VariableValueEdit",
     ControlKind::Edit,
     "",
     {65, 95, 81, 12},
     kDisplay},
    {ControlId::ResultEdit, "ResultEdit", ControlKind::Edit, "", {10, 125, 250, 12}, kDisplay},
    {ControlId::HistoryEdit,
     "HistoryEdit",
     ControlKind::MultiLineEdit,
     "",
     {10, 155, 250, 90},
     kBorder | kReadOnly | kVScroll | kAutoHScroll | kTabStop},
    {ControlId::ExitButton,
     "ExitButton",
     ControlKind::PushButton,
     "Termulo b&eenden",
     {283, 15, 80, 12},
     kTabStop},
    {ControlId::HelpButton,
     "HelpButton",
     ControlKind::PushButton,
     "&Hilfe und Programminfo",
     {283, 30, 80, 12},
     kTabStop},
    {ControlId::CalculateButton,
     "CalculateButton",
     ControlKind::PushButton,
     "Ausdruck &berechnen",
     {283, 60, 80, 12},
     kDefaultButton | kTabStop},
    {ControlId::LoadButton,
     "LoadButton",
     ControlKind::PushButton,
     "Zustand &laden",
     {283, 90, 80, 12},
     kTabStop},
    {ControlId::SaveButton,
     "SaveButton",
     ControlKind::PushButton,
     "Zustand &speichern",
     {283, 105, 80, 12},
     kTabStop},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Zu berechnenden Ausdruck eingeben:",
     {10, 5, 123, 8},
     kLabel,
     ControlId::ExpressionEdit},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Berechnungsergebnis:",
     {10, 115, 72, 8},
     kLabel,
     ControlId::ResultEdit},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Funktionen:",
     {10, 35, 35, 8},
     kLabel,
     ControlId::FunctionList},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Variablen:",
     {10, 80, 32, 8},
     kLabel,
     ControlId::VariableList},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Wert:",
     {10, 95, 17, 8},
     kLabel,
     ControlId::VariableValueEdit},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Funktionsmakros:",
     {10, 50, 54, 8},
     kLabel,
     ControlId::MacroList},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Makroinhalt:",
     {10, 65, 37, 8},
     kLabel,
     ControlId::MacroContentEdit},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Abfolge berechneter Ausdrücke und deren Ergebnisse:",
     {10, 145, 165, 8},
     kLabel,
     ControlId::HistoryEdit},
};

constexpr ControlTemplate kInfoDlgControls[] = {
    {ControlId::None, "IconLabel", ControlKind::Icon, "", {7, 10, 20, 20}, 0},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Termulo Version " TERMULO_VERSION,
     {30, 10, 119, 8},
     kLabel | kNoPrefix},
    {ControlId::None,
     "",
     ControlKind::Label,
     TERMULO_COPYRIGHT,
     {30, 20, 119, 8},
     kLabel | kNoPrefix},
    {ControlId::OkButton,
     "OkButton",
     ControlKind::PushButton,
     "&OK",
     {243, 7, 20, 20},
     kDefaultButton | kGroup | kTabStop},
    {ControlId::HelpTextEdit,
     "HelpTextEdit",
     ControlKind::MultiLineEdit,
     "",
     {30, 50, 233, 172},
     kBorder | kReadOnly | kVScroll | kTabStop},
    {ControlId::None,
     "",
     ControlKind::Label,
     "Allgemeine Hinweise zur Bedienung:",
     {30, 40, 115, 8},
     kLabel,
     ControlId::HelpTextEdit},
};

constexpr unsigned kDialogWindow = kPopup | kCaption | kSystemMenu | kModalFrame | kVisible;

}  // namespace

const std::string_view kProgramName = TERMULO_NAME;
const std::string_view kVersionText = "Termulo Version " TERMULO_VERSION;
const std::string_view kCopyrightNotice = TERMULO_COPYRIGHT;
const std::string_view kAuthors = TERMULO_AUTHORS;

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this unit. Controls have to fit into 370 x 256: the right
// column ends at 283 + 80 = 363, the history at 155 + 90 = 245.
const DialogTemplate kTermuloDlgTemplate = {102,
                                            TERMULO_NAME " – " TERMULO_COPYRIGHT,
                                            370,
                                            256,
                                            "MS Sans Serif",
                                            10,
                                            kDialogWindow | kAppWindow,
                                            kTermuloDlgControls};

// With kVisible cleared the window is created hidden and has to be shown explicitly.
const DialogTemplate kInfoDlgTemplate = {100,
                                         "Info über " TERMULO_NAME,
                                         270,
                                         231,
                                         "MS Sans Serif",
                                         10,
                                         kDialogWindow & ~kVisible,
                                         kInfoDlgControls};

const std::string_view kInfoMenuText = "Inf&o über " TERMULO_NAME "...";

const ControlTemplate* FindControl(const DialogTemplate& dialog, ControlId id) {
  // Labels and the icon share None, so a search for it would return whichever comes first, in the
  // info dialog the icon.
  if (id == ControlId::None) return nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    // Ids are unique only within one dialog: the value 1 finds CalculateButton in the main dialog
    // and OkButton in the info dialog. The result points at the table entry itself, not at a copy.
    if (control.id == id) return &control;
  }
  return nullptr;
}

}  // namespace termulo
