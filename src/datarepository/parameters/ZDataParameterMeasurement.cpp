#include "datarepository/parameters/ZDataParameterMeasurement.h"

#include "base/format/ZNumberFormatter.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/ITrialInfo.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

namespace ZDataParameterMeasurementNs {

const QString kAutoDetect = QStringLiteral("AutoDetectNumberFormat");

// The first user-defined unit type.
constexpr int FirstUserUnit = 0x8000;

constexpr unsigned int UserParameterBit = ZData::DataParameter::Attribute::UserParameter;
constexpr unsigned int NumericBit = ZData::DataParameter::Attribute::Numeric;

// The entries are the parameter's own: row events refresh the reference
// sets only in the trial form, trial events refresh them first, and a
// deleted trial takes its set along.
const ZParameterSourceSupport::Options kSourceOptions {
    ZData::DataSourceType::RunParameterMeasurement,
    ZData::DataSourceType::TrialParameterMeasurement,
    "Parameter measurement",
    /* nameRunReferenceSet */ true,
    /* rowEventsRefreshInBothForms */ false,
    /* trialEventsRefreshReferenceSets */ true,
    /* deletedTrialKeepsItsSet */ false,
    /* emptyTrialValueIsMissing */ true,
};

} // namespace ZDataParameterMeasurementNs

// ---- Construction -----------------------------------------------------------------------

ZDataParameterMeasurement::ZDataParameterMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
    , mSupport(*this, ZDataParameterMeasurementNs::kSourceOptions)
{
    CommonInit(ZData::DataParameter::DataGroup::NoGroup, false);
}

ZDataParameterMeasurement::ZDataParameterMeasurement(DataGroup group, const ExperimentUID& parameter)
    : ZDataMeasurementFace(parameter)
    , mSupport(*this, ZDataParameterMeasurementNs::kSourceOptions)
{
    CommonInit(group, true);
    mBaseUnit = ZData::UnitType::Enum(ZDataParameterMeasurementNs::FirstUserUnit);
    mDefaultUnit = ZData::UnitType::Enum(ZDataParameterMeasurementNs::FirstUserUnit);
    mSupport.PopulateEntries();
    ConnectToEvents();
    RefreshAllRunParameterTrialDataSets();
}

ZDataParameterMeasurement::~ZDataParameterMeasurement()
{
    mEventsSuspended = false;
    ClearDataSetList();
    mSupport.ForgetReferenceDataSets();
    RaiseFinalDeletedEvent();
    DisconnectFromEvents();
}

void ZDataParameterMeasurement::CommonInit(DataGroup group, bool makeReferenceDataSets)
{
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        auto attributes = ZData::DataParameter::Attribute::Enum(0);
        control->GetDataParameterAttributes(mIdentifier, attributes);
        mUserParameter = (attributes & ZDataParameterMeasurementNs::UserParameterBit) != 0;
        if ((attributes & ZDataParameterMeasurementNs::NumericBit) != 0)
            mDataTypeState = 0;
    }
    if (mIdentifier == ZData::DataParameter::TrialNumber || mIdentifier == ZData::DataParameter::RunNumber) {
        mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
        mNumberFormatter.SetFixedPrecision(0);
    }
    mDataGroup = ZData::DataParameter::DataGroup::Run;
    if (group == ZData::DataParameter::DataGroup::Trial)
        mDataMeasSourceType = ZData::DataSourceType::TrialParameterMeasurement;
    if (makeReferenceDataSets)
        mSupport.MakeReferenceDataSets();
}

// ---- Kind answers ----------------------------------------------------------------------------

ZData::DataType::Enum ZDataParameterMeasurement::GetDataType()
{
    if (mIdentifier == ZData::DataParameter::SampleRates || mIdentifier == ZData::DataParameter::RecordingMode
        || mDataTypeState != 0)
        return ZData::DataType::Text;
    return ZData::DataType::Numbers;
}

ZData::IndependentVariableType::Enum ZDataParameterMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID& setID, ExperimentUID& sourceID)
{
    return mSupport.GetNaturalIndependentVariableType(setID, sourceID);
}

void ZDataParameterMeasurement::SetLongName(const QString& name)
{
    ZDataSource::SetLongName(name);
    mSupport.RenameParameter(name);
}

void ZDataParameterMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    mAutoDetectNumberFormat = false;
    ZDataSource::SetNumberFormatter(formatter);
}

// ---- Data-set lookups -------------------------------------------------------------------------

ZData::IDataEdit* ZDataParameterMeasurement::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = mDataSets.value(setID, nullptr);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZData::IDataRead* ZDataParameterMeasurement::GetData(const ExperimentUID& setID)
{
    return mSupport.GetData(setID);
}

ZData::IDataRead* ZDataParameterMeasurement::GetLatestData(DataGroup group)
{
    return mSupport.GetLatestData(group);
}

ExperimentUID ZDataParameterMeasurement::GetLatestDataSetID()
{
    return GetLatestDataSetID(mDataGroup);
}

ExperimentUID ZDataParameterMeasurement::GetLatestDataSetID(DataGroup group)
{
    if (group == ZData::DataParameter::DataGroup::RunControlParameter)
        return ZData::RunParamReferenceDataSetID;
    if (IsTrialForm())
        return mSupport.TrialEntries().GetLatestTrialID();
    if (group == ZData::DataParameter::DataGroup::Trial)
        return ZDataMeasurement::GetLatestDataSetID(group);
    return mSupport.RunEntries().GetLatestDataSetID(group);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    if (group == ZData::DataParameter::DataGroup::Trial) {
        if (ZData::IDataInfo* info = GetTrialDataInfo(number))
            return info;
    }
    if (ZData::IDataInfo* info = mSupport.RunEntries().GetDataInfo(group, number))
        return info;
    return ZDataMeasurement::GetDataInfo(group, number);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    return mSupport.GetDataInfo(setID);
}

void ZDataParameterMeasurement::GetDataSetList(
    QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter)
{
    sets.clear();
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if ((filter & TrialDataSetFilter) != 0) {
        if (!control)
            return;
        for (unsigned int trial : control->GetListOfTrialNumbers()) {
            if (IsTrialForm()) {
                if (ZData::ITrialInfo* info
                    = mSupport.TrialEntries().GetTrialInfo(ZData::DataParameter::DataGroup::Trial, trial))
                    sets.append(info);
            } else if (ZDataSet* set = mDataSets.value(control->GetTrialID(trial), nullptr)) {
                sets.append(set);
            }
        }
        return;
    }
    if ((filter & ZData::DataSetFilter::AllButAuto) == 0)
        return;
    mSupport.GetEntryList(sets);
}

void ZDataParameterMeasurement::GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter)
{
    ids.clear();
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if ((filter & TrialDataSetFilter) != 0) {
        if (!control)
            return;
        for (unsigned int trial : control->GetListOfTrialNumbers()) {
            const ExperimentUID id = control->GetTrialID(trial);
            if (IsTrialForm() || mDataSets.contains(id))
                ids.append(id);
        }
        return;
    }
    if ((filter & ZData::DataSetFilter::AllButAuto) == 0)
        return;
    mSupport.GetEntryIDList(ids);
}

unsigned int ZDataParameterMeasurement::GetNumberOfDataSets(ZData::DataSetFilter::Enum filter)
{
    if ((filter & TrialDataSetFilter) != 0) {
        if (IsTrialForm())
            return ZDataMeasurement::GetNumberOfDataSets(filter);
        QList<ExperimentUID> ids;
        GetDataSetIDList(ids, filter);
        return unsigned(ids.size());
    }
    if ((filter & ZData::DataSetFilter::AllButAuto) != 0)
        return mSupport.RunEntries().GetNumberOfDataSets();
    return ZDataMeasurement::GetNumberOfDataSets(filter);
}

ZDataAdapter* ZDataParameterMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (ZParameterSourceSupport::IsReferenceSet(setID))
        return ZDataMeasurement::GetDataSetAdapter(setID);
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (IsTrialForm()) {
        const unsigned int trial = control ? control->GetCorrespondingTrialNumber(setID) : 0;
        if (trial != 0)
            return new ZDataParameterMeasurementTrialAdapter(this, trial);
        return mDataSets.contains(setID) ? ZDataMeasurement::GetDataSetAdapter(setID) : nullptr;
    }
    if (mDataSets.contains(setID))
        return ZDataMeasurement::GetDataSetAdapter(setID);
    const unsigned int run = control ? control->GetCorrespondingRunNumber(setID) : 0;
    return run != 0 ? new ZDataParameterMeasurementRunAdapter(this, run) : nullptr;
}

// ---- Runs come and go ------------------------------------------------------------------------

void ZDataParameterMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    ZDataMeasurement::StartCollectingData(runID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (mSupport.RunEntries().ContainsRun(number))
        return;
    auto* info = new ZRunParameterDataInfo(this, runID, number);
    mSupport.RunEntries().AssignDataInfo(number, info);
    if (mEventsSuspended) {
        auto* args = new ZData::ZDataSetAddedEventArgs(runID, group, number, nullptr);
        args->mDataInfo = info;
        AddPendingItemToList(ZPendingActionItem::DataSetAdded, args);
        return;
    }
    ZData::ZDataSetAddedEventArgs args(runID, group, number, nullptr);
    args.mDataInfo = info;
    RaiseDataSetAddedEvent(args);
    RefreshParameterReferenceDataSets();
    if (ZData::IRepositoryTrialControl* trials
        = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr) {
        const unsigned int trial = trials->GetCurrentTrial();
        ZData::IDataParameterControl* control = ZData::DataParameterControl();
        if (control)
            RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
    }
}

void ZDataParameterMeasurement::NotifyPendingActionExecuted(int kind)
{
    mSupport.NotifyPendingActionExecuted(kind);
}

void ZDataParameterMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason)
{
    Q_UNUSED(reason);
    ZRunParameterDataInfo* info = mSupport.RunEntries().RemoveDataInfo(setID, keep);
    mSupport.AnnounceEntryDeleted(setID, info, keep);
    if (!keep)
        delete info;
}

void ZDataParameterMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    mSupport.RecoverDataSet(setID);
}

void ZDataParameterMeasurement::_NotifyDataReadFilterChanged(const ExperimentUID& setID)
{
    if (ZDataSet* set = mDataSets.value(setID, nullptr))
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(this, set);
}

// ---- Trials ------------------------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterMeasurement::GetCorrespondingDataMeasurement() const
{
    return const_cast<ZDataParameterMeasurement*>(this);
}

ZData::ITrialInfo* ZDataParameterMeasurement::GetTrialInfo(const ExperimentUID& trial) const
{
    return mSupport.GetTrialInfo(trial);
}

void ZDataParameterMeasurement::GetTrialList(QList<ZData::ITrialInfo*>& trials) const
{
    mSupport.GetTrialList(trials);
}

// ---- Values ------------------------------------------------------------------------------------

ZDataToken ZDataParameterMeasurement::GetMeasurementToken() const
{
    return mSupport.GetMeasurementToken();
}

ZData::IDataMeasurement* ZDataParameterMeasurement::GetDataMeasurement() const
{
    return const_cast<ZDataParameterMeasurement*>(this);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetRunDataInfo(unsigned int runNumber) const
{
    return mSupport.GetRunDataInfo(runNumber);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetTrialDataInfo(unsigned int trialNumber) const
{
    return mSupport.GetTrialDataInfo(trialNumber);
}

ZData::DataError::Enum ZDataParameterMeasurement::ReadParameterValue(
    unsigned int runOrTrial, bool isTrial, QVariant& value) const
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return ZData::DataError::NoDataConnection;
    unsigned int result = 1;
    if (isTrial) {
        if (IsTrialForm())
            result = control->GetTrialParameterValue(value, runOrTrial, mIdentifier);
    } else if (IsTrialForm()) {
        const unsigned int trial = control->GetCorrespondingTrialNumberForRunNumber(runOrTrial);
        result = control->GetTrialParameterValue(value, trial, mIdentifier);
    } else if (mDataMeasSourceType == ZData::DataSourceType::RunParameterMeasurement) {
        result = control->GetRunParameterValue(value, runOrTrial, mIdentifier);
    }
    return result == 0 ? ZData::DataError::NoError : ZData::DataError::NoDataConnection;
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForRun(
    unsigned int runNumber, ZDataValue& value) const
{
    return mSupport.GetValueForRun(runNumber, value);
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForRun(
    unsigned int runNumber, ZStringValue& value) const
{
    return mSupport.GetValueForRun(runNumber, value);
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZDataValue& value) const
{
    return mSupport.GetValueForTrial(trialNumber, value);
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZStringValue& value) const
{
    return mSupport.GetValueForTrial(trialNumber, value);
}

// ---- Aggregate data sets ----------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterMeasurement::GetAggregateDataSetMeasurement() const
{
    return const_cast<ZDataParameterMeasurement*>(this);
}

ZDataToken ZDataParameterMeasurement::CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden)
{
    return mSupport.CreateAggregateDataSet(aggregate, hidden);
}

unsigned int ZDataParameterMeasurement::DeleteAggregateDataSet(const ExperimentUID& aggregate)
{
    return mSupport.DeleteAggregateDataSet(aggregate);
}

unsigned int ZDataParameterMeasurement::SetAggregateDataSetUsesRunMappingForTrialData(
    const ExperimentUID& aggregate, bool use)
{
    return mSupport.SetAggregateDataSetUsesRunMappingForTrialData(aggregate, use);
}

unsigned int ZDataParameterMeasurement::AddDataSetToAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.AddDataSetToAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterMeasurement::AddDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
{
    return mSupport.AddDataSetsToAggregateDataSet(aggregate, sets);
}

unsigned int ZDataParameterMeasurement::AddGroupDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, DataGroup group)
{
    return mSupport.AddGroupDataSetsToAggregateDataSet(aggregate, group);
}

unsigned int ZDataParameterMeasurement::RemoveDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
{
    return mSupport.RemoveDataSetFromAggregateDataSet(aggregate, set, keepForRecovery);
}

unsigned int ZDataParameterMeasurement::RemoveDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
{
    return mSupport.RemoveDataSetsFromAggregateDataSet(aggregate, sets, keepForRecovery);
}

unsigned int ZDataParameterMeasurement::RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate)
{
    return mSupport.RemoveAllDataSetsFromAggregateDataSet(aggregate);
}

unsigned int ZDataParameterMeasurement::RecoverDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.RecoverDataSetFromAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterMeasurement::UpdateDataSetOfAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return mSupport.UpdateDataSetOfAggregateDataSet(aggregate, set);
}

unsigned int ZDataParameterMeasurement::SetAggregateDataSetRemoved(
    const ExperimentUID& aggregate, bool removed)
{
    return mSupport.SetAggregateDataSetRemoved(aggregate, removed);
}

unsigned int ZDataParameterMeasurement::AggregateDataSetContainsDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set) const
{
    return mSupport.AggregateDataSetContainsDataSet(aggregate, set);
}

unsigned int ZDataParameterMeasurement::GetAggregateDataSetList(
    const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const
{
    return mSupport.GetAggregateDataSetList(aggregate, sets);
}

// ---- Keeping the data sets in step -------------------------------------------------------------

void ZDataParameterMeasurement::RefreshParameterReferenceDataSets()
{
    mSupport.RefreshParameterReferenceDataSets();
}

void ZDataParameterMeasurement::RefreshRunParameterTrialDataSet(
    const ExperimentUID& trial, unsigned int trialNumber)
{
    mSupport.RefreshRunParameterTrialDataSet(trial, trialNumber);
}

void ZDataParameterMeasurement::RefreshAllRunParameterTrialDataSets()
{
    mSupport.RefreshAllRunParameterTrialDataSets();
}

void ZDataParameterMeasurement::ConnectToEvents()
{
    mSupport.ConnectToEvents();
}

void ZDataParameterMeasurement::DisconnectFromEvents()
{
    mSupport.DisconnectFromEvents();
}

ZData::DataParameterCacheType::Enum ZDataParameterMeasurement::GetReferenceCacheType() const
{
    return ZData::DataParameterCacheType::ParameterMeasurement;
}

// ---- Parameter events ----------------------------------------------------------------------

void ZDataParameterMeasurement::OnDataParameterValueChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    if (args.mParameterID != mIdentifier)
        return;
    const int oldState = mDataTypeState;
    DetermineDataTypeBasedOnNewValue(
        args.mNewValue, args.mGroupNumber == 0 ? unsigned(-1) : args.mGroupNumber);
    if (mAutoDetectNumberFormat && GetDataType() == ZData::DataType::Numbers) {
        bool error = false;
        int decimals = 0;
        ZNumberFormatter::StringToNumber(args.mNewValue.toString(), &error, &decimals);
        UpdateFixedPrecision(qMax(0, decimals), oldState == 0);
    }
    mSupport.NotifySingletonValueChanged(args);
    if (IsTrialForm()) {
        if (ZDataSet* reference = mSupport.GetTrialReferenceDataSet())
            ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(this, reference);
        return;
    }
    const unsigned int trial = control.GetCorrespondingTrialNumberForRunNumber(args.mGroupNumber);
    if (trial != 0)
        RefreshRunParameterTrialDataSet(control.GetTrialID(trial), trial);
}

void ZDataParameterMeasurement::OnDataParameterRowChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnDataParameterRowChanged(control, args);
}

void ZDataParameterMeasurement::OnRunParameterRowDeleted(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnRunParameterRowDeleted(control, args);
}

void ZDataParameterMeasurement::OnRunParameterRowRestored(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    mSupport.OnRunParameterRowRestored(control, args);
}

void ZDataParameterMeasurement::OnRunRowChanged(unsigned int run, bool restored)
{
    if (restored)
        DetermineDataTypeBasedOnNewValue(run, ZData::DataType::Numbers);
    else if (mDataTypeState > 0 && unsigned(mDataTypeState) == run)
        DetermineDataTypeBasedOnNewValue(QVariant(QStringLiteral("0")), run);
    else if (mDataTypeState == 0)
        DetermineDataTypeBasedOnNewValue(run, ZData::DataType::Numbers);
}

// ---- Trial events ---------------------------------------------------------------------------

void ZDataParameterMeasurement::OnTrialAdded(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialAdded(repository, args);
}

void ZDataParameterMeasurement::OnPreTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnPreTrialDeleted(repository, args);
}

void ZDataParameterMeasurement::OnTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialDeleted(repository, args);
}

void ZDataParameterMeasurement::OnTrialUndeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    mSupport.OnTrialUndeleted(repository, args);
}

void ZDataParameterMeasurement::OnRunMovedToTrial(
    ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args)
{
    mSupport.OnRunMovedToTrial(repository, args);
}

// ---- Numbers or text ------------------------------------------------------------------------

void ZDataParameterMeasurement::RaiseTypeChanged(int oldType, int newType)
{
    if (!DataTypeChangedEvent.HasDelegates())
        return;
    ZData::ZDataTypeChangedEventArgs args(oldType, newType);
    DataTypeChangedEvent.Fire(*this, args);
}

void ZDataParameterMeasurement::DetermineDataTypeBasedOnNewValue(const QVariant& value, unsigned int number)
{
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    const bool numeric = ZNumberFormatter::CanConvertStringToNumber(value.toString());
    if (mDataTypeState == 0) {
        if (numeric)
            return;
        mDataTypeState = int(number);
        if (manager)
            manager->ClearDataParameterAttribute(mIdentifier, ZData::DataParameter::Attribute::Numeric);
        RaiseTypeChanged(ZData::DataType::Numbers, ZData::DataType::Text);
        return;
    }
    if (mDataTypeState == -2) {
        DetermineDataTypeBasedOnNewValue(number, ZData::DataType::Numbers);
        return;
    }
    if (mDataTypeState != -1 && mDataTypeState != int(number))
        return;
    if (!numeric || !manager)
        return;
    unsigned int offending = number;
    if (manager->DetermineIfDataParameterIsNumeric(mIdentifier, offending)) {
        mDataTypeState = 0;
        manager->SetDataParameterAttribute(mIdentifier, ZData::DataParameter::Attribute::Numeric);
        RaiseTypeChanged(ZData::DataType::Text, ZData::DataType::Numbers);
    } else {
        mDataTypeState = int(offending);
    }
}

void ZDataParameterMeasurement::DetermineDataTypeBasedOnNewValue(
    unsigned int number, ZData::DataType::Enum type)
{
    Q_UNUSED(type);
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (!manager)
        return;
    unsigned int offending = number;
    if (manager->DetermineIfDataParameterIsNumeric(mIdentifier, offending)) {
        mDataTypeState = 0;
        manager->SetDataParameterAttribute(mIdentifier, ZData::DataParameter::Attribute::Numeric);
        RaiseTypeChanged(0, ZData::DataType::Numbers);
    } else {
        mDataTypeState = int(offending);
        manager->ClearDataParameterAttribute(mIdentifier, ZData::DataParameter::Attribute::Numeric);
        RaiseTypeChanged(0, ZData::DataType::Text);
    }
}

void ZDataParameterMeasurement::UpdateFixedPrecision(int precision, bool wasNumeric)
{
    const ZNumberFormatter previous = mNumberFormatter;
    const int current = previous.GetFixedPrecision();
    int wanted = precision;
    if (wasNumeric && current == precision)
        return;
    if (!wasNumeric || current > precision) {
        ZDataParameterManager* manager = ZDataParameterManager::Instance();
        if (!manager)
            return;
        wanted = manager->DetermineMaximumPrecisionOfDataParameter(mIdentifier);
        if (wanted == current)
            return;
    }
    ZNumberFormatter changed = previous;
    changed.SetFixedPrecision(wanted);
    mNumberFormatter = changed;
    ZData::ZNumberFormatterChangedEventArgs args(previous, changed);
    RaiseDefaultNumberFormatterEvent(args);
}

// ---- Saving and opening -------------------------------------------------------------------------

void ZDataParameterMeasurement::Save(QDomElement& element)
{
    using namespace ZDataParameterMeasurementNs;
    ZDataSource::Save(element);
    mSupport.SaveKind(element, mDataGroup, mDataMeasSourceType);
    element.setAttribute(
        kAutoDetect, mAutoDetectNumberFormat ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    mSupport.SaveEntries(element);
}

void ZDataParameterMeasurement::Open(QDomElement& element)
{
    using namespace ZDataParameterMeasurementNs;
    ZDataSource::Open(element);
    mDataMeasSourceType = mSupport.OpenKind(element, mDataGroup);
    mPersistent = true;
    mSupport.OpenEntries(element);
    bool autoDetect = true;
    if (element.hasAttribute(kAutoDetect) && DomUtils::ReadBool(element, kAutoDetect, autoDetect))
        mAutoDetectNumberFormat = autoDetect;
    else
        mAutoDetectNumberFormat = true;
    mSupport.MakeReferenceDataSets();
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        auto attributes = ZData::DataParameter::Attribute::Enum(0);
        control->GetDataParameterAttributes(mIdentifier, attributes);
        mUserParameter = (attributes & UserParameterBit) != 0;
        if (!mUserParameter)
            mLongName = control->GetSystemParameterName(mIdentifier);
    }
    ConnectToEvents();
    DetermineDataTypeBasedOnNewValue(0u, ZData::DataType::Numbers);
    RefreshAllRunParameterTrialDataSets();
    mSupport.OpenAggregates(element);
}
