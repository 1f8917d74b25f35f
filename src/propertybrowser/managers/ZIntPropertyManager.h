#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages int values; shows the number as text.
class ZIntPropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZIntPropertyManager(QObject* parent = nullptr);

protected:
    QString valueText(const QtProperty* property) const override;
};
