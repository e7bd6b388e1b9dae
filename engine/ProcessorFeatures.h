// Whether the processor has fused multiply-add, for the elementary functions that exist twice on
// x86-64 (ElementaryExpLog.cpp and ElementaryTrig.cpp choose their variant by it on every call).
#pragma once

namespace termulo::math {

// Read once at start-up, so that a call costs one load. A call made before, by another file's
// static initialisation, sees false and takes the plain variant, which gives the same bits.
extern const bool kProcessorHasFma;

}  // namespace termulo::math
