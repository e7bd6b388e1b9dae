// Writes the bits of the 13 elementary functions on the seeded arguments of every stratum, one
// line per call: "name x [y] result" in hexadecimal. The builds for different processors and
// systems must write the very same lines (tests/engine/compare_bits.py).
//
// termulo_elementary_bits [COUNT [SEED]]   COUNT arguments per function (100000)
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ElementaryArguments.h"
#include "ElementaryByName.h"

namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 100000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 20261216;
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (std::size_t i = 0; i < std::size(termulo::testing::kElementaryNames); ++i) {
    const std::string_view name = termulo::testing::kElementaryNames[i];
    const std::string text(name);
    for (const auto& [x, y] : termulo::testing::ElementaryArguments(name, seed + i, count)) {
      const double result = termulo::testing::ElementaryByName(name, x, y);
      if (name == "pow") {
        std::printf("%s %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", text.c_str(), Bits(x),
                    Bits(y), Bits(result));
      } else {
        std::printf("%s %016" PRIx64 " %016" PRIx64 "\n", text.c_str(), Bits(x), Bits(result));
      }
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
