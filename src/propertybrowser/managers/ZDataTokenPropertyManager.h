#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZDataTokenProperty values; shows the measurement's name and unit, or
// "None" for no measurement.
class ZDataTokenPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZDataTokenPropertyManager(QObject* parent = nullptr);

protected:
    QString valueText(const QtProperty* property) const override;
};
