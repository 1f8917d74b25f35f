#pragma once

#include <QLoggingCategory>

// The experimentcontrol library's log lines: "lorvanta.experimentcontrol".
Q_DECLARE_LOGGING_CATEGORY(lcExperimentControl)
