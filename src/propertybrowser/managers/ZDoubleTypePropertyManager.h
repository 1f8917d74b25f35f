#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZDoubleType values; shows the value's own text, else the number
// formatted as the double manager does.
class ZDoubleTypePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZDoubleTypePropertyManager(QObject* parent = nullptr);

protected:
    QString valueText(const QtProperty* property) const override;
};
