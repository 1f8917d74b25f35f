#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/bundles/ZDataBundlePrivate.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"

// ---- Tracking of newer data sets ----------------------------------------------------------

void ZDataBundle::LockInputDataSetTracking(unsigned int index)
{
    SetLatestDataSetTrackingModeForInput(index, TrackingLocked);
}

void ZDataBundle::UnlockInputDataSetTracking(unsigned int index)
{
    SetLatestDataSetTrackingModeForInput(index, TrackingLatest);
}

bool ZDataBundle::IsInputTrackingDataSets(unsigned int index) const
{
    ZDataInput* input = GetInput(index);
    return input && input->GetTrackingMode() != TrackingLocked;
}

void ZDataBundle::SetLatestDataSetTrackingModeForInput(unsigned int index, int mode)
{
    if (ZDataInput* input = GetInput(index))
        input->SetTrackingMode(mode);
}

int ZDataBundle::GetLatestDataSetTrackingModeForInput(unsigned int index) const
{
    ZDataInput* input = GetInput(index);
    return input ? input->GetTrackingMode() : -1;
}

void ZDataBundle::SetAllInputsTrackingModeForLatestDataSet(int mode)
{
    d->mAllInputsTrackingMode = mode;
    for (ZDataInput* input : qAsConst(d->mInputs))
        input->SetTrackingMode(mode);
}

void ZDataBundle::SetLockAllInputs(bool lock)
{
    SetAllInputsTrackingModeForLatestDataSet(lock ? TrackingLocked : TrackingLatest);
}

// ---- Choosing a data set ---------------------------------------------------------------------

ExperimentUID ZDataBundle::ChooseDataSetID(
    ZDataInput* input, ZData::IDataSource* source, const ExperimentUID& requested, bool noLatest)
{
    ExperimentUID result = requested;
    if (!input || !source || requested != ZData::NullSetID
        || !ZData::DataSourceType::SupportsIDataMeasurement(source->GetDataSourceType()))
        return result;
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (type == ZData::DataSourceType::Index)
        return ZData::IndexSetID;
    if (type == ZData::DataSourceType::Frequency)
        return ZData::FrequencySetID;

    auto* measurement = dynamic_cast<ZData::IDataMeasurement*>(source);
    ZData::IDataSource* current = input->GetDataSource();
    ZData::IDataInfo* currentSet = input->GetDataInfo();
    const ExperimentUID currentSetID
        = currentSet ? currentSet->GetDataSetID() : ExperimentUID(ZData::NullSetID);

    if (d->mGenericTokenMode & BestMatchBit)
        result = GetBestMatchDataSetIDForInput(input, source);
    if (result == ZData::NullSetID && (d->mGenericTokenMode & LatestDataSetBit) && !current && !noLatest
        && measurement)
        result = measurement->GetLatestDataSetID();
    if (result == ZData::NullSetID && (d->mGenericTokenMode & KeepCurrentSetBit))
        result = currentSetID;
    if (result == ZData::NullSetID && current && current != source && d->mGenericTokenMode != 0) {
        // Moving to another source: the same set when it has one, else its latest.
        result = currentSetID;
        if (measurement && !measurement->GetDataInfo(result))
            result = measurement->GetLatestDataSetID();
    }
    return result;
}

ExperimentUID ZDataBundle::GetBestMatchDataSetIDForInput(const ZDataInput* input, ZData::IDataSource* source)
{
    if (!input || !source || d->mInputs.size() != 2)
        return ZData::NullSetID;
    ZDataInput* other = d->mInputs.at(0) == input ? d->mInputs.at(1) : d->mInputs.at(0);
    ZData::IDataSource* otherSource = other->GetDataSource();
    ZData::IDataInfo* otherSet = other->GetDataInfo();
    if (otherSource && otherSource->DataSetsTrackRuns() && source->DataSetsTrackRuns())
        return otherSet ? otherSet->GetDataSetID() : ExperimentUID(ZData::NullSetID);

    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository ? repository->GetDataMeasurement(source->GetDataSourceEUID()) : nullptr;
    if (!measurement)
        return ZData::NullSetID;
    const unsigned int count = measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto);
    if (count == 1) {
        QList<ExperimentUID> ids;
        measurement->GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
        return ids.isEmpty() ? ExperimentUID(ZData::NullSetID) : ids.first();
    }
    if (count > 1) {
        const unsigned int number = otherSet ? otherSet->GetDataGroupNumber() : 0;
        ZData::IDataInfo* match = measurement->GetDataInfo(measurement->GetDefaultDataGroup(), number);
        return match ? match->GetDataSetID() : ExperimentUID(ZData::NullSetID);
    }
    return ZData::NullSetID;
}
