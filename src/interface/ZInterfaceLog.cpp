#include "interface/ZInterfaceLog.h"

Q_LOGGING_CATEGORY(lcInterface, "lorvanta.interface")
