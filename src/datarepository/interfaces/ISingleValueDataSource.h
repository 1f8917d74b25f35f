#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

namespace ZData {

// A change of a single-value source's value: the value before and after,
// both in the base unit.
class ZSingleValueChangedEventArgs : public ZEventArgs
{
public:
    ZSingleValueChangedEventArgs(const ZDataValue& previous, const ZDataValue& current)
        : mPreviousValue(previous)
        , mNewValue(current)
    { }
    ZDataValue mPreviousValue;
    ZDataValue mNewValue;
};

// The face of a data source that holds one value instead of data sets (an
// experimental constant, an immediate calculation). The value is kept in the
// source's base unit; the unit forms convert on the way in and out. The
// interface object carries the two events; the concrete source fires them
// with the interface as sender.
class ISingleValueDataSource : public IDataSource
{
public:
    ~ISingleValueDataSource() override = default;

    // A value that is empty, NaN, imaginary or carries a high flag bit is
    // ignored; setting the number already stored raises nothing.
    virtual DataError::Enum SetDataValue(const ZDataValue& value) = 0;
    virtual DataError::Enum SetDataValueInDefaultUnit(const ZDataValue& value) = 0;
    // InvalidOperation, nothing stored, when the unit cannot be converted to
    // the base unit.
    virtual DataError::Enum SetDataValueInSpecifiedUnit(const ZDataValue& value, UnitType::Enum unit) = 0;
    virtual DataError::Enum GetDataValue(ZDataValue& value) = 0;
    virtual DataError::Enum GetDataValueInDefaultUnit(ZDataValue& value) = 0;
    // InvalidOperation, with the unconverted value, when the base unit
    // cannot be converted to the unit.
    virtual DataError::Enum GetDataValueInSpecifiedUnit(ZDataValue& value, UnitType::Enum unit) = 0;
    virtual void SetDataSymbol(const ZDataSymbol& symbol) = 0;
    virtual ZDataSymbol GetDataSymbol() = 0;

    // Whether users may change the value through the data views (a setting
    // of each constant). The data-source face does not declare this query
    // yet; the single-value face is the one reader that needs it.
    virtual bool IsDataEditable() = 0;

    ZEvent<ISingleValueDataSource&, ZSingleValueChangedEventArgs&> DataValueChangedEvent;
    ZEvent<ISingleValueDataSource&, ZDataSymbolChangedEventArgs&> DataSymbolChangedEvent;
};

} // namespace ZData
