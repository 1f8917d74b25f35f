#include "firmware/ZFirmwareLog.h"

Q_LOGGING_CATEGORY(lcFirmware, "lorvanta.firmware")
