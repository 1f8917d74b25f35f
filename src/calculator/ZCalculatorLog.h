#pragma once

#include <QLoggingCategory>

// The calculator library's log lines: "lorvanta.calculator".
Q_DECLARE_LOGGING_CATEGORY(lcCalculator)
