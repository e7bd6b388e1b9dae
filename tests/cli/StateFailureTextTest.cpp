// termulo-cli's words for every kind of failed load or save, in the language that LC_ALL names:
// a kind without words, or words that the language's catalogue leaves untranslated, fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "StateFailure.h"
#include "Texts.h"

namespace {

using termulo::HasSystemError;
using termulo::kStateFailureKindCount;
using termulo::StateEntry;
using termulo::StateFailure;
using termulo::StateFailureKind;
using termulo::cli::StateFailureText;
using termulo::cli::StateFailureWords;
using termulo::cli::Tr;

// Whether the environment asks for German; any other language reads the program's own English.
bool German() {
  const char* locale = std::getenv("LC_ALL");
  return locale != nullptr && std::string_view(locale).starts_with("de");
}

// `text` as the user's language has it: translated in German, as it is in English.
void ExpectWorded(const char* text) {
  SCOPED_TRACE(text);
  if (German()) {
    EXPECT_STRNE(Tr(text), text);
  } else {
    EXPECT_STREQ(Tr(text), text);
  }
}

TEST(StateFailureTextTest, EveryKindHasItsWordsInTheLanguage) {
  for (int value = 1; value < kStateFailureKindCount; ++value) {
    const auto kind = static_cast<StateFailureKind>(value);
    SCOPED_TRACE(value);
    StateFailure failure;
    failure.kind = kind;
    failure.name = "0.1";
    const char* words = StateFailureWords(kind);
    if (HasSystemError(kind)) {
      // The system's reason, in the language the C library has for it.
      EXPECT_EQ(words, nullptr);
      failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
      const std::string text = StateFailureText(failure);
      EXPECT_EQ(text,
                German() ? "Datei oder Verzeichnis nicht gefunden" : "No such file or directory");
      continue;
    }
    ASSERT_NE(words, nullptr);
    ExpectWorded(words);
    const std::string text = StateFailureText(failure);
    EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    // Words that quote the name show it.
    EXPECT_EQ(std::strstr(words, "%s") != nullptr, text.find("0.1") != std::string::npos) << text;
  }
}

TEST(StateFailureTextTest, TheLineAndTheEntryAreNamedInTheLanguage) {
  for (const char* frame : {"line %s: %s", "variable %s: %s", "macro %s: %s"}) ExpectWorded(frame);
  StateFailure failure;
  failure.kind = StateFailureKind::WhiteSpaceOnly;
  failure.line = 3;
  EXPECT_EQ(StateFailureText(failure),
            German() ? "Zeile 3: nur Leerraum" : "line 3: white space only");
  failure = {};
  failure.kind = StateFailureKind::VersionTooOld;
  failure.name = "0.51";
  EXPECT_EQ(StateFailureText(failure),
            German() ? "Version 0.51 ist älter als 0.52" : "version 0.51 is older than 0.52");
  failure = {};
  failure.kind = StateFailureKind::NameHasLineBreak;
  failure.entry = StateEntry::Variable;
  failure.name = "a\rb";
  EXPECT_EQ(StateFailureText(failure),
            German() ? "Variable a\\x0db: der Name enthält einen Zeilenumbruch"
                     : "variable a\\x0db: name holds a line break");
}

}  // namespace
