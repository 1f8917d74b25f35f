#include "base/application/ZPowerManager.h"

void ZPowerManager::SetPowerMode(PowerMode::Enum) { }
