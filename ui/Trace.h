// The logging category that carries the engine's trace lines; off unless enabled with
// QT_LOGGING_RULES="termulo.trace.debug=true".
#pragma once

#include <QLoggingCategory>
#include <string_view>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Writes one trace line of the engine to lcTrace, without its closing line break.
void WriteTrace(std::string_view line);
