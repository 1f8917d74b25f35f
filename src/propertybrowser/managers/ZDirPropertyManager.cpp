#include "propertybrowser/managers/ZDirPropertyManager.h"

ZDirPropertyManager::ZDirPropertyManager(QObject* parent)
    : ZPropertyManagerBase(parent)
{ }
