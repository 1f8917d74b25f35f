#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages QFont values; shows a font sample and the family name.
class ZFontPropertyManager : public ZPropertyManagerBase
{
public:
    explicit ZFontPropertyManager(QObject* parent = nullptr);

protected:
    QIcon valueIcon(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
};
