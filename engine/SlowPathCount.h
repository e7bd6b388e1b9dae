// How often the elementary functions fall back to their accurate slow path. Counted only in
// builds that measure it (the benchmarks define TERMULO_COUNT_SLOW_PATHS); free elsewhere.
#pragma once

#ifdef TERMULO_COUNT_SLOW_PATHS
namespace termulo::math {
// Calls of a slow path since the start of the thread.
inline thread_local unsigned long slowPathCalls = 0;
}  // namespace termulo::math
#define TERMULO_NOTE_SLOW_PATH() (++::termulo::math::slowPathCalls)
#else
#define TERMULO_NOTE_SLOW_PATH() ((void)0)
#endif
