#include "devicecomm/ZDeviceCommLog.h"

Q_LOGGING_CATEGORY(lcDeviceComm, "lorvanta.devicecomm")
