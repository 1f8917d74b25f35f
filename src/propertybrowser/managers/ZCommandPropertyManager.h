#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZCommand values (command buttons): every press is a new value.
class ZCommandPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZCommandPropertyManager(QObject* parent = nullptr);
};
