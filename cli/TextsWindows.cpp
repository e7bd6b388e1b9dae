// The catalogues of the program's texts on Windows, which has no gettext: the language is chosen
// as gettext chooses it there, and the catalogue that msgfmt built is read by a reader of our own.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "MessageCatalogue.h"
#include "Texts.h"
#include "WindowsText.h"

namespace termulo::cli {
namespace {

// The locale of messages that the environment sets, as the C library orders its variables;
// empty when none is set.
std::string EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The language of the user's Windows as "de-DE"; empty when Windows cannot name it.
std::string WindowsLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
  std::string text;
  for (const wchar_t* character = name; *character != L'\0'; ++character) {
    text.push_back(*character < 0x80 ? static_cast<char>(*character) : '?');
  }
  return text;
}

// The folder names of the catalogues for `locale` ("de_DE.UTF-8@euro", "de-DE"), best first:
// "de_DE", then "de". None for a name that could not be a folder of ours.
void AddCatalogueNames(std::string locale, std::vector<std::string>& names) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  for (char& character : locale) {
    if (character == '-') character = '_';
    const bool letter = (character >= 'a' && character <= 'z') ||
                        (character >= 'A' && character <= 'Z') || character == '_';
    if (!letter) return;
  }
  if (locale.empty()) return;
  names.push_back(locale);
  const std::size_t territory = locale.find('_');
  if (territory != std::string::npos && territory > 0) names.push_back(locale.substr(0, territory));
}

// The catalogues to look for, best first: LANGUAGE's list unless the locale of messages is C,
// where the program's own texts stand; else that locale.
std::vector<std::string> CatalogueNames() {
  std::string locale = EnvironmentLocale();
  if (locale.empty()) locale = WindowsLocale();
  std::vector<std::string> names;
  if (locale == "C" || locale == "POSIX") return names;
  const char* list = std::getenv("LANGUAGE");
  if (list == nullptr || *list == '\0') {
    AddCatalogueNames(locale, names);
    return names;
  }
  const std::string languages = list;
  for (std::size_t start = 0; start <= languages.size();) {
    std::size_t end = languages.find(':', start);
    if (end == std::string::npos) end = languages.size();
    const std::string language = languages.substr(start, end - start);
    if (language == "C") break;
    AddCatalogueNames(language, names);
    start = end + 1;
  }
  return names;
}

// The folder of the catalogues, TERMULO_LOCALE_DIR from the program's own folder, with its
// separator at the end; empty when the program cannot be found.
std::wstring LocaleFolder() {
  const std::wstring program = windows::ProgramPath();
  const std::size_t separator = program.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  std::wstring folder = program.substr(0, separator + 1);
  for (const char* character = TERMULO_LOCALE_DIR; *character != '\0'; ++character) {
    folder.push_back(*character == '/' ? L'\\' : static_cast<wchar_t>(*character));
  }
  return folder + L'\\';
}

// The whole file at `path`; false when it cannot be read or is too large for a catalogue.
bool ReadWhole(const std::wstring& path, std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool read = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<std::uint64_t>(size.QuadPart) <= MessageCatalogue::kLargestSize;
  if (read) bytes.resize(static_cast<std::size_t>(size.QuadPart));
  for (std::size_t done = 0; read && done < bytes.size();) {
    DWORD part = 0;
    read = ::ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &part,
                      nullptr) &&
           part > 0;
    done += part;
  }
  CloseHandle(file);
  return read;
}

const MessageCatalogue& Catalogue() {
  static const MessageCatalogue catalogue = [] {
    const int savedErrno = errno;
    const DWORD savedError = GetLastError();
    MessageCatalogue found;
    const std::wstring folder = LocaleFolder();
    for (const std::string& name : CatalogueNames()) {
      std::string bytes;
      const std::wstring path =
          folder + std::wstring(name.begin(), name.end()) + L"\\LC_MESSAGES\\termulo.mo";
      if (!folder.empty() && ReadWhole(path, bytes) && found.Read(std::move(bytes))) break;
    }
    SetLastError(savedError);
    errno = savedErrno;
    return found;
  }();
  return catalogue;
}

// The Windows error that says what an errno value of the C library says; 0 for none.
DWORD WindowsError(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return 0;
  }
}

// What Windows says about `error` in the language of the user's Windows, without the line break
// at its end; empty when it has no words for it.
std::string WindowsReason(DWORD error) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring_view reason(words, words != nullptr ? length : 0);
  while (!reason.empty() &&
         (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ')) {
    reason.remove_suffix(1);
  }
  std::string text = windows::Utf8FromWide(reason);
  LocalFree(words);
  return text;
}

}  // namespace

std::string SystemReason(const std::error_code& error) {
  const int savedErrno = errno;
  const DWORD savedError = GetLastError();
  DWORD code = 0;
  if (error.category() == std::system_category()) {
    code = static_cast<DWORD>(error.value());
  } else if (error.category() == std::generic_category()) {
    code = WindowsError(error.value());
  }
  std::string reason = code != 0 ? WindowsReason(code) : std::string();
  if (reason.empty()) reason = error.message();
  SetLastError(savedError);
  errno = savedErrno;
  return reason;
}

void UseUserLanguage() { static_cast<void>(Catalogue()); }

const char* Tr(const char* text) {
  const char* translated = Catalogue().Find(text);
  return translated != nullptr ? translated : text;
}

}  // namespace termulo::cli
