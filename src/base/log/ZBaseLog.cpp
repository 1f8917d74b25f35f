#include "base/log/ZBaseLog.h"

Q_LOGGING_CATEGORY(lcBase, "lorvanta.base")
