#pragma once

#include <QLoggingCategory>

// Log category of the application shell: "lorvanta.shell".
Q_DECLARE_LOGGING_CATEGORY(lcShell)
