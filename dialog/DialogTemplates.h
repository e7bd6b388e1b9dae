// The two dialog templates as data: every control with its id, name, kind, caption, rectangle in
// dialog units, styles and tab order, and the size, caption and font of each dialog. Every front
// end builds its windows from these tables; a resource script can be written from them line by
// line.
#pragma once

#include <span>
#include <string_view>

namespace termulo {

// Control ids of both dialogs. The two dialogs share the ok id 1 (CalculateButton, OkButton).
enum class ControlId : int {
  None = -1,  // labels and the icon
  CalculateButton = 1,
  OkButton = 1,
  ExitButton = 2,
  ExpressionEdit = 1000,
  ResultEdit = 1001,
  HelpTextEdit = 1002,
  HelpButton = 1003,
  FunctionList = 1004,
  VariableList = 1005,
  InsertFunctionButton = 1006,
  InsertVariableButton = 1007,
  VariableValueEdit = 1008,
  MacroList = 1009,
  InsertMacroButton = 1010,
  MacroContentEdit = 1011,
  HistoryEdit = 1012,
  LoadButton = 1013,
  SaveButton = 1014,
};

enum class ControlKind {
  Edit,           // single-line edit field
  MultiLineEdit,  // multi-line edit field
  DropDownList,   // drop-down list, pick only: no typing
  PushButton,
  Label,  // left-aligned static text
  Icon,   // the application icon, kAppIconResource
};

// Styles of a control, as bits.
enum ControlStyle : unsigned {
  kDefaultButton = 1u << 0,  // the push button that takes Enter
  kTabStop = 1u << 1,
  kGroup = 1u << 2,   // starts a group
  kBorder = 1u << 3,  // edit fields
  kReadOnly = 1u << 4,
  // Scrolls horizontally while typing; a multi-line field with it does not wrap its lines.
  kAutoHScroll = 1u << 5,
  kVScroll = 1u << 6,   // vertical scroll bar (of a drop-down list: in its open part)
  kSorted = 1u << 7,    // a list keeps its items sorted
  kNoPrefix = 1u << 8,  // an ampersand in a label is shown, not taken as a shortcut mark
};

// Styles of a dialog window, as bits.
enum DialogStyle : unsigned {
  kPopup = 1u << 0,
  kCaption = 1u << 1,     // title bar
  kSystemMenu = 1u << 2,  // system menu and close box
  kModalFrame = 1u << 3,  // fixed frame: not resizable, no minimise or maximise box
  kVisible = 1u << 4,     // visible from its creation on
  kAppWindow = 1u << 5,   // listed in the task bar as an application window
};

// A rectangle in dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlTemplate {
  ControlId id = ControlId::None;
  // Role and kind ("ExpressionEdit"); empty for the labels.
  std::string_view name;
  ControlKind kind = ControlKind::Label;
  // UTF-8; "&" marks the letter of the keyboard shortcut.
  std::string_view caption;
  // A drop-down list's height includes its open part.
  DialogRect rect;
  unsigned style = 0;
  // For a label: the control that it names.
  ControlId labelFor = ControlId::None;
};

struct DialogTemplate {
  int resourceId = 0;
  std::string_view caption;  // UTF-8
  int width = 0;             // of the client area, in dialog units
  int height = 0;
  std::string_view fontName;  // the font the units are measured in
  int fontPoints = 0;
  unsigned style = 0;
  // In the order of the template, which is the tab order.
  std::span<const ControlTemplate> controls;
};

// The main dialog TermuloDlg.
extern const DialogTemplate kTermuloDlgTemplate;
// The help and program information dialog InfoDlg.
extern const DialogTemplate kInfoDlgTemplate;

// The application icon: 16 x 16 and 32 x 32 images of one picture.
inline constexpr int kAppIconResource = 128;

// The program's item of the main dialog's system menu, after a separator; the string resource
// 101 holds its text.
inline constexpr int kInfoMenuCommand = 16;
inline constexpr int kInfoMenuTextResource = 101;
extern const std::string_view kInfoMenuText;

// The template entry of `id` in `dialog`, or nullptr.
const ControlTemplate* FindControl(const DialogTemplate& dialog, ControlId id);

}  // namespace termulo
