#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/doubles/TrivialDataSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"

#include <QUuid>

#include <cmath>

// A constant behind the single-value face: a settable value (kept as given,
// no units), an editable flag, and the value-changed, symbol-changed and
// deleted events raised the way a real constant raises them. Setting a value
// that is not settable, or the number already held, changes nothing and
// raises nothing. Every other data-source answer is a plain field or a
// fixed answer.
class FakeSingleValueSource : public TrivialDataSource<ZData::ISingleValueDataSource>
{
public:
    explicit FakeSingleValueSource(double value = 0.0,
        ZData::DataSourceType::Enum type = ZData::DataSourceType::ExperimentalConstant,
        const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TrivialDataSource(id, type)
        , mValue(value)
    {
        mLongName = QStringLiteral("Gravity");
        mDiscrete = true;
    }

    ZDataValue mValue;
    bool mEditable = true;
    ZDataSymbol mSymbol;
    int mValueSets = 0; // calls of SetDataValue that changed the value

    void FireDeleted()
    {
        ZData::ZDataSourceDeletedEventArgs args(this, false);
        DataSourceDeletedEvent.Fire(*this, args);
    }

    // ---- The single-value face ----
    ZData::DataError::Enum SetDataValue(const ZDataValue& value) override
    {
        const bool settable = !std::isnan(value.GetNumber()) && !value.IsEmpty() && !value.IsImaginary()
            && value.GetFlags() <= 0x0FFFFFFFu;
        if (!settable || value.GetNumber() == mValue.GetNumber())
            return ZData::DataError::NoError;
        ZData::ZSingleValueChangedEventArgs args(mValue, value);
        mValue = value;
        ++mValueSets;
        DataValueChangedEvent.Fire(*this, args);
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum SetDataValueInDefaultUnit(const ZDataValue& value) override
    {
        return SetDataValue(value);
    }
    ZData::DataError::Enum SetDataValueInSpecifiedUnit(
        const ZDataValue& value, ZData::UnitType::Enum) override
    {
        return SetDataValue(value);
    }
    ZData::DataError::Enum GetDataValue(ZDataValue& value) override
    {
        value = mValue;
        return ZData::DataError::NoError;
    }
    ZData::DataError::Enum GetDataValueInDefaultUnit(ZDataValue& value) override
    {
        return GetDataValue(value);
    }
    ZData::DataError::Enum GetDataValueInSpecifiedUnit(ZDataValue& value, ZData::UnitType::Enum) override
    {
        return GetDataValue(value);
    }
    void SetDataSymbol(const ZDataSymbol& symbol) override
    {
        mSymbol = symbol;
        ZData::ZDataSymbolChangedEventArgs args(symbol);
        DataSymbolChangedEvent.Fire(*this, args);
    }
    ZDataSymbol GetDataSymbol() override { return mSymbol; }
    bool IsDataEditable() override { return mEditable; }

    // ---- Where a constant answers unlike a measurement ----
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return ZData::DataParameter::DataGroup::ExperimentalConstants;
    }
    bool SupportsDataSets() override { return false; }
    bool SupportsRuns() override { return false; }
};
