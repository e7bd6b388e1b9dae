/* The expression language: a line of statements, evaluated while it is parsed. */

%require "3.8"
%define api.pure full
%define api.value.type {TokenValue}
%param {Lexer& lexer}

%code requires {
#include "Lexer.h"
}

%code {
#include "Numbers.h"

#include <cmath>

/* The parser keeps its first 200 entries in its own frame and grows up to 10000. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

static int yylex(YYSTYPE* value, Lexer& lexer) { return lexer.NextToken(*value); }
static void yyerror(Lexer& lexer, const char* message);

static double ReadVariable(Lexer& lexer, const TokenValue& variable) {
  return *lexer.Engine().Adapter(variable.adapter).value;
}
}

%token NUMBER 257 VARIABLE 258 FUNCTION 259

%precedence '='
%left '+' '-'
%left '*' '/'
%precedence UMINUS
%right '^'
%precedence '%'
%right '~'
%precedence '!'

%%

input
  : %empty
  | input statement
  ;

statement
  : terminator
  | expression terminator       { lexer.Engine().SetResult($1.number); }
  ;

terminator
  : '\n'
  | ';'
  ;

expression
  : NUMBER                      { $$.number = $1.number; }
  | VARIABLE                    { $$.number = ReadVariable(lexer, $1); }
  | VARIABLE '=' expression     { *lexer.Engine().Adapter($1.adapter).value = $3.number;
                                  $$.number = $3.number; }
  | FUNCTION '(' expression ')' { $$.number = lexer.Engine().Adapter($1.adapter).function($3.number); }
  | expression '+' expression   { $$.number = $1.number + $3.number; }
  | expression '-' expression   { $$.number = $1.number - $3.number; }
  | expression '*' expression   { $$.number = $1.number * $3.number; }
  | expression '/' expression   { $$.number = $1.number / $3.number; }
  | '-' expression %prec UMINUS { $$.number = -$2.number; }
  | expression '%'              { $$.number = $1.number / 100; }
  | expression '^' expression   { $$.number = std::pow($1.number, $3.number); }
  | expression '~' expression   { $$.number = Binomial(TruncateOperand($1.number),
                                                        TruncateOperand($3.number)); }
  | expression '!'              { $$.number = Factorial(TruncateOperand($1.number)); }
  | '(' expression ')'          { $$.number = $2.number; }
  ;

%%

/* Bison's own messages, mapped onto the two cases the engine knows. */
static void yyerror(Lexer& lexer, const char* message) {
  MathEngine& engine = lexer.Engine();
  const std::string_view text(message);
  if (text == "syntax error") {
    engine.ReportParseError("parse error");
  } else if (text == "memory exhausted") {
    engine.ReportParseError("parser stack overflow");
  } else {
    engine.ReportParseError(text);
  }
  lexer.Reset();
}

bool RunParser(Lexer& lexer) { return yyparse(lexer) == 0; }
