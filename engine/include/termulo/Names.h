// The names a front end may list, and how it learns that they changed. The engine only says
// which names exist; order, duplicates and the chosen entry are the front end's business.
#pragma once

#include <string_view>

namespace termulo {

enum class NameKind { Function, Variable, Macro };

class NameObserver {
 public:
  virtual ~NameObserver() = default;
  virtual void NameAdded(NameKind kind, std::string_view name) = 0;
  virtual void NameRemoved(NameKind kind, std::string_view name) = 0;
  // Every name of `kind` was replaced at once (a load); the engine's listing has the new set.
  virtual void NamesReplaced(NameKind kind) = 0;
};

}  // namespace termulo
