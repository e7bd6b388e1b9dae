// A failed load or save described as the tests compare it: the facts of the failure in fixed
// English words, with the system's reason as the C library gives it in the "C" locale.
#pragma once

#include <string>

#include "StateFailure.h"

namespace termulo_test {

inline std::string KindWords(termulo::StateFailureKind kind) {
  using Kind = termulo::StateFailureKind;
  switch (kind) {
    case Kind::None:
      return "";
    case Kind::CannotOpen:
      return "cannot open";
    case Kind::ReadError:
      return "read error";
    case Kind::OutOfMemory:
      return "out of memory";
    case Kind::NotRegularFile:
      return "not a regular file";
    case Kind::HeaderWithoutBracket:
      return "section header without \"]\"";
    case Kind::KeyBeforeSection:
      return "key before the first section header";
    case Kind::WhiteSpaceOnly:
      return "white space only";
    case Kind::NoEquals:
      return "no \"=\" in the line";
    case Kind::NoGeneralSection:
      return "no section [Allgemein]";
    case Kind::NoVersion:
      return "no key Version in section [Allgemein]";
    case Kind::VersionNotNumber:
      return "version is not a number";
    case Kind::VersionTooOld:
      return "version is too old";
    case Kind::NameHasLineBreak:
      return "name holds a line break";
    case Kind::BodyHasLineBreak:
      return "body holds a line break";
    case Kind::NameHasBracket:
      return "name holds \"[\"";
    case Kind::BodyHasBracket:
      return "body holds \"[\"";
    case Kind::LineTooLong:
      return "line longer than 1023 bytes";
    case Kind::NameHasEquals:
      return "name holds \"=\"";
    case Kind::NameEdgeWhiteSpace:
      return "name begins or ends with white space";
    case Kind::BodyEdgeWhiteSpace:
      return "body begins or ends with white space";
    case Kind::NameBeginsWithSemicolon:
      return "name begins with \";\"";
    case Kind::LinkRefused:
      return "link refused";
    case Kind::NotWritable:
      return "not writable";
    case Kind::CannotCreate:
      return "cannot create";
    case Kind::WriteError:
      return "write error";
    case Kind::CannotReplace:
      return "cannot replace";
  }
  return "?";
}

// "" for no failure; else the line ("line 3: "), the entry ("macro #m: "), the kind, the name
// of a version in quotes, and the system's reason after " - ".
inline std::string Described(const termulo::StateFailure& failure) {
  if (!failure.Failed()) return "";
  std::string text;
  if (failure.line > 0) text += "line " + std::to_string(failure.line) + ": ";
  if (failure.entry == termulo::StateEntry::Variable) text += "variable " + failure.name + ": ";
  if (failure.entry == termulo::StateEntry::Macro) text += "macro " + failure.name + ": ";
  text += KindWords(failure.kind);
  if (failure.kind == termulo::StateFailureKind::VersionNotNumber ||
      failure.kind == termulo::StateFailureKind::VersionTooOld) {
    text += " \"" + failure.name + "\"";
  }
  if (failure.error) text += " - " + failure.error.message();
  return text;
}

}  // namespace termulo_test
