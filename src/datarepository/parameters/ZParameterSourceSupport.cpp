#include "datarepository/parameters/ZParameterSourceSupport.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"
#include "datarepository/interfaces/ITrialInfo.h"
#include "datarepository/interfaces/ITrialMeasurement.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <QDomElement>
#include <QUuid>
#include <QVariant>

namespace ZParameterSourceSupportNs {

using Self = ZParameterSourceSupport;
using ValueDelegate
    = ZTwoArgDelegate<Self, Self, ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs&>;
using RowDelegate
    = ZTwoArgDelegate<Self, Self, ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs&>;
using TrialDelegate = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::TrialEventArgs&>;
using MovedDelegate = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZRunMovedToTrialEventArgs&>;

const QString kDataGroup = QStringLiteral("DataGroup");
const QString kSourceType = QStringLiteral("DataMeasSourceType");
const QString kDataSet = QStringLiteral("DataSet");

int ReadInt(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok);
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

} // namespace ZParameterSourceSupportNs

ZParameterSourceSupport::ZParameterSourceSupport(Owner& owner, ZDataMeasurement& measurement,
    ZData::ITrialMeasurement& trials, ZData::IDataParameterReferenceMeasurementAccess& access,
    const Options& options)
    : mOwner(owner)
    , mMeasurement(measurement)
    , mTrials(trials)
    , mAccess(access)
    , mOptions(options)
{ }

ZParameterSourceSupport::~ZParameterSourceSupport() = default;

bool ZParameterSourceSupport::IsTrialForm() const
{
    return mMeasurement.GetDataSourceType() == mOptions.trialKind;
}

bool ZParameterSourceSupport::IsReferenceSet(const ExperimentUID& setID)
{
    return setID == ZData::RunParamReferenceDataSetID || setID == ZData::TrialParamReferenceDataSetID;
}

ZDataSet* ZParameterSourceSupport::OwnSet(const ExperimentUID& setID) const
{
    return mMeasurement.ZDataMeasurement::GetDataSet(setID);
}

// ---- The entries and the reference sets --------------------------------------------------

void ZParameterSourceSupport::MakeReferenceDataSets()
{
    const CacheType cacheType = mOwner.GetReferenceCacheType();
    mRunReference = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
        &mMeasurement, true, cacheType);
    if (mRunReference) {
        if (mOptions.nameRunReferenceSet)
            mRunReference->SetName(QStringHelper::mRunParamReferenceDataSetName);
        mMeasurement.AddDataSetToList(mRunReference);
    }
    if (!IsTrialForm())
        return;
    mTrialReference = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
        &mMeasurement, false, cacheType);
    if (mTrialReference) {
        mTrialReference->SetName(QStringHelper::mTrialParamReferenceDataSetName);
        mMeasurement.AddDataSetToList(mTrialReference);
    }
}

void ZParameterSourceSupport::ForgetReferenceDataSets()
{
    mRunReference = nullptr;
    mTrialReference = nullptr;
}

void ZParameterSourceSupport::PopulateEntries()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    const ExperimentUID parameter = mAccess.GetDataSourceID();
    auto attributes = ZData::DataParameter::Attribute::Enum(0);
    if (control->GetDataParameterAttributes(parameter, attributes) != 0)
        return;
    if (IsTrialForm())
        mTrialMap.PopulateFromExistingTrialParameters(&mAccess, parameter);
    else
        mRunMap.PopulateFromExistingRunParameters(&mAccess, parameter);
}

// ---- Lookups ---------------------------------------------------------------------------------

ZData::IndependentVariableType::Enum ZParameterSourceSupport::GetNaturalIndependentVariableType(
    const ExperimentUID& setID, ExperimentUID& sourceID) const
{
    using IndependentType = ZData::IndependentVariableType::Enum;
    sourceID = ZData::NullDataSourceID;
    if (setID == ZData::RunParamReferenceDataSetID)
        return IndependentType(7);
    if (setID == ZData::TrialParamReferenceDataSetID)
        return IndependentType(8);
    return IndependentType(2);
}

ZData::IDataRead* ZParameterSourceSupport::GetData(const ExperimentUID& setID)
{
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetData(setID) : mRunMap.GetData(setID);
    return read ? read : mMeasurement.ZDataMeasurement::GetData(setID);
}

ZData::IDataRead* ZParameterSourceSupport::GetLatestData(DataGroup group)
{
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetLatestData(group) : mRunMap.GetLatestData(group);
    return read ? read : mMeasurement.ZDataMeasurement::GetLatestData(group);
}

ZData::IDataInfo* ZParameterSourceSupport::GetDataInfo(const ExperimentUID& setID)
{
    if (!IsReferenceSet(setID)) {
        ZData::IDataInfo* info = IsTrialForm() ? mTrialMap.GetTrialInfo(setID) : mRunMap.GetDataInfo(setID);
        if (info)
            return info;
    }
    return mMeasurement.ZDataMeasurement::GetDataInfo(setID);
}

void ZParameterSourceSupport::GetEntryList(QList<ZData::IDataInfo*>& sets) const
{
    if (IsTrialForm())
        mTrialMap.GetDataSetList(sets);
    else
        mRunMap.GetDataSetList(sets);
}

void ZParameterSourceSupport::GetEntryIDList(QList<ExperimentUID>& ids) const
{
    if (IsTrialForm())
        mTrialMap.GetDataSetIDList(ids);
    else
        mRunMap.GetDataSetIDList(ids);
}

void ZParameterSourceSupport::RenameParameter(const QString& name)
{
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        control->SetDataParameterName(mAccess.GetDataSourceID(), name);
}

// ---- Runs ------------------------------------------------------------------------------------

void ZParameterSourceSupport::AnnounceEntryDeleted(
    const ExperimentUID& setID, ZRunParameterDataInfo* info, bool keep)
{
    if (!info || !mMeasurement.GetIDataMeasurement()->DataSetDeletedEvent.HasDelegates())
        return;
    ZData::ZDataSetDeletedEventArgs args(setID, nullptr, keep);
    args.mDataInfo = info;
    mMeasurement.RaiseDataSetRemovedEvent(args);
}

void ZParameterSourceSupport::RecoverDataSet(const ExperimentUID& setID)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    const unsigned int run = control ? control->GetCorrespondingRunNumber(setID) : 0;
    if (run == 0 || mRunMap.ContainsRun(run)) {
        // A per-trial data set kept for recovery comes back through the list.
        if (mMeasurement.FindIndexOfDeletedDataSet(setID) >= 0)
            mMeasurement.RecoverDeletedDataSet(setID);
        return;
    }
    ZRunParameterDataInfo* info = mRunMap.RecoverDataInfo(run);
    if (!info) {
        info = new ZRunParameterDataInfo(&mAccess, setID, run);
        mRunMap.AssignDataInfo(run, info);
    }
    if (mMeasurement.GetIDataMeasurement()->DataSetUndeletedEvent.HasDelegates()) {
        ZData::ZDataSetUndeletedEventArgs args(setID, nullptr);
        args.mDataInfo = info;
        mMeasurement.RaiseDataSetRecoveredEvent(args);
    }
}

void ZParameterSourceSupport::NotifyPendingActionExecuted(int kind)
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
    RaiseTrialEvent(mTrials.TrialRunAddedEvent, trialID, trial, nullptr, false);
}

// ---- Trials ----------------------------------------------------------------------------------

ZData::ITrialInfo* ZParameterSourceSupport::GetTrialInfo(const ExperimentUID& trial) const
{
    return mTrialMap.GetTrialInfo(trial);
}

void ZParameterSourceSupport::GetTrialList(QList<ZData::ITrialInfo*>& trials) const
{
    trials.clear();
    mTrialMap.GetTrialList(trials);
}

void ZParameterSourceSupport::RaiseTrialEvent(
    ZEvent<ZData::ITrialMeasurement&, ZData::TrialEventArgs&>& event, const ExperimentUID& trial,
    unsigned int number, ZData::ITrialInfo* info, bool keep)
{
    if (!event.HasDelegates())
        return;
    ZData::TrialEventArgs args(trial, number, info, keep);
    event.Fire(mTrials, args);
}

// ---- Values ----------------------------------------------------------------------------------

ZDataToken ZParameterSourceSupport::GetMeasurementToken() const
{
    return mMeasurement.GetDataToken();
}

ZData::IDataInfo* ZParameterSourceSupport::GetRunDataInfo(unsigned int runNumber) const
{
    return mRunMap.GetDataInfo(ZData::DataParameter::DataGroup::Run, runNumber);
}

ZData::IDataInfo* ZParameterSourceSupport::GetTrialDataInfo(unsigned int trialNumber) const
{
    return mTrialMap.GetTrialInfo(ZData::DataParameter::DataGroup::Trial, trialNumber);
}

ZData::DataError::Enum ZParameterSourceSupport::GetValueForRun(
    unsigned int runNumber, ZDataValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = mOwner.ReadParameterValue(runNumber, false, raw);
    return result == ZData::DataError::NoError ? ZParameterSourceSupportNs::ToNumber(raw, value) : result;
}

ZData::DataError::Enum ZParameterSourceSupport::GetValueForRun(
    unsigned int runNumber, ZStringValue& value) const
{
    return ReadText(runNumber, false, value);
}

ZData::DataError::Enum ZParameterSourceSupport::GetValueForTrial(
    unsigned int trialNumber, ZDataValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = mOwner.ReadParameterValue(trialNumber, true, raw);
    if (result != ZData::DataError::NoError)
        return result;
    if (mOptions.emptyTrialValueIsMissing && raw.isNull()) {
        value = ZDataValue();
        return ZData::DataError::NoDataConnection;
    }
    return ZParameterSourceSupportNs::ToNumber(raw, value);
}

ZData::DataError::Enum ZParameterSourceSupport::GetValueForTrial(
    unsigned int trialNumber, ZStringValue& value) const
{
    return ReadText(trialNumber, true, value);
}

ZData::DataError::Enum ZParameterSourceSupport::ReadText(
    unsigned int runOrTrial, bool isTrial, ZStringValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = mOwner.ReadParameterValue(runOrTrial, isTrial, raw);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(raw.toString());
    return result;
}

// ---- Aggregate data sets ---------------------------------------------------------------------

ZDataToken ZParameterSourceSupport::CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden)
{
    ++mLastAggregateNumber;
    ZAggregateDataSet* set = ZDataParameterMeasurementSupport::CreateAggregateDataSet(
        &mMeasurement, aggregate, mLastAggregateNumber, hidden);
    if (!set)
        return ZDataToken(ZData::NullDataSourceID, ZData::NullSetID, ZData::DataSourceType::Enum(0),
            ZData::UnitType::Enum(-1));
    mMeasurement.AddDataSetToList(set);
    return set->GetDataToken();
}

unsigned int ZParameterSourceSupport::DeleteAggregateDataSet(const ExperimentUID& aggregate)
{
    // Only an aggregate goes: the reference, per-trial and computed data sets
    // are held elsewhere as well.
    if (!dynamic_cast<ZAggregateDataSet*>(OwnSet(aggregate)))
        return ZDataParameterMeasurementSupport::NoSuchAggregate;
    mMeasurement.DeleteDataSetFromList(aggregate, false);
    return 0;
}

unsigned int ZParameterSourceSupport::SetAggregateDataSetUsesRunMappingForTrialData(
    const ExperimentUID& aggregate, bool use)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetUsesRunMappingForTrialData(
        &mMeasurement, aggregate, use);
}

unsigned int ZParameterSourceSupport::AddDataSetToAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::AddDataSetToAggregateDataSet(&mMeasurement, aggregate, set);
}

unsigned int ZParameterSourceSupport::AddDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
{
    return ZDataParameterMeasurementSupport::AddDataSetsToAggregateDataSet(&mMeasurement, aggregate, sets);
}

unsigned int ZParameterSourceSupport::AddGroupDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, DataGroup group)
{
    return ZDataParameterMeasurementSupport::AddGroupDataSetsToAggregateDataSet(
        &mMeasurement, aggregate, group);
}

unsigned int ZParameterSourceSupport::RemoveDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetFromAggregateDataSet(
        &mMeasurement, aggregate, set, keepForRecovery);
}

unsigned int ZParameterSourceSupport::RemoveDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetsFromAggregateDataSet(
        &mMeasurement, aggregate, sets, keepForRecovery);
}

unsigned int ZParameterSourceSupport::RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate)
{
    return ZDataParameterMeasurementSupport::RemoveAllDataSetsFromAggregateDataSet(&mMeasurement, aggregate);
}

unsigned int ZParameterSourceSupport::RecoverDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::RecoverDataSetFromAggregateDataSet(
        &mMeasurement, aggregate, set);
}

unsigned int ZParameterSourceSupport::UpdateDataSetOfAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::UpdateDataSetOfAggregateDataSet(&mMeasurement, aggregate, set);
}

unsigned int ZParameterSourceSupport::SetAggregateDataSetRemoved(const ExperimentUID& aggregate, bool removed)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetRemoved(&mMeasurement, aggregate, removed);
}

unsigned int ZParameterSourceSupport::AggregateDataSetContainsDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set) const
{
    return ZDataParameterMeasurementSupport::AggregateDataSetContainsDataSet(&mMeasurement, aggregate, set);
}

unsigned int ZParameterSourceSupport::GetAggregateDataSetList(
    const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const
{
    return ZDataParameterMeasurementSupport::GetAggregateDataSetList(&mMeasurement, aggregate, sets);
}

// ---- Keeping the data sets in step -------------------------------------------------------------

void ZParameterSourceSupport::RefreshParameterReferenceDataSets()
{
    if (mRunReference)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(&mMeasurement, mRunReference);
    if (mTrialReference)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
            &mMeasurement, mTrialReference);
}

void ZParameterSourceSupport::RefreshRunParameterTrialDataSet(
    const ExperimentUID& trial, unsigned int trialNumber)
{
    if (ZDataSet* set = OwnSet(trial)) {
        ZDataParameterMeasurementSupport::RefreshRunParameterTrialDataSet(&mMeasurement, set, trialNumber);
        return;
    }
    if (trial.isNull())
        return;
    ZDataSet* set = ZDataParameterMeasurementSupport::CreateRunParameterTrialDataSet(
        &mMeasurement, trial, trialNumber, mOwner.GetReferenceCacheType());
    if (set)
        mMeasurement.AddDataSetToList(set);
}

void ZParameterSourceSupport::RefreshAllRunParameterTrialDataSets()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int trial : control->GetListOfTrialNumbers())
        RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
}

void ZParameterSourceSupport::ConnectToEvents()
{
    using namespace ZParameterSourceSupportNs;
    if (mConnected)
        return;
    mConnected = true;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.AddDelegate(ValueDelegate(this, &Self::OnValueChanged));
        if (IsTrialForm() || mOptions.rowEventsRefreshInBothForms) {
            control->RunParameterRowDeletedEvent.AddDelegate(
                RowDelegate(this, &Self::OnDataParameterRowChanged));
            control->RunParameterRowRestoredEvent.AddDelegate(
                RowDelegate(this, &Self::OnDataParameterRowChanged));
        }
        if (IsTrialForm()) {
            control->TrialParameterValueChangedEvent.AddDelegate(ValueDelegate(this, &Self::OnValueChanged));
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

void ZParameterSourceSupport::DisconnectFromEvents()
{
    using namespace ZParameterSourceSupportNs;
    if (!mConnected)
        return;
    mConnected = false;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.RemoveDelegate(ValueDelegate(this, &Self::OnValueChanged));
        control->TrialParameterValueChangedEvent.RemoveDelegate(ValueDelegate(this, &Self::OnValueChanged));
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

void ZParameterSourceSupport::OnValueChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    mOwner.OnDataParameterValueChanged(control, args);
}

void ZParameterSourceSupport::NotifySingletonValueChanged(
    const ZData::ZDataParameterValueChangedEventArgs& args)
{
    if (!mMeasurement.GetIDataMeasurement()->DataSetSingletonValueChangedEvent.HasDelegates())
        return;
    if (args.mDataGroup == ZData::DataParameter::DataGroup::Trial)
        mTrialMap.NotifyDataSetSingletonValueChanged(
            ZData::DataParameter::DataGroup::Trial, args.mGroupNumber);
    else
        mRunMap.NotifyDataSetSingletonValueChanged(args.mDataGroup, args.mGroupNumber);
}

void ZParameterSourceSupport::OnDataParameterRowChanged(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs&)
{
    RefreshParameterReferenceDataSets();
}

void ZParameterSourceSupport::ReadRowTrial(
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

void ZParameterSourceSupport::OnRunRowDeletedOrRestored(
    ZData::ZDataParameterRowChangedEventArgs& args, bool restored)
{
    ExperimentUID trial;
    unsigned int trialNumber = 0;
    ReadRowTrial(args, trial, trialNumber);
    if (!trial.isNull())
        RefreshRunParameterTrialDataSet(trial, trialNumber);
    RefreshParameterReferenceDataSets();
    mOwner.OnRunRowChanged(args.mGroupNumber, restored);
    if (restored)
        RaiseTrialEvent(mTrials.TrialRunAddedEvent, trial, trialNumber, nullptr, false);
    else if (trialNumber != 0)
        RaiseTrialEvent(mTrials.TrialRunDeletedEvent, trial, trialNumber, nullptr, true);
}

void ZParameterSourceSupport::OnRunParameterRowDeleted(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs& args)
{
    OnRunRowDeletedOrRestored(args, false);
}

void ZParameterSourceSupport::OnRunParameterRowRestored(
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs& args)
{
    OnRunRowDeletedOrRestored(args, true);
}

// ---- Trial events ---------------------------------------------------------------------------

void ZParameterSourceSupport::OnTrialAdded(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (mOptions.trialEventsRefreshReferenceSets)
        RefreshParameterReferenceDataSets();
    if (IsTrialForm()) {
        if (mTrialMap.ContainsTrial(args.mTrialNumber))
            return;
        auto* info = new ZTrialParameterTrialInfo(&mAccess, args.mTrialID, args.mTrialNumber);
        mTrialMap.AssignDataInfo(args.mTrialNumber, info);
        RaiseTrialEvent(mTrials.TrialAddedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        return;
    }
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    if (mTrials.TrialAddedEvent.HasDelegates())
        mTrials.TrialAddedEvent.Fire(mTrials, args);
}

void ZParameterSourceSupport::OnPreTrialDeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (!mTrials.PreTrialDeletedEvent.HasDelegates())
        return;
    if (IsTrialForm()) {
        if (ZData::ITrialInfo* info = mTrialMap.GetTrialInfo(args.mTrialID))
            RaiseTrialEvent(
                mTrials.PreTrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        return;
    }
    mTrials.PreTrialDeletedEvent.Fire(mTrials, args);
}

void ZParameterSourceSupport::OnTrialDeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (mOptions.trialEventsRefreshReferenceSets)
        RefreshParameterReferenceDataSets();
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RemoveTrialInfo(args.mTrialID, args.mRecoverable);
        if (!info)
            return;
        RaiseTrialEvent(mTrials.TrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        if (!args.mRecoverable)
            delete info;
        return;
    }
    if (mOptions.deletedTrialKeepsItsSet) {
        RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
        RefreshParameterReferenceDataSets();
    } else if (OwnSet(args.mTrialID)) {
        mMeasurement.DeleteDataSetFromList(args.mTrialID, args.mRecoverable);
    }
    RaiseTrialEvent(mTrials.TrialDeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, args.mRecoverable);
}

void ZParameterSourceSupport::OnTrialUndeleted(ZData::IRepository&, ZData::TrialEventArgs& args)
{
    if (mOptions.trialEventsRefreshReferenceSets)
        RefreshParameterReferenceDataSets();
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RecoverTrialInfo(args.mTrialNumber);
        if (!info) {
            info = new ZTrialParameterTrialInfo(&mAccess, args.mTrialID, args.mTrialNumber);
            mTrialMap.AssignDataInfo(args.mTrialNumber, info);
        }
        RaiseTrialEvent(mTrials.TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, info, false);
        return;
    }
    if (!mOptions.deletedTrialKeepsItsSet && mMeasurement.FindIndexOfDeletedDataSet(args.mTrialID) >= 0)
        mMeasurement.RecoverDeletedDataSet(args.mTrialID);
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    RaiseTrialEvent(mTrials.TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, false);
}

void ZParameterSourceSupport::OnRunMovedToTrial(ZData::IRepository&, ZData::ZRunMovedToTrialEventArgs& args)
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

void ZParameterSourceSupport::SaveKind(QDomElement& element, DataGroup group, int sourceType) const
{
    element.setAttribute(ZParameterSourceSupportNs::kDataGroup, int(group));
    element.setAttribute(ZParameterSourceSupportNs::kSourceType, sourceType);
}

int ZParameterSourceSupport::OpenKind(const QDomElement& element, DataGroup& group) const
{
    using namespace ZParameterSourceSupportNs;
    group = DataGroup(ReadInt(element, kDataGroup));
    const int type = ReadInt(element, kSourceType);
    if (type == mOptions.trialKind)
        return mOptions.trialKind;
    if (type != mOptions.runKind)
        qCWarning(lcDataRepository) << mOptions.kindName << mMeasurement.GetLongName() << "has kind" << type
                                    << "in the file; it opens as its run form";
    return mOptions.runKind;
}

void ZParameterSourceSupport::SaveEntries(QDomElement& element)
{
    if (IsTrialForm())
        mTrialMap.Save(element);
    else
        mRunMap.Save(element);
    ZDataParameterMeasurementSupport::SaveAggregateDataSets(&mMeasurement, element);
}

void ZParameterSourceSupport::OpenEntries(const QDomElement& element)
{
    QDomElement saved = element;
    const ExperimentUID parameter = mAccess.GetDataSourceID();
    if (IsTrialForm()) {
        mTrialMap.PopulateFromExistingTrialParameters(&mAccess, parameter);
        mTrialMap.Open(saved);
    } else {
        mRunMap.PopulateFromExistingRunParameters(&mAccess, parameter);
        mRunMap.Open(saved);
    }
}

void ZParameterSourceSupport::OpenAggregates(const QDomElement& element)
{
    using namespace ZParameterSourceSupportNs;
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        auto* set = new ZAggregateDataSet(&mMeasurement);
        set->Open(child);
        // A set already held under the identifier (a reference or per-trial
        // set, an earlier aggregate) stays: replacing it would destroy a set
        // this source still points to.
        if (set->GetDataSetID().isNull() || OwnSet(set->GetDataSetID())) {
            qCWarning(lcDataRepository)
                << mOptions.kindName << mMeasurement.GetLongName()
                << ": a saved aggregate data set without a usable identifier is left out";
            delete set;
            continue;
        }
        mLastAggregateNumber = qMax(mLastAggregateNumber, set->GetDataGroupNumber());
        mMeasurement.AddDataSetToList(set);
    }
}
