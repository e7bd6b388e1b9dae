#include "Interactive.h"

#include <dlfcn.h>
#include <histedit.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryFile.h"
#include "LanguageNames.h"

namespace termulo_cli {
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
  decltype(&el_source) source = nullptr;
  decltype(&history_init) historyInit = nullptr;
  decltype(&history_end) historyEnd = nullptr;
  decltype(&::history) historyOperation = nullptr;
};

EditLineLibrary edit;

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// Collects the names that MathEngine::FillNameList hands out.
class NameCollector : public NameList {
 public:
  explicit NameCollector(std::vector<std::string>& names) : names(names) {}

  void Add(std::string_view text) override { names.emplace_back(text); }
  int FindExact(std::string_view text) const override {
    const auto found = std::find(names.begin(), names.end(), text);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
  }
  int GetSelection() const override { return -1; }
  void RemoveAt(int index) override {
    if (index >= 0 && index < static_cast<int>(names.size())) names.erase(names.begin() + index);
  }
  void Select(int) override {}
  void Clear() override { names.clear(); }

 private:
  std::vector<std::string>& names;
};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What Tab offers for `word`: the language's own names (functions, statistics calls and
// keywords) and the variables and macros that the engine knows now, whose names begin with
// `word`, sorted.
std::vector<std::string> Completions(const MathEngine& engine, std::string_view word) {
  std::vector<std::string> names;
  for (const LanguageName& entry : kLanguageNames) names.emplace_back(entry.name);
  NameCollector collector(names);
  for (SymbolKind kind : {SymbolKind::Variable, SymbolKind::Macro}) {
    engine.FillNameList(collector, kind);
  }
  std::erase_if(names, [word](const std::string& name) { return !name.starts_with(word); });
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
// them when they agree no further.
unsigned char Complete(EditLine* editor, int) {
  Calculator* calculator = nullptr;
  edit.get(editor, EL_CLIENTDATA, &calculator);
  const LineInfo* line = edit.line(editor);
  const char* start = line->cursor;
  while (start > line->buffer && IsNameCharacter(start[-1])) --start;
  if (start > line->buffer && (start[-1] == '#' || start[-1] == '@')) --start;
  const std::string_view word(start, static_cast<std::size_t>(line->cursor - start));

  const std::vector<std::string> names = Completions(calculator->Engine(), word);
  if (names.empty()) return CC_ERROR;
  // The names are sorted: what the first and the last share, all of them share.
  const std::string& first = names.front();
  const std::string& last = names.back();
  const auto common = static_cast<std::size_t>(
      std::mismatch(first.begin(), first.end(), last.begin(), last.end()).first - first.begin());
  if (common > word.size()) {
    edit.insertString(editor, first.substr(word.size(), common - word.size()).c_str());
    return CC_REFRESH;
  }
  if (names.size() == 1) return CC_NORM;
  ListNames(editor, names);
  return CC_REDISPLAY;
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
      Bind(library, "el_source", loaded.source) &&
      Bind(library, "history_init", loaded.historyInit) &&
      Bind(library, "history_end", loaded.historyEnd) &&
      Bind(library, "history", loaded.historyOperation)) {
    edit = loaded;
    return true;
  }
  // A failure may leave no text to tell.
  const char* reason = dlerror();
  std::fprintf(stderr, "termulo-cli: no line editing: %s\n",
               reason != nullptr ? reason : "cannot load " TERMULO_LIBEDIT_SONAME);
  if (library != nullptr) dlclose(library);
  return false;
}

int RunInteractive(Calculator& calculator, Output& output) {
  // The line editor reads characters as the terminal's locale encodes them.
  std::setlocale(LC_CTYPE, "");
  HistoryFile historyFile({edit.historyInit, edit.historyEnd, edit.historyOperation});
  EditLine* editor = edit.init("termulo-cli", stdin, stdout, stderr);
  if (editor == nullptr) return errno;
  edit.set(editor, EL_CLIENTDATA, &calculator);
  edit.set(editor, EL_PROMPT, Prompt);
  edit.set(editor, EL_EDITOR, "emacs");
  edit.set(editor, EL_HIST, edit.historyOperation, historyFile.Get());
  edit.set(editor, EL_SIGNAL, 1);
  // The wide form keeps the texts it is given, where the narrow one leaks copies of them.
  edit.wideSet(editor, EL_ADDFN, L"termulo-complete", L"Complete the name before the cursor",
               Complete);
  edit.set(editor, EL_BIND, "^I", "termulo-complete", nullptr);
  edit.set(editor, EL_BIND, "^R", "em-inc-search-prev", nullptr);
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

}  // namespace termulo_cli
