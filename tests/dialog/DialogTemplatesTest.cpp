/*
 * Checks the descriptions that front ends build their windows from, without opening a window. The
 * first two tests walk the control lists in template order, because that order decides which
 * controls a label may refer to and which control comes next. The last two run small tables
 * through the helpers for file patterns and text lengths.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DialogTemplates.h"
#include "DialogView.h"
#include "FileDialogSettings.h"

namespace {

using termulo::ControlId;
using termulo::ControlKind;
using termulo::DialogTemplate;

// What a front end relies on when it builds a window from a template.
TEST(DialogTemplatesTest, EveryControlFitsAndEveryLabelNamesAnEarlierControl) {
  for (const DialogTemplate* dialog : {&termulo::kTermuloDlgTemplate, &termulo::kInfoDlgTemplate}) {
    SCOPED_TRACE(std::string(dialog->caption));
    std::set<ControlId> ids;
    std::set<std::string_view> names;
    for (const termulo::ControlTemplate& control : dialog->controls) {
      SCOPED_TRACE(std::string(control.caption) + std::string(control.name));
      EXPECT_GE(control.rect.x, 0);
      EXPECT_GE(control.rect.y, 0);
      EXPECT_LE(control.rect.x + control.rect.width, dialog->width);
      EXPECT_LE(control.rect.y + control.rect.height, dialog->height);
      if (control.id != ControlId::None) {
        EXPECT_TRUE(ids.insert(control.id).second);
        // The address is compared, so the lookup has to give back the element of the template
        // itself, not an equal copy.
        EXPECT_EQ(termulo::FindControl(*dialog, control.id), &control);
      }
      if (!control.name.empty()) {
        EXPECT_TRUE(names.insert(control.name).second);
      }
      if (control.labelFor != ControlId::None) {
        EXPECT_EQ(control.kind, ControlKind::Label);
        // Only the ids met so far are in the set, so a label passes when it follows its control
        // and fails when it stands in front of it.
        EXPECT_TRUE(ids.count(control.labelFor));
      }
    }
  }
}

TEST(DialogTemplatesTest, TabOrderOfTheMainDialog) {
  std::vector<std::string_view> order;
  for (const termulo::ControlTemplate& control : termulo::kTermuloDlgTemplate.controls) {
    if (control.style & termulo::kTabStop) order.push_back(control.name);
  }
  EXPECT_EQ(order, (std::vector<std::string_view>{
                       "ExpressionEdit", "FunctionList", "InsertFunctionButton", "MacroList",
                       "InsertMacroButton", "MacroContentEdit", "VariableList",
                       "InsertVariableButton", "VariableValueEdit", "ResultEdit", "HistoryEdit",
                       "ExitButton", "HelpButton", "CalculateButton", "LoadButton", "SaveButton"}));
}

TEST(DialogTemplatesTest, EveryFileMatchesStarDotStar) {
  const struct {
    const char* pattern;
    const char* wildcard;
  } cases[] = {{"*.*", "*"}, {"*.tul", "*.tul"}, {"*", "*"}, {"*.t*", "*.t*"}};
  for (const auto& c : cases) {
    EXPECT_EQ(termulo::WildcardPattern(c.pattern), c.wildcard) << c.pattern;
  }
}

TEST(DialogTemplatesTest, Utf16Length) {
  const struct {
    const char* text;
    int units;
  } cases[] = {{"", 0}, {"pi", 2}, {"Größe", 5}, {"€1", 2}, {"\xF0\x9F\x98\x80x", 3}};
  // The lengths count UTF-16 units, not bytes or characters: "€1" has four bytes but 2 units, and
  // the last text has a character beyond U+FFFF, which takes a surrogate pair, so 2 + 1 = 3.
  for (const auto& c : cases) EXPECT_EQ(termulo::Utf16Length(c.text), c.units) << c.text;
}

}  // namespace
