#pragma once

#include "propertybrowser/managers/ZIntRangePropertyManager.h"

// Manages ZIntRangeSliderType values, edited on an in-place slider that shows
// the value itself. The inherited limits text asks for a ZIntRangeButtonType,
// so this manager's value text is empty.
class ZSliderTextPropertyManager : public ZIntRangePropertyManager
{
    Q_OBJECT

public:
    explicit ZSliderTextPropertyManager(QObject* parent = nullptr);
    ~ZSliderTextPropertyManager() override;
};
