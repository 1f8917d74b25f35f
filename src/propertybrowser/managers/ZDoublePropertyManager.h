#pragma once

#include "propertybrowser/managers/ZPropertyManagerBase.h"

class ZNumberFormatter;
class ZProperty;

// Manages double values; shows the number with the property's "precision" and
// "exponent" (no text without both).
class ZDoublePropertyManager : public ZPropertyManagerBase
{
    Q_OBJECT

public:
    explicit ZDoublePropertyManager(QObject* parent = nullptr);

    // Sets the formatter up from the property's "precision" and "exponent";
    // false when either is missing or not a number.
    static bool SetUpFormatter(const ZProperty& property, ZNumberFormatter& formatter);

protected:
    QString valueText(const QtProperty* property) const override;
};
