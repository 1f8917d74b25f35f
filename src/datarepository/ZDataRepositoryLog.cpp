#include "datarepository/ZDataRepositoryLog.h"

Q_LOGGING_CATEGORY(lcDataRepository, "lorvanta.datarepository")
