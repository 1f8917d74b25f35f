#include "datarepository/sources/ZFrequencyMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZFrequencyDataSetAdapter.h"

ZFrequencyMeasurement::ZFrequencyMeasurement(const ExperimentUID& id)
    : ZPointAxisMeasurement(id, ZData::FrequencySetID)
{
    mGenericType = ZData::GenericMeasurementType::Enum(3);
    mBaseUnit = ZData::UnitType::Hertz;
    mDefaultUnit = ZData::UnitType::Hertz;
    mLongName = sDefaultName;
    mNumberFormatter.SetFixedPrecision(2);
}

ZFrequencyMeasurement::~ZFrequencyMeasurement()
{
    ReleaseAssociationsAndAnnounce();
}

void ZFrequencyMeasurement::SetDefaultName(const QString& name)
{
    sDefaultName = name;
}

QString ZFrequencyMeasurement::GetDefaultName()
{
    return sDefaultName;
}

ZDataAdapter* ZFrequencyMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (setID != mDataSetID)
        return nullptr;
    return new ZFrequencyDataSetAdapter(this);
}

QString ZFrequencyMeasurement::GetName()
{
    return QStringLiteral("!Frequency!");
}

ZData::DataError::Enum ZFrequencyMeasurement::GetDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZDataValue>&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZFrequencyMeasurement::GetDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZStringValue>&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZFrequencyMeasurement::GetCurrentDataValue(ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZFrequencyMeasurement::GetCurrentDataValue(ZStringValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZFrequencyMeasurement::GetCurrentPreviewDataValue(ZDataValue&)
{
    return ZData::DataError::UndefinedResult;
}

ZData::DataError::Enum ZFrequencyMeasurement::GetCurrentPreviewDataValue(ZStringValue&)
{
    return ZData::DataError::UndefinedResult;
}

unsigned int ZFrequencyMeasurement::GetIndexOfNearestIndependentValue(const ZDataValue&, bool, bool)
{
    return 0xFFFFFFFFu;
}
