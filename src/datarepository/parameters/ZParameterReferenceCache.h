#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/storage/ZBaseReferenceCache.h"

class QVariant;

namespace ZData {

// How a parameter reference cache is used by its owner.
struct DataParameterCacheType
{
    enum Enum : qint32 {
        // Run- and trial-parameter measurements and aggregate data sets: the
        // cache reports itself as text and a numeric modify stores the value.
        ParameterMeasurement = 0,
        // A visible parameter calculation: reads and writes go through the
        // references.
        VisibleCalculation = 1,
        // An internal parameter calculation: numeric reads answer the entry.
        InternalCalculation = 2
    };
};

} // namespace ZData

// Entries name runs or trials of one run or trial parameter: the value of an
// entry is the parameter's value for that run or trial (or the value preset
// for a trial without runs), and writing an entry writes the parameter.
// Reads go through the process-wide parameter control, writes through the
// parameter manager.
class ZParameterReferenceCache : public ZBaseReferenceCache
{
public:
    // Null parameter; Open sets the rest.
    ZParameterReferenceCache();
    ZParameterReferenceCache(const ExperimentUID& parameter, ZData::DataSourceType::Enum sourceType,
        ZData::DataParameterCacheType::Enum cacheType);
    ~ZParameterReferenceCache() override;

    // "FileName", "DataCacheDataSize", "CacheEpsilon", then "EUID",
    // "DataMeasSourceType" and "DataParamCacheType".
    void Save(QDomElement& element) override;
    // An element without "DataParamCacheType" keeps the cache type.
    void Open(QDomElement& element) override;
    bool IsStringStorage() const override;
    ZStorageCacheBase* CreateLikeCache() override;

    ExperimentUID GetReferencedID() const override { return mParameterID; }
    bool ReadsEntriesDirectly() const override;
    ZData::DataSourceType::Enum GetSourceType() const { return mSourceType; }
    ZData::DataParameterCacheType::Enum GetCacheType() const { return mCacheType; }

    // 11 when the parameter control has no value; 12 for a text that is no
    // number (numeric reads).
    ZData::DataError::Enum GetDoubleValueForRunNumber(unsigned int number, ZDataValue& value) const override;
    ZData::DataError::Enum GetStringValueForRunNumber(
        unsigned int number, ZStringValue& value) const override;
    // An empty value when the trial has nothing preset.
    ZData::DataError::Enum GetDoublePresetValueForRunNumber(
        unsigned int trial, ZDataValue& value) const override;
    ZData::DataError::Enum GetStringPresetValueForRunNumber(
        unsigned int trial, ZStringValue& value) const override;
    // 11 when the parameter manager refuses the value.
    ZData::DataError::Enum SetDoubleValueForGroupNumber(
        unsigned int number, const ZDataValue& value) const override;
    ZData::DataError::Enum SetStringValueForGroupNumber(
        unsigned int number, const ZStringValue& value) const override;
    ZData::DataError::Enum SetDoublePresetValueForGroupNumber(
        unsigned int trial, const ZDataValue& value) const override;
    ZData::DataError::Enum SetStringPresetValueForGroupNumber(
        unsigned int trial, const ZStringValue& value) const override;

private:
    // Stores the value of run number (preset false) or the preset of trial
    // number (preset true) in the parameter table.
    ZData::DataError::Enum WriteParameter(unsigned int number, QVariant variant, bool preset) const;
    ExperimentUID mParameterID;
    ZData::DataSourceType::Enum mSourceType = ZData::DataSourceType::Enum(0);
    ZData::DataParameterCacheType::Enum mCacheType = ZData::DataParameterCacheType::ParameterMeasurement;
};
