// Feeds arbitrary text to one engine, line by line, with a name observer and a trace sink set,
// so that every path of the passes, the lexer, the grammar and the name reports is reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "NameRecorder.h"
#include "termulo/MathEngine.h"

using termulo::MathEngine;
using termulo::NameKind;
using termulo_test::NameRecorder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t traced = 0;
  {
    MathEngine engine;
    NameRecorder names(engine);
    names.NamesReplaced(NameKind::Variable);
    engine.SetTraceSink([&traced](std::string_view text) { traced += text.size(); });

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    std::string text;
    while (start <= input.size()) {
      const std::size_t end = std::min(input.find('\n', start), input.size());
      engine.CalculateForDisplay(input.substr(start, end - start), text);
      if (text.empty()) __builtin_trap();
      start = end + 1;
    }
    // The observer heard of exactly the variables and macros of the tables, each name once.
    for (const NameKind kind : {NameKind::Variable, NameKind::Macro}) {
      std::vector<std::string> listed = engine.Names(kind);
      std::sort(listed.begin(), listed.end());
      if (listed != names.Of(kind)) __builtin_trap();
    }
    if (names.repeated != 0 || names.unknownRemoved != 0) __builtin_trap();
  }
  // The destruction trace is always written.
  if (traced == 0) __builtin_trap();
  return 0;
}
