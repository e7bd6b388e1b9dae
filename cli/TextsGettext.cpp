// The catalogues of the program's texts through gettext.
#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "Texts.h"

namespace termulo::cli {
namespace {

constexpr const char* kDomain = "termulo";

// The catalogues lie at TERMULO_LOCALE_DIR from the program's own folder, in the build tree as
// in an installation under any prefix; the configured folder when the program cannot be found.
std::string LocaleFolder() {
  std::string program(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) {
    return TERMULO_INSTALLED_LOCALE_DIR;
  }
  program.resize(static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1) + TERMULO_LOCALE_DIR;
}

}  // namespace

void UseUserLanguage() {
  static const bool ready = [] {
    const int saved = errno;
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, LocaleFolder().c_str());
    // The output is UTF-8 whatever LC_CTYPE says, as the engine's messages are.
    bind_textdomain_codeset(kDomain, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
    errno = saved;
    return true;
  }();
  static_cast<void>(ready);
}

const char* Tr(const char* text) {
  UseUserLanguage();
  const int saved = errno;
  const char* translated = dgettext(kDomain, text);
  errno = saved;
  return translated;
}

std::string ErrorText(const std::error_code& error) {
  // strerror follows LC_MESSAGES once the language is taken from the environment.
  UseUserLanguage();
  if (error.category() == std::generic_category()) return std::strerror(error.value());
  return error.message();
}

}  // namespace termulo::cli
