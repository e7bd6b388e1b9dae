// Keeps the names that an engine reports, as a front end does: a name goes in when the engine
// says it came and out when it says it went, and a load refills the kind from the engine's
// listing. Names are kept in byte order; what the engine reports twice, or removes without having
// reported it, is counted, since a front end's lists would then go wrong.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "termulo/MathEngine.h"
#include "termulo/Names.h"

namespace termulo_test {

class NameRecorder : public termulo::NameObserver {
 public:
  explicit NameRecorder(termulo::MathEngine& engine) : engine(engine) {
    engine.SetNameObserver(this);
  }
  ~NameRecorder() override { engine.SetNameObserver(nullptr); }
  NameRecorder(const NameRecorder&) = delete;
  NameRecorder& operator=(const NameRecorder&) = delete;

  void NameAdded(termulo::NameKind kind, std::string_view name) override {
    std::vector<std::string>& list = names[kind];
    const auto position = std::lower_bound(list.begin(), list.end(), name);
    if (position != list.end() && *position == name) {
      ++repeated;
      return;
    }
    list.insert(position, std::string(name));
  }

  void NameRemoved(termulo::NameKind kind, std::string_view name) override {
    std::vector<std::string>& list = names[kind];
    const auto position = std::lower_bound(list.begin(), list.end(), name);
    if (position == list.end() || *position != name) {
      ++unknownRemoved;
      return;
    }
    list.erase(position);
  }

  void NamesReplaced(termulo::NameKind kind) override {
    std::vector<std::string> listed = engine.Names(kind);
    std::sort(listed.begin(), listed.end());
    names[kind] = std::move(listed);
  }

  std::vector<std::string> Of(termulo::NameKind kind) const {
    const auto found = names.find(kind);
    return found == names.end() ? std::vector<std::string>() : found->second;
  }
  bool Has(termulo::NameKind kind, std::string_view name) const {
    const std::vector<std::string> list = Of(kind);
    return std::binary_search(list.begin(), list.end(), name);
  }

  int repeated = 0;
  int unknownRemoved = 0;

 private:
  termulo::MathEngine& engine;
  std::map<termulo::NameKind, std::vector<std::string>> names;
};

}  // namespace termulo_test
