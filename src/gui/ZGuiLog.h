#pragma once

#include <QLoggingCategory>

// The gui library's log lines: "lorvanta.gui".
Q_DECLARE_LOGGING_CATEGORY(lcGui)
