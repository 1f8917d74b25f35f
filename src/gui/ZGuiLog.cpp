#include "gui/ZGuiLog.h"

Q_LOGGING_CATEGORY(lcGui, "lorvanta.gui")
