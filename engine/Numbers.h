// The integer operators of the grammar, beside the number text that the lexer, the grammar and
// the statistics pass share.
#pragma once

#include "termulo/NumberText.h"

namespace termulo {

// `!` and `~`. Each operand is truncated toward zero and held to the 32-bit signed range, so
// that an operand beyond it, infinities included, counts as the largest or the smallest one. n!
// is 1 for n < 1 and +inf from 171 on; n~k is 1 for k > n, n < 0 or k < 0, +inf from n = 171
// on, else n! / ((n-k)! * k!). A NaN operand gives NaN.
double Factorial(double operand);
double Binomial(double nOperand, double kOperand);

}  // namespace termulo
