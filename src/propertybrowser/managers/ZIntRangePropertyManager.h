#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZIntRangeButtonType values (a value on a slider from a minimum to a maximum). The value text
// shows the two limits in the ranged-property format.
class ZIntRangePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZIntRangePropertyManager(QObject* parent = nullptr);
    ~ZIntRangePropertyManager() override;

protected:
    QString valueText(const QtProperty* property) const override;
};
