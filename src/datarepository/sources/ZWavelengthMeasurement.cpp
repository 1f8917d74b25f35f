#include "datarepository/sources/ZWavelengthMeasurement.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "hwresource/api/IHWResourceInfo.h"

ZWavelengthMeasurement::ZWavelengthMeasurement(
    const ExperimentUID& id, ZWavelengthMeasurement* master, ZDataBundle* bundle)
    : Face(id, ZData::IndependentMeasurementType::Wavelength, true, true, master, bundle)
{
    const QString name = IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(QStringLiteral("Wavelength"));
    mMeasurementName = name;
    mLongName = name;
    mShortName = name;
    mSymbolName = IHWResourceInfo::LocalizedMeasurementSymbolNameOrEmpty(QStringLiteral("wavelen"));
    mNumberFormatter.SetFixedPrecision(3);
    mBaseUnit = ZData::UnitType::Enum(1288);
    mDefaultUnit = ZData::UnitType::Enum(1288);
    mGenericType = ZData::GenericMeasurementType::Enum(91);
    mDataGroup = ZData::DataParameter::DataGroup::Run;
}

ZWavelengthMeasurement::~ZWavelengthMeasurement()
{
    _InitialDestructorCleanup();
    RaiseFinalDeletedEvent();
}

ZData::IndependentVariableType::Enum ZWavelengthMeasurement::GetNaturalIndependentVariableType(ExperimentUID&)
{
    return ZData::IndependentVariableType::Enum(2);
}

ZData::IndependentVariableType::Enum ZWavelengthMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZData::IndependentVariableType::Enum(2);
}

SamplingRate ZWavelengthMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate();
}
