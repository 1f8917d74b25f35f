#pragma once

#include <QLoggingCategory>

// The datacommon library's log lines: "lorvanta.datacommon".
Q_DECLARE_LOGGING_CATEGORY(lcDataCommon)
