#pragma once

#include <QLoggingCategory>

class QString;

// The datarepository library's log lines: "lorvanta.datarepository".
Q_DECLARE_LOGGING_CATEGORY(lcDataRepository)

// Writes one debug message, as given, to the library's log.
void LogDebugMessage(const QString& text);
