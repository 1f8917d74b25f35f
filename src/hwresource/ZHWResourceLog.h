#pragma once

#include <QLoggingCategory>

// The hwresource library's log lines: "lorvanta.hwresource".
Q_DECLARE_LOGGING_CATEGORY(lcHWResource)
