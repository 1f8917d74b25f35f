#pragma once

#include <QLoggingCategory>

// Log category of the workbook: "lorvanta.workbook".
Q_DECLARE_LOGGING_CATEGORY(lcWorkbook)
