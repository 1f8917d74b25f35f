#include "datarepository/sources/ZSenseAndControlMeasurement.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

ZSenseAndControlMeasurement::ZSenseAndControlMeasurement()
{
    mSaveWithoutDataSets = false;
    SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Unknown, ZData::UnitType::Enum(0), true, false);
    SetNewDataSetCopiesPriorDataSet(false);
}

ZSenseAndControlMeasurement::ZSenseAndControlMeasurement(
    const ExperimentUID& id, ZData::DataType::Enum type, IndependentType independent, IndependentType natural)
    : ZUserEnteredDataMeasurement(id, type, independent, natural, true)
{
    mSaveWithoutDataSets = false;
    ZNumberFormatter formatter = GetNumberFormatter();
    formatter.SetFixedPrecision(2);
    SetNumberFormatter(formatter);
    SetGenericTypeAndBaseUnit(ZData::GenericMeasurementType::Unknown, ZData::UnitType::Enum(0), true, false);
    SetNewDataSetCopiesPriorDataSet(false);
    mBufferStorageType = type == ZData::DataType::Numbers ? ZData::BufferStorageType::Numeric
                                                          : ZData::BufferStorageType::Text;
}

ZData::DataSourceType::Enum ZSenseAndControlMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::SenseAndControl;
}

bool ZSenseAndControlMeasurement::IsUserCreated()
{
    return false;
}
bool ZSenseAndControlMeasurement::GetCurrentDataSetState()
{
    return mSaveWithoutDataSets;
}
void ZSenseAndControlMeasurement::UpdateCurrentDataSet(bool saveWithoutDataSets)
{
    mSaveWithoutDataSets = saveWithoutDataSets;
}
void ZSenseAndControlMeasurement::UpdateCurrentDataSet() { }
bool ZSenseAndControlMeasurement::SavesDataSets()
{
    return !mSaveWithoutDataSets;
}
