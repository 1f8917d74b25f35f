#pragma once

#include <QLoggingCategory>

// The device communication library's log lines: "lorvanta.devicecomm".
Q_DECLARE_LOGGING_CATEGORY(lcDeviceComm)
