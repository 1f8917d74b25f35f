#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/sources/ZDataSource.h"

class ZConstantDataAdapter;

namespace ZData {
class ISingleValueDataSource;
class ZDataSymbolChangedEventArgs;
class ZSingleValueChangedEventArgs;
} // namespace ZData

// The implementation base of the data sources that hold one value instead
// of data sets (experimental constants, immediate calculations). The value
// is kept in the base unit; the unit forms convert on the way in and out.
// A concrete kind adds its single-value face and fires the two value events
// from the raise operations.
class ZSingleValueDataSource : public ZDataSource
{
public:
    ZSingleValueDataSource() = default;
    ~ZSingleValueDataSource() override = default;

    // The single-value kinds live outside the data groups of measurements.
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override;
    bool IsUserCreated() override;
    // Both typical values follow the value; the accuracy becomes 0.
    void ResetDefaults() override;
    // The base attributes, then "Value" and the "DataSymbol" child.
    void Save(QDomElement& element) override;
    // The value is taken as it was saved, without an event and without
    // resetting the defaults that were saved with it.
    void Open(QDomElement& element) override;

    virtual ZData::DataError::Enum SetDataValueInBaseUnit(const ZDataValue& value);
    virtual ZData::DataError::Enum SetDataValueInDefaultUnit(const ZDataValue& value);
    // InvalidOperation, nothing stored, when the unit does not convert to the base unit.
    virtual ZData::DataError::Enum SetDataValueInSpecifiedUnit(
        const ZDataValue& value, ZData::UnitType::Enum unit);
    virtual ZData::DataError::Enum GetDataValueInBaseUnit(ZDataValue& value);
    virtual ZData::DataError::Enum GetDataValueInDefaultUnit(ZDataValue& value);
    // InvalidOperation, with the value in the base unit, when the base unit
    // does not convert to the unit.
    virtual ZData::DataError::Enum GetDataValueInSpecifiedUnit(ZDataValue& value, ZData::UnitType::Enum unit);
    virtual ZData::ISingleValueDataSource* GetISingleValueDataSource() = 0;
    // A new adapter over this source; the caller owns it.
    virtual ZConstantDataAdapter* GetDataConstantAdapter();
    virtual void RaiseDataValueChangedEvent(ZData::ZSingleValueChangedEventArgs& args) = 0;
    virtual void RaiseSingleDataValueDataSymbolChangedEvent(ZData::ZDataSymbolChangedEventArgs& args) = 0;

    // Ignores a value that is empty, imaginary, NaN or carries a high flag
    // bit, and the number already held; otherwise stores it, resets the
    // defaults to it and raises the value event.
    ZData::DataError::Enum SetDataValue(const ZDataValue& value);
    ZData::DataError::Enum GetDataValue(ZDataValue& value);
    // Raises the symbol event unless the same symbol was given before.
    void SetDataSymbol(const ZDataSymbol& symbol);
    // A source that was never given a symbol takes the next standard one
    // the first time it is asked, silently.
    ZDataSymbol GetDataSymbol();

    static bool IsSettableValue(const ZDataValue& value);

protected:
    ZDataValue mValue;
    ZDataSymbol mDataSymbol;
    bool mSymbolAssigned = false;
};
