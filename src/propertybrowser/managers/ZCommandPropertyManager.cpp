#include "propertybrowser/managers/ZCommandPropertyManager.h"

ZCommandPropertyManager::ZCommandPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }
