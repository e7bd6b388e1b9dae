// A view of the main dialog without a toolkit: fields, lists, focus and the answers of the file
// dialogs and message boxes, all kept in plain members that a test sets and reads. Text
// positions count bytes, which equals the toolkits' positions for the ASCII texts of the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TermuloDlgView.h"

namespace termulo_test {

using termulo::Answer;
using termulo::ControlId;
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

  // A drop-down list as the view shows it.
  struct List {
    std::vector<std::string> entries;
    int chosen = -1;
    // How often the whole list was set.
    int entriesSet = 0;

    std::string Chosen() const {
      return chosen < 0 ? std::string() : entries.at(static_cast<std::size_t>(chosen));
    }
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

  // The user's pick in a list: the index of `text` there, or -1. The list shows the pick; the
  // test then hands it to the presenter, as the toolkit reports it.
  int Choose(ControlId list, const std::string& text) {
    List& shown = lists.at(list);
    for (std::size_t index = 0; index < shown.entries.size(); ++index) {
      if (shown.entries[index] == text) {
        shown.chosen = static_cast<int>(index);
        return shown.chosen;
      }
    }
    return -1;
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

  void SetListEntries(ControlId list, const std::vector<std::string>& entries) override {
    List& shown = lists.at(list);
    shown.entries = entries;
    shown.chosen = -1;
    ++shown.entriesSet;
  }
  void InsertListEntry(ControlId list, int index, std::string_view entry) override {
    List& shown = lists.at(list);
    shown.entries.insert(shown.entries.begin() + index, std::string(entry));
  }
  void RemoveListEntry(ControlId list, int index) override {
    List& shown = lists.at(list);
    shown.entries.erase(shown.entries.begin() + index);
  }
  void SetListChoice(ControlId list, int index) override { lists.at(list).chosen = index; }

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
  void EndDialog() override { ended = true; }

  void AppendSystemMenuSeparator() override { systemMenu.emplace_back(0, ""); }
  void AppendSystemMenuItem(int command, std::string_view text) override {
    systemMenu.emplace_back(command, std::string(text));
  }

  std::map<ControlId, Field> fields;
  std::map<ControlId, bool> disabled;
  std::map<ControlId, List> lists{{ControlId::FunctionList, List()},
                                  {ControlId::VariableList, List()},
                                  {ControlId::MacroList, List()}};
  ControlId focus = ControlId::None;
  // The tails that AppendText added, in order.
  std::vector<std::string> appended;
  int busyRuns = 0;
  int infoDlgRuns = 0;
  bool ended = false;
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
