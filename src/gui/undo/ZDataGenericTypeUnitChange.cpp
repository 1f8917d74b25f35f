#include "gui/undo/ZDataGenericTypeUnitChange.h"

#include "datarepository/interfaces/IDataSource.h"

#include <utility>

ZDataGenericTypeUnitChange::ZDataGenericTypeUnitChange(ZData::IDataSource* source,
    ZData::GenericMeasurementType::Enum newType, ZData::UnitType::Enum newUnit, QString newCustomUnit)
    : mSource(source)
    , mNewType(newType)
    , mNewUnit(newUnit)
    , mNewCustomUnit(std::move(newCustomUnit))
{
    if (!mSource)
        return;
    mOldType = mSource->GetGenericMeasurementType();
    mOldUnit = mSource->GetBaseUnit();
    mOldUnitText = mSource->GetDefaultUnitString();
}

// The last flag reaches the unit-changed events: true while undoing.
void ZDataGenericTypeUnitChange::redo()
{
    if (!mSource)
        return;
    if (mNewUnit == ZData::UnitType::CustomUnit)
        mSource->SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Custom, mNewCustomUnit, false);
    else
        mSource->SetGenericTypeAndBaseUnit(mNewType, mNewUnit, true, false);
}

void ZDataGenericTypeUnitChange::undo()
{
    if (!mSource)
        return;
    if (mOldUnit == ZData::UnitType::CustomUnit)
        mSource->SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Custom, mOldUnitText, false);
    else
        mSource->SetGenericTypeAndBaseUnit(mOldType, mOldUnit, true, true);
}
