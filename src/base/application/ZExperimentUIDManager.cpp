#include "base/application/ZExperimentUIDManager.h"

ZExperimentUIDManager* ZExperimentUIDManager::Instance()
{
    static ZExperimentUIDManager instance;
    return &instance;
}

ExperimentUID ZExperimentUIDManager::GetNextExperimentUniqueID() const
{
    return ExperimentUID(QUuid::createUuid());
}

void ZExperimentUIDManager::Save(QDomElement&) { }

void ZExperimentUIDManager::Open(QDomElement&) { }
