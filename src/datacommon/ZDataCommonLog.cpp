#include "datacommon/ZDataCommonLog.h"

Q_LOGGING_CATEGORY(lcDataCommon, "lorvanta.datacommon")
