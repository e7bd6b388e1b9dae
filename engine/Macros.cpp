// The macro pass: `def #name = text`, `undef #name` and the textual expansion of `#name`.
#include "termulo/MathEngine.h"

namespace termulo {

namespace {

// White space in the macro pass is what isspace() calls so in the "C" locale, unlike in the
// lexer; spelled out, so that the process's locale cannot add to it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsSpace(text[start])) ++start;
  return text.substr(start);
}

void Trim(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsSpace(text[end - 1])) --end;
  std::size_t start = 0;
  while (start < end && IsSpace(text[start])) ++start;
  text.erase(end);
  text.erase(0, start);
}

}  // namespace

bool MathEngine::ExpandMacros(std::string& line) {
  if (line.find('#') == std::string::npos) return true;
  if (line.find(';') == std::string::npos) return ProcessMacroStatement(line);

  std::string expanded;
  expanded.reserve(line.size());
  std::string segment;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find(';', start);
    segment.assign(line, start, end == std::string::npos ? std::string::npos : end - start);
    if (!segment.empty() && !ProcessMacroStatement(segment)) return false;
    if (expanded.size() + segment.size() > kMaxExpandedLine) {
      SetStatus(StatusMacroSyntaxError);
      return false;
    }
    expanded += segment;
    if (end == std::string::npos) break;
    expanded.push_back(';');
    start = end + 1;
  }
  line = std::move(expanded);
  return true;
}

bool MathEngine::ProcessMacroStatement(std::string& statement) {
  Trim(statement);
  const std::size_t hash = statement.find('#');
  if (hash == std::string::npos) return true;

  enum class Form { Definition, Removal, Use };
  Form form = Form::Use;
  std::string_view rest = std::string_view(statement).substr(hash);
  if (statement.starts_with("def ")) {
    const std::string_view afterKeyword = std::string_view(statement).substr(4);
    if (TrimLeft(afterKeyword).starts_with('#')) {
      form = Form::Definition;
      rest = afterKeyword;
    }
  } else if (statement.starts_with("undef ")) {
    form = Form::Removal;
    rest = std::string_view(statement).substr(6);
  }

  rest = TrimLeft(rest);
  // Covers `#` alone and also `undef a + #m`, whose name part does not start with `#`.
  if (rest.size() < 2 || rest[0] != '#' || !IsNameCharacter(rest[1])) {
    SetStatus(StatusMacroWithoutName);
    return false;
  }
  std::size_t nameEnd = 1;
  while (nameEnd < rest.size() && IsNameCharacter(rest[nameEnd])) ++nameEnd;
  const std::string name(rest.substr(0, nameEnd));

  switch (form) {
    case Form::Definition: {
      std::string_view body = rest.substr(nameEnd);
      if (!body.empty()) {
        body = TrimLeft(body);
        if (!body.starts_with('=')) {
          SetStatus(StatusMacroSyntaxError);
          return false;
        }
        body = TrimLeft(body.substr(1));
        if (body.empty()) {
          SetStatus(StatusMacroSyntaxError);
          return false;
        }
        if (body.find('#') != std::string_view::npos) {
          SetStatus(StatusNestedMacro);
          return false;
        }
      }
      DefineMacro(name, body);
      statement.assign(1, '0');
      return true;
    }
    case Form::Removal:
      RemoveSymbol(name);
      statement.clear();
      return true;
    case Form::Use:
      break;
  }

  SymbolKind kind = SymbolKind::None;
  std::string body;
  if (!LookupMacro(name, kind, body)) {
    SetStatus(StatusMacroUndefined);
    return false;
  }
  // The length is known before anything is built, so that a long body used many times fails
  // without claiming the memory first.
  std::size_t uses = 0;
  for (std::size_t at = statement.find(name); at != std::string::npos;
       at = statement.find(name, at + name.size())) {
    ++uses;
  }
  const std::size_t kept = statement.size() - uses * name.size();
  if (kept > kMaxExpandedLine ||
      (!body.empty() && uses > (kMaxExpandedLine - kept) / body.size())) {
    SetStatus(StatusMacroSyntaxError);
    return false;
  }
  std::string expanded;
  expanded.reserve(kept + uses * body.size());
  std::size_t from = 0;
  for (std::size_t at = statement.find(name); at != std::string::npos;
       at = statement.find(name, from)) {
    expanded.append(statement, from, at - from);
    expanded += body;
    from = at + name.size();
  }
  expanded.append(statement, from);
  statement = std::move(expanded);
  return true;
}

}  // namespace termulo
