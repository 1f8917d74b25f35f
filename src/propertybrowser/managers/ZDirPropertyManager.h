#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages QDir values (folders).
class ZDirPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZDirPropertyManager(QObject* parent = nullptr);
};
