#include "propertybrowser/managers/ZSliderTextPropertyManager.h"

ZSliderTextPropertyManager::ZSliderTextPropertyManager(QObject* parent)
    : ZIntRangePropertyManager(parent)
{ }

ZSliderTextPropertyManager::~ZSliderTextPropertyManager()
{
    clear();
}
