#pragma once

#include <QLoggingCategory>

// The datarepository library's log lines: "lorvanta.datarepository".
Q_DECLARE_LOGGING_CATEGORY(lcDataRepository)
