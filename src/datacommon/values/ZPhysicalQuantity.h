#pragma once

#include "base/xml/ISavable.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QString>

// A data value with its unit: statistics results, meter and digits read-outs,
// property entries of numbers with units, trigger and condition settings and
// data-parameter tables hold their numbers this way. Being a data value, it
// takes part in all data-value arithmetic and comparison (which look at the
// value alone). The valid flag lets an owner mark a quantity that holds no
// result yet; it is neither saved nor read.
class ZPhysicalQuantity : public ISavable, public ZDataValue
{
public:
    // An empty value, unit 0, valid.
    ZPhysicalQuantity();
    ZPhysicalQuantity(const ZDataValue& value, ZData::UnitType::Enum unit);
    ZPhysicalQuantity(int value, ZData::UnitType::Enum unit);
    ZPhysicalQuantity(double value, ZData::UnitType::Enum unit);
    ZPhysicalQuantity(const ZPhysicalQuantity&) = default;
    ZPhysicalQuantity& operator=(const ZPhysicalQuantity&) = default;
    ~ZPhysicalQuantity() override = default;

    // Attributes "Value", "Attribute" and "Units" on the given element.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    // The number as C's "%lf" writes it, a blank and the unit's symbol.
    virtual QString ToString() const;
    virtual QString ToDebugString() const;

    ZData::UnitType::Enum GetUnit() const { return mUnit; }
    void SetUnit(ZData::UnitType::Enum unit) { mUnit = unit; }
    // A usable number with the valid flag set.
    bool IsValid() const;
    bool GetValidFlag() const { return mValid; }
    void SetValid(bool valid) { mValid = valid; }

protected:
    ZData::UnitType::Enum mUnit = ZData::UnitType::Unitless;
    bool mValid = true;
};

// The fixed English word or symbol of a unit in the text form of quantities:
// "None" for -1, "Unitless" for 0, "***Bad value***" for a code it does not know.
QString SamplingRateUnitSymbol(ZData::UnitType::Enum unit);
