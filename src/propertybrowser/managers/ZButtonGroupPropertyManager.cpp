#include "propertybrowser/managers/ZButtonGroupPropertyManager.h"

ZButtonGroupPropertyManager::ZButtonGroupPropertyManager(QObject* parent)
    : ZListTypePropertyManager(parent)
{ }
