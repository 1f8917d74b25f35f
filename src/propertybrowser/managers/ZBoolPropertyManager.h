#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages bool values; shows a ticked or empty check box as the value icon.
class ZBoolPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZBoolPropertyManager(QObject* parent = nullptr);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
};
