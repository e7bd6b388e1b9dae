// The browser edition's windows: the page's controls, which termulo.js builds from the dialog
// templates, driven by the same presenters as the desktop editions. The modal parts (messages,
// the question, file pickers, the help dialog) wait for the page without blocking it: the module
// is built with Asyncify, and the page calls the handlers below through its ordered queue.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "InfoDlgPresenter.h"
#include "ProgramInfo.h"
#include "StateMessages.h"
#include "TermuloDlgPresenter.h"
#include "TermuloDlgView.h"

// The page's side, in termulo.js. Texts cross as UTF-8; texts coming back are allocated with
// malloc and freed here.
EM_JS(void, PageSetText, (int id, const char* text), { Termulo.setText(id, UTF8ToString(text)); });
EM_JS(char*, PageGetText, (int id), { return Termulo.toC(Termulo.getText(id)); });
EM_JS(void, PageAppendText, (int id, const char* text),
      { Termulo.appendText(id, UTF8ToString(text)); });
EM_JS(void, PageSetFocus, (int id), { Termulo.setFocus(id); });
EM_JS(int, PageSelectionStart, (int id), { return Termulo.control(id).selectionStart; });
EM_JS(int, PageSelectionEnd, (int id), { return Termulo.control(id).selectionEnd; });
EM_JS(void, PageReplaceSelection, (int id, const char* text),
      { Termulo.replaceSelection(id, UTF8ToString(text)); });
EM_JS(void, PageSetSelection, (int id, int start, int end),
      { Termulo.setSelection(id, start, end); });
EM_JS(void, PageCaretToEnd, (int id), { Termulo.caretToEnd(id); });
EM_JS(void, PageEnable, (int id, bool enabled), { Termulo.control(id).disabled = !enabled; });
// All the entries at once, one a line: a list of many names is built in one step.
EM_JS(void, PageSetListEntries, (int id, const char* entries),
      { Termulo.setListEntries(id, UTF8ToString(entries)); });
EM_JS(void, PageInsertListEntry, (int id, int index, const char* entry),
      { Termulo.insertListEntry(id, index, UTF8ToString(entry)); });
EM_JS(void, PageRemoveListEntry, (int id, int index), { Termulo.removeListEntry(id, index); });
EM_JS(void, PageSetListChoice, (int id, int index), { Termulo.setListChoice(id, index); });
EM_ASYNC_JS(void, PageBusy, (bool busy), { await Termulo.busy(busy); });
EM_ASYNC_JS(char*, PageChooseFile, (bool save, const char* title, const char* name), {
  return Termulo.toC(await Termulo.chooseFile(save, UTF8ToString(title), UTF8ToString(name)));
});
EM_ASYNC_JS(bool, PageDeliverSaved, (), { return await Termulo.deliverSaved(); });
EM_ASYNC_JS(int, PageAsk, (const char* caption, const char* text, bool question),
            { return await Termulo.ask(UTF8ToString(caption), UTF8ToString(text), question); });
EM_JS(void, PageOpenInfo, (), { Termulo.openInfo(); });
EM_ASYNC_JS(bool, PageRunInfo, (), { return await Termulo.runInfo(); });
EM_JS(void, PageEnd, (), { Termulo.end(); });

namespace {

using termulo::Answer;
using termulo::ControlId;

// The enumerator's number is the control's id on the page: TemplateJson sends it out, and the
// handlers cast it back to ControlId.
int Id(ControlId control) { return static_cast<int>(control); }

// Takes ownership of a text that the page allocated with malloc. It must not be null, and it is
// copied before it is freed.
std::string Take(char* text) {
  std::string taken(text);
  std::free(text);
  return taken;
}

// The page's controls keep LF line breaks; the presenters speak CR LF.
std::string WithLf(std::string_view text) {
  // Every CR goes, not just one before an LF: "a\r\nb" becomes "a\nb", and a lone CR vanishes. The
  // result is never longer than the input, so the reserved space is enough.
  std::string converted;
  converted.reserve(text.size());
  for (const char character : text) {
    if (character != '\r') converted += character;
  }
  return converted;
}

// Expects text with LF alone, since every LF gets a CR: "a\nb" becomes "a\r\nb", but a CR LF
// already there would become CR CR LF.
std::string WithCrLf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size());
  for (const char character : text) {
    if (character == '\n') converted += '\r';
    converted += character;
  }
  return converted;
}

// The text and focus calls that both dialogs need. The virtual base lets a class that reaches
// DialogView by several virtual paths hold a single copy of it.
class PageFields : public virtual termulo::DialogView {
 public:
  std::string GetText(ControlId field) const override {
    return WithCrLf(Take(PageGetText(Id(field))));
  }
  void SetText(ControlId field, std::string_view text) override {
    // The converted temporary lives until the call ends, and by then UTF8ToString has made the
    // page's own string of it.
    PageSetText(Id(field), WithLf(text).c_str());
  }
  void SetFocus(ControlId control) override { PageSetFocus(Id(control)); }
};

class InfoView final : public PageFields {};

class MainView final : public termulo::TermuloDlgView, public PageFields {
 public:
  // The call must name PageFields: unqualified, it would find this override again and recurse
  // without end. The same holds for SetText and SetFocus.
  std::string GetText(ControlId field) const override { return PageFields::GetText(field); }
  void SetText(ControlId field, std::string_view text) override {
    PageFields::SetText(field, text);
  }
  void SetFocus(ControlId control) override { PageFields::SetFocus(control); }

  void AppendText(ControlId field, std::string_view text) override {
    PageAppendText(Id(field), WithLf(text).c_str());
  }
  // Without a selection, both offsets are the caret's position, so start equals end.
  termulo::TextSelection GetSelection(ControlId field) override {
    return {PageSelectionStart(Id(field)), PageSelectionEnd(Id(field))};
  }
  void ReplaceSelection(ControlId field, std::string_view text) override {
    // A string_view need not end in a zero byte, which UTF8ToString looks for; the copy into a
    // std::string adds it.
    PageReplaceSelection(Id(field), std::string(text).c_str());
  }
  void SetSelection(ControlId field, termulo::TextSelection selection) override {
    PageSetSelection(Id(field), selection.start, selection.end);
  }
  void MoveCaretToEnd(ControlId field) override { PageCaretToEnd(Id(field)); }
  void EnableControl(ControlId control, bool enabled) override { PageEnable(Id(control), enabled); }

  void SetListEntries(ControlId list, const std::vector<std::string>& entries) override {
    std::string lines;
    for (const std::string& entry : entries) lines.append(entry).append(1, '\n');
    PageSetListEntries(Id(list), lines.c_str());
  }
  void InsertListEntry(ControlId list, int index, std::string_view entry) override {
    PageInsertListEntry(Id(list), index, std::string(entry).c_str());
  }
  void RemoveListEntry(ControlId list, int index) override { PageRemoveListEntry(Id(list), index); }
  void SetListChoice(ControlId list, int index) override { PageSetListChoice(Id(list), index); }

  // Each PageBusy call waits for the page, so its busy display is settled before the work takes
  // over the thread.
  void RunBusy(const std::function<void()>& work) override {
    PageBusy(true);
    work();
    PageBusy(false);
  }

  std::string ChooseFile(const termulo::FileDialogSettings& settings) override {
    const bool save = settings.kind == termulo::FileDialogSettings::Kind::Save;
    // Only the mode, the title and the suggested name reach the page; the other settings are not
    // passed on.
    return Take(PageChooseFile(save, settings.title.c_str(), settings.initialName.c_str()));
  }
  void ShowMessage(std::string_view caption, std::string_view text) override {
    // The answer is ignored, but the call still returns only when the page's promise resolves.
    PageAsk(std::string(caption).c_str(), WithLf(text).c_str(), false);
  }
  Answer AskYesNo(std::string_view caption, std::string_view question) override {
    const int answer = PageAsk(std::string(caption).c_str(), WithLf(question).c_str(), true);
    // The page answers 1 for yes and 0 for no; any other number, such as -1, counts as no answer.
    return answer == 1 ? Answer::Yes : answer == 0 ? Answer::No : Answer::None;
  }

  // The order matters: the page opens the dialog, the presenter initializes it, and only then does
  // PageRunInfo wait for its end. OnOk runs only if the page reports true. The view and presenter
  // are locals, so they last just as long as the dialog.
  void RunInfoDlg() override {
    InfoView view;
    termulo::InfoDlgPresenter info(view);
    PageOpenInfo();
    info.Initialize();
    if (PageRunInfo()) info.OnOk();
  }
  void EndDialog() override { PageEnd(); }

  // A page has no system menu: the help dialog has its button and Alt+H.
  void AppendSystemMenuSeparator() override {}
  void AppendSystemMenuItem(int, std::string_view) override {}
};

// The view must stay declared before the presenter, which is constructed with a reference to it;
// members are built in this order and destroyed in reverse.
struct Program {
  MainView view;
  termulo::TermuloDlgPresenter presenter{view};
};

// Set by TermuloStart and kept from then on. The event handlers use it unchecked, so the page must
// call TermuloStart before them; TermuloTemplates works without it.
Program* program = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void TermuloStart() {
  program = new Program;
  program->presenter.Initialize();
}

EMSCRIPTEN_KEEPALIVE void TermuloClicked(int control) {
  // Returns only after the dialogs it opened have been answered, since those calls suspend the
  // module; what follows therefore sees the finished command.
  program->presenter.OnClicked(static_cast<ControlId>(control));
  // A save wrote its file into the module's memory; the page hands it to the user.
  if (static_cast<ControlId>(control) == ControlId::SaveButton && !PageDeliverSaved()) {
    // Delivery is tried after every click on SaveButton, even if no file was chosen, so the page
    // must return true when it has nothing to hand over.
    program->view.ShowMessage(termulo::kProgramName, termulo::kSaveFailedMessage);
  }
}

// Up (0) or Down (1) in a field; true when the presenter took the key.
EMSCRIPTEN_KEEPALIVE bool TermuloKeyDown(int field, int key, bool shift, bool control, bool alt) {
  // Any number other than 0 counts as Down, so the page should send only its two arrow keys.
  return program->presenter.OnKeyDown(static_cast<ControlId>(field),
                                      key == 0 ? termulo::Key::Up : termulo::Key::Down,
                                      {shift, control, alt});
}

// The pasted text comes allocated with malloc, as large as the clipboard held it.
EMSCRIPTEN_KEEPALIVE void TermuloPaste(int field, char* text) {
  program->presenter.OnPaste(static_cast<ControlId>(field), Take(text));
}

EMSCRIPTEN_KEEPALIVE void TermuloListChoice(int list, int index) {
  program->presenter.OnListChoice(static_cast<ControlId>(list), index);
}
}
