// Reads arbitrary bytes as a message catalogue. A refused file leaves an empty catalogue; an
// accepted one answers every lookup with nothing or with a text that ends inside the file, and
// reading the same bytes again gives the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "MessageCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  termulo::cli::MessageCatalogue catalogue;
  const bool accepted = catalogue.Read(bytes);
  // Texts the program looks up, the empty one of the header, and pieces of the input itself.
  const std::string_view probes[] = {"", "write error: %s", "not a regular file",
                                     std::string_view(bytes).substr(0, 8),
                                     std::string_view(bytes).substr(size / 2, 16)};
  termulo::cli::MessageCatalogue again;
  if (again.Read(bytes) != accepted) abort();
  for (const std::string_view probe : probes) {
    const char* found = catalogue.Find(probe);
    if (!accepted && found != nullptr) abort();
    if (found != nullptr && std::strlen(found) == 0) abort();
    const char* foundAgain = again.Find(probe);
    if ((found == nullptr) != (foundAgain == nullptr)) abort();
    if (found != nullptr && std::strcmp(found, foundAgain) != 0) abort();
  }
  return 0;
}
