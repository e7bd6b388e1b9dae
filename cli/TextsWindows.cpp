// The Windows edition has no catalogues: its texts are the program's own, in English.
#include "Texts.h"

namespace termulo::cli {

void UseUserLanguage() {}

const char* Tr(const char* text) { return text; }

}  // namespace termulo::cli
