// The lexer of the expression language. Besides scanning it classifies names through the
// symbol store and executes `def` and `undef` at the moment it reads them.
#pragma once

#include <cstddef>
#include <string_view>

#include "termulo/MathEngine.h"

namespace termulo {

// The record the lexer makes for a variable or function token. It lives while the line that
// holds the token is parsed; `name` points into that line.
struct SymbolAdapter {
  std::string_view name;
  int token = 0;
  double* value = nullptr;
  MathFunction function = nullptr;
};

// The semantic value of a token or of an expression. Trivial on purpose: the parser keeps an
// array of them in its frame, which must cost nothing to set up.
struct TokenValue {
  double number;
  int adapter;  // index of the SymbolAdapter of a VARIABLE or FUNCTION token
};

class Lexer {
 public:
  // `input` holds the line followed by one newline; it must outlive the lexer.
  Lexer(MathEngine& engine, std::string_view input) : engine(engine), input(input) {}

  int NextToken(TokenValue& value);

  // What the grammar's actions need of the engine.
  double& Cell(const TokenValue& variable) const { return *engine.Adapter(variable.adapter).value; }
  MathFunction Function(const TokenValue& function) const {
    return engine.Adapter(function.adapter).function;
  }
  void SetResult(double value) { engine.SetResult(value); }
  void ReportSyntaxError() { engine.ReportParseError(MathEngine::ParseError::Syntax); }
  void ReportStackExhausted() { engine.ReportParseError(MathEngine::ParseError::StackExhausted); }

 private:
  static constexpr std::size_t kMaxNameLength = 255;

  void SkipBlanks();
  std::string_view ReadName();
  int Fail(int code);
  int ReadUndef(TokenValue& value);
  int Classify(std::string_view name, TokenValue& value);

  MathEngine& engine;
  std::string_view input;
  std::size_t readPosition = 0;
  bool declarationPending = false;
};

// Parses and evaluates the lexer's input; true when the whole input was accepted.
bool RunParser(Lexer& lexer);

}  // namespace termulo
