#pragma once

#include <QLoggingCategory>

// The hardware hub's and the interfaces' log lines: "lorvanta.interface".
Q_DECLARE_LOGGING_CATEGORY(lcInterface)
