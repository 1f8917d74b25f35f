#pragma once

#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/doubles/FakeDataMeasurement.h"
#include "datarepository/doubles/FakeRepository.h"

#include <memory>
#include <vector>

// A repository of measurements that a test deletes and brings back as undo
// does: the source moves between the live and the deleted list and raises
// its own deleted and undeleted events.
class ConditionSources
{
public:
    FakeDataMeasurement& Add(ZData::UnitType::Enum unit = ZData::UnitType::Unitless)
    {
        mSources.push_back(std::make_unique<FakeDataMeasurement>());
        FakeDataMeasurement& source = *mSources.back();
        source.mBaseUnit = unit;
        source.mDefaultUnit = unit;
        mRepository.mLive.insert(source.mID, &source);
        return source;
    }
    void Delete(FakeDataMeasurement& source, bool recoverable = true)
    {
        mRepository.mLive.remove(source.mID);
        if (recoverable)
            mRepository.mDeleted.insert(source.mID, &source);
        ZData::ZDataSourceDeletedEventArgs args(&source, recoverable);
        source.DataSourceDeletedEvent.Fire(source, args);
    }
    void Undelete(FakeDataMeasurement& source)
    {
        mRepository.mDeleted.remove(source.mID);
        mRepository.mLive.insert(source.mID, &source);
        ZData::ZDataSourceUndeletedEventArgs args(&source);
        source.DataSourceUndeletedEvent.Fire(source, args);
    }
    FakeRepository& Repository() { return mRepository; }

private:
    FakeRepository mRepository;
    std::vector<std::unique_ptr<FakeDataMeasurement>> mSources;
};
