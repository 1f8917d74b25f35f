#pragma once

#include <QLoggingCategory>

// The base library's log lines: "lorvanta.base".
Q_DECLARE_LOGGING_CATEGORY(lcBase)
