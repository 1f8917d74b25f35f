#include "hwresource/ZHWResourceLog.h"

Q_LOGGING_CATEGORY(lcHWResource, "lorvanta.hwresource")
