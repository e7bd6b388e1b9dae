// Feeds arbitrary text to one engine, line by line, with lists attached and a trace sink set,
// so that every path of the passes, the lexer, the grammar and the list updates is reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FakeNameList.h"
#include "MathEngine.h"

using termulo::MathEngine;
using termulo::SymbolKind;
using termulo_test::EqualIgnoringCase;
using termulo_test::FakeNameList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeNameList variables;
  FakeNameList macros;
  std::size_t traced = 0;
  {
    MathEngine engine;
    engine.FillNameList(variables, SymbolKind::Variable);
    engine.AttachVariableList(variables);
    engine.AttachMacroList(macros);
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
    // The attached list shows exactly the variables of the table. Like the dialog's lists it
    // finds names without regard to case, so `undef A` may take off the entry of `a`: only
    // the letter case of such names may differ.
    FakeNameList fresh;
    engine.FillNameList(fresh, SymbolKind::Variable);
    if (!std::equal(fresh.Entries().begin(), fresh.Entries().end(), variables.Entries().begin(),
                    variables.Entries().end(), EqualIgnoringCase)) {
      __builtin_trap();
    }
  }
  // The destruction trace is always written.
  if (traced == 0) __builtin_trap();
  return 0;
}
