#include "datarepository/storage/ZRunReferenceCache.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataRead.h"

#include <QDomElement>
#include <QUuid>

namespace ZRunReferenceCacheNs {
const QString kIDAttribute = QStringLiteral("EUID");

// The measurement's data set of a run, or null with the code saying why.
ZData::IDataRead* RunDataOf(
    const ExperimentUID& measurementID, unsigned int number, ZData::DataError::Enum& error)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository ? repository->GetDataMeasurement(measurementID) : nullptr;
    if (measurement == nullptr) {
        error = ZData::DataError::UndefinedResult;
        return nullptr;
    }
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    const ExperimentUID run = parameters ? parameters->GetUniqueRunGroupID(number) : ExperimentUID();
    ZData::IDataRead* read = run.isNull() ? nullptr : measurement->GetData(run);
    if (read == nullptr) {
        error = ZBaseReferenceCache::NoDataSetForRun;
        return nullptr;
    }
    error = ZData::DataError::NoError;
    return read;
}
} // namespace ZRunReferenceCacheNs

ZRunReferenceCache::ZRunReferenceCache()
    : mMeasurementID(ZData::NullDataSourceID)
{ }

ZRunReferenceCache::ZRunReferenceCache(const ExperimentUID& measurement)
    : mMeasurementID(measurement)
{ }

ZRunReferenceCache::~ZRunReferenceCache() = default;

void ZRunReferenceCache::Save(QDomElement& element)
{
    ZBaseReferenceCache::Save(element);
    element.setAttribute(ZRunReferenceCacheNs::kIDAttribute, mMeasurementID.toString());
}

void ZRunReferenceCache::Open(QDomElement& element)
{
    ZBaseReferenceCache::Open(element);
    // Missing or malformed text reads as the null identifier.
    mMeasurementID = ExperimentUID(QUuid(element.attribute(ZRunReferenceCacheNs::kIDAttribute)));
}

ZStorageCacheBase* ZRunReferenceCache::CreateLikeCache()
{
    return new ZRunReferenceCache(mMeasurementID);
}

ZData::DataError::Enum ZRunReferenceCache::GetDoubleValueForRunNumber(
    unsigned int number, ZDataValue& value) const
{
    value.SetEmpty();
    ZData::DataError::Enum error = ZData::DataError::NoError;
    ZData::IDataRead* read = ZRunReferenceCacheNs::RunDataOf(mMeasurementID, number, error);
    return read ? read->GetCurrentDataValue(value) : error;
}

ZData::DataError::Enum ZRunReferenceCache::GetStringValueForRunNumber(
    unsigned int number, ZStringValue& value) const
{
    value.SetEmpty();
    ZData::DataError::Enum error = ZData::DataError::NoError;
    ZData::IDataRead* read = ZRunReferenceCacheNs::RunDataOf(mMeasurementID, number, error);
    return read ? read->GetCurrentDataValue(value) : error;
}

ZData::DataError::Enum ZRunReferenceCache::GetDoublePresetValueForRunNumber(unsigned int, ZDataValue&) const
{
    return NotSupportedByRunCache;
}

ZData::DataError::Enum ZRunReferenceCache::GetStringPresetValueForRunNumber(unsigned int, ZStringValue&) const
{
    return NotSupportedByRunCache;
}

ZData::DataError::Enum ZRunReferenceCache::SetDoubleValueForGroupNumber(unsigned int, const ZDataValue&) const
{
    return NotSupportedByRunCache;
}

ZData::DataError::Enum ZRunReferenceCache::SetStringValueForGroupNumber(
    unsigned int, const ZStringValue&) const
{
    return NotSupportedByRunCache;
}

ZData::DataError::Enum ZRunReferenceCache::SetDoublePresetValueForGroupNumber(
    unsigned int, const ZDataValue&) const
{
    return NotSupportedByRunCache;
}

ZData::DataError::Enum ZRunReferenceCache::SetStringPresetValueForGroupNumber(
    unsigned int, const ZStringValue&) const
{
    return NotSupportedByRunCache;
}
