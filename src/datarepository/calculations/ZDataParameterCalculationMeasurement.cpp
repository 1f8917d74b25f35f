#include "datarepository/calculations/ZDataParameterCalculationMeasurement.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/IRepositoryTrialControl.h"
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
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>

namespace ZDataParameterCalculationMeasurementNs {

using Self = ZDataParameterCalculationMeasurement;
using ValueDelegate
    = ZTwoArgDelegate<Self, Self, ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs&>;
using RowDelegate
    = ZTwoArgDelegate<Self, Self, ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs&>;
using TrialDelegate = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::TrialEventArgs&>;
using MovedDelegate = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZRunMovedToTrialEventArgs&>;

const QString kDataGroup = QStringLiteral("DataGroup");
const QString kSourceType = QStringLiteral("DataMeasSourceType");
const QString kIndVarType = QStringLiteral("MeasurementIndVarType");
const QString kDataSet = QStringLiteral("DataSet");

int ReadInt(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

ZData::DataError::Enum ToNumber(const QVariant& raw, ZDataValue& value)
{
    bool error = false;
    const double number = ZNumberFormatter::StringToNumber(raw.toString(), &error);
    if (error) {
        value = ZDataValue();
        return ZData::DataError::InvalidValue;
    }
    value = ZDataValue(number);
    return ZData::DataError::NoError;
}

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
{ }

ZDataParameterCalculationMeasurement::ZDataParameterCalculationMeasurement(
    const ExperimentUID& parameter, ZData::DataSourceType::Enum type)
    : ZCalculationMeasurement(parameter)
{
    mDataMeasSourceType = type == ZData::DataSourceType::TrialParameterCalculation
        ? ZData::DataSourceType::TrialParameterCalculation
        : ZData::DataSourceType::RunParameterCalculation;
    MakeReferenceDataSets();
    PopulateMaps();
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

void ZDataParameterCalculationMeasurement::PopulateMaps()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    auto attributes = ZData::DataParameter::Attribute::Enum(0);
    if (control->GetDataParameterAttributes(mIdentifier, attributes) != 0)
        return;
    if (IsTrialForm())
        mTrialMap.PopulateFromExistingTrialParameters(this, mIdentifier);
    else
        mRunMap.PopulateFromExistingRunParameters(this, mIdentifier);
}

ZData::DataParameterCacheType::Enum ZDataParameterCalculationMeasurement::CacheType() const
{
    return ZDataSource::GetInternal() ? ZData::DataParameterCacheType::InternalCalculation
                                      : ZData::DataParameterCacheType::VisibleCalculation;
}

void ZDataParameterCalculationMeasurement::MakeReferenceDataSets()
{
    mRunParamReferenceDataSet
        = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(this, true, CacheType());
    if (mRunParamReferenceDataSet)
        AddDataSetToList(mRunParamReferenceDataSet);
    if (!IsTrialForm())
        return;
    mTrialParamReferenceDataSet
        = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(this, false, CacheType());
    if (mTrialParamReferenceDataSet) {
        mTrialParamReferenceDataSet->SetName(QStringHelper::mTrialParamReferenceDataSetName);
        AddDataSetToList(mTrialParamReferenceDataSet);
    }
}

bool ZDataParameterCalculationMeasurement::IsReferenceSet(const ExperimentUID& setID) const
{
    return setID == ZData::RunParamReferenceDataSetID || setID == ZData::TrialParamReferenceDataSetID;
}

// ---- Kind answers ----------------------------------------------------------------------------

ZData::IndependentVariableType::Enum ZDataParameterCalculationMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID& setID, ExperimentUID& sourceID)
{
    sourceID = ZData::NullDataSourceID;
    if (setID == ZData::RunParamReferenceDataSetID)
        return IndependentType(7);
    if (setID == ZData::TrialParamReferenceDataSetID)
        return IndependentType(8);
    return IndependentType(2);
}

void ZDataParameterCalculationMeasurement::SetLongName(const QString& name)
{
    ZDataSource::SetLongName(name);
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        control->SetDataParameterName(mIdentifier, name);
}

void ZDataParameterCalculationMeasurement::SetInternal(bool internal)
{
    if (internal != GetInternal()) {
        // The reference storages change kind: refused values are kept in
        // them only while the calculation is internal.
        const auto type = internal ? ZData::DataParameterCacheType::InternalCalculation
                                   : ZData::DataParameterCacheType::VisibleCalculation;
        for (ZDataSet* set : { mRunParamReferenceDataSet, mTrialParamReferenceDataSet }) {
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
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetData(setID) : mRunMap.GetData(setID);
    return read ? read : ZDataMeasurement::GetData(setID);
}

ZData::IDataRead* ZDataParameterCalculationMeasurement::GetLatestData(DataGroup group)
{
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetLatestData(group) : mRunMap.GetLatestData(group);
    return read ? read : ZDataMeasurement::GetLatestData(group);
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
    return mRunMap.GetLatestDataSetID(group);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    if (ZData::IDataInfo* info = mRunMap.GetDataInfo(group, number))
        return info;
    return ZDataMeasurement::GetDataInfo(group, number);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    if (!IsReferenceSet(setID)) {
        ZData::IDataInfo* info = IsTrialForm() ? mTrialMap.GetTrialInfo(setID) : mRunMap.GetDataInfo(setID);
        if (info)
            return info;
    }
    return ZDataMeasurement::GetDataInfo(setID);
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
    if (IsTrialForm())
        mTrialMap.GetDataSetList(sets);
    else
        mRunMap.GetDataSetList(sets);
}

void ZDataParameterCalculationMeasurement::GetDataSetIDList(
    QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter)
{
    ids.clear();
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if ((filter & TrialDataSetFilter) != 0) {
        if (IsTrialForm()) {
            if (mTrialParamReferenceDataSet)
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
    if (IsTrialForm()) {
        mTrialMap.GetDataSetIDList(ids);
    } else if (GetInternal() && control) {
        for (unsigned int run : control->GetListOfRunParameterIDs()) {
            const ExperimentUID id = control->GetUniqueRunGroupID(run);
            if (mDataSets.contains(id))
                ids.append(id);
        }
    } else {
        mRunMap.GetDataSetIDList(ids);
    }
}

unsigned int ZDataParameterCalculationMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum filter)
{
    if ((filter & TrialDataSetFilter) != 0) {
        if (IsTrialForm() && mTrialParamReferenceDataSet)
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
    if (IsReferenceSet(setID) || mDataSets.contains(setID))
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
        if (mDataSets.contains(id) && !IsReferenceSet(id))
            sets.append({ id, DataGroup(entry->GetDataGroup()), entry->GetDataGroupNumber() });
    }
    // Computed sets whose entry went (a run deleted from the table) are still computed sets.
    for (ZDataSet* set : qAsConst(mDataSets)) {
        const ExperimentUID id = set->GetDataSetID();
        const DataGroup group = DataGroup(set->GetDataGroup());
        bool listed = false;
        for (const DataSetInfo& info : qAsConst(sets))
            listed = listed || info.id == id;
        if (listed || IsReferenceSet(id) || dynamic_cast<ZAggregateDataSet*>(set)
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
    if (kind > ZPendingActionItem::DataSetUndeleted)
        return;
    RefreshParameterReferenceDataSets();
    if (kind != ZPendingActionItem::DataSetAdded)
        return;
    ZData::IRepositoryTrialControl* trials = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr;
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    const unsigned int trial = trials ? trials->GetCurrentTrial() : 0;
    const ExperimentUID trialID = control ? control->GetTrialID(trial) : ExperimentUID();
    RefreshRunParameterTrialDataSet(trialID, trial);
    RaiseTrialEvent(TrialRunAddedEvent, trialID, trial, nullptr, false);
}

void ZDataParameterCalculationMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason)
{
    Q_UNUSED(reason);
    ZRunParameterDataInfo* info = mRunMap.RemoveDataInfo(setID, keep);
    if (ZDataSet* set = mDataSets.value(setID, nullptr); set && !IsReferenceSet(setID)) {
        set->ClearAllData();
        DeleteEvaluatedDataSetFromList(setID, keep);
    } else if (info && DataSetDeletedEvent.HasDelegates()) {
        ZData::ZDataSetDeletedEventArgs args(setID, nullptr, keep);
        args.mDataInfo = info;
        RaiseDataSetRemovedEvent(args);
    }
    if (!keep)
        delete info;
}

void ZDataParameterCalculationMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    const unsigned int run = control ? control->GetCorrespondingRunNumber(setID) : 0;
    if (run == 0 || mRunMap.ContainsRun(run)) {
        if (FindIndexOfDeletedDataSet(setID) >= 0)
            RecoverDeletedDataSet(setID);
        return;
    }
    ZRunParameterDataInfo* info = mRunMap.RecoverDataInfo(run);
    if (!info) {
        info = new ZRunParameterDataInfo(this, setID, run);
        mRunMap.AssignDataInfo(run, info);
    }
    if (DataSetUndeletedEvent.HasDelegates()) {
        ZData::ZDataSetUndeletedEventArgs args(setID, nullptr);
        args.mDataInfo = info;
        RaiseDataSetRecoveredEvent(args);
    }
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
        if (!IsReferenceSet(id) && mDataSets.contains(id))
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
            if (IsTrialForm() && mTrialParamReferenceDataSet)
                WriteIntoReferenceDataSet(
                    mTrialParamReferenceDataSet, manager->GetCorrespondingTrialNumber(setID), ZDataValue());
        } else if (!IsTrialForm()) {
            WriteIntoReferenceDataSet(
                mRunParamReferenceDataSet, manager->GetCorrespondingRunNumber(setID), ZDataValue());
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
            mTrialParamReferenceDataSet, manager->GetCorrespondingTrialNumber(setID), value);
    else
        WriteIntoReferenceDataSet(
            mRunParamReferenceDataSet, manager->GetCorrespondingRunNumber(setID), value);
}

// ---- Trials ------------------------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetCorrespondingDataMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZData::ITrialInfo* ZDataParameterCalculationMeasurement::GetTrialInfo(const ExperimentUID& trial) const
{
    return mTrialMap.GetTrialInfo(trial);
}

void ZDataParameterCalculationMeasurement::GetTrialList(QList<ZData::ITrialInfo*>& trials) const
{
    trials.clear();
    mTrialMap.GetTrialList(trials);
}

void ZDataParameterCalculationMeasurement::RaiseTrialEvent(
    ZEvent<ZData::ITrialMeasurement&, ZData::TrialEventArgs&>& event, const ExperimentUID& trial,
    unsigned int number, ZData::ITrialInfo* info, bool keep)
{
    if (!event.HasDelegates())
        return;
    ZData::TrialEventArgs args(trial, number, info, keep);
    event.Fire(*this, args);
}

// ---- Values ------------------------------------------------------------------------------------

ZDataToken ZDataParameterCalculationMeasurement::GetMeasurementToken() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this)->GetDataToken();
}

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetDataMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetRunDataInfo(unsigned int runNumber) const
{
    return mRunMap.GetDataInfo(ZData::DataParameter::DataGroup::Run, runNumber);
}

ZData::IDataInfo* ZDataParameterCalculationMeasurement::GetTrialDataInfo(unsigned int trialNumber) const
{
    return mTrialMap.GetTrialInfo(ZData::DataParameter::DataGroup::Trial, trialNumber);
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::ReadValue(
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
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(runNumber, false, raw);
    return result == ZData::DataError::NoError ? ZDataParameterCalculationMeasurementNs::ToNumber(raw, value)
                                               : result;
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForRun(
    unsigned int runNumber, ZStringValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(runNumber, false, raw);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(raw.toString());
    return result;
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZDataValue& value) const
{
    if (!IsTrialForm())
        return ZData::DataError::NoDataConnection;
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(trialNumber, true, raw);
    return result == ZData::DataError::NoError ? ZDataParameterCalculationMeasurementNs::ToNumber(raw, value)
                                               : result;
}

ZData::DataError::Enum ZDataParameterCalculationMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZStringValue& value) const
{
    if (!IsTrialForm())
        return ZData::DataError::NoDataConnection;
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(trialNumber, true, raw);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(raw.toString());
    return result;
}

// ---- Aggregate data sets ----------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterCalculationMeasurement::GetAggregateDataSetMeasurement() const
{
    return const_cast<ZDataParameterCalculationMeasurement*>(this);
}

ZDataToken ZDataParameterCalculationMeasurement::CreateAggregateDataSet(
    const ExperimentUID& aggregate, bool hidden)
{
    ++mLastAggregateNumber;
    ZAggregateDataSet* set = ZDataParameterMeasurementSupport::CreateAggregateDataSet(
        this, aggregate, mLastAggregateNumber, hidden);
    if (!set)
        return ZDataToken(ZData::NullDataSourceID, ZData::NullSetID, ZData::DataSourceType::Enum(0),
            ZData::UnitType::Enum(-1));
    AddDataSetToList(set);
    return set->GetDataToken();
}

unsigned int ZDataParameterCalculationMeasurement::DeleteAggregateDataSet(const ExperimentUID& aggregate)
{
    // Only an aggregate goes: the reference, per-trial and computed data sets
    // are held elsewhere as well.
    if (!dynamic_cast<ZAggregateDataSet*>(mDataSets.value(aggregate, nullptr)))
        return ZDataParameterMeasurementSupport::NoSuchAggregate;
    DeleteDataSetFromList(aggregate, false);
    return 0;
}

unsigned int ZDataParameterCalculationMeasurement::SetAggregateDataSetUsesRunMappingForTrialData(
    const ExperimentUID& aggregate, bool use)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetUsesRunMappingForTrialData(
        this, aggregate, use);
}

unsigned int ZDataParameterCalculationMeasurement::AddDataSetToAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::AddDataSetToAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::AddDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
{
    return ZDataParameterMeasurementSupport::AddDataSetsToAggregateDataSet(this, aggregate, sets);
}

unsigned int ZDataParameterCalculationMeasurement::AddGroupDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, DataGroup group)
{
    return ZDataParameterMeasurementSupport::AddGroupDataSetsToAggregateDataSet(this, aggregate, group);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetFromAggregateDataSet(
        this, aggregate, set, keepForRecovery);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetsFromAggregateDataSet(
        this, aggregate, sets, keepForRecovery);
}

unsigned int ZDataParameterCalculationMeasurement::RemoveAllDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate)
{
    return ZDataParameterMeasurementSupport::RemoveAllDataSetsFromAggregateDataSet(this, aggregate);
}

unsigned int ZDataParameterCalculationMeasurement::RecoverDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::RecoverDataSetFromAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::UpdateDataSetOfAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::UpdateDataSetOfAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::SetAggregateDataSetRemoved(
    const ExperimentUID& aggregate, bool removed)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetRemoved(this, aggregate, removed);
}

unsigned int ZDataParameterCalculationMeasurement::AggregateDataSetContainsDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set) const
{
    return ZDataParameterMeasurementSupport::AggregateDataSetContainsDataSet(this, aggregate, set);
}

unsigned int ZDataParameterCalculationMeasurement::GetAggregateDataSetList(
    const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const
{
    return ZDataParameterMeasurementSupport::GetAggregateDataSetList(this, aggregate, sets);
}

// ---- Keeping the data sets in step -------------------------------------------------------------

void ZDataParameterCalculationMeasurement::RefreshParameterReferenceDataSets()
{
    if (mRunParamReferenceDataSet)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
            this, mRunParamReferenceDataSet);
    if (mTrialParamReferenceDataSet)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
            this, mTrialParamReferenceDataSet);
}

void ZDataParameterCalculationMeasurement::RefreshRunParameterTrialDataSet(
    const ExperimentUID& trial, unsigned int trialNumber)
{
    if (ZDataSet* set = mDataSets.value(trial, nullptr)) {
        ZDataParameterMeasurementSupport::RefreshRunParameterTrialDataSet(this, set, trialNumber);
        return;
    }
    if (trial.isNull())
        return;
    ZDataSet* set = ZDataParameterMeasurementSupport::CreateRunParameterTrialDataSet(
        this, trial, trialNumber, CacheType());
    if (set)
        AddDataSetToList(set);
}

void ZDataParameterCalculationMeasurement::RefreshAllRunParameterTrialDataSets()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int trial : control->GetListOfTrialNumbers())
        RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
}

void ZDataParameterCalculationMeasurement::ConnectToEvents()
{
    using namespace ZDataParameterCalculationMeasurementNs;
    if (mConnected)
        return;
    mConnected = true;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.AddDelegate(
            ValueDelegate(this, &Self::OnDataParameterValueChanged));
        control->RunParameterRowDeletedEvent.AddDelegate(RowDelegate(this, &Self::OnDataParameterRowChanged));
        control->RunParameterRowRestoredEvent.AddDelegate(
            RowDelegate(this, &Self::OnDataParameterRowChanged));
        if (IsTrialForm()) {
            control->TrialParameterValueChangedEvent.AddDelegate(
                ValueDelegate(this, &Self::OnDataParameterValueChanged));
        } else {
            control->RunParameterRowDeletedEvent.AddDelegate(
                RowDelegate(this, &Self::OnRunParameterRowDeleted));
            control->RunParameterRowRestoredEvent.AddDelegate(
                RowDelegate(this, &Self::OnRunParameterRowRestored));
        }
    }
    if (ZData::IRepositoryTrialControl* trials
        = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr) {
        trials->TrialAdded.AddDelegate(TrialDelegate(this, &Self::OnTrialAdded));
        trials->PreTrialDeleted.AddDelegate(TrialDelegate(this, &Self::OnPreTrialDeleted));
        trials->TrialDeleted.AddDelegate(TrialDelegate(this, &Self::OnTrialDeleted));
        trials->TrialUndeleted.AddDelegate(TrialDelegate(this, &Self::OnTrialUndeleted));
        trials->RunMovedToTrial.AddDelegate(MovedDelegate(this, &Self::OnRunMovedToTrial));
    }
}

void ZDataParameterCalculationMeasurement::DisconnectFromEvents()
{
    using namespace ZDataParameterCalculationMeasurementNs;
    if (!mConnected)
        return;
    mConnected = false;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.RemoveDelegate(
            ValueDelegate(this, &Self::OnDataParameterValueChanged));
        control->TrialParameterValueChangedEvent.RemoveDelegate(
            ValueDelegate(this, &Self::OnDataParameterValueChanged));
        for (auto* event :
            { &control->RunParameterRowDeletedEvent, &control->RunParameterRowRestoredEvent }) {
            event->RemoveDelegate(RowDelegate(this, &Self::OnDataParameterRowChanged));
            event->RemoveDelegate(RowDelegate(this, &Self::OnRunParameterRowDeleted));
            event->RemoveDelegate(RowDelegate(this, &Self::OnRunParameterRowRestored));
        }
    }
    if (ZData::IRepositoryTrialControl* trials
        = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr) {
        trials->TrialAdded.RemoveDelegate(TrialDelegate(this, &Self::OnTrialAdded));
        trials->PreTrialDeleted.RemoveDelegate(TrialDelegate(this, &Self::OnPreTrialDeleted));
        trials->TrialDeleted.RemoveDelegate(TrialDelegate(this, &Self::OnTrialDeleted));
        trials->TrialUndeleted.RemoveDelegate(TrialDelegate(this, &Self::OnTrialUndeleted));
        trials->RunMovedToTrial.RemoveDelegate(MovedDelegate(this, &Self::OnRunMovedToTrial));
    }
}

// ---- Parameter events ----------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::OnDataParameterValueChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mParameterID != mIdentifier)
        return;
    if (!args.mOldValue.isValid() && args.mDataGroup != ZData::DataParameter::DataGroup::Trial
        && !mRunMap.ContainsRun(args.mGroupNumber))
        mRunMap.AssignDataInfo(
            args.mGroupNumber, new ZRunParameterDataInfo(this, args.mRowID, args.mGroupNumber));
    if (!DataSetSingletonValueChangedEvent.HasDelegates())
        return;
    if (args.mDataGroup == ZData::DataParameter::DataGroup::Trial)
        mTrialMap.NotifyDataSetSingletonValueChanged(
            ZData::DataParameter::DataGroup::Trial, args.mGroupNumber);
    else
        mRunMap.NotifyDataSetSingletonValueChanged(args.mDataGroup, args.mGroupNumber);
}

void ZDataParameterCalculationMeasurement::OnDataParameterRowChanged(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs&)
{
    RefreshParameterReferenceDataSets();
}

void ZDataParameterCalculationMeasurement::ReadRowTrial(
    ZData::ZDataParameterRowChangedEventArgs& args, ExperimentUID& trial, unsigned int& number)
{
    trial = ExperimentUID();
    number = 0;
    QVariant value;
    if (!args.mRowAccessor
        || args.mRowAccessor->GetDataParameterRowValue(ZData::DataParameter::TrialID, value) != 0)
        return;
    trial = ExperimentUID(QUuid(value.toString()));
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        number = control->GetCorrespondingTrialNumber(trial);
}

void ZDataParameterCalculationMeasurement::OnRunParameterRowDeleted(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs& args)
{
    ExperimentUID trial;
    unsigned int trialNumber = 0;
    ReadRowTrial(args, trial, trialNumber);
    if (!trial.isNull())
        RefreshRunParameterTrialDataSet(trial, trialNumber);
    RefreshParameterReferenceDataSets();
    if (trialNumber != 0)
        RaiseTrialEvent(TrialRunDeletedEvent, trial, trialNumber, nullptr, true);
}

void ZDataParameterCalculationMeasurement::OnRunParameterRowRestored(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs& args)
{
    ExperimentUID trial;
    unsigned int trialNumber = 0;
    ReadRowTrial(args, trial, trialNumber);
    if (!trial.isNull())
        RefreshRunParameterTrialDataSet(trial, trialNumber);
    RefreshParameterReferenceDataSets();
    RaiseTrialEvent(TrialRunAddedEvent, trial, trialNumber, nullptr, false);
}

// ---- Trial events ---------------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::OnTrialAdded(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (IsTrialForm()) {
        if (mTrialMap.ContainsTrial(args.mTrialNumber))
            return;
        auto* info = new ZTrialParameterTrialInfo(this, args.mTrialID, args.mTrialNumber);
        mTrialMap.AssignDataInfo(args.mTrialNumber, info);
        RaiseTrialEvent(TrialAddedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        return;
    }
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    if (TrialAddedEvent.HasDelegates())
        TrialAddedEvent.Fire(*this, args);
}

void ZDataParameterCalculationMeasurement::OnPreTrialDeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (!PreTrialDeletedEvent.HasDelegates())
        return;
    if (IsTrialForm()) {
        if (ZData::ITrialInfo* info = mTrialMap.GetTrialInfo(args.mTrialID))
            RaiseTrialEvent(PreTrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        return;
    }
    PreTrialDeletedEvent.Fire(*this, args);
}

void ZDataParameterCalculationMeasurement::OnTrialDeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RemoveTrialInfo(args.mTrialID, args.mRecoverable);
        if (!info)
            return;
        RaiseTrialEvent(TrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        if (!args.mRecoverable)
            delete info;
        return;
    }
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    RefreshParameterReferenceDataSets();
    RaiseTrialEvent(TrialDeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, args.mRecoverable);
}

void ZDataParameterCalculationMeasurement::OnTrialUndeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RecoverTrialInfo(args.mTrialNumber);
        if (!info) {
            info = new ZTrialParameterTrialInfo(this, args.mTrialID, args.mTrialNumber);
            mTrialMap.AssignDataInfo(args.mTrialNumber, info);
        }
        RaiseTrialEvent(TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, info, false);
        return;
    }
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    RaiseTrialEvent(TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, false);
}

void ZDataParameterCalculationMeasurement::OnRunMovedToTrial(
    ZData::IRepository&, ZData::ZRunMovedToTrialEventArgs& args)
{
    RefreshParameterReferenceDataSets();
    if (IsTrialForm())
        return;
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int trial : { args.mPreviousTrialNumber, args.mNewTrialNumber }) {
        if (trial != 0)
            RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
    }
}

// ---- Saving and opening -------------------------------------------------------------------------

void ZDataParameterCalculationMeasurement::Save(QDomElement& element)
{
    using namespace ZDataParameterCalculationMeasurementNs;
    ZDataSource::Save(element);
    element.setAttribute(kDataGroup, int(mDataGroup));
    element.setAttribute(kSourceType, mDataMeasSourceType);
    element.setAttribute(kIndVarType, GetCalculationIndependentVariableType());
    if (IsTrialForm())
        mTrialMap.Save(element);
    else
        mRunMap.Save(element);
    ZDataParameterMeasurementSupport::SaveAggregateDataSets(this, element);
}

void ZDataParameterCalculationMeasurement::Open(QDomElement& element)
{
    using namespace ZDataParameterCalculationMeasurementNs;
    ZDataSource::Open(element);
    mDataGroup = DataGroup(ReadInt(element, kDataGroup));
    const int type = ReadInt(element, kSourceType);
    mDataMeasSourceType = type == ZData::DataSourceType::TrialParameterCalculation
        ? ZData::DataSourceType::TrialParameterCalculation
        : ZData::DataSourceType::RunParameterCalculation;
    if (type != mDataMeasSourceType)
        qCWarning(lcDataRepository) << "Parameter calculation" << mLongName << "has kind" << type
                                    << "in the file; it opens as a run-parameter calculation";
    const int independent = ReadInt(element, kIndVarType);
    SetCalculationIndependentVariableType(independent == 1 || independent == 2 ? independent : 2);
    mPersistent = true;
    if (IsTrialForm()) {
        mTrialMap.PopulateFromExistingTrialParameters(this, mIdentifier);
        mTrialMap.Open(element);
    } else {
        mRunMap.PopulateFromExistingRunParameters(this, mIdentifier);
        mRunMap.Open(element);
    }
    if (!mRunParamReferenceDataSet)
        MakeReferenceDataSets();
    ConnectToEvents();
    RefreshAllRunParameterTrialDataSets();
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        auto* set = new ZAggregateDataSet(this);
        set->Open(child);
        if (set->GetDataSetID().isNull() || mDataSets.contains(set->GetDataSetID())) {
            qCWarning(lcDataRepository)
                << "Parameter calculation" << mLongName
                << ": a saved aggregate data set without a usable identifier is left out";
            delete set;
            continue;
        }
        mLastAggregateNumber = qMax(mLastAggregateNumber, set->GetDataGroupNumber());
        AddDataSetToList(set);
    }
}
