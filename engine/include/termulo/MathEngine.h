// The calculation engine as the front ends and the state files see it: a typed line calculated
// into the text to show, the status codes and their texts, the symbol store, the names that
// exist, and the variables and macros as a whole. The passes, the lexer and the parser stay
// behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "termulo/Names.h"

namespace termulo {

// The kind of a name. Code 3 is not used.
enum class SymbolKind : std::int32_t { None = 0, Variable = 1, Function = 2, Macro = 4 };

// Why a calculation failed. Codes outside 1 to 12 read as a plain syntax error.
enum StatusCode : std::int32_t {
  StatusOk = 0,
  StatusSyntaxError = 1,
  StatusMacroSyntaxError = 2,
  StatusNameTooLong = 3,
  StatusUndeclaredSymbol = 4,
  StatusAlreadyDefined = 5,
  StatusAssignToConstant = 6,
  StatusRemoveConstant = 7,
  StatusDeclarationWithoutName = 8,
  StatusMissingArgument = 9,
  StatusMacroWithoutName = 10,
  StatusNestedMacro = 11,
  StatusMacroUndefined = 12,
};

// A built-in function: one double in, one double out.
using MathFunction = double (*)(double);

// What a symbol of the table stands for: the value cell of a variable or a built-in function.
struct SymbolTarget {
  double* cell = nullptr;
  MathFunction function = nullptr;
};

// The variables and macros that replace an engine's own at once, as a state file gives them.
struct EngineSnapshot {
  struct Variable {
    std::string name;
    double value = 0.0;
    bool system = false;
  };
  struct Macro {
    std::string name;
    std::string body;
  };

  std::vector<Variable> variables;
  std::vector<Macro> macros;
};

class SymbolIndex;
struct StatisticsCall;
struct SymbolAdapter;

class MathEngine {
 public:
  using TraceSink = std::function<void(std::string_view)>;

  MathEngine();
  ~MathEngine();
  MathEngine(const MathEngine&) = delete;
  MathEngine& operator=(const MathEngine&) = delete;

  // Where trace lines go; none by default.
  void SetTraceSink(TraceSink sink);
  const TraceSink& GetTraceSink() const { return traceSink; }

  // What a front end does with a typed line: the status set to 0, a copy of the line
  // calculated, and the value as FormatNumber writes it or the status text put into `shown`.
  // True when the line succeeded.
  bool CalculateForDisplay(std::string_view typed, std::string& shown);

  // Calculation entry. `line` is rewritten by the passes; pass a copy to keep the typed text.
  // The caller resets the status with SetStatus(StatusOk) before each call.
  bool Calculate(std::string& line, double& result);
  // "%.15g".
  static bool FormatNumber(std::string& text, double value);
  // The value of the last statement evaluated.
  double GetResult() const { return lastResult; }

  // Status codes.
  void SetStatus(int code);
  int GetStatusText(std::string* text = nullptr) const;
  static std::string_view StatusText(int code);

  // Symbol store.
  bool DefineVariable(std::string_view name, double value, bool system);
  bool DefineMacro(std::string_view name, std::string_view body);
  SymbolKind GetSymbolKind(std::string_view name) const;
  SymbolKind LookupSymbol(std::string_view name, SymbolTarget& target,
                          bool* systemFlag = nullptr) const;
  bool LookupMacro(std::string_view name, SymbolKind& kind, std::string& body) const;
  bool RemoveSymbol(std::string_view name);
  // A character of a name as the macro pass reads it after `#`: an ASCII letter, a digit or `_`.
  // Every name of the engine is made of these.
  static constexpr bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }

  // Name listings. The names of `kind` that exist: the variables in the order of their
  // definition, the macros in the byte order of their names, the functions in the order of
  // their registration followed by the language's other names (the statistics calls, "undef"
  // and "def").
  std::vector<std::string> Names(NameKind kind) const;
  // Told of every variable and macro that comes or goes, and of a ReplaceState; none by
  // default. The observer must outlive the engine or be replaced before it goes.
  void SetNameObserver(NameObserver* observer) { nameObserver = observer; }

  // The variables and macros as a whole, in the order of Names: `visit` is called as
  // visit(std::string_view name, double value, bool system) for each variable and as
  // visit(std::string_view name, std::string_view body) for each macro; the engine must not
  // change meanwhile. A visit that returns false ends the walk, which then returns false. Inline,
  // since a save walks every entry twice.
  template <typename Visit>
  bool ForEachVariable(Visit&& visit) const {
    for (std::size_t i = 0; i < symbolNames.size(); ++i) {
      if (symbolKinds[i] != SymbolKind::Variable) continue;
      if (!visit(std::string_view(symbolNames[i]), *symbolValues[i].cell, systemFlags[i] != 0)) {
        return false;
      }
    }
    return true;
  }
  template <typename Visit>
  bool ForEachMacro(Visit&& visit) const {
    for (const auto& [name, body] : macros) {
      if (!visit(std::string_view(name), std::string_view(body))) return false;
    }
    return true;
  }
  // Removes every variable, system constants included, and every macro, and defines those of
  // `snapshot` in its order. A variable whose name is taken, by a function or an earlier entry,
  // is passed over; a repeated macro keeps its last body. The observer hears of it once per
  // kind, at the end.
  void ReplaceState(EngineSnapshot snapshot);

 private:
  // The lexer makes adapters, and the grammar reaches the engine through the lexer.
  friend class Lexer;
  // What the engine's own tests and benchmarks reach behind this face (EngineInternals.h).
  friend struct EngineInternals;

  enum class ParseError { Syntax, StackExhausted };

  bool RegisterFunction(std::string_view name, MathFunction function);
  std::size_t SymbolCount() const { return symbolNames.size() - removedSymbols; }

  // The parser's record of a statement's value.
  void SetResult(double value);

  // Macro pass. A line that holds a macro may be at most this long once its macros are
  // expanded; a longer one fails with StatusMacroSyntaxError, so that a short line cannot claim
  // unbounded memory by using a long macro many times.
  static constexpr std::size_t kMaxExpandedLine = std::size_t{1} << 20;
  bool ExpandMacros(std::string& line);
  bool ProcessMacroStatement(std::string& statement);

  // Statistics pass. StatisticsCall is declared in Statistics.h.
  bool ApplyStatistics(std::string& line, double& scratch);
  static bool ParseStatisticsCall(std::string_view line, StatisticsCall& call);

  // Adapters made by the lexer; returns the adapter's index within the current line.
  int AddAdapter(const SymbolAdapter& adapter);
  const SymbolAdapter& Adapter(int index) const;
  // The parser's error routine: a syntax error sets StatusSyntaxError unless a code is set.
  void ReportParseError(ParseError error);

  // One entry of `symbolValues`: the value cell a variable owns, or a function.
  struct SymbolValue {
    std::unique_ptr<double> cell;
    MathFunction function = nullptr;
  };

  int FindSymbol(std::string_view name) const;
  void AppendSymbol(std::string_view name, SymbolKind kind, SymbolValue value, bool system);
  // Leaves a gap of kind None at `index`, which keeps every other place as it is; the gaps are
  // dropped together once they make up half the table.
  void RemoveSymbolAt(std::size_t index);
  void DropRemovedSymbols();
  // Removes every variable, system constants included, and releases its cell; the name observer
  // is not told.
  void RemoveAllVariables();
  bool ParseLine(std::string& text);
  void Trace(std::string_view text) const;

  // The symbol table: four parallel arrays in order of definition. Removed symbols stay behind
  // as gaps of kind None, with no name, until DropRemovedSymbols closes them up: shifting the
  // arrays on every removal made removing many symbols quadratic.
  std::vector<std::string> symbolNames;
  std::vector<SymbolKind> symbolKinds;
  std::vector<SymbolValue> symbolValues;
  std::vector<std::uint8_t> systemFlags;
  std::size_t removedSymbols = 0;
  // Index into the table by name, kept in step with it; held apart, so that its header stays
  // the engine's own.
  std::unique_ptr<SymbolIndex> symbolIndex;

  std::map<std::string, std::string, std::less<>> macros;

  // Adapters of the line being parsed; released after each line.
  std::vector<SymbolAdapter> adapters;
  // How many adapters the lexer has made over the engine's life.
  long adaptersUsed = 0;

  std::int32_t status = StatusOk;
  std::string currentLine;
  // The copy of the typed line that CalculateForDisplay hands to the passes; kept to reuse its
  // storage.
  std::string workLine;
  double lastResult = 0.0;
  NameObserver* nameObserver = nullptr;

  // Parse state of this engine; the line being parsed is its own input buffer.
  bool parsing = false;
  // Cells of variables removed while a line is parsed: a token read earlier in that line may
  // still point at them, so they are released only when the parse ends.
  std::vector<std::unique_ptr<double>> retiredCells;

  TraceSink traceSink;
};

}  // namespace termulo
