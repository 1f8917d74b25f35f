#pragma once

#include <QLoggingCategory>

// The property browser's log lines: "lorvanta.propertybrowser".
Q_DECLARE_LOGGING_CATEGORY(lcPropertyBrowser)
