/*
 * Turns the engine's trace lines into Qt debug messages and skips the text conversion while the
 * category is off.
 */
#include "Trace.h"

#include <QString>

Q_LOGGING_CATEGORY(lcTrace, "termulo.trace", QtInfoMsg)

void WriteTrace(std::string_view line) {
  if (!lcTrace().isDebugEnabled()) return;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  qCDebug(lcTrace).noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
