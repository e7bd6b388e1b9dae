#include "Texts.h"

#include <string_view>

namespace termulo::cli {
namespace {

// The reasons of MathEngine::LoadState and SaveState that are said in words of their own; the
// system's reasons come translated by the C library already.
constexpr const char* kReasons[] = {
    TrNoop("not a regular file"),
    TrNoop("section header without \"]\""),
    TrNoop("key before the first section header"),
    TrNoop("no \"=\" in the line"),
    TrNoop("no section [Allgemein]"),
    TrNoop("no key Version in section [Allgemein]"),
    TrNoop("name holds a line break"),
    TrNoop("body holds a line break"),
    TrNoop("name holds \"[\""),
    TrNoop("body holds \"[\""),
    TrNoop("line longer than 1023 bytes"),
    TrNoop("name holds \"=\""),
    TrNoop("name begins or ends with white space"),
    TrNoop("body begins or ends with white space"),
    TrNoop("name begins with \";\""),
    TrNoop("longer than 1023 bytes"),
};

// `reason` translated when it is one of kReasons; empty when it is not.
std::string_view KnownReason(std::string_view reason) {
  for (const char* known : kReasons) {
    if (reason == known) return Tr(known);
  }
  return {};
}

// `reason` without `prefix` and `suffix`, or false when it lacks one of them.
bool Between(std::string_view reason, std::string_view prefix, std::string_view suffix,
             std::string_view& middle) {
  if (reason.size() < prefix.size() + suffix.size() || !reason.starts_with(prefix) ||
      !reason.ends_with(suffix)) {
    return false;
  }
  middle = reason.substr(prefix.size(), reason.size() - prefix.size() - suffix.size());
  return true;
}

// One reason of LoadState or SaveState in the user's language; a reason not known here is
// shown as it is.
std::string ReasonText(std::string_view reason) {
  if (const std::string_view known = KnownReason(reason); !known.empty()) return std::string(known);
  std::string_view middle;
  // "line N: REASON", said by the reader of the file.
  if (Between(reason, "line ", "", middle)) {
    const std::size_t colon = middle.find(": ");
    const std::string_view known = colon == std::string_view::npos
                                       ? std::string_view()
                                       : KnownReason(middle.substr(colon + 2));
    if (!known.empty()) return Format(Tr("line %s: %s"), {middle.substr(0, colon), known});
  }
  if (Between(reason, "version \"", "\" is not a number", middle)) {
    return Format(Tr("version \"%s\" is not a number"), {middle});
  }
  if (Between(reason, "version ", "", middle)) {
    const std::size_t older = middle.rfind(" is older than ");
    if (older != std::string_view::npos) {
      return Format(Tr("version %s is older than %s"),
                    {middle.substr(0, older), middle.substr(older + 15)});
    }
  }
  // "variable NAME: PROBLEM" and "macro NAME: PROBLEM" of a save; the name may hold anything,
  // so the problem is found at the end.
  for (const auto& [prefix, pattern] : {std::pair{"variable ", TrNoop("variable %s: %s")},
                                        std::pair{"macro ", TrNoop("macro %s: %s")}}) {
    if (!Between(reason, prefix, "", middle)) continue;
    for (const char* known : kReasons) {
      std::string_view name;
      if (Between(middle, "", std::string(": ") + known, name)) {
        return Format(Tr(pattern), {name, Tr(known)});
      }
    }
  }
  return std::string(reason);
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern.compare(at, 2, "%s") == 0 && value != values.end()) {
      text.append(*value++);
      ++at;
    } else {
      text.push_back(pattern[at]);
    }
  }
  return text;
}

std::string StateFailureText(const std::string& failure, const std::string& path) {
  const std::string prefix = path + ": ";
  if (!failure.starts_with(prefix)) return failure;
  return prefix + ReasonText(std::string_view(failure).substr(prefix.size()));
}

}  // namespace termulo::cli
