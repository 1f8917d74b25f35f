#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

// Creates value-less properties that only group sub-properties (categories).
class ZGroupPropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZGroupPropertyManager(QObject* parent = nullptr);

protected:
    bool hasValue(const QtProperty* property) const override;
};
