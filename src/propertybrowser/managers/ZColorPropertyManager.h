#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages QColor values; shows a colour swatch.
class ZColorPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZColorPropertyManager(QObject* parent = nullptr);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
};
