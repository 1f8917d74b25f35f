#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZListType values: one choice out of a list of names. The value text
// is the chosen name (in the mixed-value format when the objects differ).
class ZListTypePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZListTypePropertyManager(QObject* parent = nullptr);
    ~ZListTypePropertyManager() override;

protected:
    QString valueText(const QtProperty* property) const override;
};
