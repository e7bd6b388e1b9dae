/*
 * Evaluates a line of the expression language and keeps the symbols, macros, status and last
 * result that outlive it. Text passes through macro expansion, then the statistics pass, then the
 * parser, whose actions come back here for results, cells and adapters; a failing stage stops
 * those after it. Symbols sit in four parallel arrays found through one index, and removed ones
 * stay as gaps until they outnumber the live ones. Macros have a map of their own. Cells of
 * variables removed during a parse are kept until it ends, because tokens already read may still
 * point at them.
 */
#include "termulo/MathEngine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <utility>

#include "BuiltinFunctions.h"
#include "LanguageNames.h"
#include "Lexer.h"
#include "Numbers.h"
#include "SymbolIndex.h"
#include "termulo/DecimalText.h"

namespace termulo {

namespace {

// Indexed directly by status code, so the order here must follow the numbering of the codes.
constexpr std::array<std::string_view, 13> kStatusTexts = {
    "Syntaxfehler !",
    "Syntaxfehler !",
    "Syntaxfehler !",
    "Bezeichner können maximal 255 Zeichen lang sein !",
    "Verwendung eines unbekannten Symbols ohne Deklaration !",
    "Symbol bereits definiert !",
    "Zuweisung zu Symbol nicht möglich, da Systemkonstante !",
    "Symbol kann nicht entfernt werden, da Systemkonstante !",
    "Deklaration ohne Angabe eines Bezeichners !",
    "Die Anweisung benötigt ein Argument !",
    "Kein Bezeichner für Makro angegeben !",
    "Makros können nicht geschachtelt werden !",
    "Makro nicht definiert !",
};

// Room for one more element, growing as push_back would, so that the push_back that follows
// cannot fail.
template <typename T>
void ReserveOneMore(std::vector<T>& array) {
  // Doubling keeps repeated appends cheap, 128 becoming 256; the minimum of 1 covers an empty
  // array, where doubling would stay at 0.
  if (array.size() == array.capacity()) array.reserve(std::max<std::size_t>(1, 2 * array.size()));
}

}  // namespace

// The index has to exist before the first definition, since AppendSymbol writes to it. Language
// names that are not plain functions are left out of the store; Names adds them to its function
// listing from the table.
MathEngine::MathEngine() : symbolIndex(std::make_unique<SymbolIndex>()) {
  constexpr std::size_t kGrowthStep = 128;
  symbolNames.reserve(kGrowthStep);
  symbolKinds.reserve(kGrowthStep);
  symbolValues.reserve(kGrowthStep);
  systemFlags.reserve(kGrowthStep);

  DefineVariable("pi", kPi, true);
  DefineVariable("e", kE, true);
  for (const LanguageName& entry : kLanguageNames) {
    if (entry.kind == LanguageNameKind::Function) RegisterFunction(entry.name, entry.function);
  }
}

MathEngine::~MathEngine() {
  if (traceSink) {
    char line[96];
    // The adapter count covers the engine's whole life: clearing the adapters after a parse does
    // not reset it.
    std::snprintf(line, sizeof line, "MathEngine destruction: used %li symbols.\n",
                  static_cast<long>(SymbolCount()));
    Trace(line);
    std::snprintf(line, sizeof line, "MathEngine destruction: used %li adapters.\n", adaptersUsed);
    Trace(line);
  }
}

void MathEngine::SetTraceSink(TraceSink sink) { traceSink = std::move(sink); }

void MathEngine::Trace(std::string_view text) const {
  if (traceSink) traceSink(text);
}

// ---- calculation entry -------------------------------------------------------------------

bool MathEngine::Calculate(std::string& line, double& result) {
  // A line that runs out of memory fails as one that overflows the parser's stack does, with
  // the status left as it is; what its statements did before stays done, and the engine goes on.
  try {
    // Only the trace reads the line as typed.
    if (traceSink) currentLine = line;
    // Most lines hold neither a macro nor a statistics call: one scan spares both passes.
    const bool plain =
        std::none_of(line.begin(), line.end(), [](char c) { return c == '#' || c == '@'; });
    // The line is rewritten in place, so the later passes see the expanded text.
    bool ok = plain || ExpandMacros(line);
    // Tests the flag taken before expansion on purpose: a line such as `#m` holds no `@` itself,
    // but the macro's text may bring one in.
    if (ok && !plain) ok = ApplyStatistics(line, result);
    if (ok) ok = ParseLine(line);
    // The parser returns only success or failure; the number arrives through SetResult, so with
    // several results in a line the last one counts.
    if (ok) result = lastResult;
    return ok;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Calculate does not clear the status, so it is reset here; an old code would otherwise survive
// and keep ReportParseError from recording a syntax error. The text is copied because Calculate
// rewrites its line, and `shown` receives either the number or the status text.
bool MathEngine::CalculateForDisplay(std::string_view typed, std::string& shown) {
  SetStatus(StatusOk);
  try {
    workLine.assign(typed);
  } catch (const std::bad_alloc&) {
    GetStatusText(&shown);
    return false;
  }
  double value = 0.0;
  if (Calculate(workLine, value)) {
    FormatNumber(shown, value);
    return true;
  }
  GetStatusText(&shown);
  return false;
}

bool MathEngine::FormatNumber(std::string& text, double value) {
  // The bytes of "%.15g", whatever the locale's decimal point.
  char buffer[kFormattedNumberSize];
  char* const end = FormatGeneral15(buffer, buffer + sizeof buffer, value);
  text.assign(buffer, end);
  return true;
}

bool MathEngine::ParseLine(std::string& text) {
  // The line itself serves as the input buffer, with the newline that ends its last statement
  // appended for the parse and taken off again afterwards.
  text.push_back('\n');
  // Ends the parse also when it runs out of memory.
  struct ParseScope {
    // If appending the newline throws, this scope does not exist yet and nothing is taken off.
    // Once it exists, each way out restores the text and drops the adapters, whose names point
    // into it.
    MathEngine& engine;
    std::string& text;
    ~ParseScope() {
      engine.parsing = false;
      text.pop_back();
      engine.adapters.clear();
      engine.retiredCells.clear();
    }
  } scope{*this, text};
  // Built only after the newline is appended, because the lexer holds a view of the text and the
  // append may move the buffer.
  Lexer lexer(*this, text);
  parsing = true;
  return RunParser(lexer);
}

void MathEngine::ReportParseError(ParseError error) {
  // A more specific code set earlier in the line wins over the general syntax error. An exhausted
  // stack leaves the status alone.
  if (error == ParseError::Syntax && status == StatusOk) status = StatusSyntaxError;
  if (traceSink) {
    Trace(error == ParseError::Syntax ? "yyparse() error message: parse error\n"
                                      : "yyparse() error message: parser stack overflow\n");
  }
}

// ---- status codes ------------------------------------------------------------------------

void MathEngine::SetStatus(int code) { status = code; }

int MathEngine::GetStatusText(std::string* text) const {
  if (text != nullptr) text->assign(StatusText(status));
  return status;
}

std::string_view MathEngine::StatusText(int code) {
  if (code < 0 || code >= static_cast<int>(kStatusTexts.size())) return kStatusTexts[0];
  return kStatusTexts[code];
}

// ---- symbol store ------------------------------------------------------------------------

int MathEngine::FindSymbol(std::string_view name) const {
  return symbolIndex->Find(name, symbolNames);
}

// Does not look for duplicates; callers check the name first.
void MathEngine::AppendSymbol(std::string_view name, SymbolKind kind, SymbolValue value,
                              bool system) {
  // Whatever may run out of memory comes first, so that the four arrays and the index never
  // fall out of step.
  std::string stored(name);
  ReserveOneMore(symbolNames);
  ReserveOneMore(symbolKinds);
  ReserveOneMore(symbolValues);
  ReserveOneMore(systemFlags);
  symbolIndex->Reserve(symbolNames);
  symbolNames.push_back(std::move(stored));
  symbolKinds.push_back(kind);
  symbolValues.push_back(std::move(value));
  systemFlags.push_back(system ? 1 : 0);
  // Comes after the appends because the index is handed the name array and the new entry must
  // already be in it.
  symbolIndex->Insert(symbolNames.size() - 1, symbolNames);
}

void MathEngine::RemoveSymbolAt(std::size_t index) {
  // Moving the owner leaves the number at its address, so a line that reads `x` and then removes
  // it can still use the pointer in its adapter.
  if (parsing && symbolValues[index].cell) {
    retiredCells.push_back(std::move(symbolValues[index].cell));
  }
  // Must precede the clearing of the name, which the index receives through the array.
  symbolIndex->Remove(index, symbolNames);
  symbolNames[index] = std::string();
  symbolKinds[index] = SymbolKind::None;
  symbolValues[index] = SymbolValue{};
  systemFlags[index] = 0;
  ++removedSymbols;
  // Compacts once more than half the slots are gaps: of 10 slots, the fifth removal leaves them
  // (10 > 10 fails), the sixth compacts (12 > 10). Positions obtained before this call may then be
  // stale.
  if (removedSymbols * 2 > symbolNames.size()) DropRemovedSymbols();
}

void MathEngine::DropRemovedSymbols() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < symbolNames.size(); ++i) {
    if (symbolKinds[i] == SymbolKind::None) continue;
    // Avoids moving an entry onto itself, which could lose its name. Survivors keep their relative
    // order.
    if (kept != i) {
      symbolNames[kept] = std::move(symbolNames[i]);
      symbolKinds[kept] = symbolKinds[i];
      symbolValues[kept] = std::move(symbolValues[i]);
      systemFlags[kept] = systemFlags[i];
    }
    ++kept;
  }
  symbolNames.resize(kept);
  symbolKinds.resize(kept);
  symbolValues.resize(kept);
  systemFlags.resize(kept);
  removedSymbols = 0;
  // Entries have changed position, so the index is built anew.
  symbolIndex->Rebuild(symbolNames);
}

// Takes system variables such as `pi` too, while functions stay. The index still knows the removed
// names until the closing compaction rebuilds it, so that call must not be skipped.
void MathEngine::RemoveAllVariables() {
  for (std::size_t i = 0; i < symbolNames.size(); ++i) {
    if (symbolKinds[i] != SymbolKind::Variable) continue;
    if (parsing) retiredCells.push_back(std::move(symbolValues[i].cell));
    symbolKinds[i] = SymbolKind::None;
    ++removedSymbols;
  }
  DropRemovedSymbols();
}

bool MathEngine::DefineVariable(std::string_view name, double value, bool system) {
  if (GetSymbolKind(name) != SymbolKind::None) return false;
  // The value gets its own allocation so that its address survives growth and compaction of the
  // arrays; adapters hold plain pointers to it.
  AppendSymbol(name, SymbolKind::Variable, SymbolValue{std::make_unique<double>(value), nullptr},
               system);
  if (nameObserver != nullptr) nameObserver->NameAdded(NameKind::Variable, name);
  return true;
}

bool MathEngine::RegisterFunction(std::string_view name, MathFunction function) {
  if (GetSymbolKind(name) != SymbolKind::None) return false;
  AppendSymbol(name, SymbolKind::Function, SymbolValue{nullptr, function}, true);
  if (nameObserver != nullptr) nameObserver->NameAdded(NameKind::Function, name);
  return true;
}

// Redefining replaces the text without telling the observer, as the set of names is unchanged. The
// symbol arrays are not consulted; names from the macro pass carry their `#`.
bool MathEngine::DefineMacro(std::string_view name, std::string_view body) {
  const auto found = macros.find(name);
  if (found != macros.end()) {
    found->second.assign(body);
    return true;
  }
  macros.emplace(std::string(name), std::string(body));
  if (nameObserver != nullptr) nameObserver->NameAdded(NameKind::Macro, name);
  return true;
}

SymbolKind MathEngine::GetSymbolKind(std::string_view name) const {
  const int index = FindSymbol(name);
  if (index >= 0) return symbolKinds[index];
  return macros.find(name) != macros.end() ? SymbolKind::Macro : SymbolKind::None;
}

// Finds variables and functions but not macros. For an unknown name `target` is left untouched;
// otherwise just the member that fits the kind is written. The cell pointer does not own the
// number.
SymbolKind MathEngine::LookupSymbol(std::string_view name, SymbolTarget& target,
                                    bool* systemFlag) const {
  if (systemFlag != nullptr) *systemFlag = false;
  const int index = FindSymbol(name);
  if (index < 0) return SymbolKind::None;
  const SymbolKind kind = symbolKinds[index];
  if (kind == SymbolKind::Variable) {
    target.cell = symbolValues[index].cell.get();
  } else {
    target.function = symbolValues[index].function;
  }
  if (systemFlag != nullptr) *systemFlag = systemFlags[index] != 0;
  return kind;
}

bool MathEngine::LookupMacro(std::string_view name, SymbolKind& kind, std::string& body) const {
  const auto found = macros.find(name);
  if (found == macros.end()) return false;
  kind = SymbolKind::Macro;
  body = found->second;
  return true;
}

// Does not consult the system flag, so a caller that must protect constants checks it beforehand.
// `name` must not point into the stored names, because it is still passed to the observer after
// its slot has been cleared.
bool MathEngine::RemoveSymbol(std::string_view name) {
  const int index = FindSymbol(name);
  if (index >= 0) {
    // Read before the removal, which resets the slot and may move other entries into it.
    const bool variable = symbolKinds[static_cast<std::size_t>(index)] == SymbolKind::Variable;
    RemoveSymbolAt(static_cast<std::size_t>(index));
    if (nameObserver != nullptr) {
      nameObserver->NameRemoved(variable ? NameKind::Variable : NameKind::Function, name);
    }
    return true;
  }
  const auto found = macros.find(name);
  if (found == macros.end()) return false;
  macros.erase(found);
  if (nameObserver != nullptr) nameObserver->NameRemoved(NameKind::Macro, name);
  return true;
}

// ---- name listings -----------------------------------------------------------------------

std::vector<std::string> MathEngine::Names(NameKind kind) const {
  std::vector<std::string> names;
  switch (kind) {
    case NameKind::Macro:
      names.reserve(macros.size());
      for (const auto& [name, body] : macros) names.push_back(name);
      break;
    case NameKind::Variable:
    case NameKind::Function: {
      const SymbolKind wanted =
          kind == NameKind::Variable ? SymbolKind::Variable : SymbolKind::Function;
      names.reserve(SymbolCount() + (kind == NameKind::Function ? kLanguageNames.size() : 0));
      for (std::size_t i = 0; i < symbolNames.size(); ++i) {
        if (symbolKinds[i] == wanted) names.push_back(symbolNames[i]);
      }
      if (kind == NameKind::Function) {
        for (const LanguageName& entry : kLanguageNames) {
          if (entry.kind != LanguageNameKind::Function) names.emplace_back(entry.name);
        }
      }
      break;
    }
  }
  return names;
}

// ---- variables and macros as a whole ----------------------------------------------------

void MathEngine::ReplaceState(EngineSnapshot snapshot) {
  // However many names come and go, the observer hears of it once per kind.
  struct Quiet {
    NameObserver*& observer;
    // Relies on `observer` being declared first, since members are initialised in that order. The
    // destructor puts the pointer back even if the replacement throws.
    NameObserver* const saved = std::exchange(observer, nullptr);
    ~Quiet() {
      observer = saved;
      if (observer == nullptr) return;
      observer->NamesReplaced(NameKind::Variable);
      observer->NamesReplaced(NameKind::Macro);
    }
  } quiet{nameObserver};
  RemoveAllVariables();
  // Has to happen before the variables are defined, because DefineVariable refuses a name that a
  // macro holds. With duplicates in the snapshot, the first variable wins but the last macro does.
  macros.clear();
  for (const EngineSnapshot::Variable& variable : snapshot.variables) {
    DefineVariable(variable.name, variable.value, variable.system);
  }
  for (EngineSnapshot::Macro& macro : snapshot.macros) {
    macros.insert_or_assign(std::move(macro.name), std::move(macro.body));
  }
}

// ---- last result and adapters ------------------------------------------------------------

void MathEngine::SetResult(double value) {
  lastResult = value;
  if (traceSink) {
    // "%+25.15f" without its dependence on the locale's decimal point.
    char number[kFixedNumberSize];
    char* const end = decimal::WriteFixed(number, number + sizeof number, value, 15);
    const std::string_view digits(number, static_cast<std::size_t>(end - number));
    const bool sign = digits.starts_with('-');
    constexpr std::size_t kWidth = 25;
    const std::size_t width = digits.size() + (sign ? 0 : 1);
    // The padding goes before the sign: 3.5 gives 17 characters, 18 with the plus, hence 7 blanks;
    // -3.5 already has 18 and gets 7 as well.
    std::string line(width < kWidth ? kWidth - width : 0, ' ');
    if (!sign) line.push_back('+');
    line.append(digits);
    line.append(" <- ");
    line.append(currentLine);
    line.push_back('\n');
    Trace(line);
  }
}

// Hands out an index rather than a pointer, since a later adapter may make the array move. It
// stays valid until the parse ends.
int MathEngine::AddAdapter(const SymbolAdapter& adapter) {
  adapters.push_back(adapter);
  ++adaptersUsed;
  return static_cast<int>(adapters.size() - 1);
}

const SymbolAdapter& MathEngine::Adapter(int index) const {
  return adapters[static_cast<std::size_t>(index)];
}

}  // namespace termulo
