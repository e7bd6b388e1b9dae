/*
 * Tests the help dialog's presenter against a small view in memory. One test measures the help
 * text by its length, its line breaks and a few passages, so that a lost or altered piece shows
 * up. The other takes the presenter through its start and its ok command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "InfoDlgPresenter.h"

namespace {

using termulo::ControlId;
using termulo::InfoDlgPresenter;

class FakeInfoView : public termulo::DialogView {
 public:
  // at() throws for a field that was never set, so reading a field before it is filled fails the
  // test.
  std::string GetText(ControlId field) const override { return texts.at(field); }
  void SetText(ControlId field, std::string_view text) override { texts[field] = text; }
  void SetFocus(ControlId control) override { focus = control; }

  std::map<ControlId, std::string> texts;
  ControlId focus = ControlId::None;
};

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // The search goes on one byte behind the start of each hit, so overlapping hits count too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(InfoDlgPresenterTest, HelpTextHasItsFigures) {
  const std::string text = InfoDlgPresenter::HelpText();
  // 2107 characters; "ß", "ü", "ö" and "ä" take two bytes each in UTF-8.
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character; without them, the two bytes of "ß" add
  // 1.
  for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  EXPECT_EQ(characters, 2107u);
  EXPECT_EQ(Count(text, "\r\n"), 30u);
  // Every line break is a pair.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  // With 30 pairs, 30 line feeds and 30 carriage returns, no lone one of either is left.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 30);
  EXPECT_EQ(text.rfind("Die Verwendung von Variablen", 0), 0u);
  EXPECT_TRUE(text.ends_with("@stf\t: Standardfehler absolut\r\n"));
  // Pieces that end without a blank run on into the next.
  EXPECT_NE(text.find("'a=3; b=4; a*b;'.Das zuletzt"), std::string::npos);
  EXPECT_NE(text.find("sqrt() tan() tanh() \r\n\r\nStatistische"), std::string::npos);
  EXPECT_NE(text.find("Eine Variable muß vor der ersten Verwendung über"), std::string::npos);
}

TEST(InfoDlgPresenterTest, ShowsTheTextWithTheFocusOnOk) {
  FakeInfoView view;
  InfoDlgPresenter presenter(view);
  presenter.Initialize();
  EXPECT_EQ(view.texts.at(ControlId::HelpTextEdit), InfoDlgPresenter::HelpText());
  EXPECT_EQ(view.focus, ControlId::OkButton);
  // The ok command reads the field back.
  view.texts[ControlId::HelpTextEdit] = "read back";
  presenter.OnOk();
  EXPECT_EQ(presenter.helpText, "read back");
}

}  // namespace
