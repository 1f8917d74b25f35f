#include "datarepository/parameters/ZDataParameterMeasurement.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/QStringHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/ITrialInfo.h"
#include "datarepository/parameters/ZDataParameterDataInfo.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <QVariant>

namespace ZDataParameterMeasurementNs {

using ValueDelegate = ZTwoArgDelegate<ZDataParameterMeasurement, ZDataParameterMeasurement,
    ZData::IDataParameterControl&, ZData::ZDataParameterValueChangedEventArgs&>;
using RowDelegate = ZTwoArgDelegate<ZDataParameterMeasurement, ZDataParameterMeasurement,
    ZData::IDataParameterControl&, ZData::ZDataParameterRowChangedEventArgs&>;
using TrialDelegate = ZTwoArgDelegate<ZDataParameterMeasurement, ZDataParameterMeasurement,
    ZData::IRepository&, ZData::TrialEventArgs&>;
using MovedDelegate = ZTwoArgDelegate<ZDataParameterMeasurement, ZDataParameterMeasurement,
    ZData::IRepository&, ZData::ZRunMovedToTrialEventArgs&>;

const QString kDataGroup = QStringLiteral("DataGroup");
const QString kSourceType = QStringLiteral("DataMeasSourceType");
const QString kAutoDetect = QStringLiteral("AutoDetectNumberFormat");
const QString kDataSet = QStringLiteral("DataSet");

// The first user-defined unit type.
constexpr int FirstUserUnit = 0x8000;

constexpr unsigned int UserParameterBit = ZData::DataParameter::Attribute::UserParameter;
constexpr unsigned int NumericBit = ZData::DataParameter::Attribute::Numeric;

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

} // namespace ZDataParameterMeasurementNs

// ---- Construction -----------------------------------------------------------------------

ZDataParameterMeasurement::ZDataParameterMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
{
    CommonInit(ZData::DataParameter::DataGroup::NoGroup, false);
}

ZDataParameterMeasurement::ZDataParameterMeasurement(DataGroup group, const ExperimentUID& parameter)
    : ZDataMeasurementFace(parameter)
{
    CommonInit(group, true);
    mBaseUnit = ZData::UnitType::Enum(ZDataParameterMeasurementNs::FirstUserUnit);
    mDefaultUnit = ZData::UnitType::Enum(ZDataParameterMeasurementNs::FirstUserUnit);
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        auto attributes = ZData::DataParameter::Attribute::Enum(0);
        if (control->GetDataParameterAttributes(parameter, attributes) == 0) {
            if (IsTrialForm())
                mTrialMap.PopulateFromExistingTrialParameters(this, parameter);
            else
                mRunMap.PopulateFromExistingRunParameters(this, parameter);
        }
    }
    ConnectToEvents();
    RefreshAllRunParameterTrialDataSets();
}

ZDataParameterMeasurement::~ZDataParameterMeasurement()
{
    mEventsSuspended = false;
    ClearDataSetList();
    mRunParamReferenceDataSet = nullptr;
    mTrialParamReferenceDataSet = nullptr;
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
        MakeReferenceDataSets();
}

void ZDataParameterMeasurement::MakeReferenceDataSets()
{
    mRunParamReferenceDataSet = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
        this, true, ZData::DataParameterCacheType::ParameterMeasurement);
    if (mRunParamReferenceDataSet) {
        mRunParamReferenceDataSet->SetName(QStringHelper::mRunParamReferenceDataSetName);
        AddDataSetToList(mRunParamReferenceDataSet);
    }
    if (!IsTrialForm())
        return;
    mTrialParamReferenceDataSet = ZDataParameterMeasurementSupport::CreateDataParameterReferenceDataSet(
        this, false, ZData::DataParameterCacheType::ParameterMeasurement);
    if (mTrialParamReferenceDataSet) {
        mTrialParamReferenceDataSet->SetName(QStringHelper::mTrialParamReferenceDataSetName);
        AddDataSetToList(mTrialParamReferenceDataSet);
    }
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
    sourceID = ZData::NullDataSourceID;
    if (setID == ZData::RunParamReferenceDataSetID)
        return IndependentType(7);
    if (setID == ZData::TrialParamReferenceDataSetID)
        return IndependentType(8);
    return IndependentType(2);
}

void ZDataParameterMeasurement::SetLongName(const QString& name)
{
    ZDataSource::SetLongName(name);
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl())
        control->SetDataParameterName(mIdentifier, name);
}

void ZDataParameterMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    mAutoDetectNumberFormat = false;
    ZDataSource::SetNumberFormatter(formatter);
}

bool ZDataParameterMeasurement::IsReferenceSet(const ExperimentUID& setID) const
{
    return setID == ZData::RunParamReferenceDataSetID || setID == ZData::TrialParamReferenceDataSetID;
}

// ---- Data-set lookups -------------------------------------------------------------------------

ZData::IDataEdit* ZDataParameterMeasurement::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = mDataSets.value(setID, nullptr);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZData::IDataRead* ZDataParameterMeasurement::GetData(const ExperimentUID& setID)
{
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetData(setID) : mRunMap.GetData(setID);
    return read ? read : ZDataMeasurement::GetData(setID);
}

ZData::IDataRead* ZDataParameterMeasurement::GetLatestData(DataGroup group)
{
    ZData::IDataRead* read = IsTrialForm() ? mTrialMap.GetLatestData(group) : mRunMap.GetLatestData(group);
    return read ? read : ZDataMeasurement::GetLatestData(group);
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
        return mTrialMap.GetLatestTrialID();
    if (group == ZData::DataParameter::DataGroup::Trial)
        return ZDataMeasurement::GetLatestDataSetID(group);
    return mRunMap.GetLatestDataSetID(group);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    if (group == ZData::DataParameter::DataGroup::Trial) {
        if (ZData::IDataInfo* info = GetTrialDataInfo(number))
            return info;
    }
    if (ZData::IDataInfo* info = mRunMap.GetDataInfo(group, number))
        return info;
    return ZDataMeasurement::GetDataInfo(group, number);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetDataInfo(const ExperimentUID& setID)
{
    if (!IsReferenceSet(setID)) {
        ZData::IDataInfo* info = IsTrialForm() ? mTrialMap.GetTrialInfo(setID) : mRunMap.GetDataInfo(setID);
        if (info)
            return info;
    }
    return ZDataMeasurement::GetDataInfo(setID);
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
                    = mTrialMap.GetTrialInfo(ZData::DataParameter::DataGroup::Trial, trial))
                    sets.append(info);
            } else if (ZDataSet* set = mDataSets.value(control->GetTrialID(trial), nullptr)) {
                sets.append(set);
            }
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
    if (IsTrialForm())
        mTrialMap.GetDataSetIDList(ids);
    else
        mRunMap.GetDataSetIDList(ids);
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
        return mRunMap.GetNumberOfDataSets();
    return ZDataMeasurement::GetNumberOfDataSets(filter);
}

ZDataAdapter* ZDataParameterMeasurement::GetDataSetAdapter(const ExperimentUID& setID)
{
    if (IsReferenceSet(setID))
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
    if (mRunMap.ContainsRun(number))
        return;
    auto* info = new ZRunParameterDataInfo(this, runID, number);
    mRunMap.AssignDataInfo(number, info);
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

void ZDataParameterMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason)
{
    Q_UNUSED(reason);
    ZRunParameterDataInfo* info = mRunMap.RemoveDataInfo(setID, keep);
    if (!info)
        return;
    if (DataSetDeletedEvent.HasDelegates()) {
        ZData::ZDataSetDeletedEventArgs args(setID, nullptr, keep);
        args.mDataInfo = info;
        RaiseDataSetRemovedEvent(args);
    }
    if (!keep)
        delete info;
}

void ZDataParameterMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    const unsigned int run = control ? control->GetCorrespondingRunNumber(setID) : 0;
    if (run == 0 || mRunMap.ContainsRun(run)) {
        // A per-trial data set kept for recovery comes back through the base.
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
    return mTrialMap.GetTrialInfo(trial);
}

void ZDataParameterMeasurement::GetTrialList(QList<ZData::ITrialInfo*>& trials) const
{
    trials.clear();
    mTrialMap.GetTrialList(trials);
}

void ZDataParameterMeasurement::RaiseTrialEvent(
    ZEvent<ZData::ITrialMeasurement&, ZData::TrialEventArgs&>& event, const ExperimentUID& trial,
    unsigned int number, ZData::ITrialInfo* info, bool keep)
{
    if (!event.HasDelegates())
        return;
    ZData::TrialEventArgs args(trial, number, info, keep);
    event.Fire(*this, args);
}

// ---- Values ------------------------------------------------------------------------------------

ZDataToken ZDataParameterMeasurement::GetMeasurementToken() const
{
    return const_cast<ZDataParameterMeasurement*>(this)->GetDataToken();
}

ZData::IDataMeasurement* ZDataParameterMeasurement::GetDataMeasurement() const
{
    return const_cast<ZDataParameterMeasurement*>(this);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetRunDataInfo(unsigned int runNumber) const
{
    return mRunMap.GetDataInfo(ZData::DataParameter::DataGroup::Run, runNumber);
}

ZData::IDataInfo* ZDataParameterMeasurement::GetTrialDataInfo(unsigned int trialNumber) const
{
    return mTrialMap.GetTrialInfo(ZData::DataParameter::DataGroup::Trial, trialNumber);
}

ZData::DataError::Enum ZDataParameterMeasurement::ReadValue(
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
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(runNumber, false, raw);
    return result == ZData::DataError::NoError ? ZDataParameterMeasurementNs::ToNumber(raw, value) : result;
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForRun(
    unsigned int runNumber, ZStringValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(runNumber, false, raw);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(raw.toString());
    return result;
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZDataValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(trialNumber, true, raw);
    if (result != ZData::DataError::NoError)
        return result;
    if (raw.isNull()) {
        value = ZDataValue();
        return ZData::DataError::NoDataConnection;
    }
    return ZDataParameterMeasurementNs::ToNumber(raw, value);
}

ZData::DataError::Enum ZDataParameterMeasurement::GetValueForTrial(
    unsigned int trialNumber, ZStringValue& value) const
{
    QVariant raw;
    const ZData::DataError::Enum result = ReadValue(trialNumber, true, raw);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(raw.toString());
    return result;
}

// ---- Aggregate data sets ----------------------------------------------------------------------

ZData::IDataMeasurement* ZDataParameterMeasurement::GetAggregateDataSetMeasurement() const
{
    return const_cast<ZDataParameterMeasurement*>(this);
}

ZDataToken ZDataParameterMeasurement::CreateAggregateDataSet(const ExperimentUID& aggregate, bool hidden)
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

unsigned int ZDataParameterMeasurement::DeleteAggregateDataSet(const ExperimentUID& aggregate)
{
    // Only an aggregate goes: the reference, per-trial and computed data sets
    // are held elsewhere as well.
    if (!dynamic_cast<ZAggregateDataSet*>(mDataSets.value(aggregate, nullptr)))
        return ZDataParameterMeasurementSupport::NoSuchAggregate;
    DeleteDataSetFromList(aggregate, false);
    return 0;
}

unsigned int ZDataParameterMeasurement::SetAggregateDataSetUsesRunMappingForTrialData(
    const ExperimentUID& aggregate, bool use)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetUsesRunMappingForTrialData(
        this, aggregate, use);
}

unsigned int ZDataParameterMeasurement::AddDataSetToAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::AddDataSetToAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterMeasurement::AddDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets)
{
    return ZDataParameterMeasurementSupport::AddDataSetsToAggregateDataSet(this, aggregate, sets);
}

unsigned int ZDataParameterMeasurement::AddGroupDataSetsToAggregateDataSet(
    const ExperimentUID& aggregate, DataGroup group)
{
    return ZDataParameterMeasurementSupport::AddGroupDataSetsToAggregateDataSet(this, aggregate, group);
}

unsigned int ZDataParameterMeasurement::RemoveDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetFromAggregateDataSet(
        this, aggregate, set, keepForRecovery);
}

unsigned int ZDataParameterMeasurement::RemoveDataSetsFromAggregateDataSet(
    const ExperimentUID& aggregate, const QList<ExperimentUID>& sets, bool keepForRecovery)
{
    return ZDataParameterMeasurementSupport::RemoveDataSetsFromAggregateDataSet(
        this, aggregate, sets, keepForRecovery);
}

unsigned int ZDataParameterMeasurement::RemoveAllDataSetsFromAggregateDataSet(const ExperimentUID& aggregate)
{
    return ZDataParameterMeasurementSupport::RemoveAllDataSetsFromAggregateDataSet(this, aggregate);
}

unsigned int ZDataParameterMeasurement::RecoverDataSetFromAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::RecoverDataSetFromAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterMeasurement::UpdateDataSetOfAggregateDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set)
{
    return ZDataParameterMeasurementSupport::UpdateDataSetOfAggregateDataSet(this, aggregate, set);
}

unsigned int ZDataParameterMeasurement::SetAggregateDataSetRemoved(
    const ExperimentUID& aggregate, bool removed)
{
    return ZDataParameterMeasurementSupport::SetAggregateDataSetRemoved(this, aggregate, removed);
}

unsigned int ZDataParameterMeasurement::AggregateDataSetContainsDataSet(
    const ExperimentUID& aggregate, const ExperimentUID& set) const
{
    return ZDataParameterMeasurementSupport::AggregateDataSetContainsDataSet(this, aggregate, set);
}

unsigned int ZDataParameterMeasurement::GetAggregateDataSetList(
    const ExperimentUID& aggregate, QList<ExperimentUID>& sets) const
{
    return ZDataParameterMeasurementSupport::GetAggregateDataSetList(this, aggregate, sets);
}

// ---- Keeping the data sets in step -------------------------------------------------------------

void ZDataParameterMeasurement::RefreshParameterReferenceDataSets()
{
    if (mRunParamReferenceDataSet)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
            this, mRunParamReferenceDataSet);
    if (mTrialParamReferenceDataSet)
        ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
            this, mTrialParamReferenceDataSet);
}

void ZDataParameterMeasurement::RefreshRunParameterTrialDataSet(
    const ExperimentUID& trial, unsigned int trialNumber)
{
    if (ZDataSet* set = mDataSets.value(trial, nullptr)) {
        ZDataParameterMeasurementSupport::RefreshRunParameterTrialDataSet(this, set, trialNumber);
        return;
    }
    if (trial.isNull())
        return;
    ZDataSet* set = ZDataParameterMeasurementSupport::CreateRunParameterTrialDataSet(
        this, trial, trialNumber, ZData::DataParameterCacheType::ParameterMeasurement);
    if (set)
        AddDataSetToList(set);
}

void ZDataParameterMeasurement::RefreshAllRunParameterTrialDataSets()
{
    ZData::IDataParameterControl* control = ZData::DataParameterControl();
    if (!control)
        return;
    for (unsigned int trial : control->GetListOfTrialNumbers())
        RefreshRunParameterTrialDataSet(control->GetTrialID(trial), trial);
}

void ZDataParameterMeasurement::ConnectToEvents()
{
    using namespace ZDataParameterMeasurementNs;
    if (mConnected)
        return;
    mConnected = true;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.AddDelegate(
            ValueDelegate(this, &ZDataParameterMeasurement::OnDataParameterValueChanged));
        if (IsTrialForm()) {
            control->RunParameterRowDeletedEvent.AddDelegate(
                RowDelegate(this, &ZDataParameterMeasurement::OnDataParameterRowChanged));
            control->RunParameterRowRestoredEvent.AddDelegate(
                RowDelegate(this, &ZDataParameterMeasurement::OnDataParameterRowChanged));
            control->TrialParameterValueChangedEvent.AddDelegate(
                ValueDelegate(this, &ZDataParameterMeasurement::OnDataParameterValueChanged));
        } else {
            control->RunParameterRowDeletedEvent.AddDelegate(
                RowDelegate(this, &ZDataParameterMeasurement::OnRunParameterRowDeleted));
            control->RunParameterRowRestoredEvent.AddDelegate(
                RowDelegate(this, &ZDataParameterMeasurement::OnRunParameterRowRestored));
        }
    }
    if (ZData::IRepositoryTrialControl* trials
        = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr) {
        trials->TrialAdded.AddDelegate(TrialDelegate(this, &ZDataParameterMeasurement::OnTrialAdded));
        trials->PreTrialDeleted.AddDelegate(
            TrialDelegate(this, &ZDataParameterMeasurement::OnPreTrialDeleted));
        trials->TrialDeleted.AddDelegate(TrialDelegate(this, &ZDataParameterMeasurement::OnTrialDeleted));
        trials->TrialUndeleted.AddDelegate(TrialDelegate(this, &ZDataParameterMeasurement::OnTrialUndeleted));
        trials->RunMovedToTrial.AddDelegate(
            MovedDelegate(this, &ZDataParameterMeasurement::OnRunMovedToTrial));
    }
}

void ZDataParameterMeasurement::DisconnectFromEvents()
{
    using namespace ZDataParameterMeasurementNs;
    if (!mConnected)
        return;
    mConnected = false;
    if (ZData::IDataParameterControl* control = ZData::DataParameterControl()) {
        control->RunParameterValueChangedEvent.RemoveDelegate(
            ValueDelegate(this, &ZDataParameterMeasurement::OnDataParameterValueChanged));
        control->TrialParameterValueChangedEvent.RemoveDelegate(
            ValueDelegate(this, &ZDataParameterMeasurement::OnDataParameterValueChanged));
        for (auto* event :
            { &control->RunParameterRowDeletedEvent, &control->RunParameterRowRestoredEvent }) {
            event->RemoveDelegate(RowDelegate(this, &ZDataParameterMeasurement::OnDataParameterRowChanged));
            event->RemoveDelegate(RowDelegate(this, &ZDataParameterMeasurement::OnRunParameterRowDeleted));
            event->RemoveDelegate(RowDelegate(this, &ZDataParameterMeasurement::OnRunParameterRowRestored));
        }
    }
    if (ZData::IRepositoryTrialControl* trials
        = ZData::Repository() ? ZData::RepositoryTrialControl() : nullptr) {
        trials->TrialAdded.RemoveDelegate(TrialDelegate(this, &ZDataParameterMeasurement::OnTrialAdded));
        trials->PreTrialDeleted.RemoveDelegate(
            TrialDelegate(this, &ZDataParameterMeasurement::OnPreTrialDeleted));
        trials->TrialDeleted.RemoveDelegate(TrialDelegate(this, &ZDataParameterMeasurement::OnTrialDeleted));
        trials->TrialUndeleted.RemoveDelegate(
            TrialDelegate(this, &ZDataParameterMeasurement::OnTrialUndeleted));
        trials->RunMovedToTrial.RemoveDelegate(
            MovedDelegate(this, &ZDataParameterMeasurement::OnRunMovedToTrial));
    }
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
    if (DataSetSingletonValueChangedEvent.HasDelegates()) {
        if (args.mDataGroup == ZData::DataParameter::DataGroup::Trial)
            mTrialMap.NotifyDataSetSingletonValueChanged(
                ZData::DataParameter::DataGroup::Trial, args.mGroupNumber);
        else
            mRunMap.NotifyDataSetSingletonValueChanged(args.mDataGroup, args.mGroupNumber);
    }
    if (IsTrialForm()) {
        if (mTrialParamReferenceDataSet)
            ZDataParameterMeasurementSupport::RefreshDataParameterReferenceDataSet(
                this, mTrialParamReferenceDataSet);
        return;
    }
    const unsigned int trial = control.GetCorrespondingTrialNumberForRunNumber(args.mGroupNumber);
    if (trial != 0)
        RefreshRunParameterTrialDataSet(control.GetTrialID(trial), trial);
}

void ZDataParameterMeasurement::OnDataParameterRowChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    Q_UNUSED(control);
    Q_UNUSED(args);
    RefreshParameterReferenceDataSets();
}

void ZDataParameterMeasurement::ReadRowTrial(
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

void ZDataParameterMeasurement::OnRunParameterRowDeleted(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    Q_UNUSED(control);
    ExperimentUID trial;
    unsigned int trialNumber = 0;
    ReadRowTrial(args, trial, trialNumber);
    if (!trial.isNull())
        RefreshRunParameterTrialDataSet(trial, trialNumber);
    RefreshParameterReferenceDataSets();
    if (mDataTypeState > 0 && unsigned(mDataTypeState) == args.mGroupNumber)
        DetermineDataTypeBasedOnNewValue(QVariant(QStringLiteral("0")), args.mGroupNumber);
    else if (mDataTypeState == 0)
        DetermineDataTypeBasedOnNewValue(args.mGroupNumber, ZData::DataType::Numbers);
    if (trialNumber != 0)
        RaiseTrialEvent(TrialRunDeletedEvent, trial, trialNumber, nullptr, true);
}

void ZDataParameterMeasurement::OnRunParameterRowRestored(
    ZData::IDataParameterControl& control, ZData::ZDataParameterRowChangedEventArgs& args)
{
    Q_UNUSED(control);
    ExperimentUID trial;
    unsigned int trialNumber = 0;
    ReadRowTrial(args, trial, trialNumber);
    if (!trial.isNull())
        RefreshRunParameterTrialDataSet(trial, trialNumber);
    RefreshParameterReferenceDataSets();
    DetermineDataTypeBasedOnNewValue(args.mGroupNumber, ZData::DataType::Numbers);
    RaiseTrialEvent(TrialRunAddedEvent, trial, trialNumber, nullptr, false);
}

// ---- Trial events ---------------------------------------------------------------------------

void ZDataParameterMeasurement::OnTrialAdded(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    Q_UNUSED(repository);
    RefreshParameterReferenceDataSets();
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

void ZDataParameterMeasurement::OnPreTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    Q_UNUSED(repository);
    if (!PreTrialDeletedEvent.HasDelegates())
        return;
    if (IsTrialForm()) {
        if (ZData::ITrialInfo* info = mTrialMap.GetTrialInfo(args.mTrialID))
            RaiseTrialEvent(PreTrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        return;
    }
    PreTrialDeletedEvent.Fire(*this, args);
}

void ZDataParameterMeasurement::OnTrialDeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    Q_UNUSED(repository);
    RefreshParameterReferenceDataSets();
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RemoveTrialInfo(args.mTrialID, args.mRecoverable);
        if (!info)
            return;
        RaiseTrialEvent(TrialDeletedEvent, args.mTrialID, args.mTrialNumber, info, args.mRecoverable);
        if (!args.mRecoverable)
            delete info;
        return;
    }
    if (mDataSets.contains(args.mTrialID))
        DeleteDataSetFromList(args.mTrialID, args.mRecoverable);
    RaiseTrialEvent(TrialDeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, args.mRecoverable);
}

void ZDataParameterMeasurement::OnTrialUndeleted(ZData::IRepository& repository, ZData::TrialEventArgs& args)
{
    Q_UNUSED(repository);
    RefreshParameterReferenceDataSets();
    if (IsTrialForm()) {
        ZTrialParameterTrialInfo* info = mTrialMap.RecoverTrialInfo(args.mTrialNumber);
        if (!info) {
            info = new ZTrialParameterTrialInfo(this, args.mTrialID, args.mTrialNumber);
            mTrialMap.AssignDataInfo(args.mTrialNumber, info);
        }
        RaiseTrialEvent(TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, info, false);
        return;
    }
    if (FindIndexOfDeletedDataSet(args.mTrialID) >= 0)
        RecoverDeletedDataSet(args.mTrialID);
    RefreshRunParameterTrialDataSet(args.mTrialID, args.mTrialNumber);
    RaiseTrialEvent(TrialUndeletedEvent, args.mTrialID, args.mTrialNumber, nullptr, false);
}

void ZDataParameterMeasurement::OnRunMovedToTrial(
    ZData::IRepository& repository, ZData::ZRunMovedToTrialEventArgs& args)
{
    Q_UNUSED(repository);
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
    element.setAttribute(kDataGroup, int(mDataGroup));
    element.setAttribute(kSourceType, mDataMeasSourceType);
    element.setAttribute(
        kAutoDetect, mAutoDetectNumberFormat ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (IsTrialForm())
        mTrialMap.Save(element);
    else
        mRunMap.Save(element);
    ZDataParameterMeasurementSupport::SaveAggregateDataSets(this, element);
}

void ZDataParameterMeasurement::Open(QDomElement& element)
{
    using namespace ZDataParameterMeasurementNs;
    ZDataSource::Open(element);
    mDataGroup = DataGroup(ReadInt(element, kDataGroup));
    const int type = ReadInt(element, kSourceType);
    mDataMeasSourceType = type == ZData::DataSourceType::TrialParameterMeasurement
        ? ZData::DataSourceType::TrialParameterMeasurement
        : ZData::DataSourceType::RunParameterMeasurement;
    if (type != mDataMeasSourceType)
        qCWarning(lcDataRepository) << "Parameter measurement" << mLongName << "has kind" << type
                                    << "in the file; it opens as a run parameter";
    mPersistent = true;
    if (IsTrialForm()) {
        mTrialMap.PopulateFromExistingTrialParameters(this, mIdentifier);
        mTrialMap.Open(element);
    } else {
        mRunMap.PopulateFromExistingRunParameters(this, mIdentifier);
        mRunMap.Open(element);
    }
    bool autoDetect = true;
    if (element.hasAttribute(kAutoDetect) && DomUtils::ReadBool(element, kAutoDetect, autoDetect))
        mAutoDetectNumberFormat = autoDetect;
    else
        mAutoDetectNumberFormat = true;
    MakeReferenceDataSets();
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
    for (QDomElement child = element.firstChildElement(kDataSet); !child.isNull();
         child = child.nextSiblingElement(kDataSet)) {
        auto* set = new ZAggregateDataSet(this);
        set->Open(child);
        if (set->GetDataSetID().isNull()) {
            qCWarning(lcDataRepository) << "Parameter measurement" << mLongName
                                        << ": a saved aggregate data set without an identifier is left out";
            delete set;
            continue;
        }
        mLastAggregateNumber = qMax(mLastAggregateNumber, set->GetDataGroupNumber());
        AddDataSetToList(set);
    }
}
