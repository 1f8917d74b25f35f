#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/storage/ZBaseReferenceCache.h"

// Entries name runs of one data measurement: the value of an entry is the
// last value of that measurement's data set for the referenced run. Values
// cannot be written through it, and a trial's preset means nothing here.
class ZRunReferenceCache : public ZBaseReferenceCache
{
public:
    ZRunReferenceCache();
    explicit ZRunReferenceCache(const ExperimentUID& measurement);
    ~ZRunReferenceCache() override;

    // "FileName", "DataCacheDataSize", "CacheEpsilon", then "EUID".
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;
    bool IsStringStorage() const override { return false; }
    ZStorageCacheBase* CreateLikeCache() override;

    ExperimentUID GetReferencedID() const override { return mMeasurementID; }
    bool IsRunReferenceCache() const override { return true; }
    // 11 without the measurement, 15 when it has no data set for the run,
    // else the set's last-value answer (2 for an empty set).
    ZData::DataError::Enum GetDoubleValueForRunNumber(unsigned int number, ZDataValue& value) const override;
    ZData::DataError::Enum GetStringValueForRunNumber(
        unsigned int number, ZStringValue& value) const override;
    // Presets and writes: 17, nothing changes.
    ZData::DataError::Enum GetDoublePresetValueForRunNumber(
        unsigned int trial, ZDataValue& value) const override;
    ZData::DataError::Enum GetStringPresetValueForRunNumber(
        unsigned int trial, ZStringValue& value) const override;
    ZData::DataError::Enum SetDoubleValueForGroupNumber(
        unsigned int number, const ZDataValue& value) const override;
    ZData::DataError::Enum SetStringValueForGroupNumber(
        unsigned int number, const ZStringValue& value) const override;
    ZData::DataError::Enum SetDoublePresetValueForGroupNumber(
        unsigned int trial, const ZDataValue& value) const override;
    ZData::DataError::Enum SetStringPresetValueForGroupNumber(
        unsigned int trial, const ZStringValue& value) const override;

private:
    ExperimentUID mMeasurementID;
};
