#include "propertybrowser/managers/ZPhysicalQuantityPropertyManager.h"

ZPhysicalQuantityPropertyManager::ZPhysicalQuantityPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }
