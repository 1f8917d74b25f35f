#include "app/shell/ZShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "lorvanta.shell")
