#include "Interactive.h"

#include <dlfcn.h>
#include <histedit.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HistoryFile.h"
#include "Texts.h"

namespace termulo::cli {
namespace {

// libedit, loaded only when a terminal asks for it: a calculation from the command line or a
// pipe then starts without loading it and the libraries it needs.
struct EditLineLibrary {
  decltype(&el_init) init = nullptr;
  decltype(&el_end) end = nullptr;
  decltype(&el_set) set = nullptr;
  decltype(&el_wset) wideSet = nullptr;
  decltype(&el_get) get = nullptr;
  decltype(&el_gets) gets = nullptr;
  decltype(&el_line) line = nullptr;
  decltype(&el_insertstr) insertString = nullptr;
  decltype(&el_deletestr) deleteString = nullptr;
  decltype(&el_cursor) moveCursor = nullptr;
  decltype(&el_wline) wideLine = nullptr;
  decltype(&el_wgetc) wideGetCharacter = nullptr;
  decltype(&el_wpush) widePush = nullptr;
  decltype(&el_source) source = nullptr;
  decltype(&history_init) historyInit = nullptr;
  decltype(&history_end) historyEnd = nullptr;
  decltype(&::history) historyOperation = nullptr;
};

EditLineLibrary edit;

// What the editor's own functions reach through EL_CLIENTDATA.
struct EditorData {
  Calculator* calculator = nullptr;
  History* history = nullptr;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// What Tab offers for `word`: the language's own names (functions, statistics calls and
// keywords) and the variables and macros that the engine knows now, whose names begin with
// `word`, sorted.
std::vector<std::string> Completions(const MathEngine& engine, std::string_view word) {
  std::vector<std::string> names;
  for (NameKind kind : {NameKind::Function, NameKind::Variable, NameKind::Macro}) {
    for (std::string& name : engine.Names(kind)) {
      if (name.starts_with(word)) names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Writes the names below the line being edited, in columns across the terminal.
void ListNames(EditLine* editor, const std::vector<std::string>& names) {
  int columns = 80;
  edit.get(editor, EL_GETTC, "co", &columns);
  std::size_t width = 0;
  for (const std::string& name : names) width = std::max(width, name.size() + 2);
  const std::size_t perRow = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / width);
  std::string text = "\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    if ((i + 1) % perRow == 0 || i + 1 == names.size()) {
      text += '\n';
    } else {
      text.append(width - names[i].size(), ' ');
    }
  }
  std::fputs(text.c_str(), stdout);
}

// Tab: completes the name before the cursor as far as the engine's names agree, and lists
// them when they agree no further. A function's name gets its opening parenthesis.
unsigned char Complete(EditLine* editor, int) {
  EditorData* data = nullptr;
  edit.get(editor, EL_CLIENTDATA, &data);
  const MathEngine& engine = data->calculator->Engine();
  const LineInfo* line = edit.line(editor);
  const char* start = line->cursor;
  while (start > line->buffer && MathEngine::IsNameCharacter(start[-1])) --start;
  if (start > line->buffer && (start[-1] == '#' || start[-1] == '@')) --start;
  const std::string_view word(start, static_cast<std::size_t>(line->cursor - start));

  const std::vector<std::string> names = Completions(engine, word);
  if (names.empty()) return CC_ERROR;
  // The names are sorted: what the first and the last share, all of them share.
  const std::string& first = names.front();
  const std::string& last = names.back();
  const auto common = static_cast<std::size_t>(
      std::mismatch(first.begin(), first.end(), last.begin(), last.end()).first - first.begin());
  std::string added = first.substr(word.size(), common - word.size());
  const bool opensArgument = line->cursor == line->lastchar || line->cursor[0] != '(';
  if (names.size() == 1 && opensArgument && engine.GetSymbolKind(first) == SymbolKind::Function) {
    added.push_back('(');
  }
  if (!added.empty()) {
    edit.insertString(editor, added.c_str());
    return CC_REFRESH;
  }
  if (names.size() == 1) return CC_NORM;
  ListNames(editor, names);
  return CC_REDISPLAY;
}

// The recall list, the newest line first.
std::vector<std::string> RecalledLines(History* history) {
  std::vector<std::string> lines;
  HistEvent event;
  // Walking the list moves its cursor, which Up and Down use: it is put back.
  const bool hasCurrent = edit.historyOperation(history, &event, H_CURR) >= 0;
  const int current = event.num;
  for (int got = edit.historyOperation(history, &event, H_FIRST); got >= 0;
       got = edit.historyOperation(history, &event, H_NEXT)) {
    lines.emplace_back(event.str);
  }
  if (hasCurrent) edit.historyOperation(history, &event, H_SET, current);
  return lines;
}

// Columns that UTF-8 `text` takes, one per character.
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

// Replaces the line being edited by `text`.
void SetLine(EditLine* editor, const std::string& text) {
  const LineInfoW* line = edit.wideLine(editor);
  edit.moveCursor(editor, static_cast<int>(line->lastchar - line->cursor));
  edit.deleteString(editor, static_cast<int>(line->lastchar - line->buffer));
  edit.insertString(editor, text.c_str());
}

// Ctrl-R: searches the earlier lines backwards for what is typed next, with a prompt that says
// so. Ctrl-R again goes on to an older line, Backspace takes back a character, Ctrl-G returns
// to the line as it was; any other key takes the line found and does what it does there.
unsigned char SearchBackward(EditLine* editor, int) {
  EditorData* data = nullptr;
  edit.get(editor, EL_CLIENTDATA, &data);
  const std::vector<std::string> lines = RecalledLines(data->history);
  const LineInfo* info = edit.line(editor);
  const std::string original(info->buffer, static_cast<std::size_t>(info->lastchar - info->buffer));

  std::string pattern;
  std::optional<std::size_t> found;  // index in `lines` of the line shown
  bool failing = false;              // no line from `found` on holds the pattern
  std::size_t shownColumns = 0;
  // The search's own line takes the place of the prompt and the line being edited.
  const auto show = [&] {
    std::string text =
        Format(failing ? Tr("(failed search backwards) '%s': ") : Tr("(search backwards) '%s': "),
               {pattern});
    text += found ? lines[*found] : original;
    const std::size_t columns = Columns(text);
    std::string shown = "\r" + text;
    if (columns < shownColumns) {
      shown.append(shownColumns - columns, ' ');
      shown.append(shownColumns - columns, '\b');
    }
    shownColumns = columns;
    std::fputs(shown.c_str(), stdout);
    std::fflush(stdout);
  };
  // The newest line from `from` on that holds the pattern and is not `shown`; the line shown
  // stays when there is none.
  const auto find = [&](std::size_t from, std::string_view shown = {}) {
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find(pattern) != std::string::npos && (shown.empty() || lines[i] != shown)) {
        found = i;
        failing = false;
        return;
      }
    }
    failing = true;
  };

  show();
  while (true) {
    wchar_t key = 0;
    if (edit.wideGetCharacter(editor, &key) != 1) {
      SetLine(editor, original);
      return CC_EOF;
    }
    if (key == L'\x12') {
      if (!pattern.empty() && found) find(*found + 1, lines[*found]);
    } else if (key == L'\x7f' || key == L'\b') {
      while (!pattern.empty() && (static_cast<unsigned char>(pattern.back()) & 0xc0) == 0x80) {
        pattern.pop_back();
      }
      if (!pattern.empty()) pattern.pop_back();
      found.reset();
      failing = false;
      if (!pattern.empty()) find(0);
    } else if (key == L'\a') {
      SetLine(editor, original);
      return CC_REDISPLAY;
    } else if (key >= L' ') {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      const std::size_t length = std::wcrtomb(bytes, key, &state);
      if (length == static_cast<std::size_t>(-1)) continue;
      pattern.append(bytes, length);
      // The line shown may hold the longer pattern too.
      find(found.value_or(0));
    } else {
      SetLine(editor, found ? lines[*found] : original);
      const wchar_t again[] = {key, L'\0'};
      edit.widePush(editor, again);
      return CC_REDISPLAY;
    }
    show();
  }
}

char* Prompt(EditLine*) {
  static char prompt[] = "> ";
  return prompt;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool LoadLineEditor() {
  void* library = dlopen(TERMULO_LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL);
  EditLineLibrary loaded;
  if (library != nullptr && Bind(library, "el_init", loaded.init) &&
      Bind(library, "el_end", loaded.end) && Bind(library, "el_set", loaded.set) &&
      Bind(library, "el_wset", loaded.wideSet) && Bind(library, "el_get", loaded.get) &&
      Bind(library, "el_gets", loaded.gets) && Bind(library, "el_line", loaded.line) &&
      Bind(library, "el_insertstr", loaded.insertString) &&
      Bind(library, "el_deletestr", loaded.deleteString) &&
      Bind(library, "el_cursor", loaded.moveCursor) && Bind(library, "el_wline", loaded.wideLine) &&
      Bind(library, "el_wgetc", loaded.wideGetCharacter) &&
      Bind(library, "el_wpush", loaded.widePush) && Bind(library, "el_source", loaded.source) &&
      Bind(library, "history_init", loaded.historyInit) &&
      Bind(library, "history_end", loaded.historyEnd) &&
      Bind(library, "history", loaded.historyOperation)) {
    edit = loaded;
    return true;
  }
  // The language first: the loader's reason follows it. A failure may leave no text to tell.
  const char* pattern = Tr("no line editing: %s");
  const char* reason = dlerror();
  const std::string why =
      reason != nullptr ? reason : Format(Tr("cannot load %s"), {TERMULO_LIBEDIT_SONAME});
  const std::string text = "termulo-cli: " + Format(pattern, {why}) + "\n";
  std::fputs(text.c_str(), stderr);
  if (library != nullptr) dlclose(library);
  return false;
}

int RunInteractive(Calculator& calculator, Output& output) {
  // The line editor reads characters as the terminal's locale encodes them.
  std::setlocale(LC_CTYPE, "");
  // The hints and the system's reasons in the user's language.
  UseUserLanguage();
  HistoryFile historyFile({edit.historyInit, edit.historyEnd, edit.historyOperation});
  EditLine* editor = edit.init("termulo-cli", stdin, stdout, stderr);
  if (editor == nullptr) return errno;
  EditorData data{&calculator, historyFile.Get()};
  edit.set(editor, EL_CLIENTDATA, &data);
  edit.set(editor, EL_PROMPT, Prompt);
  edit.set(editor, EL_EDITOR, "emacs");
  edit.set(editor, EL_HIST, edit.historyOperation, historyFile.Get());
  edit.set(editor, EL_SIGNAL, 1);
  // The wide form keeps the texts it is given, where the narrow one leaks copies of them.
  edit.wideSet(editor, EL_ADDFN, L"termulo-complete", L"Complete the name before the cursor",
               Complete);
  edit.set(editor, EL_BIND, "^I", "termulo-complete", nullptr);
  edit.wideSet(editor, EL_ADDFN, L"termulo-search", L"Search the earlier lines backwards",
               SearchBackward);
  edit.set(editor, EL_BIND, "^R", "termulo-search", nullptr);
  edit.source(editor, nullptr);

  // Ctrl-C interrupts the read of the line being typed, which is then dropped.
  struct sigaction onInterrupt {};
  onInterrupt.sa_handler = OnInterrupt;
  sigemptyset(&onInterrupt.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &onInterrupt, &previous);

  int readError = 0;
  while (output.Flush()) {
    interrupted = 0;
    int count = 0;
    const char* text = edit.gets(editor, &count);
    if (interrupted != 0) {
      // Shown where the cursor is, as the terminal itself would echo it.
      output.Line("^C");
      continue;
    }
    if (text == nullptr) {
      if (count < 0) {
        readError = errno;
      } else {
        output.Line("");
      }
      break;
    }
    std::string line(text, static_cast<std::size_t>(count));
    if (line.ends_with('\n')) line.pop_back();
    if (!IsBlank(line)) historyFile.Add(line);
    if (!calculator.Run(line)) break;
  }

  sigaction(SIGINT, &previous, nullptr);
  edit.end(editor);
  return readError;
}

}  // namespace termulo::cli
