// Which dependency data sets feed which calculated data set when some
// dependencies are user-entered data that do not follow runs: matched set by
// set (group number n with group number n), or matched to runs (run n reads
// the user-entered set n, else the latest one not numbered above n).
#include "base/application/ZExperimentUIDManager.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace ZCalculationMeasurementAlignmentNs {

// Data sets of these groups are never computed from.
bool IsCrossRunGroup(int group)
{
    return group == 14 || group == 15;
}

} // namespace ZCalculationMeasurementAlignmentNs

QList<ExperimentUID> ZCalculationMeasurement::FindCommonRuns(int master) const
{
    QList<ExperimentUID> ids;
    ZData::IDataMeasurement* leader = DependencyMeasurement(master);
    if (!leader)
        return ids;
    leader->GetDataSetIDList(ids, GetPreferredDependencyDataSetFilter(leader));
    // Only the runs every other run-following dependency has, in its order;
    // dependencies that do not follow runs do not narrow them.
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (j == master || DependencyDataSetID(j, ZData::NullSetID) != ZData::NullSetID
            || IsTrialParameterDependencyForNonTrialParameterCalculation(j))
            continue;
        ZData::IDataMeasurement* other = DependencyMeasurement(j);
        if (!other || !other->DataSetsTrackRuns())
            continue;
        QList<ExperimentUID> theirs;
        other->GetDataSetIDList(theirs, GetPreferredDependencyDataSetFilter(other));
        QList<ExperimentUID> kept;
        for (const ExperimentUID& id : qAsConst(theirs)) {
            if (ids.contains(id))
                kept.append(id);
        }
        ids = kept;
    }
    return ids;
}

void ZCalculationMeasurement::ConstructDataSetInfoAndDependencyDataSetIDMapForNRTUED(
    int index, QList<DataSetInfo>& sets)
{
    ZData::IDataMeasurement* master = DependencyMeasurement(index);
    if (!master)
        return;
    QList<ExperimentUID> ids;
    master->GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
    for (const ExperimentUID& id : qAsConst(ids)) {
        ZData::IDataInfo* info = master->GetDataInfo(id);
        if (!info || ZCalculationMeasurementAlignmentNs::IsCrossRunGroup(info->GetDataGroup()))
            continue;
        const ExperimentUID computed
            = ConstructNewDependencyDataSetIDMapEntry(info->GetDataGroup(), info->GetDataGroupNumber());
        if (computed != ZData::NullSetID)
            sets.append({ computed, info->GetDataGroup(), info->GetDataGroupNumber() });
    }
}

void ZCalculationMeasurement::ConstructDataSetInfoAndDependencyDataSetIDMapForRunsAndNRTUED(
    int index, QList<DataSetInfo>& sets)
{
    // Each user-entered dependency's latest set serves the runs after it.
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (j == index || DependencyDataSetID(j, ZData::NullSetID) != ZData::NullSetID)
            continue;
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        if (!measurement || measurement->DataSetsTrackRuns())
            continue;
        const ExperimentUID latest
            = measurement->GetLatestDataSetID(ZData::DataParameter::DataGroup::UserEnteredData);
        if (!latest.isNull())
            mCorrespondingUEDDataSetIDs.insert(mDependencies.at(j).sourceId, latest);
    }
    ZData::IDataMeasurement* master = DependencyMeasurement(index);
    if (!master)
        return;
    const QList<ExperimentUID> runs = FindCommonRuns(index);
    for (const ExperimentUID& run : runs) {
        ZData::IDataInfo* info = master->GetDataInfo(run);
        if (!info || ZCalculationMeasurementAlignmentNs::IsCrossRunGroup(info->GetDataGroup()))
            continue;
        if (ConstructNewDependencyDataSetIDMapEntryWithRuns(
                run, ZData::DataParameter::DataGroup::UserEnteredData, info->GetDataGroupNumber()))
            sets.append({ run, info->GetDataGroup(), info->GetDataGroupNumber() });
    }
}

ExperimentUID ZCalculationMeasurement::ConstructNewDependencyDataSetIDMapEntry(
    DataGroup group, unsigned int number)
{
    QList<ExperimentUID> ids;
    for (int j = 0; j < mDependencies.size(); ++j) {
        const ExperimentUID given = DependencyDataSetID(j, ZData::NullSetID);
        if (given != ZData::NullSetID) {
            ids.append(given);
            continue;
        }
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        ZData::IDataInfo* info = measurement ? measurement->GetDataInfo(group, number) : nullptr;
        if (!info)
            return ZData::NullSetID;
        ids.append(info->GetDataSetID());
    }
    // The calculated set keeps its identifier: an existing one, a deleted
    // one (recovered when computed), else a new one.
    ExperimentUID computed;
    if (ZData::IDataInfo* own = GetDataInfo(group, number))
        computed = own->GetDataSetID();
    else if (ZData::IDataInfo* deleted = GetDeletedDataInfo(group, number))
        computed = deleted->GetDataSetID();
    else
        computed = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    mDependencyDataSetIDMap.insert(computed, ids);
    return computed;
}

bool ZCalculationMeasurement::ConstructNewDependencyDataSetIDMapEntryWithRuns(
    const ExperimentUID& run, DataGroup group, unsigned int number)
{
    QList<ExperimentUID> ids;
    for (int j = 0; j < mDependencies.size(); ++j) {
        const ExperimentUID given = DependencyDataSetID(j, ZData::NullSetID);
        if (given != ZData::NullSetID) {
            ids.append(given);
            continue;
        }
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        if (!measurement)
            return false;
        if (measurement->DataSetsTrackRuns()) {
            ids.append(run);
            continue;
        }
        ZData::IDataInfo* info = measurement->GetDataInfo(group, number);
        if (!info) {
            // The corresponding (normally the latest) set, unless it was
            // entered for a later run.
            const ExperimentUID corresponding
                = mCorrespondingUEDDataSetIDs.value(mDependencies.at(j).sourceId);
            info = corresponding.isNull() ? measurement->GetDataInfo(measurement->GetLatestDataSetID(group))
                                          : measurement->GetDataInfo(corresponding);
            if (!info || info->GetDataGroupNumber() > number)
                return false;
        }
        ids.append(info->GetDataSetID());
    }
    mDependencyDataSetIDMap.insert(run, ids);
    return true;
}

bool ZCalculationMeasurement::NonRunTrackedDependencyTransitionedToNDataSets(
    ZData::IDataMeasurement* measurement, int index, int n) const
{
    if (!measurement || index < 0 || index >= mDependencies.size())
        return false;
    if (mDependencies.at(index).sourceId != measurement->GetDataSourceEUID()
        || measurement->DataSetsTrackRuns())
        return false;
    return measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto) == unsigned(n);
}

bool ZCalculationMeasurement::DependencyShapeChanged() const
{
    for (int j = 0; j < mDependencies.size(); ++j) {
        if (mDependencies.at(j).dataSetId != ZData::NullSetID || mDependencies.at(j).inputIndex == -2)
            continue;
        ZData::IDataMeasurement* measurement = DependencyMeasurement(j);
        if (!measurement)
            continue;
        const bool fixed
            = j < mFixedDependencyDataSetIDs.size() && mFixedDependencyDataSetIDs.at(j) != ZData::NullSetID;
        // A single set that became two (the dependency now has sets to
        // match), or several that became one (it now has a fixed set).
        if (fixed && NonRunTrackedDependencyTransitionedToNDataSets(measurement, j, 2))
            return true;
        if (!fixed && NonRunTrackedDependencyTransitionedToNDataSets(measurement, j, 1))
            return true;
        if (fixed && measurement->DataSetsTrackRuns())
            return true;
    }
    return false;
}

void ZCalculationMeasurement::RealignWithDependencies()
{
    if (GetTearDownBegun() || !mExpression)
        return;
    if (IsModelOverRange()) {
        ConstructModelCalculation();
        return;
    }
    // A finite model follows its one set; only another set makes a new model.
    if (IsFiniteModel()) {
        if (!GetDataSet(GetDependencyDataSetID()))
            RecomputeCalculations();
        return;
    }
    if (DependencyShapeChanged()) {
        ReleaseAllCalculationProcessingInfo();
        RecomputeCalculations();
        return;
    }
    const QMap<ExperimentUID, QList<ExperimentUID>> before = mDependencyDataSetIDMap;
    QList<DataSetInfo> sets;
    IdentifyOldDataSetsToCompute(sets);
    // A data set now fed by other dependency data sets is computed again
    // from them; the others go on as they are.
    for (auto entry = mDependencyDataSetIDMap.cbegin(); entry != mDependencyDataSetIDMap.cend(); ++entry) {
        const auto previous = before.constFind(entry.key());
        if (previous != before.cend() && previous.value() != entry.value())
            ReleaseCalculationProcessingInfo(entry.key());
    }
    PrepareDataSetsForComputation(sets, false);
}
