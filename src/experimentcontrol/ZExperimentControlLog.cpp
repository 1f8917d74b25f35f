#include "experimentcontrol/ZExperimentControlLog.h"

Q_LOGGING_CATEGORY(lcExperimentControl, "lorvanta.experimentcontrol")
