#pragma once

#include "propertybrowser/managers/ZListTypePropertyManager.h"

// Manages ZButtonGroupType values, shown as a row of buttons. A button-group
// value is no ZListType, so the inherited value text is empty.
class ZButtonGroupPropertyManager : public ZListTypePropertyManager
{
    Q_OBJECT

public:
    explicit ZButtonGroupPropertyManager(QObject* parent = nullptr);
};
