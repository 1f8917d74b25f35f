#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Manages ZIntRangeWithStateType values (a value on a slider with an on/off state). The value text
// shows the two limits in the ranged-property format.
class ZIntRangeWithStatePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZIntRangeWithStatePropertyManager(QObject* parent = nullptr);
    ~ZIntRangeWithStatePropertyManager() override;

protected:
    QString valueText(const QtProperty* property) const override;
};
