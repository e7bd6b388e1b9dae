// Precedence, associativity, the integer operators and the order of side effects.
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "TestSupport.h"

namespace termulo_test {

using namespace termulo;

namespace {

// The expected powers come from std::pow at run time. For (-8)^(1/3), a negative base with a
// fractional exponent, that is NaN, not -2.
double Pow(double base, double exponent) { return std::pow(Opaque(base), Opaque(exponent)); }

// The product n * (n-1) * ... * 1, each step rounded.
double LoopFactorial(int n) {
  // For n below 1 the loop does not run and the result stays 1, which gives 0! = 1. Counting down
  // is part of the expected value: once a product needs more than 53 bits it is rounded, and
  // another order can end in different last bits.
  double r = 1.0;
  for (int k = n; k >= 1; --k) r *= k;
  return r;
}

// Keeps the rounding of three factorials and one division, so 52~5 is expected as this formula
// gives it, not as the typed integer 2598960. It is finite only up to n = 170, because 171!
// exceeds the range of a double.
double FormulaBinomial(int n, int k) {
  return LoopFactorial(n) / (LoopFactorial(n - k) * LoopFactorial(k));
}

struct ValueCase {
  const char* line;
  double value;
};

// The cases share the caller's engine and run in order, so a variable set by one line is seen by
// the next. Infinity and NaN are ordinary results here: the status must still be StatusOk, and a
// plain == could not match an expected NaN.
void ExpectValues(MathEngine& engine, std::span<const ValueCase> cases) {
  ForEachCase(cases, &ValueCase::line, [&](const ValueCase& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusOk);
    EXPECT_TRUE(SameDouble(outcome.value, c.value));
  });
}

TEST(GrammarTest, PrecedenceAndAssociativity) {
  // Postfix ! and % bind tightest, then ~, then ^, then the sign, then * and /. So 5~2^2 is 10^2 =
  // 100 and -2^2 is -(2^2) = -4. Both ^ and ~ group from the right: 8~3~2 is 8~(3~2) = 8~3 = 56,
  // while grouping from the left would give 56~2 = 1540. The percent sign just divides by 100, so
  // 200+5% is 200.05, not 210.
  const ValueCase cases[] = {
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"1-2-3", -4},
      {"8/4/2", 1},
      {"2^3^2", 512},
      {"-2^2", -4},
      {"-3!", -6},
      {"2*-3^2", -18},
      {"2^-1", 0.5},
      {"--2", 2},
      {"2--2", 4},
      {"- 2 * 3", -6},
      {"-5%", -0.05},
      {"200*5%", 200 * (5 / 100.0)},
      {"200+5%", 200 + 5 / 100.0},
      {"2^50%", Pow(2, 50 / 100.0)},
      {"5~2%", 10 / 100.0},
      {"5~2^2", 100},
      {"2^5~2", 1024},
      {"10-5~2", 0},
      {"8~3~2", 56},
      {"2^3!", 64},
      {"4~2!", 6},
      {"3!!", 720},
      {"3!%", 6 / 100.0},
      {"3%!", 1},
      {"2*3!", 12},
      {"2^0.5", Pow(2, 0.5)},
      {"(-8)^(1/3)", Pow(-8, 1.0 / 3)},
      {"1/3", 1.0 / 3},
      {"0.1+0.2", 0.1 + 0.2},
      {"1/0", HUGE_VAL},
      {"-1/0", -HUGE_VAL},
      {"0/0", std::nan("")},
      {"sin(1)+cos(1)", std::sin(Opaque(1)) + std::cos(Opaque(1))},
      {"sqrt(16)+ln(2.5)*3", 4 + std::log(Opaque(2.5)) * 3},
      {"((((1))))", 1},
      {"1;2;3", 3},
      {"1;", 1},
  };
  MathEngine engine;
  ExpectValues(engine, cases);
}

TEST(GrammarTest, SyntaxErrors) {
  MathEngine engine;
  // With `a` declared, lines such as `2a` and `a 2` fail for their grammar and not with
  // StatusUndeclaredSymbol.
  ASSERT_TRUE(Evaluate(engine, "def a = 1").ok);
  for (const char* line : {"+3",  "2 3",       "7 % 3", "(a)=3",   "sin 1", "sin(1;2)", "sin()",
                           "sin", "sin(1)(2)", "2a",    "a 2",     "()",    "(1",       "1)",
                           "1 +", "*2",        "1 = 2", "sin = 3", "2 =",   "a = ",     "%",
                           "!",   "1~",        "^2",    "1 ^^ 2",  "a==1",  "1 2 +",    "(1;)"}) {
    SCOPED_TRACE(line);
    const Outcome outcome = Evaluate(engine, line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusSyntaxError);
    EXPECT_EQ(outcome.text, kSyntaxError);
  }
  // None of the failing lines may store into `a`: `(a)=3` has no bare name before its =, and `a =
  // ` and `a==1` have no value after it.
  EXPECT_EQ(VariableValue(engine, "a"), 1.0);
}

TEST(GrammarTest, Assignments) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def a; def b; def c").ok);
  struct Case {
    const char* line;
    double value;
    double a;
    double b;
  };
  // The target is just the name before =, and the right side is evaluated first, so `2*a=3` stores
  // 3 and yields 6. Values carry over from row to row: `a*(a=7)` starts with a = 5 and gives 5*7 =
  // 35, then `a+(a=1)+a` gives 7+1+1 = 9.
  const Case cases[] = {
      {"a=b=4", 4, 4, 4},           {"2*a=3", 6, 3, 4},           {"-a=3", -3, 3, 4},
      {"b = a + 1", 4, 3, 4},       {"a = 2; a", 2, 2, 4},        {"(a=5)*a", 25, 5, 4},
      {"a*(a=7)", 35, 7, 4},        {"a+(a=1)+a", 9, 1, 4},       {"b = sin(a = 0)", 0, 0, 0},
      {"a = b = c = 2^3", 8, 8, 8}, {"a = 1 + (b = 2)", 3, 3, 2},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.value, c.value);
    EXPECT_EQ(VariableValue(engine, "a"), c.a);
    EXPECT_EQ(VariableValue(engine, "b"), c.b);
  });
}

// Actions already applied stay when the statement fails afterwards.
TEST(GrammarTest, EffectsBeforeASyntaxErrorStay) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def a; def b").ok);
  struct Case {
    const char* line;
    double a;
    double b;
    double lastResult;
  };
  // lastResult is the value of the last statement that finished. `a = 3 + 4)` stores 7 before the
  // stray parenthesis fails it, so the result stays 0. In `b = 9; a = 1 2` the first statement
  // finishes and leaves 9, while a still becomes 1.
  const Case cases[] = {
      {"a = 3 + 4)", 7, 0, 0},           {"a=5 5", 5, 0, 0},        {"b = 9; a = 1 2", 1, 9, 9},
      {"a = 2; b = (a = 3) +", 3, 9, 2}, {"4; a = 6; ) ", 6, 9, 6},
  };
  ForEachCase(cases, &Case::line, [&](const Case& c) {
    const Outcome outcome = Evaluate(engine, c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, StatusSyntaxError);
    EXPECT_EQ(VariableValue(engine, "a"), c.a);
    EXPECT_EQ(VariableValue(engine, "b"), c.b);
    EXPECT_EQ(engine.GetResult(), c.lastResult);
  });
}

TEST(GrammarTest, FactorialAndBinomial) {
  // Operands are cut toward zero, so 3.9! is 3! = 6 and 5.9~2.9 is 5~2 = 10. Negative operands and
  // k > n give 1, not an error or 0. For 200~100 both 200! and 100!*100! overflow; dividing the
  // two infinities would give NaN, yet infinity is expected.
  const ValueCase cases[] = {
      {"0!", 1},
      {"1!", 1},
      {"(-3)!", 1},
      {"3.9!", 6},
      {"(-3.9)!", 1},
      {"20!", 2432902008176640000.0},
      {"170!", LoopFactorial(170)},
      {"171!", HUGE_VAL},
      {"1000!", HUGE_VAL},
      {"5~2", 10},
      {"5~0", 1},
      {"5~7", 1},
      {"0~0", 1},
      {"(-1)~0", 1},
      {"5~(-1)", 1},
      {"5.9~2.9", 10},
      {"52~5", FormulaBinomial(52, 5)},
      {"170~85", FormulaBinomial(170, 85)},
      {"171~2", HUGE_VAL},
      {"171~0", HUGE_VAL},  // the numerator overflows, whatever the denominator does
      {"171~171", HUGE_VAL},
      {"200~100", HUGE_VAL},
  };
  MathEngine engine;
  ExpectValues(engine, cases);
}

// Operands outside the 32-bit range count as the largest or the smallest one, whatever their
// low bits; not-a-number stays so. None of these may take long.
TEST(GrammarTest, IntegerOperandsOutOfRange) {
  const double nan = std::nan("");
  // Several operands have small low 32 bits to expose wrapping: 2^32+5 would wrap to 5 and give
  // 120, but it has to count as 2147483647 and overflow. In 5~(1/0) the infinite k counts as the
  // largest integer, so k > n and the result is 1.
  const ValueCase cases[] = {
      {"2147483647!", HUGE_VAL},
      {"(2^31-1)!", HUGE_VAL},
      {"(2^31)!", HUGE_VAL},
      {"(2^32)!", HUGE_VAL},
      {"(2^32+5)!", HUGE_VAL},
      {"(2^32+3.99)!", HUGE_VAL},
      {"(2^62)!", HUGE_VAL},
      {"(2^63)!", HUGE_VAL},
      {"(10^30)!", HUGE_VAL},
      {"(1/0)!", HUGE_VAL},
      {"3!!!!", HUGE_VAL},  // 720! on the way
      {"3!!", 720},
      {"(-(2^32)+5)!", 1},
      {"(-(2^63))!", 1},
      {"(-1/0)!", 1},
      {"(0/0)!", nan},
      {"(-(0/0))!", nan},
      {"(2^32+3)~2", HUGE_VAL},
      {"(2^32+5)~(2^32+2)", HUGE_VAL},  // both count as 2147483647
      {"2147483647~2147483646", HUGE_VAL},
      {"(2^32+171)~1", HUGE_VAL},
      {"(1/0)~3", HUGE_VAL},
      {"5~(1/0)", 1},
      {"5~(-1/0)", 1},
      {"(-1/0)~2", 1},
      {"(0/0)~(1/0)", nan},
      {"5~(0/0)", nan},
      {"(0/0)~0", nan},
  };
  MathEngine engine;
  ExpectValues(engine, cases);
}

// Tokens are read no earlier than needed: a variable's value is read once the token after it
// is known, so an assignment further right comes later.
TEST(GrammarTest, OperandsAreEvaluatedLeftToRight) {
  MathEngine engine;
  ASSERT_TRUE(Evaluate(engine, "def x = 1").ok);
  // Row order matters: the second line leaves x = 3 for the third, which declares y = 4 for the
  // fourth. There y is read as 4 when the + is seen, before undef removes it and contributes 0.
  const ValueCase cases[] = {
      {"x + (x = 10) + x", 1 + 10 + 10},
      {"x = 2; x * (x = 3) * x", 2 * 3 * 3},
      {"x + def y = 4", 3 + 4},
      {"y + undef y", 4},
  };
  ExpectValues(engine, cases);
  EXPECT_EQ(engine.GetSymbolKind("y"), SymbolKind::None);
}

}  // namespace
}  // namespace termulo_test
