#include "propertybrowser/managers/ZGroupPropertyManager.h"

ZGroupPropertyManager::ZGroupPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }

bool ZGroupPropertyManager::hasValue(const QtProperty*) const
{
    return false;
}
