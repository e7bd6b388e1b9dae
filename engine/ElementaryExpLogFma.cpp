// exp, ln, log10, sinh, cosh, tanh and x^y compiled once more, with fused multiply-add (the build
// gives this file -mfma on x86-64); ElementaryExpLog.cpp calls them where the processor has the
// instruction.
#define TERMULO_EXPLOG_FMA_VARIANT
#define TERMULO_EXPLOG_VARIANT fused
#include "ElementaryExpLog.cpp"
