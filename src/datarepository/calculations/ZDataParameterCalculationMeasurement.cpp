#include "datarepository/calculations/ZDataParameterCalculationMeasurement.h"

#include "base/format/ZNumberFormatter.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/ITrialInfo.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

#include <cmath>
#include <limits>

namespace ZDataParameterCalculationMeasurementNs {

const QString kIndVarType = QStringLiteral("MeasurementIndVarType");

int ReadInt(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// The entries are the table's, written by the calculation: row events
// refresh the reference sets in both forms, the calculation's dependencies
// refresh them on trial events, and a deleted trial's set stays, refilled.
const ZParameterSourceSupport::Options kSourceOptions {
    ZData::DataSourceType::RunParameterCalculation,
    ZData::DataSourceType::TrialParameterCalculation,
    "Parameter calculation",
    /* nameRunReferenceSet */ false,
    /* rowEventsRefreshInBothForms */ true,
    /* trialEventsRefreshReferenceSets */ false,
    /* deletedTrialKeepsItsSet */ true,
    /* emptyTrialValueIsMissing */ false,
};

// A computed value as the parameter table keeps it: a number (NaN for an
// imaginary one), or no value.
QVariant ToVariant(const ZDataValue& value)
{
    if (value.IsEmpty())
        return QVariant();
    if (value.GetKind() == ZDataValue::ImaginaryKind)
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    return QVariant(value.GetNumber());
}

} // namespace ZDataParameterCalculationMeasurementNs

// ---- Construction -----------------------------------------------------------------------

ZDataParameterCalculationMeasurement::ZDataParameterCalculationMeasurement()
    : ZCalculationMeasurement(ZData::NullDataSourceID)
    , mSupport(*this, ZDataParameterCalculationMeasurementNs::kSourceOptions)
{ }

ZDataParameterCalculationMeasurement::ZDataParameterCalculationMeasurement(
    const ExperimentUID& parameter, ZData::DataSourceType::Enum type)
    : ZCalculationMeasurement(parameter)
    , mSupport(*this, ZDataParameterCalculationMeasurementNs::kSourceOptions)
{
    mDataMeasSourceType = type == ZData::DataSourceType::TrialParameterCalculation
        ? ZData::DataSourceType::TrialParameterCalculation
        : ZData::DataSourceType::RunParameterCalculation;
    mSupport.MakeReferenceDataSets();
    mSupport.PopulateEntries();
    ConnectToEvents();
    RefreshAllRunParameterTrialDataSets();
}

ZDataParameterCalculationMeasurement::~ZDataParameterCalculationMeasurement()
{
    DisconnectFromEvents();
    // The base lets go of the threads before the data sets go; no result
    // may reach the entries once they are gone.
    AbortExpressionEvaluation();
}

ZData::DataParameterCacheType::Enum ZDataParameterCalculationMeasurement::GetReferenceCacheType() const
{
    return ZDataSource::GetInternal() ? ZData::DataParameterCacheType::InternalCalculation
                                      : ZData::DataParameterCacheType::VisibleCalculation;
}

// ---- Kind answers ----------------------------------------------------------------------------

ZData::IndependentVariableType::Enum ZDataParameterCalculationMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID& setID, ExperimentUID& sourceID)
{
    return mSupport.GetNaturalIndependentVariableType(setID, sourceID);
}

void ZDataParameterCalculationMeasurement::SetLongName(const QString& name)
{
    ZDataSource::SetLongName(name);
    mSupport.RenameParameter(name);
}

void ZDataParameterCalculationMeasurement::SetInternal(bool internal)
{
    if (internal != GetInternal()) {
        // The reference storages change kind: refused values are kept in
        // them only while the calculation is internal.
        const auto type = internal ? ZData::DataParameterCacheType::InternalCalculation
                                   : ZData::DataParameterCacheType::VisibleCalculation;
        for (ZDataSet* set : { mSupport.GetRunReferenceDataSet(), mSupport.GetTrialReferenceDataSet() }) {
            if (!set)
                continue;
            auto* cache = new ZParameterReferenceCache(mIdentifier, GetDataSourceType(), type);
            IDataStorage* values = ZDataStorageFactory::CreateBufferDataStorage(
                ZData::BufferStorageType::Numeric, 0, ZData::MaxMeasurementResolution / 10.0, true, false);
            set->ReplaceStorage(cache, values);
        }
    }
    ZCalculationMeasurement::SetInternal(internal);
    mPersistent = !internal;
}

// ---- Data-set lookups -------------------------------------------------------------------------

ZData::IDataRead* ZDataParameterCalculationMeasurement::GetData(const ExperimentUID& setID)
{
    return mSupport.GetData(setID);
}

ZData::IDataRead* ZDataParameterCalculationMeasurement::GetLatestData(DataGroup group)
{
    return mSupport.GetLatestData(group);
}

ExperimentUID ZDataParameterCalculationMeasurement::GetLatestDataSetID()
{
    return GetLatestDataSetID(mDataGroup);
}

ExperimentUID ZDataParameterCalculationMeasurement::GetLatestDataSetID(DataGroup group)
{
    if (group == ZData::DataParameter::DataGroup::RunControlParameter)
        return ZData::RunParamReferenceDataSetID;
    if (IsTrialForm())
        return ZData::NullSetID;
    return mSupport.RunEntries().GetLatestDataSetID(group);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    if (ZData::IDataInfo* info = mSupport.RunEntries().GetDataInfo(group, number))
        return info;
    return ZDataMeasurement::GetDataInfo(group, number);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    return mSupport.GetDataInfo(setID);
}

void ZDataParameterCalculationMeasurement::GetDataSetList(
    QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter)
{
    sets.clear();
    if ((filter & TrialDataSetFilter) != 0) {
        ZData::IDataParameterControl* control = ZData::DataParameterControl();
        if (!control)
            return;
        for (unsigned int trial : control->GetListOfTrialNumbers()) {
            if (ZDataSet* set = mDataSets.value(control->GetTrialID(trial), nullptr))
                sets.append(set);
        }
        return;
    }
    if ((filter & ZData::DataSetFilter::AllButAuto) == 0)
        return;
    mSupport.GetEntryList(sets);
}

void ZDataParameterCalculationMeasurement::GetDataSetIDList(
    QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter)
{
    ids.clear();
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if ((filter & TrialDataSetFilter) != 0) {
        if (IsTrialForm()) {
            if (mSupport.GetTrialReferenceDataSet())
                ids.append(ZData::TrialParamReferenceDataSetID);
            return;
        }
        if (!control)
            return;
        for (unsigned int trial : control->GetListOfTrialNumbers()) {
            const ExperimentUID id = control->GetTrialID(trial);
            if (mDataSets.contains(id))
                ids.append(id);
        }
        return;
    }
    if ((filter & ZData::DataSetFilter::AllButAuto) == 0)
        return;
    if (!IsTrialForm() && GetInternal() && control) {
        for (unsigned int run : control->GetListOfRunParameterIDs()) {
            const ExperimentUID id = control->GetUniqueRunGroupID(run);
            if (mDataSets.contains(id))
                ids.append(id);
        }
    } else {
        mSupport.GetEntryIDList(ids);
    }
}

unsigned int ZDataParameterCalculationMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum filter)
{
    if ((filter & TrialDataSetFilter) != 0) {
        if (IsTrialForm() && mSupport.GetTrialReferenceDataSet())
            return 1;
        if (IsTrialForm())
            return ZDataMeasurement::GetNumberOfDataSets(filter);
        QList<ExperimentUID> ids;
        GetDataSetIDList(ids, filter);
        return unsigned(ids.size());
    }
    return ZDataMeasurement::GetNumberOfDataSets(filter);
}

ZDataAdapter* ZDataParameterCalculationMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (ZParameterSourceSupport::IsReferenceSet(setID) || mDataSets.contains(setID))
        return ZDataMeasurement::GetDataSetAdapter(setID);
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (IsTrialForm()) {
        const unsigned int trial = control ? control->GetCorrespondingTrialNumber(setID) : 0;
        return trial != 0 ? new ZDataParameterMeasurementTrialAdapter(this, trial) : nullptr;
    }
    const unsigned int run = control ? control->GetCorrespondingRunNumber(setID) : 0;
    return run != 0 ? new ZDataParameterMeasurementRunAdapter(this, run) : nullptr;
}

void ZDataParameterCalculationMeasurement::GetDataSetInfoList(QList<DataSetInfo>& sets)
{
    sets.clear();
    QList<ZData::IDataInfo*> entries;
    GetDataSetList(entries, ZData::DataSetFilter::AllButAuto);
    for (ZData::IDataInfo* entry : qAsConst(entries)) {
        const ExperimentUID id = entry->GetDataSetID();
        if (mDataSets.contains(id) && !ZParameterSourceSupport::IsReferenceSet(id))
            sets.append({ id, DataGroup(entry->GetDataGroup()), entry->GetDataGroupNumber() });
    }
    // Computed sets whose entry went (a run deleted from the table) are still computed sets.
    for (ZDataSet* set : qAsConst(mDataSets)) {
        const ExperimentUID id = set->GetDataSetID();
        const DataGroup group = DataGroup(set->GetDataGroup());
        bool listed = false;
        for (const DataSetInfo& info : qAsConst(sets))
            listed = listed || info.id == id;
        if (listed || ZParameterSourceSupport::IsReferenceSet(id) || dynamic_cast<ZAggregateDataSet*>(set)
            || (group == ZData::DataParameter::DataGroup::Trial && !IsTrialForm()))
            continue;
        sets.append({ id, group, set->GetDataGroupNumber() });
    }
}

ZData::DataSetFilter::Enum ZDataParameterCalculationMeasurement::GetPreferredDependencyDataSetFilter(
    ZData::IDataMeasurement* dependency) const
{
    if (IsTrialForm() && dependency
        && ZData::DataSourceType::IsRunParameterDataSource(dependency->GetDataSourceType()))
        return ZData::DataSetFilter::Enum(TrialDataSetFilter | ZData::DataSetFilter::AllButAuto);
    return ZData::DataSetFilter::AllButAuto;
}

// ---- Runs come and go ------------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    ZCalculationMeasurement::StartCollectingData(
        runID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (!mEventsSuspended)
        RefreshParameterReferenceDataSets();
}

void ZDataParameterCalculationMeasurement::NotifyPendingActionExecuted(int kind)
{
    mSupport.NotifyPendingActionExecuted(kind);
}

void ZDataParameterCalculationMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason)
{
    Q_UNUSED(reason);
    ZRunParameterDataInfo* info = mSupport.RunEntries().RemoveDataInfo(setID, keep);
    if (ZDataSet* set = mDataSets.value(setID, nullptr);
        set && !ZParameterSourceSupport::IsReferenceSet(setID)) {
        set->ClearAllData();
        DeleteEvaluatedDataSetFromList(setID, keep);
    } else {
        mSupport.AnnounceEntryDeleted(setID, info, keep);
    }
    if (!keep)
        delete info;
}

void ZDataParameterCalculationMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    mSupport.RecoverDataSet(setID);
}

void ZDataParameterCalculationMeasurement::_NotifyDataReadFilterChanged(const ExperimentUID&)
{
    RefreshAllRunParameterTrialDataSets();
}

void ZDataParameterCalculationMeasurement::RemoveAllDataSets(bool)
{
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, ZData::DataSetFilter::Enum(0x1 | 0x4 | 0x8));
    for (const ExperimentUID& id : qAsConst(ids)) {
        if (!ZParameterSourceSupport::IsReferenceSet(id) && mDataSets.contains(id))
            DeleteEvaluatedDataSetFromList(id, false);
    }
    // Computed sets whose entry is gone go as well.
    QList<DataSetInfo> computed;
    GetDataSetInfoList(computed);
    for (const DataSetInfo& info : qAsConst(computed))
        DeleteEvaluatedDataSetFromList(info.id, false);
    mCurrentDataSet = nullptr;
}

void ZDataParameterCalculationMeasurement::NotifyTrialAdded(
    ZDataAssociation& association, ZData::TrialEventArgs& args)
{
    ZCalculationMeasurement::NotifyTrialAdded(association, args);
    RefreshParameterReferenceDataSets();
}

void ZDataParameterCalculationMeasurement::NotifyTrialDeleted(
    ZDataAssociation& association, ZData::TrialEventArgs& args)
{
    ZCalculationMeasurement::NotifyTrialDeleted(association, args);
    RefreshParameterReferenceDataSets();
}

void ZDataParameterCalculationMeasurement::NotifyTrialUndeleted(
    ZDataAssociation& association, ZData::TrialEventArgs& args)
{
    ZCalculationMeasurement::NotifyTrialUndeleted(association, args);
    RefreshParameterReferenceDataSets();
}

// ---- Results into the parameter table ----------------------------------------------------------

bool ZDataParameterCalculationMeasurement::OnWorkOrderCompleted(
    ZData::IDataBundlenD* bundle, ZDataSet* set, ZData::ZDataIndex start, ZData::ZDataIndex end)
{
    ZCalculationMeasurement::OnWorkOrderCompleted(bundle, set, start, end);
    if (!set)
        return false;
    OnCalculationDataBundleCompleted(set->GetDataSetID());
    qCDebug(lcDataRepository) << "For calculation " << mLongName
                              << ", we got a OnWorkOrderCompleted() message for data set " << set->GetName();
    // Every later result of the set goes into the table as well.
    return false;
}

void ZDataParameterCalculationMeasurement::WriteIntoReferenceDataSet(
    ZDataSet* set, unsigned int number, const ZDataValue& value)
{
    if (!set || number == 0)
        return;
    // A range write: the reference storage of an internal calculation keeps
    // the value itself instead of passing it on to the refusing table.
    const ZData::DataError::Enum result
        = set->ModifyDataRangeAtIndex(number - 1, { ZDataValue(double(number)) }, { value });
    if (result != ZData::DataError::NoError)
        qCDebug(lcDataRepository) << "Parameter calculation" << mLongName << ": result" << number
                                  << "not kept in its reference data set:" << int(result);
}

void ZDataParameterCalculationMeasurement::RefreshTrialOfRun(const ExperimentUID& runID)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    const unsigned int run = control ? control->GetCorrespondingRunNumber(runID) : 0;
    const unsigned int trial = run != 0 ? control->GetCorrespondingTrialNumberForRunNumber(run) : 0;
    if (trial != 0)
        RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
}

void ZDataParameterCalculationMeasurement::OnCalculationDataBundleCompleted(const ExperimentUID& setID)
{
    ZDataSet* set = mDataSets.value(setID, nullptr);
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!set || !manager)
        return;
    ZDataValue value;
    const bool hasValue
        = set->GetDataSize() > 0 && set->GetDataAtIndex(0, value) == ZData::DataError::NoError;
    if (!hasValue) {
        if (set->GetDataSize() != 0)
            return;
        if (GetInternal()) {
            if (IsTrialForm() && mSupport.GetTrialReferenceDataSet())
                WriteIntoReferenceDataSet(mSupport.GetTrialReferenceDataSet(),
                    manager->GetCorrespondingTrialNumber(setID), ZDataValue());
        } else if (!IsTrialForm()) {
            WriteIntoReferenceDataSet(
                mSupport.GetRunReferenceDataSet(), manager->GetCorrespondingRunNumber(setID), ZDataValue());
        } else {
            QVariant none;
            manager->ForceSetDataParameterValue(setID, mIdentifier, none);
            RefreshParameterReferenceDataSets();
        }
        return;
    }
    QVariant written = ZDataParameterCalculationMeasurementNs::ToVariant(value);
    if (manager->ForceSetDataParameterValue(setID, mIdentifier, written) == 0) {
        RefreshParameterReferenceDataSets();
        if (!IsTrialForm())
            RefreshTrialOfRun(setID);
        return;
    }
    // The table refused it: only an internal calculation keeps it.
    if (!GetInternal())
        return;
    if (IsTrialForm())
        WriteIntoReferenceDataSet(
            mSupport.GetTrialReferenceDataSet(), manager->GetCorrespondingTrialNumber(setID), value);
    else
        WriteIntoReferenceDataSet(
            mSupport.GetRunReferenceDataSet(), manager->GetCorrespondingRunNumber(setID), value);
}

// ---- Trials ------------------------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetCorrespondingDataMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZData::ITrialInfo* ZDataParameterCalculationMeasurement::GetTrialInfo(const ExperimentUID& trial) const
{
    return mSupport.GetTrialInfo(trial);
}

void ZDataParameterCalculationMeasurement::GetTrialList(QList<ZData::ITrialInfo*>& trials) const
{
    mSupport.GetTrialList(trials);
}

// ---- Values ------------------------------------------------------------------------------------

ZDataToken ZDataParameterCalculationMeasurement::GetMeasurementToken() const
{
    return mSupport.GetMeasurementToken();
}

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetDataMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetRunDataInfo(unsigned int runNumber) const
{
    return mSupport.GetRunDataInfo(runNumber);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetTrialDataInfo(unsigned int trialNumber) const
{
    return mSupport.GetTrialDataInfo(trialNumber);
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::ReadParameterValue(
    unsigned int runOrTrial, bool isTrial, QVariant& value) const
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return ZData::DataError::NoDataConnection;
    unsigned int result = 1;
    if (IsTrialForm())
        result = control->GetTrialParameterValue(value, runOrTrial, mIdentifier);
    else if (!isTrial)
        result = control->GetRunParameterValue(value, runOrTrial, mIdentifier);
    return result == 0 ? ZData::DataError::NoError : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForRun(
    unsigned int runNumber, ZDataValue& value) const
{
    return mSupport.GetValueForRun(runNumber, value);
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForRun(
    unsigned int runNumber, ZStringValue& value) const
{
    return mSupport.GetValueForRun(runNumber, value);
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZDataValue& value) const
{
    return mSupport.GetValueForTrial(trialNumber, value);
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZStringValue& value) const
{
    return mSupport.GetValueForTrial(trialNumber, value);
}

// ---- Aggregate data sets ----------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetAggregateDataSetMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZDataToken ZDataParameterCalculationMeasurement::CreateAggregateDataSet(
    const ExperimentUID& aggregate, bool hidden)
{
    return mSupport.CreateAggregateDataSet(aggregate, hidden);
}

unsigned int ZDataParameterCalculationMeasurement::DeleteAggregateDataSet(const ExperimentUID& aggregate)
{
    return mSupport.DeleteAggregateDataSet(aggregate);
}

unsigned int ZDataParameterCalculationMeasurement::SetAggregateDataSetUsesRunMappingForTrialData(
    const ExperimentUID& aggregate, bool use)
{
    return mSupport.SetAggregateDataSetUsesRunMappingForTrialData(aggregate, use);
}

unsigned int ZDataParameterCalculationMeasurement::AddDataSetToAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.AddDataSetToAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::AddDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
{
    return mSupport.AddDataSetsToAggregateDataSet(aggregate, sets);
}

unsigned int ZDataParameterCalculationMeasurement::AddGroupDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, DataGroup group)
{
    return mSupport.AddGroupDataSetsToAggregateDataSet(aggregate, group);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
{
    return mSupport.RemoveDataSetFromAggregateDataSet(aggregate, set, keepForRecovery);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
{
    return mSupport.RemoveDataSetsFromAggregateDataSet(aggregate, sets, keepForRecovery);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveAllDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate)
{
    return mSupport.RemoveAllDataSetsFromAggregateDataSet(aggregate);
}

unsigned int ZDataParameterCalculationMeasurement::RecoverDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.RecoverDataSetFromAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::UpdateDataSetOfAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.UpdateDataSetOfAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::SetAggregateDataSetRemoved(
    const ExperimentUID& aggregate, bool removed)
{
    return mSupport.SetAggregateDataSetRemoved(aggregate, removed);
}

unsigned int ZDataParameterCalculationMeasurement::AggregateDataSetContainsDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set) const
{
    return mSupport.AggregateDataSetContainsDataSet(aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::GetAggregateDataSetList(
    const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const
{
    return mSupport.GetAggregateDataSetList(aggregate, sets);
}

// ---- Keeping the data sets in step -------------------------------------------------------------

void ZDataParameterCalculationMeasurement::RefreshParameterReferenceDataSets()
{
    mSupport.RefreshParameterReferenceDataSets();
}

void ZDataParameterCalculationMeasurement::RefreshRunParameterTrialDataSet(
    const ExperimentUID& trial, unsigned int trialNumber)
{
    mSupport.RefreshRunParameterTrialDataSet(trial, trialNumber);
}

void ZDataParameterCalculationMeasurement::RefreshAllRunParameterTrialDataSets()
{
    mSupport.RefreshAllRunParameterTrialDataSets();
}

void ZDataParameterCalculationMeasurement::ConnectToEvents()
{
    mSupport.ConnectToEvents();
}

void ZDataParameterCalculationMeasurement::DisconnectFromEvents()
{
    mSupport.DisconnectFromEvents();
}

// ---- Parameter events ----------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::OnDataParameterValueChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mParameterID != mIdentifier)
        return;
    ZDataParameterMeasurementRunToDataInfoMap& runs = mSupport.RunEntries();
    if (!args.mOldValue.isValid() && args.mDataGroup != ZData::DataParameter::DataGroup::Trial
        && !runs.ContainsRun(args.mGroupNumber))
        runs.AssignDataInfo(
            args.mGroupNumber, new ZRunParameterDataInfo(this, args.mRowID, args.mGroupNumber));
    mSupport.NotifySingletonValueChanged(args);
}

void ZDataParameterCalculationMeasurement::OnDataParameterRowChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnDataParameterRowChanged(control, args);
}

void ZDataParameterCalculationMeasurement::OnRunParameterRowDeleted(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnRunParameterRowDeleted(control, args);
}

void ZDataParameterCalculationMeasurement::OnRunParameterRowRestored(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnRunParameterRowRestored(control, args);
}

// ---- Trial events ---------------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::OnTrialAdded(
    ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialAdded(repository, args);
}

void ZDataParameterCalculationMeasurement::OnPreTrialDeleted(
    ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnPreTrialDeleted(repository, args);
}

void ZDataParameterCalculationMeasurement::OnTrialDeleted(
    ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialDeleted(repository, args);
}

void ZDataParameterCalculationMeasurement::OnTrialUndeleted(
    ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialUndeleted(repository, args);
}

void ZDataParameterCalculationMeasurement::OnRunMovedToTrial(
    ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args)
{
    mSupport.OnRunMovedToTrial(repository, args);
}

// ---- Saving and opening -------------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::Save(QDomElement& element)
{
    using namespace ZDataParameterCalculationMeasurementNs;
    ZDataSource::Save(element);
    mSupport.SaveKind(element, mDataGroup, mDataMeasSourceType);
    element.setAttribute(kIndVarType, GetCalculationIndependentVariableType());
    mSupport.SaveEntries(element);
}

void ZDataParameterCalculationMeasurement::Open(QDomElement& element)
{
    using namespace ZDataParameterCalculationMeasurementNs;
    ZDataSource::Open(element);
    mDataMeasSourceType = mSupport.OpenKind(element, mDataGroup);
    const int independent = ReadInt(element, kIndVarType);
    SetCalculationIndependentVariableType(independent == 1 || independent == 2 ? independent : 2);
    mPersistent = true;
    mSupport.OpenEntries(element);
    if (!mSupport.GetRunReferenceDataSet())
        mSupport.MakeReferenceDataSets();
    ConnectToEvents();
    RefreshAllRunParameterTrialDataSets();
    mSupport.OpenAggregates(element);
}
