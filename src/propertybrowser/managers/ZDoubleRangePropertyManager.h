#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZDoubleRangeType values (a value on a slider of real numbers). The value text
// shows the two limits in the ranged-property format.
class ZDoubleRangePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZDoubleRangePropertyManager(QObject* parent = nullptr);
    ~ZDoubleRangePropertyManager() override;

protected:
    QString valueText(const QtProperty* property) const override;
};
