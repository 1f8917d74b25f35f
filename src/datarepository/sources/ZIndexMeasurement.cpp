#include "datarepository/sources/ZIndexMeasurement.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZIndexDataSetAdapter.h"
#include "datarepository/api/IRepository.h"
#include "hwresource/api/IHWResourceInfo.h"

#include <cmath>

namespace ZIndexMeasurementNs {

constexpr unsigned int sNoIndex = 0xFFFFFFFFu;

// The number truncated toward zero, wrapped to 32 bits; NaN and values
// beyond the 64-bit range (whose conversion would be undefined) give 0xFFFFFFFF.
unsigned int TruncatedIndex(double number)
{
    if (!(std::fabs(number) < 9.0e18))
        return sNoIndex;
    return static_cast<unsigned int>(static_cast<qint64>(number));
}

} // namespace ZIndexMeasurementNs

ZIndexMeasurement::ZIndexMeasurement(const ExperimentUID& id)
    : ZPointAxisMeasurement(id, ZData::IndexSetID)
{
    mGenericType = ZData::GenericMeasurementType::Enum(2);
    mBaseUnit = ZData::UnitType::Unitless;
    mDefaultUnit = ZData::UnitType::Unitless;
    const QString name = IHWResourceInfo::LocalizedSensorMeasurementNameOrEmpty(QStringLiteral("Index"));
    mMeasurementName = name;
    mLongName = name;
    mShortName = name;
    mSymbolName = name;
    mNumberFormatter.SetFixedPrecision(0);
}

ZIndexMeasurement::~ZIndexMeasurement()
{
    ReleaseAssociationsAndAnnounce();
}

ZIndexMeasurement* ZIndexMeasurement::GetMasterIndexMeasurement() const
{
    if (mIsMaster)
        return nullptr;
    ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return nullptr;
    ZData::IDataSource* source = repository->GetDataSource(repository->GetIndexDataToken().GetDataSourceID());
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::Index)
        return nullptr;
    ZIndexMeasurement* master = dynamic_cast<ZIndexMeasurement*>(source);
    // A proxy never reads its names from itself through the master lookup.
    return master == this ? nullptr : master;
}

// ---- Associations ----------------------------------------------------------------------

ZData::IndependentMeasurementType::Enum ZIndexMeasurement::GetIndependentMeasurementType()
{
    return ZData::IndependentMeasurementType::Index;
}

void ZIndexMeasurement::AddTokenWithoutMeasurement(const ZDataToken& token)
{
    if (ZData::DataSourceType::IsConstant(token.GetDataSourceType())
        && !mConstantSources.contains(token.GetDataSourceID()))
        mConstantSources.append(token.GetDataSourceID());
}

void ZIndexMeasurement::RemoveConstantToken(const ZDataToken& token)
{
    mConstantSources.removeOne(token.GetDataSourceID());
}

ZDataAdapter* ZIndexMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (setID != mDataSetID)
        return nullptr;
    return new ZIndexDataSetAdapter(this);
}

// ---- Names -------------------------------------------------------------------------------

QString ZIndexMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedName(convention, mask);
    return ZDataSource::GetQualifiedName(convention, mask);
}

QString ZIndexMeasurement::GetGenericName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetGenericName();
    return ZDataSource::GetGenericName();
}

QString ZIndexMeasurement::GetMeasurementName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetMeasurementName();
    return ZDataSource::GetMeasurementName();
}

QString ZIndexMeasurement::GetLongName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetLongName();
    return ZDataSource::GetLongName();
}

QString ZIndexMeasurement::GetQualifiedLongName()
{
    // The master's long name stands for the qualified one too.
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetLongName();
    return ZDataSource::GetQualifiedLongName();
}

QString ZIndexMeasurement::GetShortName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShortName();
    return ZDataSource::GetShortName();
}

QString ZIndexMeasurement::GetQualifiedShortName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedShortName();
    return ZDataSource::GetQualifiedShortName();
}

QString ZIndexMeasurement::GetSymbolName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetSymbolName();
    return ZDataSource::GetSymbolName();
}

QString ZIndexMeasurement::GetQualifiedSymbolName()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetQualifiedSymbolName();
    return ZDataSource::GetQualifiedSymbolName();
}

bool ZIndexMeasurement::GetShowMeasurementSymbol()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShowMeasurementSymbol();
    return ZDataSource::GetShowMeasurementSymbol();
}

QString ZIndexMeasurement::GetDataSourceNameQualifier()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetDataSourceNameQualifier();
    return QString();
}

bool ZIndexMeasurement::GetShowDataSourceNameQualifier()
{
    if (ZIndexMeasurement* master = GetMasterIndexMeasurement())
        return master->GetShowDataSourceNameQualifier();
    return false;
}

// ---- Data-set information -------------------------------------------------------------------

QString ZIndexMeasurement::GetName()
{
    return mMeasurementName;
}

// ---- Data reads -----------------------------------------------------------------------------

ZData::DataError::Enum ZIndexMeasurement::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ClippedCount(first, count, size);
    values.resize(int(count));
    for (unsigned int k = 0; k < count; ++k)
        values[int(k)] = ZDataValue(double(first) + double(k) + 1.0);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    const unsigned int size = GetDataSize();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = ClippedCount(first, count, size);
    values.resize(int(count));
    for (unsigned int k = 0; k < count; ++k)
        values[int(k)] = ZStringValue(ZNumberFormatter::IntegerToString(int(first + k + 1), false, false));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentDataValue(ZDataValue& value)
{
    value = ZDataValue(double(GetDataSize()));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentDataValue(ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetCurrentDataValue(number);
    value = ZStringValue(number);
    return result;
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZIndexMeasurement::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return GetCurrentDataValue(value);
}

unsigned int ZIndexMeasurement::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    // Truncated, not rounded: 2.9 is point 2 (index 1).
    unsigned int index = value.IsEmpty() ? 0u : ZIndexMeasurementNs::TruncatedIndex(value.GetNumber());
    if (!next)
        index -= 1u;
    if (mustExist && index >= GetDataSize())
        return ZIndexMeasurementNs::sNoIndex;
    return index;
}
