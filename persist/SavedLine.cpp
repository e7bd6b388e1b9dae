#include "SavedLine.h"

#include "StateLines.h"

namespace termulo::saved_line {

namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

StateFailureKind Reason(std::string_view name, std::string_view value, std::size_t length) {
  if (HasLineBreak(name)) return StateFailureKind::NameHasLineBreak;
  if (HasLineBreak(value)) return StateFailureKind::BodyHasLineBreak;
  // A line with "[" is a section header.
  if (name.find('[') != name.npos) return StateFailureKind::NameHasBracket;
  if (value.find('[') != value.npos) return StateFailureKind::BodyHasBracket;
  // A longer line is read as several lines.
  if (length > ConfigFileReader::kLongestLine) return StateFailureKind::LineTooLong;
  // The key ends at the first "=".
  if (name.find('=') != name.npos) return StateFailureKind::NameHasEquals;
  // The line, its key and its value are trimmed.
  if (TrimmedAtAnEnd(name)) return StateFailureKind::NameEdgeWhiteSpace;
  if (TrimmedAtAnEnd(value)) return StateFailureKind::BodyEdgeWhiteSpace;
  // A line whose first character above the blank is ";" would load back as a comment.
  if (state_lines::IsComment(name)) return StateFailureKind::NameBeginsWithSemicolon;
  return StateFailureKind::None;
}

}  // namespace termulo::saved_line
