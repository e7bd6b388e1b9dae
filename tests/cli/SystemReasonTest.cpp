// The system's reasons as termulo-cli.exe words them: by Windows, in the language of the user's
// Windows, for Windows's own codes and for the C library's errno values. Run under Wine once with
// a German and once with an English Windows (TERMULO_WINDOWS_LANGUAGE says which); the texts are
// Wine's.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "Texts.h"

namespace {

using termulo::cli::SystemReason;

bool German() {
  const char* language = std::getenv("TERMULO_WINDOWS_LANGUAGE");
  return language != nullptr && std::string(language) == "de";
}

TEST(SystemReason, WordsWindowsCodesAndErrnoValuesInTheLanguageOfWindows) {
  const struct {
    std::error_code error;
    const char* english;
    const char* german;
  } cases[] = {
      {{ERROR_FILE_NOT_FOUND, std::system_category()}, "File not found.", "Datei nicht gefunden."},
      {{ENOENT, std::generic_category()}, "File not found.", "Datei nicht gefunden."},
      {{ERROR_ACCESS_DENIED, std::system_category()}, "Access denied.", "Zugriff verweigert."},
      {{EACCES, std::generic_category()}, "Access denied.", "Zugriff verweigert."},
      {{ENOSPC, std::generic_category()}, "Disk full.", "Datenträger voll."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.category().name() + std::string(" ") + std::to_string(c.error.value()));
    EXPECT_EQ(SystemReason(c.error), German() ? c.german : c.english);
  }
}

TEST(SystemReason, AnErrnoValueWithoutAWindowsCodeKeepsTheCLibrarysWords) {
  const std::error_code error(EDOM, std::generic_category());
  EXPECT_EQ(SystemReason(error), error.message());
}

TEST(SystemReason, LeavesTheErrorStatesAsTheyWere) {
  errno = ERANGE;
  SetLastError(ERROR_INVALID_DATA);
  SystemReason(std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace
