// The program's own texts in the user's language, through the text domain "termulo".
// Numbers and the engine's messages do not change with the language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "StateFailure.h"

namespace termulo::cli {

// Takes LC_MESSAGES from the environment and finds the catalogues, once, on the first call:
// a run that shows none of its own texts never pays for it. Where the C library translates
// them, the system's reasons (strerror) follow the language from then on. Leaves errno as it was.
void UseUserLanguage();

// `text` in the user's language; `text` itself when the catalogue has none.
const char* Tr(const char* text);

// Marks a text for the catalogue where it is not translated on the spot.
constexpr const char* TrNoop(const char* text) { return text; }

// `pattern` with each "%s" replaced by the next of `values`.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

// The system's reason for `error` in the user's language: an errno value of the generic category,
// or on Windows the error of a failed call in the system category.
std::string ErrorText(const std::error_code& error);

// The words of termulo-cli for a failure of `kind`, not yet translated: "%s" stands for the
// failure's name, a second one for the oldest version a load accepts. Null for a kind whose
// system error says all (HasSystemError).
const char* StateFailureWords(StateFailureKind kind);

// Why a load or save failed, in the user's language: the line or the entry where it applies,
// and what went wrong there.
std::string StateFailureText(const StateFailure& failure);

}  // namespace termulo::cli
