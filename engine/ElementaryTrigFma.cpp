// The trigonometric fast paths compiled once more, with fused multiply-add (the build gives this
// file -mfma on x86-64); ElementaryTrig.cpp calls them where the processor has the instruction.
#define TERMULO_TRIG_FMA_VARIANT
#define TERMULO_TRIG_VARIANT fused
#include "ElementaryTrig.cpp"
