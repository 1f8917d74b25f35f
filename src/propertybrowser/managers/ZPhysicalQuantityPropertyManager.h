#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZPhysicalQuantity values.
class ZPhysicalQuantityPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZPhysicalQuantityPropertyManager(QObject* parent = nullptr);
};
