// What the front ends tell the user when a state file cannot be loaded or saved (UTF-8).
#pragma once

namespace termulo {

inline constexpr char kLoadFailedMessage[] =
    "Der Zustand von MathEngine() konnte nicht geladen werden !";
inline constexpr char kSaveFailedMessage[] =
    "Der Zustand von MathEngine() konnte nicht gespeichert werden !";

}  // namespace termulo
