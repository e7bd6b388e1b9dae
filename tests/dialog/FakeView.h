// A view of the main dialog without a toolkit: fields, lists, focus and the answers of the file
// dialogs and message boxes, all kept in plain members that a test sets and reads. Text
// positions count bytes, which equals the toolkits' positions for the ASCII texts of the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeNameList.h"
#include "TermuloDlgView.h"

namespace termulo_test {

using termulo::Answer;
using termulo::ControlId;
using termulo::NameList;
using termulo::TextSelection;

class FakeView : public termulo::TermuloDlgView {
 public:
  struct Field {
    std::string text;
    TextSelection selection;
    // What the field held before its last undoable change; SetText forgets it, as the
    // toolkits' fields do.
    bool canUndo = false;
    std::string beforeChange;
    // How often the whole text was set.
    int textsSet = 0;
  };

  struct Message {
    std::string caption;
    std::string text;
    bool question = false;
  };

  // Typing: the field holds `text` and the caret stands at its end.
  void Type(const std::string& text) {
    Field& expression = fields[ControlId::ExpressionEdit];
    expression.text = text;
    expression.selection = {static_cast<int>(text.size()), static_cast<int>(text.size())};
    focus = ControlId::ExpressionEdit;
  }

  void Undo(ControlId id) {
    Field& field = fields[id];
    if (!field.canUndo) return;
    field.text = field.beforeChange;
    field.canUndo = false;
  }

  // The user's pick in a list: true when `text` is there. The toolkit reports the choice, which
  // the test then hands to the presenter.
  bool Choose(ControlId list, const std::string& text) {
    FakeNameList& names = lists.at(list);
    const auto& entries = names.Entries();
    for (std::size_t index = 0; index < entries.size(); ++index) {
      if (entries[index] == text) {
        names.Select(static_cast<int>(index));
        return true;
      }
    }
    return false;
  }

  std::string GetText(ControlId field) const override {
    const auto found = fields.find(field);
    return found == fields.end() ? std::string() : found->second.text;
  }
  void SetText(ControlId field, std::string_view text) override {
    Field& target = fields[field];
    target.text = text;
    target.selection = {0, 0};
    target.canUndo = false;
    ++target.textsSet;
  }
  void SetFocus(ControlId control) override { focus = control; }

  void AppendText(ControlId field, std::string_view text) override {
    fields[field].text += text;
    appended.emplace_back(text);
  }
  TextSelection GetSelection(ControlId field) override { return fields[field].selection; }
  void ReplaceSelection(ControlId field, std::string_view text) override {
    Field& target = fields[field];
    target.beforeChange = target.text;
    target.canUndo = true;
    const auto start = static_cast<std::size_t>(target.selection.start);
    target.text.replace(start, static_cast<std::size_t>(target.selection.end) - start, text);
    const int caret = target.selection.start + static_cast<int>(text.size());
    target.selection = {caret, caret};
  }
  void SetSelection(ControlId field, TextSelection selection) override {
    fields[field].selection = selection;
  }
  void MoveCaretToEnd(ControlId field) override {
    Field& target = fields[field];
    const int end = static_cast<int>(target.text.size());
    target.selection = {end, end};
  }
  void EnableControl(ControlId control, bool enabled) override { disabled[control] = !enabled; }
  bool Enabled(ControlId control) const {
    const auto found = disabled.find(control);
    return found == disabled.end() || !found->second;
  }

  NameList& List(ControlId list) override { return lists.at(list); }
  std::string ChosenText(ControlId list) const override { return lists.at(list).Selected(); }

  void RunBusy(const std::function<void()>& work) override {
    ++busyRuns;
    work();
  }

  std::string ChooseFile(const termulo::FileDialogSettings& settings) override {
    fileDialogs.push_back(settings);
    return nextPath;
  }
  void ShowMessage(std::string_view caption, std::string_view text) override {
    messages.push_back({std::string(caption), std::string(text), false});
  }
  Answer AskYesNo(std::string_view caption, std::string_view question) override {
    messages.push_back({std::string(caption), std::string(question), true});
    if (whileAsking) whileAsking();
    return nextAnswer;
  }

  void RunInfoDlg() override { ++infoDlgRuns; }

  void AppendSystemMenuSeparator() override { systemMenu.emplace_back(0, ""); }
  void AppendSystemMenuItem(int command, std::string_view text) override {
    systemMenu.emplace_back(command, std::string(text));
  }

  std::map<ControlId, Field> fields;
  std::map<ControlId, bool> disabled;
  std::map<ControlId, FakeNameList> lists{{ControlId::FunctionList, FakeNameList()},
                                          {ControlId::VariableList, FakeNameList()},
                                          {ControlId::MacroList, FakeNameList()}};
  ControlId focus = ControlId::None;
  // The tails that AppendText added, in order.
  std::vector<std::string> appended;
  int busyRuns = 0;
  int infoDlgRuns = 0;
  // A separator is command 0 with no text.
  std::vector<std::pair<int, std::string>> systemMenu;

  // The answer to the next file dialog; empty cancels it.
  std::string nextPath;
  Answer nextAnswer = Answer::Yes;
  // Runs while a question is asked, to look at the dialog at that moment.
  std::function<void()> whileAsking;
  std::vector<termulo::FileDialogSettings> fileDialogs;
  std::vector<Message> messages;
};

}  // namespace termulo_test
