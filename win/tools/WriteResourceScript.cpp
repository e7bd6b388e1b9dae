// Writes the resource script of the two dialog templates, the system menu item's string and the
// version resource from the dialog layer's template data, so that the windows of termulo.exe are
// built from the same tables as every other front end's. Runs on the build machine.
//
// Usage: write-resource-script OUTPUT_FILE VERSION   (VERSION as "0.5.3")
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "DialogTemplates.h"
#include "ProgramInfo.h"

namespace {

using termulo::ControlKind;
using termulo::ControlTemplate;
using termulo::DialogTemplate;

// A string in the script's quotes: a quote is doubled, a backslash escaped. The script is UTF-8.
std::string Quoted(std::string_view text) {
  // Only the quote and the backslash are rewritten, so a"b\c comes out as "a""b\\c". Other bytes
  // pass through unchanged, and multi-byte UTF-8 characters survive because none of their bytes
  // can equal either of these two.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') {
      quoted += "\"\"";
    } else if (c == '\\') {
      quoted += "\\\\";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Gathers style names in call order and joins them into one expression for the script. It keeps
// the bare pointers, so each name must outlive the object; the callers pass string literals.
class Styles {
 public:
  void Add(bool wanted, const char* name) {
    if (wanted) names.push_back(name);
  }
  std::string Text() const {
    std::string text;
    // The emptiness test runs before the append, so the first name gets no separator: two names
    // give "WS_CHILD | WS_VISIBLE".
    for (const char* name : names) text += (text.empty() ? "" : " | ") + std::string(name);
    // With no style set, "0" keeps the statement complete, as for EXSTYLE in a dialog without
    // kAppWindow.
    return text.empty() ? "0" : text;
  }

 private:
  std::vector<const char*> names;
};

// Kinds that share a window class are told apart by the styles from ControlStyles: ES_MULTILINE
// for the multi-line field, SS_ICON for the icon.
const char* ClassName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
      return "Edit";
    case ControlKind::DropDownList:
      return "ComboBox";
    case ControlKind::PushButton:
      return "Button";
    case ControlKind::Label:
    case ControlKind::Icon:
      return "Static";
  }
  // Reached only by a value outside the cases above; without it the function could end without
  // returning a value.
  return "Static";
}

// Translates the template's flag bits into Windows style names, first those of the control's
// class, then the general ones. A push button with kDefaultButton and kTabStop gives "WS_CHILD |
// WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP".
std::string ControlStyles(const ControlTemplate& control) {
  const unsigned style = control.style;
  Styles styles;
  styles.Add(true, "WS_CHILD");
  styles.Add(true, "WS_VISIBLE");
  switch (control.kind) {
    case ControlKind::Edit:
      styles.Add(true, "ES_LEFT");
      break;
    case ControlKind::MultiLineEdit:
      styles.Add(true, "ES_MULTILINE");
      break;
    case ControlKind::DropDownList:
      styles.Add(true, "CBS_DROPDOWNLIST");
      styles.Add(style & termulo::kSorted, "CBS_SORT");
      break;
    case ControlKind::PushButton:
      // The two conditions are opposites, so a button gets exactly one of the two types.
      styles.Add(style & termulo::kDefaultButton, "BS_DEFPUSHBUTTON");
      styles.Add(!(style & termulo::kDefaultButton), "BS_PUSHBUTTON");
      break;
    case ControlKind::Label:
      styles.Add(true, "SS_LEFT");
      styles.Add(style & termulo::kNoPrefix, "SS_NOPREFIX");
      break;
    case ControlKind::Icon:
      styles.Add(true, "SS_ICON");
      break;
  }
  // The low 16 bits of a window style mean something different in each window class, so ES_ names
  // may only go to edit controls. The WS_ names below apply to controls of any class.
  const bool edit = control.kind == ControlKind::Edit || control.kind == ControlKind::MultiLineEdit;
  styles.Add(edit && (style & termulo::kReadOnly), "ES_READONLY");
  styles.Add(edit && (style & termulo::kAutoHScroll), "ES_AUTOHSCROLL");
  styles.Add(style & termulo::kBorder, "WS_BORDER");
  styles.Add(style & termulo::kVScroll, "WS_VSCROLL");
  // A multi-line field with a scroll bar takes text beyond its visible lines and scrolls to it.
  styles.Add(control.kind == ControlKind::MultiLineEdit && (style & termulo::kVScroll),
             "ES_AUTOVSCROLL");
  styles.Add(style & termulo::kGroup, "WS_GROUP");
  styles.Add(style & termulo::kTabStop, "WS_TABSTOP");
  return styles.Text();
}

// Writes one complete DIALOGEX resource: the header and its option statements, then one CONTROL
// line for each entry in the template's order, which is also the tab order.
void WriteDialog(std::ostream& out, const DialogTemplate& dialog) {
  const unsigned style = dialog.style;
  Styles window;
  window.Add(style & termulo::kModalFrame, "DS_MODALFRAME");
  window.Add(style & termulo::kPopup, "WS_POPUP");
  window.Add(style & termulo::kCaption, "WS_CAPTION");
  window.Add(style & termulo::kSystemMenu, "WS_SYSMENU");
  window.Add(style & termulo::kVisible, "WS_VISIBLE");
  // kAppWindow sits among the same flag bits as the others, but Windows keeps it in the extended
  // style, hence the separate list and statement.
  Styles extended;
  extended.Add(style & termulo::kAppWindow, "WS_EX_APPWINDOW");

  out << dialog.resourceId << " DIALOGEX 0, 0, " << dialog.width << ", " << dialog.height << "\n"
      << "STYLE " << window.Text() << "\n"
      << "EXSTYLE " << extended.Text() << "\n"
      << "CAPTION " << Quoted(dialog.caption) << "\n"
      << "FONT " << dialog.fontPoints << ", " << Quoted(dialog.fontName) << "\n"
      << "BEGIN\n";
  for (const ControlTemplate& control : dialog.controls) {
    const auto& rect = control.rect;
    // The icon control names its icon resource in place of a caption.
    const std::string text = control.kind == ControlKind::Icon
                                 ? std::to_string(termulo::kAppIconResource)
                                 : Quoted(control.caption);
    // The generic CONTROL statement fits every kind, because class and style are spelled out. Its
    // fields have a fixed order: text, id, class, style, x, y, width, height.
    out << "    CONTROL " << text << ", " << static_cast<int>(control.id) << ", "
        << Quoted(ClassName(control.kind)) << ", " << ControlStyles(control) << ", " << rect.x
        << ", " << rect.y << ", " << rect.width << ", " << rect.height << "\n";
  }
  out << "END\n\n";
}

// "0.5.3" as the four numbers of a version resource.
std::string VersionNumbers(std::string_view version) {
  std::vector<std::string> parts;
  // The braces matter: with parentheses this line would declare a function instead of a stream.
  std::stringstream stream{std::string(version)};
  for (std::string part; std::getline(stream, part, '.');) parts.push_back(part);
  while (parts.size() < 4) parts.push_back("0");
  // "0.5.3" splits into three parts and is padded to "0, 5, 3, 0". An empty version gives four
  // zeros, and parts after the fourth are dropped. The parts are copied as text, so they have to
  // be numeric.
  return parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3];
}

// The version appears in two forms: as four numbers in the fixed header and unchanged as text in
// the string block. The block's key and the Translation value must agree: 0407 is the language and
// 04B0 is hexadecimal for 1200, the Unicode code page.
void WriteVersion(std::ostream& out, std::string_view version) {
  const std::string numbers = VersionNumbers(version);
  out << "VS_VERSION_INFO VERSIONINFO\n"
      << "FILEVERSION " << numbers << "\n"
      << "PRODUCTVERSION " << numbers << "\n"
      << "FILEFLAGSMASK VS_FFI_FILEFLAGSMASK\n"
      << "FILEFLAGS 0\n"
      << "FILEOS VOS_NT_WINDOWS32\n"
      << "FILETYPE VFT_APP\n"
      << "FILESUBTYPE VFT2_UNKNOWN\n"
      << "BEGIN\n"
      << "    BLOCK \"StringFileInfo\"\n"
      << "    BEGIN\n"
      // German (Germany), Unicode.
      << "        BLOCK \"040704B0\"\n"
      << "        BEGIN\n"
      << "            VALUE \"CompanyName\", " << Quoted(termulo::kAuthors) << "\n"
      << "            VALUE \"FileDescription\", " << Quoted(termulo::kProgramName) << "\n"
      << "            VALUE \"FileVersion\", " << Quoted(version) << "\n"
      << "            VALUE \"InternalName\", \"termulo\"\n"
      << "            VALUE \"LegalCopyright\", " << Quoted(termulo::kCopyrightNotice) << "\n"
      << "            VALUE \"OriginalFilename\", \"termulo.exe\"\n"
      << "            VALUE \"ProductName\", " << Quoted(termulo::kProgramName) << "\n"
      << "            VALUE \"ProductVersion\", " << Quoted(version) << "\n"
      << "        END\n"
      << "    END\n"
      << "    BLOCK \"VarFileInfo\"\n"
      << "    BEGIN\n"
      << "        VALUE \"Translation\", 0x0407, 1200\n"
      << "    END\n"
      << "END\n";
}

}  // namespace

// Returns 2 for a wrong argument count, 1 if the script could not be written and 0 on success, so
// that a build step can stop on failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write-resource-script OUTPUT_FILE VERSION\n";
    return 2;
  }
  // Binary mode keeps each "\n" as a single byte, so the output has the same line ends on every
  // build machine.
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by write-resource-script from the dialog templates.\n"
      << "#pragma code_page(65001)\n\n";
  WriteDialog(out, termulo::kTermuloDlgTemplate);
  WriteDialog(out, termulo::kInfoDlgTemplate);
  out << "STRINGTABLE\nBEGIN\n    " << termulo::kInfoMenuTextResource << ", "
      << Quoted(termulo::kInfoMenuText) << "\nEND\n\n";
  WriteVersion(out, argv[2]);
  // Closing flushes the buffered text, so the check comes afterwards. Stream errors persist, so
  // this one test also catches a failed open or an earlier failed write.
  out.close();
  if (!out) {
    std::cerr << "write-resource-script: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
