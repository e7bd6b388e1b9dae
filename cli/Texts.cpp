/*
 * Builds the sentence that tells the user why a state file could not be loaded or saved.
 * StateFailureText asks StateFailureWords for the pattern of the failure's kind, translates and
 * fills it, then wraps the result from the inside out: first the line number, then the variable or
 * macro. The patterns stay untranslated until that moment, because TrNoop only marks them and Tr
 * looks them up. Nothing is kept between calls.
 */
#include "Texts.h"

#include <string>
#include <string_view>

namespace termulo::cli {
namespace {

// A name as a terminal can show it: control characters as escapes.
std::string Shown(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The test needs the unsigned byte: where char is signed, the bytes of a UTF-8 character above
    // 0x7f would be negative and be escaped too. A tab, 0x09, becomes \x09.
    if (byte >= 0x20 && byte != 0x7f) {
      shown.push_back(c);
      continue;
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    shown.append("\\x");
    shown.push_back(kDigits[byte >> 4]);
    shown.push_back(kDigits[byte & 0xf]);
  }
  return shown;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // Values are filled in by position, so a translation has to keep their order. An inserted
    // value is not searched for "%s" again; a "%s" beyond the last value stays as it is, and
    // surplus values are dropped.
    if (pattern.compare(at, 2, "%s") == 0 && value != values.end()) {
      text.append(*value++);
      ++at;
    } else {
      text.push_back(pattern[at]);
    }
  }
  return text;
}

const char* StateFailureWords(StateFailureKind kind) {
  switch (kind) {
    case StateFailureKind::NotRegularFile:
      return TrNoop("not a regular file");
    case StateFailureKind::HeaderWithoutBracket:
      return TrNoop("section header without \"]\"");
    case StateFailureKind::KeyBeforeSection:
      return TrNoop("key before the first section header");
    case StateFailureKind::WhiteSpaceOnly:
      return TrNoop("white space only");
    case StateFailureKind::NoEquals:
      return TrNoop("no \"=\" in the line");
    case StateFailureKind::LineTooLongToKeep:
      return TrNoop("longer than 1023 bytes");
    case StateFailureKind::NoGeneralSection:
      return TrNoop("no section [Allgemein]");
    case StateFailureKind::NoVersion:
      return TrNoop("no key Version in section [Allgemein]");
    case StateFailureKind::VersionNotNumber:
      return TrNoop("version \"%s\" is not a number");
    case StateFailureKind::VersionTooOld:
      return TrNoop("version %s is older than %s");
    case StateFailureKind::NameHasLineBreak:
      return TrNoop("name holds a line break");
    case StateFailureKind::BodyHasLineBreak:
      return TrNoop("body holds a line break");
    case StateFailureKind::NameHasBracket:
      return TrNoop("name holds \"[\"");
    case StateFailureKind::BodyHasBracket:
      return TrNoop("body holds \"[\"");
    case StateFailureKind::LineTooLong:
      return TrNoop("line longer than 1023 bytes");
    case StateFailureKind::NameHasEquals:
      return TrNoop("name holds \"=\"");
    case StateFailureKind::NameEdgeWhiteSpace:
      return TrNoop("name begins or ends with white space");
    case StateFailureKind::BodyEdgeWhiteSpace:
      return TrNoop("body begins or ends with white space");
    case StateFailureKind::NameBeginsWithSemicolon:
      return TrNoop("name begins with \";\"");
    // A new kind without a case of its own lands here too and is then told by its system error
    // alone.
    default:
      // None, and the kinds whose system error says all.
      return nullptr;
  }
}

std::string StateFailureText(const StateFailure& failure) {
  const char* words = StateFailureWords(failure.kind);
  std::string reason = words == nullptr ? SystemReason(failure.error)
                                        : Format(Tr(words), {failure.name, kOldestVersion});
  if (failure.line > 0) {
    reason = Format(Tr("line %s: %s"), {std::to_string(failure.line), reason});
  }
  switch (failure.entry) {
    case StateEntry::None:
      break;
    case StateEntry::Variable:
      reason = Format(Tr("variable %s: %s"), {Shown(failure.name), reason});
      break;
    case StateEntry::Macro:
      reason = Format(Tr("macro %s: %s"), {Shown(failure.name), reason});
      break;
  }
  return reason;
}

}  // namespace termulo::cli
