#include "DialogView.h"

namespace termulo {

int Utf16Length(std::string_view text) {
  int units = 0;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // Continuation bytes add nothing; a lead byte of four bytes stands for a surrogate pair.
    if ((value & 0xC0) != 0x80) units += value >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace termulo
