// Feeds arbitrary text to one engine, line by line, with lists attached and a trace sink set,
// so that every path of the passes, the lexer, the grammar and the list updates is reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MathEngine.h"

namespace {

class VectorList : public NameList {
 public:
  void Add(std::string_view text) override {
    entries.insert(std::upper_bound(entries.begin(), entries.end(), text), std::string(text));
  }
  int FindExact(std::string_view text) const override {
    const auto found = std::find(entries.begin(), entries.end(), text);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
  }
  int GetSelection() const override { return selection; }
  void RemoveAt(int index) override {
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    entries.erase(entries.begin() + index);
    if (selection == index) selection = -1;
    if (selection > index) --selection;
  }
  void Select(int index) override {
    selection = index < static_cast<int>(entries.size()) ? index : -1;
  }
  void Clear() override {
    entries.clear();
    selection = -1;
  }
  const std::vector<std::string>& Entries() const { return entries; }

 private:
  std::vector<std::string> entries;
  int selection = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VectorList variables;
  VectorList macros;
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
    // The attached list shows exactly the variables of the table.
    VectorList fresh;
    engine.FillNameList(fresh, SymbolKind::Variable);
    if (fresh.Entries() != variables.Entries()) __builtin_trap();
  }
  // The destruction trace is always written.
  if (traced == 0) __builtin_trap();
  return 0;
}
