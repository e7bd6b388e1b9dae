/* The expression language: a line of statements, evaluated while it is parsed. */

%require "3.8"
%define api.pure full
%define api.token.prefix {Token}
%define parse.error custom
%define api.value.type {termulo::TokenValue}
%param {termulo::Lexer& lexer}

%code requires {
#include "Lexer.h"
}

%code {
#include "BuiltinFunctions.h"
#include "Elementary.h"
#include "Numbers.h"

#include <cmath>

/* Bison's C parser has no namespace of its own; it names the engine's parts from file scope. */
using termulo::Binomial;
using termulo::Factorial;
using termulo::Lexer;

/* The parser keeps its first 200 entries in its own frame and grows up to 10000. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

/* Running out of memory while reading a token ends the parse through bison's own error path,
   which also frees the stack it may have grown. */
static int yylex(YYSTYPE* value, Lexer& lexer) {
  try {
    return lexer.NextToken(*value);
  } catch (const std::bad_alloc&) {
    return TokenYYerror;
  }
}
static void yyerror(Lexer& lexer, const char* message);
}

%token NumberLiteral 257 Variable 258 Function 259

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
  | expression terminator       { lexer.SetResult($1.number); }
  ;

terminator
  : '\n'
  | ';'
  ;

expression
  : NumberLiteral               { $$.number = $1.number; }
  | Variable                    { $$.number = lexer.Cell($1); }
  | Variable '=' expression     { $$.number = lexer.Cell($1) = $3.number; }
  | Function '(' expression ')' { $$.number = lexer.Function($1)($3.number); }
  | expression '+' expression   { $$.number = termulo::builtin::Add($1.number, $3.number); }
  | expression '-' expression   { $$.number = termulo::builtin::Subtract($1.number, $3.number); }
  | expression '*' expression   { $$.number = termulo::builtin::Multiply($1.number, $3.number); }
  | expression '/' expression   { $$.number = termulo::builtin::Divide($1.number, $3.number); }
  | '-' expression %prec UMINUS { $$.number = -$2.number; }
  | expression '%'              { $$.number = $1.number / 100; }
  | expression '^' expression   { $$.number = termulo::math::Power($1.number, $3.number); }
  | expression '~' expression   { $$.number = Binomial($1.number, $3.number); }
  | expression '!'              { $$.number = Factorial($1.number); }
  | '(' expression ')'          { $$.number = $2.number; }
  ;

%%

/* Every syntax error, whatever the token. */
static int yyreport_syntax_error(const yypcontext_t*, Lexer& lexer) {
  lexer.ReportSyntaxError();
  return 0;
}

/* With syntax errors reported above, bison's only other message is that its stacks are full. */
static void yyerror(Lexer& lexer, const char*) {
  lexer.ReportStackExhausted();
}

bool termulo::RunParser(Lexer& lexer) { return yyparse(lexer) == 0; }
