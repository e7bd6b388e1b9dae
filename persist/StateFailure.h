// Why a state file could not be loaded or saved, as data: each front end words it from its own
// table (the dialog with its two fixed sentences, termulo-cli in the user's language).
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace termulo {

enum class StateFailureKind {
  None,

  // The file system, on a load. `error` says why.
  CannotOpen,   // the path cannot be opened for reading; a folder is one (EISDIR)
  ReadError,    // reading the opened file failed part-way
  OutOfMemory,  // what the file gives does not fit in memory (error: ENOMEM)

  // Load and save alike: a device, a pipe or the like is at the path. No `error`.
  NotRegularFile,

  // The file's text, on a load; `line` says where reading stopped.
  HeaderWithoutBracket,  // a line with "[" but no "]"
  KeyBeforeSection,      // a key line above the first section header
  WhiteSpaceOnly,        // a line of white space only, neither a header nor a key line
  NoEquals,              // a line that is neither a header nor a comment and has no "="

  // The file's content, on a load.
  NoGeneralSection,  // no section [Allgemein]
  NoVersion,         // no key Version in the last section [Allgemein]
  VersionNotNumber,  // `name` holds the version's text
  VersionTooOld,     // `name` holds the version's text; the oldest accepted is kOldestVersion

  // An entry that would not load back as it is, on a save: `entry` and `name` say which. Nothing
  // is written.
  NameHasLineBreak,         // a CR or LF in the name
  BodyHasLineBreak,         // a CR or LF in a macro's body
  NameHasBracket,           // "[" in the name
  BodyHasBracket,           // "[" in a macro's body
  LineTooLong,              // the entry's line would be longer than 1023 bytes
  NameHasEquals,            // "=" in the name
  NameEdgeWhiteSpace,       // the name begins or ends with white space
  BodyEdgeWhiteSpace,       // a macro's body begins or ends with white space
  NameBeginsWithSemicolon,  // the name's first byte above the blank is ";"

  // The file system, on a save. `error` says why; the file at the path is as it was.
  LinkRefused,    // a symbolic link at the path is not followed, or leads nowhere
  NotWritable,    // the path cannot be written: a folder, a file the saver may not write
  CannotCreate,   // no temporary file could be made beside the path
  WriteError,     // writing the temporary file failed (a full disk, a file-size limit)
  CannotReplace,  // the written file could not be synced or moved over the path
};

// Every kind after None, for the tables that word them.
inline constexpr int kStateFailureKindCount = static_cast<int>(StateFailureKind::CannotReplace) + 1;

// Whether failures of `kind` always carry the system's error, which then says all there is to say.
constexpr bool HasSystemError(StateFailureKind kind) {
  switch (kind) {
    case StateFailureKind::CannotOpen:
    case StateFailureKind::ReadError:
    case StateFailureKind::OutOfMemory:
    case StateFailureKind::LinkRefused:
    case StateFailureKind::NotWritable:
    case StateFailureKind::CannotCreate:
    case StateFailureKind::WriteError:
    case StateFailureKind::CannotReplace:
      return true;
    default:
      return false;
  }
}

// The entry of the engine that a refused save names.
enum class StateEntry { None, Variable, Macro };

// The oldest version of the file that a load accepts, as the file writes it.
inline constexpr char kOldestVersion[] = "0.52";

struct StateFailure {
  StateFailureKind kind = StateFailureKind::None;
  // The line of the file where reading stopped, counted from 1; 0 where no line is meant.
  std::size_t line = 0;
  StateEntry entry = StateEntry::None;
  // The entry's name, or the version's text; bytes as the file or the engine hold them.
  std::string name;
  // The system's reason: an errno value in the generic category, or on Windows the error of the
  // failed call in the system category. Empty where the kind says all.
  std::error_code error;

  bool Failed() const { return kind != StateFailureKind::None; }
};

}  // namespace termulo
