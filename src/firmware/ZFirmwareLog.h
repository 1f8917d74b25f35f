#pragma once

#include <QLoggingCategory>

// The firmware library's log lines: "lorvanta.firmware".
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)
