/*
 * Splits the input line into tokens, one per call, and acts on the engine's symbols as it goes:
 * `def` creates its variable and `undef` removes one before the parser receives the token. Names
 * pass through a lookup that records their cell or function in an adapter, and the token value
 * carries that adapter's index. Errors end in one place, which reports a status and returns the
 * undefined token. The read position only moves forward, and nothing here undoes a definition or
 * removal if a later token fails.
 */
#include "Lexer.h"

#include "Grammar.h"
#include "LanguageNames.h"
#include "Numbers.h"

namespace termulo {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void Lexer::SkipBlanks() {
  while (readPosition < input.size() && IsBlank(input[readPosition])) ++readPosition;
}

// The run of letters and digits at the read position; it may begin with a digit.
std::string_view Lexer::ReadName() {
  const std::size_t start = readPosition;
  while (readPosition < input.size() &&
         (IsLetter(input[readPosition]) || IsDigit(input[readPosition]))) {
    ++readPosition;
  }
  return input.substr(start, readPosition - start);
}

// StatusOk means there is no specific status to report, so the engine's status stays untouched.
// Clearing the flag keeps a failed `def` from turning the next name into a declaration.
int Lexer::Fail(int code) {
  declarationPending = false;
  if (code != StatusOk) engine.SetStatus(code);
  return TokenYYUNDEF;
}

int Lexer::NextToken(TokenValue& value) {
  SkipBlanks();
  if (readPosition >= input.size()) return TokenYYEOF;

  const char c = input[readPosition];
  if (IsDigit(c) || c == '.') {
    const std::size_t length = NumberRunLength(input.substr(readPosition));
    const std::string_view run = input.substr(readPosition, length);
    readPosition += length;
    // A run without a digit before its second point (`.`, `..5`) is no number.
    if (!ReadNumberRun(run, value.number)) return Fail(StatusOk);
    return TokenNumberLiteral;
  }
  if (!IsLetter(c)) {
    ++readPosition;
    // A NUL inside the line is not the end of the input: it is refused like any stray byte.
    if (c == '\0') return Fail(StatusOk);
    // Operators and the closing newline are their own token codes. The cast keeps bytes above 127
    // from becoming negative where char is signed.
    return static_cast<unsigned char>(c);
  }

  const std::string_view identifier = ReadName();
  if (identifier.size() > kMaxNameLength) return Fail(StatusNameTooLong);
  if (identifier == kRemovalKeyword) return ReadUndef(value);
  if (identifier == kDeclarationKeyword) {
    declarationPending = true;
    SkipBlanks();
    const std::string_view name = ReadName();
    if (name.size() > kMaxNameLength) return Fail(StatusNameTooLong);
    if (name.empty()) return Fail(StatusDeclarationWithoutName);
    return Classify(name, value);
  }
  return Classify(identifier, value);
}

int Lexer::ReadUndef(TokenValue& value) {
  SkipBlanks();
  const std::string_view name = ReadName();
  if (name.size() > kMaxNameLength) return Fail(StatusNameTooLong);
  if (name.empty()) return Fail(StatusMissingArgument);
  SymbolTarget target;
  bool system = false;
  // A function name ends here too, so `undef sin` reports an undeclared symbol.
  if (engine.LookupSymbol(name, target, &system) != SymbolKind::Variable) {
    return Fail(StatusUndeclaredSymbol);
  }
  if (system) return Fail(StatusRemoveConstant);
  engine.RemoveSymbol(name);
  // The removal stands in the expression as the number 0.
  value.number = 0.0;
  return TokenNumberLiteral;
}

int Lexer::Classify(std::string_view name, TokenValue& value) {
  SymbolTarget target;
  bool system = false;
  SymbolKind kind = engine.LookupSymbol(name, target, &system);
  if (declarationPending) {
    if (kind != SymbolKind::None) return Fail(StatusAlreadyDefined);
    engine.DefineVariable(name, 0.0, false);
    // The first lookup found nothing; this one fetches the new variable's cell and kind for the
    // adapter below.
    kind = engine.LookupSymbol(name, target, &system);
    declarationPending = false;
  } else if (kind == SymbolKind::None) {
    return Fail(StatusUndeclaredSymbol);
  }

  if (kind == SymbolKind::Variable && system) {
    // Looks ahead with a copy of the position, so the next call still reads the blanks and
    // whatever follows them.
    std::size_t next = readPosition;
    while (next < input.size() && IsBlank(input[next])) ++next;
    if (next < input.size() && input[next] == '=') return Fail(StatusAssignToConstant);
  }

  SymbolAdapter adapter;
  adapter.name = name;
  if (kind == SymbolKind::Variable) {
    adapter.token = TokenVariable;
    adapter.value = target.cell;
  } else {
    adapter.token = TokenFunction;
    adapter.function = target.function;
  }
  value.adapter = engine.AddAdapter(adapter);
  return adapter.token;
}

}  // namespace termulo
