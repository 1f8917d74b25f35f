#include "experimentcontrol/triggers/ZTriggerManager.h"

void ZTriggerManager::ApplyTriggers(unsigned int) { }

void ZTriggerManager::ResetTriggers() { }

void ZTriggerManager::ReleaseTriggers() { }

QList<Conditions::ICondition*> ZTriggerManager::GetTriggers(unsigned int)
{
    return {};
}
