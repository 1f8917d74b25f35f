#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/format/ZNumberFormatter.h"
#include "base/text/ZLocaleSettings.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/symbols/ZDataSymbol.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataSourceHost.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomElement>
#include <QVariant>

#include <algorithm>

namespace ZUserEnteredDataMeasurementNs {

constexpr unsigned int kUedNoIndex = 0xFFFFFFFFu;
constexpr ZData::DataType::Enum kUedNoDataType = ZData::DataType::Enum(0);
constexpr ZData::DataType::Enum kUedNumbers = ZData::DataType::Numbers;
constexpr ZData::DataType::Enum kUedText = ZData::DataType::Text;
constexpr ZData::DataType::Enum kUedTypeFromValues = ZData::DataType::DecidedFromValues;

ExperimentUID NewUniqueID()
{
    return ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
}

// Fixed decimals, none shown yet.
ZNumberFormatter DefaultUserFormatter()
{
    ZNumberFormatter formatter;
    formatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    formatter.SetFixedPrecision(0);
    return formatter;
}

ZNumberFormatter WithPrecision(ZNumberFormatter formatter, int decimals)
{
    formatter.SetFixedPrecision(decimals);
    return formatter;
}

bool HoldsNoValue(const ZStringValue& value)
{
    return (value.GetFlags() & ZDataValue::KindMask) == ZDataValue::EmptyKind;
}

QString ApplicationDecimalPoint()
{
    return ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint();
}

using UedValuesHandler = ZTwoArgDelegate<ZUserEnteredDataMeasurement, ZUserEnteredDataMeasurement, ZDataSet&,
    ZData::ZDataChangedEventArgs&>;

} // namespace ZUserEnteredDataMeasurementNs

QString ZUserEnteredDataMeasurement::sDefaultRunFormatString = QStringLiteral("!Run %1!");

void ZUserEnteredDataMeasurement::SetDefaultRunFormatString(const QString& format)
{
    sDefaultRunFormatString = format;
}

// ---- Construction ----

ZUserEnteredDataMeasurement::ZUserEnteredDataMeasurement()
    : ZDataMeasurementFace(ZData::NullDataSourceID)
{
    mDataGroup = ZData::DataParameter::DataGroup::UserEnteredData;
}

ZUserEnteredDataMeasurement::ZUserEnteredDataMeasurement(const ExperimentUID& id,
    ZData::BufferStorageType::Enum storage, IndependentType independent, bool followsRuns, bool persistent)
    : ZDataMeasurementFace(id)
{
    using namespace ZUserEnteredDataMeasurementNs;
    mPersistent = persistent;
    mBufferStorageType = storage;
    mDeclaredDataType = storage == ZData::BufferStorageType::Text ? kUedText
        : storage == ZData::BufferStorageType::Numeric            ? kUedNumbers
                                                                  : kUedTypeFromValues;
    mIndependentType = independent;
    mDataGroup = ZData::DataParameter::DataGroup::UserEnteredData;
    mNumberFormatter = DefaultUserFormatter();
    mNextDataSetNumber = 1;
    if (followsRuns)
        SetDataSetsTrackRuns(true);
}

ZUserEnteredDataMeasurement::ZUserEnteredDataMeasurement(
    const ExperimentUID& id, ZData::DataType::Enum type, IndependentType independent, bool followsRuns)
    : ZUserEnteredDataMeasurement(id, type, independent, RowIndexIndependent, followsRuns)
{ }

ZUserEnteredDataMeasurement::ZUserEnteredDataMeasurement(const ExperimentUID& id, ZData::DataType::Enum type,
    IndependentType independent, IndependentType natural, bool followsRuns)
    : ZDataMeasurementFace(id)
{
    using namespace ZUserEnteredDataMeasurementNs;
    mDeclaredDataType = type;
    mIndependentType = independent;
    mNaturalIndependentType = natural;
    mDataGroup = ZData::DataParameter::DataGroup::UserEnteredData;
    mNumberFormatter = DefaultUserFormatter();
    mNextDataSetNumber = 1;
    if (followsRuns)
        SetDataSetsTrackRuns(true);
}

ZUserEnteredDataMeasurement::~ZUserEnteredDataMeasurement()
{
    // Every set goes with its event while the whole object still answers.
    mEventsSuspended = false;
    ClearDataSetList();
    mTracking.clear();
    RaiseFinalDeletedEvent();
}

// ---- Creating data sets ----

ZDataSet* ZUserEnteredDataMeasurement::_CreateDataSet(DataGroup group, unsigned int number,
    const QString& nameFormat, const ExperimentUID& copySource, ExperimentUID& id)
{
    using namespace ZUserEnteredDataMeasurementNs;
    QString name = nameFormat;
    if (!name.isEmpty() && name.contains(QLatin1String("%1")))
        name.replace(QLatin1String("%1"), QString::number(number));

    if (id == ZData::NullSetID) {
        if (mCreationFollowsRuns) {
            ZDataParameterManager* parameters = ZDataParameterManager::Instance();
            if (parameters && parameters->RunParameterSetExists(number))
                id = parameters->GetUniqueRunGroupID(number);
            // A replacement for a run's set must not take the identifier of
            // the set it replaces: that one stays recoverable.
            if (id == ZData::NullSetID || mDataSets.contains(id))
                id = NewUniqueID();
        } else {
            id = NewUniqueID();
        }
    }

    IDataStorage* independent = mIndependentType == RowIndexIndependent
        ? ZDataStorageFactory::CreateIndexDataStorage()
        : ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 0, ZData::MaxMeasurementResolution / 10, false, false);
    IDataStorage* dependent = ZDataStorageFactory::CreateBufferDataStorage(
        mBufferStorageType, 0, ZData::MaxMeasurementResolution / 10, false, false);
    if (!independent || !dependent) {
        delete independent;
        delete dependent;
        return nullptr;
    }

    auto* set = new ZDataSet(id, number, group, false, mIndependentType, independent, dependent, this);
    if (!mCreationFollowsRuns)
        set->SetName(name);
    AddDataSetToList(set);
    if (mDeclaredDataType == kUedTypeFromValues)
        ConnectDataNotificationHandler(set);
    if (copySource != ZData::NullSetID) {
        if (ZDataSet* source = GetDataSet(copySource))
            set->CopyDataSet(*source, id, false, false, false);
    }
    return set;
}

ZDataSet* ZUserEnteredDataMeasurement::_CreateDataSetWithTracking(DataGroup group, unsigned int number,
    const QString& nameFormat, const ExperimentUID& copySource, ExperimentUID& id)
{
    using namespace ZUserEnteredDataMeasurementNs;
    ZDataSet* set = _CreateDataSet(group, number, nameFormat, copySource, id);
    if (!set)
        return nullptr;
    const ExperimentUID trackingID = NewUniqueID();
    AppendTrackingRecord(trackingID, set);
    id = trackingID;
    return set;
}

void ZUserEnteredDataMeasurement::AppendTrackingRecord(const ExperimentUID& trackingID, ZDataSet* set)
{
    auto record = std::make_unique<PreCreatedDataSetTracking>();
    record->mTrackingID = trackingID;
    record->mSystemID = set->GetDataSetID();
    record->mName = set->GetName();
    mTracking.push_back(std::move(record));
}

void ZUserEnteredDataMeasurement::CreateUEDDataSet(ExperimentUID& id, const QString& name)
{
    id = ZData::NullSetID;
    if (mCreationFollowsRuns) {
        ExperimentUID lastID;
        const unsigned int number = GetNextRunNumber(lastID);
        _CreateDataSetWithTracking(
            mDataGroup, number, name, mCopiesPriorDataSet ? lastID : ZData::NullSetID, id);
    } else {
        const unsigned int number = mNextDataSetNumber++;
        _CreateDataSet(mDataGroup, number, name, ZData::NullSetID, id);
    }
}

void ZUserEnteredDataMeasurement::CreateUEDDataSet(
    ExperimentUID& id, const QString& name, unsigned int number)
{
    using namespace ZUserEnteredDataMeasurementNs;
    id = ZData::NullSetID;
    if (mDataGroup == ZData::DataParameter::DataGroup::Run) {
        if (!mCreationFollowsRuns
            || ZDataMeasurement::GetDataSet(ZData::DataParameter::DataGroup::Run, number))
            return;
        _CreateDataSetWithTracking(mDataGroup, number, name, ZData::NullSetID, id);
        return;
    }
    if (DataSetsTrackRuns() || ZDataMeasurement::GetDataSet(mDataGroup, number))
        return;
    ExperimentUID newID = NewUniqueID();
    if (_CreateDataSet(mDataGroup, number, name, ZData::NullSetID, newID))
        id = newID;
}

// ---- Deleting and recovering ----

void ZUserEnteredDataMeasurement::DeleteUEDDataSet(const ExperimentUID& id, bool keepRecoverable)
{
    ExperimentUID target = id;
    if (mDeletionFollowsRuns) {
        target = FindSystemIDFromTrackingID(id);
        if (target == ZData::NullSetID && !keepRecoverable)
            target = FindSystemIDFromTrackingIDDeleted(id);
        if (target == ZData::NullSetID && mDataSets.contains(id))
            target = id;
    }
    if (target != ZData::NullSetID)
        _DeleteUEDDataSet(target, keepRecoverable, ZData::DeleteRunReason::UserDeletedRun);
}

void ZUserEnteredDataMeasurement::_DeleteUEDDataSet(
    const ExperimentUID& id, bool keepRecoverable, ZData::DeleteRunReason::Enum reason)
{
    using namespace ZUserEnteredDataMeasurementNs;
    if (ZDataSet* live = ZDataMeasurement::GetDataSet(id)) {
        if (live->GetDataGroupNumber() == mNextDataSetNumber - 1)
            mNextDataSetNumber = live->GetDataGroupNumber();
    }
    ZDataSet* found = nullptr;
    if (mDeclaredDataType == kUedTypeFromValues) {
        found = GetDataSet(id);
        if (found)
            DisconnectDataNotificationHandler(found);
    }
    if (mDeletionFollowsRuns) {
        auto it = std::find_if(mTracking.begin(), mTracking.end(),
            [&id](const std::unique_ptr<PreCreatedDataSetTracking>& r) { return r->mSystemID == id; });
        if (it != mTracking.end()) {
            PreCreatedDataSetTracking* record = it->get();
            record->mDeleted = true;
            std::unique_ptr<PreCreatedDataSetTracking> released;
            if (!keepRecoverable) {
                released = std::move(*it);
                mTracking.erase(it);
            }
            // Other deletions of a tracked run keep its handle alive with a
            // copy of the set, so what callers hold goes on reading data.
            if (reason != 1 && reason != 2 && found) {
                ExperimentUID newID;
                ZDataSet* copy = _CreateDataSet(
                    found->GetDataGroup(), found->GetDataGroupNumber(), record->mName, id, newID);
                if (copy) {
                    copy->SetDataSetSymbol(found->GetDataSetSymbol());
                    AppendTrackingRecord(record->mTrackingID, copy);
                }
            }
        }
    }
    DeleteDataSetFromList(id, keepRecoverable);
}

void ZUserEnteredDataMeasurement::RecoverUEDDataSet(const ExperimentUID& id)
{
    using namespace ZUserEnteredDataMeasurementNs;
    ExperimentUID target = id;
    PreCreatedDataSetTracking* record = nullptr;
    for (auto it = mTracking.rbegin(); it != mTracking.rend(); ++it) {
        if ((*it)->mDeleted && (*it)->mTrackingID == id) {
            record = it->get();
            target = record->mSystemID;
            break;
        }
    }
    const int index = FindIndexOfDeletedDataSet(target);
    if (index < 0)
        return;
    const unsigned int number = mDeletedDataSets.at(index)->GetDataGroupNumber();
    if (number == mNextDataSetNumber)
        mNextDataSetNumber = number + 1;
    RecoverDeletedDataSet(target);
    if (record)
        record->mDeleted = false;
    if (mDeclaredDataType == kUedTypeFromValues) {
        if (ZDataSet* set = ZDataMeasurement::GetDataSet(target))
            ConnectDataNotificationHandler(set);
    }
}

void ZUserEnteredDataMeasurement::DeleteDataSet(
    const ExperimentUID& id, bool keep, ZData::DeleteRunReason::Enum reason)
{
    _DeleteUEDDataSet(id, keep, reason);
}

void ZUserEnteredDataMeasurement::RecoverDataSet(const ExperimentUID& id)
{
    auto first = std::find_if(mTracking.begin(), mTracking.end(),
        [&id](const std::unique_ptr<PreCreatedDataSetTracking>& r) { return r->mSystemID == id; });
    if (first == mTracking.end()) {
        RecoverUEDDataSet(id);
        return;
    }
    const ExperimentUID trackingID = (*first)->mTrackingID;
    const PreCreatedDataSetTracking* kept = first->get();
    for (int i = int(mTracking.size()) - 1; i >= 0; --i) {
        PreCreatedDataSetTracking* record = mTracking[std::size_t(i)].get();
        if (record == kept || record->mDeleted || record->mTrackingID != trackingID)
            continue;
        const ExperimentUID replacement = record->mSystemID;
        mTracking.erase(mTracking.begin() + i);
        DeleteDataSetFromList(replacement, false);
    }
    RecoverUEDDataSet(trackingID);
}

// ---- Settings ----

void ZUserEnteredDataMeasurement::SetDataType(ZData::DataType::Enum type)
{
    using namespace ZUserEnteredDataMeasurementNs;
    if (type == kUedNoDataType || type == mDeclaredDataType)
        return;
    if (mDeclaredDataType == kUedTypeFromValues)
        DisconnectDataNotificationHandlers();
    if (type == kUedTypeFromValues)
        ConnectDataNotificationHandlers();
    mDeclaredDataType = type;
}

void ZUserEnteredDataMeasurement::SetDataSetsTrackRuns(bool on)
{
    if (DataSetsTrackRuns() == on)
        return;
    mCreationFollowsRuns = on;
    mDeletionFollowsRuns = on;
    mCopiesPriorDataSet = on;
    if (on) {
        mDataGroup = ZData::DataParameter::DataGroup::Run;
        CreateDataSetsForExistingRuns();
    } else {
        mDataGroup = ZData::DataParameter::DataGroup::UserEnteredData;
    }
    ZData::ZDataSetsTrackRunsChangedEventArgs args(on);
    RaiseDataSetsTrackRunsChangedEvent(args);
}

void ZUserEnteredDataMeasurement::CreateDataSetsForExistingRuns()
{
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, ZData::DataSetFilter::AllButAuto);
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    if (!parameters)
        return;
    const QVector<unsigned int> runs = parameters->GetListOfRunParameterIDs();
    QVector<unsigned int> sensorRuns;
    if (ZData::IDataSourceHost* repository = ZData::DataSourceHost())
        repository->GetListOfRunsForSensorMeasurements(sensorRuns);

    if (ids.isEmpty()) {
        for (unsigned int run : runs) {
            ExperimentUID id = parameters->GetUniqueRunGroupID(run);
            if (id == ZData::AutoSetID)
                continue;
            if (sensorRuns.contains(run))
                _CreateDataSet(ZData::DataParameter::DataGroup::Run, run, QString(), ZData::NullSetID, id);
            else
                _CreateDataSetWithTracking(
                    ZData::DataParameter::DataGroup::Run, run, QString(), ZData::NullSetID, id);
        }
        return;
    }
    ExperimentUID source = ids.first();
    for (unsigned int run : runs) {
        ExperimentUID id = parameters->GetUniqueRunGroupID(run);
        if (ids.contains(id)) {
            source = id;
            continue;
        }
        QVariant name;
        parameters->GetRunParameterValue(name, run, ZData::DataParameter::RunName);
        _CreateDataSet(ZData::DataParameter::DataGroup::Run, run, name.toString(), source, id);
    }
}

void ZUserEnteredDataMeasurement::SetDataSetCreationFollowsRuns(bool on)
{
    mCreationFollowsRuns = on;
}
void ZUserEnteredDataMeasurement::SetDataSetDeletionFollowsRuns(bool on)
{
    mDeletionFollowsRuns = on;
}
void ZUserEnteredDataMeasurement::SetNewDataSetCopiesPriorDataSet(bool on)
{
    mCopiesPriorDataSet = on;
}
bool ZUserEnteredDataMeasurement::DataSetCreationFollowsRuns()
{
    return mCreationFollowsRuns;
}
bool ZUserEnteredDataMeasurement::DataSetDeletionFollowsRuns()
{
    return mDeletionFollowsRuns;
}
bool ZUserEnteredDataMeasurement::NewDataSetCopiesPriorDataSet()
{
    return mCopiesPriorDataSet;
}
bool ZUserEnteredDataMeasurement::DataSetsTrackRuns()
{
    return mCreationFollowsRuns;
}

ZData::DataType::Enum ZUserEnteredDataMeasurement::GetDataType()
{
    using namespace ZUserEnteredDataMeasurementNs;
    if (mDeclaredDataType != kUedTypeFromValues)
        return mDeclaredDataType;
    if (mTextDataSetID != ZData::NullSetID)
        return kUedText;
    if (HasData())
        return kUedNumbers;
    return mEvaluatedDataType;
}

// ---- Tracking records and runs ----

void ZUserEnteredDataMeasurement::ResolvePrecreatedDataSets(QVector<unsigned int>& runNumbers)
{
    using namespace ZUserEnteredDataMeasurementNs;
    if (!mCreationFollowsRuns)
        return;
    for (ZDataSet* set : qAsConst(mDataSets))
        if (!runNumbers.contains(set->GetDataGroupNumber()))
            AppendTrackingRecord(NewUniqueID(), set);
}

bool ZUserEnteredDataMeasurement::HasMoreThanOneDataValue()
{
    unsigned int total = 0;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        total += set->GetDataSize();
        if (total > 1)
            return true;
    }
    return false;
}

unsigned int ZUserEnteredDataMeasurement::GetNextRunNumber(ExperimentUID& lastID)
{
    NumberToSetID ordered;
    GetOrderedDataSetIDListOfGroup(ordered, ZData::DataParameter::DataGroup::Run,
        ZData::DataSetFilter::Enum(
            ZData::DataSetFilter::AllButAuto | ZData::DataSetFilter::ExcludeRunParameterReference));
    if (ordered.isEmpty()) {
        lastID = ZData::NullSetID;
        return 1;
    }
    lastID = ordered.last();
    return ordered.lastKey() + 1;
}

ExperimentUID ZUserEnteredDataMeasurement::FindSystemIDFromTrackingID(const ExperimentUID& trackingID) const
{
    for (const auto& record : mTracking)
        if (!record->mDeleted && record->mTrackingID == trackingID)
            return record->mSystemID;
    return ZData::NullSetID;
}

ExperimentUID ZUserEnteredDataMeasurement::FindSystemIDFromTrackingIDDeleted(
    const ExperimentUID& trackingID) const
{
    for (const auto& record : mTracking)
        if (record->mDeleted && record->mTrackingID == trackingID)
            return record->mSystemID;
    return ZData::NullSetID;
}

ExperimentUID ZUserEnteredDataMeasurement::GetValidSystemID(const ExperimentUID& id) const
{
    const ExperimentUID systemID = FindSystemIDFromTrackingID(id);
    return systemID == ZData::NullSetID ? id : systemID;
}

// ---- Reads that accept a tracking identifier ----

ZData::IDataRead* ZUserEnteredDataMeasurement::GetData(const ExperimentUID& id)
{
    return ZDataMeasurement::GetData(GetValidSystemID(id));
}

ZData::IDataEdit* ZUserEnteredDataMeasurement::GetDataEdit(const ExperimentUID& id)
{
    ZDataSet* set = ZDataMeasurement::GetDataSet(GetValidSystemID(id));
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZData::IDataInfo* ZUserEnteredDataMeasurement::GetDataInfo(const ExperimentUID& id)
{
    return ZDataMeasurement::GetDataInfo(GetValidSystemID(id));
}

ZData::IDataInfo* ZUserEnteredDataMeasurement::GetDataInfo(DataGroup group, unsigned int number)
{
    return ZDataMeasurement::GetDataInfo(group, number);
}

ZData::IDataInfo* ZUserEnteredDataMeasurement::GetDeletedDataInfo(const ExperimentUID& id)
{
    return ZDataMeasurement::GetDeletedDataInfo(GetValidSystemID(id));
}

ZData::IDataInfo* ZUserEnteredDataMeasurement::GetDeletedDataInfo(DataGroup group, unsigned int number)
{
    return ZDataMeasurement::GetDeletedDataInfo(group, number);
}

ZDataSet* ZUserEnteredDataMeasurement::GetDataSet(const ExperimentUID& id)
{
    return ZDataMeasurement::GetDataSet(GetValidSystemID(id));
}

ZDataSet* ZUserEnteredDataMeasurement::GetDataSet(DataGroup group, unsigned int number)
{
    return ZDataMeasurement::GetDataSet(group, number);
}

ZDataAdapter* ZUserEnteredDataMeasurement::GetDataSetAdapter(const ExperimentUID& id)
{
    return ZDataMeasurement::GetDataSetAdapter(GetValidSystemID(id));
}

// ---- What this kind is ----

ZData::DataSourceType::Enum ZUserEnteredDataMeasurement::GetDataSourceType()
{
    return ZData::DataSourceType::UserEnteredData;
}
int ZUserEnteredDataMeasurement::GetDataSourceCategory()
{
    return 1;
}
bool ZUserEnteredDataMeasurement::IsUserCreated()
{
    return true;
}
ZData::DataParameter::DataGroup::Enum ZUserEnteredDataMeasurement::GetDefaultDataGroup()
{
    return mCreationFollowsRuns ? ZData::DataParameter::DataGroup::Run
                                : ZData::DataParameter::DataGroup::UserEnteredData;
}
QString ZUserEnteredDataMeasurement::GetMeasurementName()
{
    return GetLongName();
}
void ZUserEnteredDataMeasurement::ResetDefaults() { }
bool ZUserEnteredDataMeasurement::CanSetCustomUnit()
{
    return true;
}
bool ZUserEnteredDataMeasurement::CanChangeGenericType()
{
    return true;
}
bool ZUserEnteredDataMeasurement::CanChangeBaseUnit()
{
    return true;
}
bool ZUserEnteredDataMeasurement::IsCalculated()
{
    return false;
}
bool ZUserEnteredDataMeasurement::IsDiscreteData()
{
    return true;
}
bool ZUserEnteredDataMeasurement::SupportsDataSets()
{
    return true;
}
bool ZUserEnteredDataMeasurement::SupportsRuns()
{
    return true;
}
bool ZUserEnteredDataMeasurement::IsTimerBased(bool&)
{
    return false;
}
bool ZUserEnteredDataMeasurement::ExpectsOneValuePerDataSet()
{
    return false;
}
double ZUserEnteredDataMeasurement::GetResolution()
{
    using namespace ZUserEnteredDataMeasurementNs;
    return mDeclaredDataType == kUedNumbers ? ZData::MaxMeasurementResolution : 0.0;
}
ZData::BufferStorageType::Enum ZUserEnteredDataMeasurement::GetBufferStorageType()
{
    return mBufferStorageType;
}
ZData::IndependentVariableType::Enum ZUserEnteredDataMeasurement::GetIndependentVariableType()
{
    return mIndependentType;
}
ZData::IndependentVariableType::Enum ZUserEnteredDataMeasurement::GetNaturalIndependentVariableType(
    ExperimentUID&)
{
    return mNaturalIndependentType;
}
ZData::IndependentVariableType::Enum ZUserEnteredDataMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return mNaturalIndependentType;
}
bool ZUserEnteredDataMeasurement::HasRegularInterval()
{
    return false;
}
bool ZUserEnteredDataMeasurement::IsStartValueOnInterval(const ExperimentUID&)
{
    return false;
}
double ZUserEnteredDataMeasurement::GetRegularInterval()
{
    return 0.0;
}
double ZUserEnteredDataMeasurement::GetIndependentVariableDefaultAccuracy()
{
    return 0.0;
}
SamplingRate ZUserEnteredDataMeasurement::GetSampleRate(const ExperimentUID&)
{
    return SamplingRate();
}
void ZUserEnteredDataMeasurement::StartDataReplay(const ExperimentUID&, ZData::IDataReplayControl*) { }
void ZUserEnteredDataMeasurement::StopDataReplay() { }
bool ZUserEnteredDataMeasurement::GetCurrentDataSetState()
{
    return false;
}
void ZUserEnteredDataMeasurement::UpdateCurrentDataSet() { }
bool ZUserEnteredDataMeasurement::SavesDataSets()
{
    return true;
}

// ---- Collection ----

void ZUserEnteredDataMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    if (!mCreationFollowsRuns)
        return;
    ZDataMeasurement::StartCollectingData(runID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (ZDataSet* set = GetDataSet(runID)) {
        mCurrentDataSet = set;
        return;
    }
    ZDataSet* previous = ZDataMeasurement::GetDataSet(group, number);
    const ExperimentUID previousID = previous ? previous->GetDataSetID() : ZData::NullSetID;
    const ExperimentUID copySource = mCopiesPriorDataSet ? GetLatestDataSetID(group) : ZData::NullSetID;
    ExperimentUID id = runID;
    ZDataSet* set = _CreateDataSet(group, number, QString(), copySource, id);
    if (previous)
        _DeleteUEDDataSet(previousID, false, ZData::DeleteRunReason::UserDeletedRun);
    mCurrentDataSet = set;
}

void ZUserEnteredDataMeasurement::StopCollectingData(double stopTime)
{
    mCurrentDataSet = nullptr;
    ZDataMeasurement::StopCollectingData(stopTime);
}

void ZUserEnteredDataMeasurement::StartCollectingRemoteData(
    const ExperimentUID& runID, DataGroup group, unsigned int number, ZData::RecordingMode::Enum mode)
{
    StartCollectingData(runID, group, number, mode, 0.0, false, 0.0, true);
}

void ZUserEnteredDataMeasurement::StopCollectinRemoteData()
{
    StopCollectingData(ZData::MaxTimeValue);
}

// ---- Saving ----

void ZUserEnteredDataMeasurement::Save(QDomElement& element)
{
    using namespace ZUserEnteredDataMeasurementNs;
    ZDataMeasurement::Save(element);
    element.setAttribute(QStringLiteral("UserDataType2"), QString::number(int(mDeclaredDataType)));
    element.setAttribute(
        QStringLiteral("UserBuffStorageType"), QString::number(quint32(GetBufferStorageType())));
    DomUtils::WriteBool(element, QStringLiteral("DataSetCreationFollowsRuns"), mCreationFollowsRuns);
    DomUtils::WriteBool(element, QStringLiteral("DataSetDeletionFollowsRuns"), mDeletionFollowsRuns);
    DomUtils::WriteBool(element, QStringLiteral("NewDataSetCopiesPriorDataSet"), mCopiesPriorDataSet);
    DomUtils::WriteBool(element, QStringLiteral("AutoDetectNumberFormat"), mAutoDetectNumberFormat);
    const ZData::DataType::Enum evaluated = GetDataType();
    element.setAttribute(QStringLiteral("UserDataEvaluatedType"), QString::number(int(evaluated)));
    element.setAttribute(
        QStringLiteral("UserDataNaturalIndType"), QString::number(int(mNaturalIndependentType)));
    element.setAttribute(QStringLiteral("UserDataIndType"), QString::number(int(mIndependentType)));
    if (evaluated == kUedNumbers)
        element.setAttribute(QStringLiteral("UEDDecimalSeparator"), ApplicationDecimalPoint());
}

void ZUserEnteredDataMeasurement::Open(QDomElement& element)
{
    using namespace ZUserEnteredDataMeasurementNs;
    ZDataMeasurement::Open(element);
    if (element.hasAttribute(QStringLiteral("UserDataNaturalIndType")))
        mNaturalIndependentType
            = IndependentType(element.attribute(QStringLiteral("UserDataNaturalIndType")).toInt());
    if (element.hasAttribute(QStringLiteral("UserDataIndType")))
        mIndependentType = IndependentType(element.attribute(QStringLiteral("UserDataIndType")).toInt());
    mDeclaredDataType = element.hasAttribute(QStringLiteral("UserDataType2"))
        ? ZData::DataType::Enum(element.attribute(QStringLiteral("UserDataType2")).toInt())
        : kUedTypeFromValues;
    bool flag = false;
    if (DomUtils::ReadBool(element, QStringLiteral("DataSetsTrackRuns"), flag)) {
        mCreationFollowsRuns = mDeletionFollowsRuns = mCopiesPriorDataSet = flag;
    } else {
        mCreationFollowsRuns
            = DomUtils::ReadBool(element, QStringLiteral("DataSetCreationFollowsRuns"), flag) && flag;
        mDeletionFollowsRuns
            = DomUtils::ReadBool(element, QStringLiteral("DataSetDeletionFollowsRuns"), flag) && flag;
        mCopiesPriorDataSet
            = DomUtils::ReadBool(element, QStringLiteral("NewDataSetCopiesPriorDataSet"), flag) && flag;
    }
    mAutoDetectNumberFormat
        = !DomUtils::ReadBool(element, QStringLiteral("AutoDetectNumberFormat"), flag) || flag;

    unsigned int highest = 0;
    for (ZDataSet* set : qAsConst(mDataSets))
        highest = std::max(highest, set->GetDataGroupNumber());
    mNextDataSetNumber = mDataSets.isEmpty() ? 1 : highest + 1;

    ExamineOpenedValues(element);
    mEvaluatedDataType = GetDataType();
    if (mDeclaredDataType == kUedTypeFromValues)
        ConnectDataNotificationHandlers();
}

void ZUserEnteredDataMeasurement::ExamineOpenedValues(const QDomElement& element)
{
    using namespace ZUserEnteredDataMeasurementNs;
    const bool numericMode = element.hasAttribute(QStringLiteral("UserDataEvaluatedType"))
        && element.attribute(QStringLiteral("UserDataEvaluatedType")).toInt() == kUedNumbers;
    QString saved;
    QString current;
    bool replace = false;
    if (numericMode) {
        saved = element.attribute(QStringLiteral("UEDDecimalSeparator"));
        current = ApplicationDecimalPoint();
        replace = saved != current;
    }
    QString detected;
    unsigned int lastResult = kUedNoIndex;
    int decimals = 0;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        const unsigned int size = set->GetDataSize();
        if (size == 0)
            continue;
        int setDecimals = 0;
        if (!numericMode) {
            const unsigned int found = SearchForStringData(set, 0, size - 1, setDecimals, detected);
            if (found != kUedNoIndex) {
                mTextDataSetID = set->GetDataSetID();
                mTextValueIndex = found;
                return;
            }
            lastResult = kUedNoIndex;
            if (!detected.isEmpty()) {
                saved = detected;
                current = ApplicationDecimalPoint();
                replace = saved != current;
            }
        }
        if (replace)
            ReplaceDecimalSeparator(set, saved, current, setDecimals);
        else if (numericMode)
            lastResult = SearchForStringData(set, 0, size - 1, setDecimals);
        decimals = std::max(decimals, setDecimals);
    }
    if (lastResult == kUedNoIndex && mAutoDetectNumberFormat)
        mNumberFormatter = WithPrecision(mNumberFormatter, decimals);
}

// ---- Type detection and precision ----

unsigned int ZUserEnteredDataMeasurement::SearchForStringData(
    ZDataSet* set, unsigned int first, unsigned int last, int& decimals)
{
    using namespace ZUserEnteredDataMeasurementNs;
    const QString point = ApplicationDecimalPoint();
    for (unsigned int i = first; set && i <= last && i != kUedNoIndex; ++i) {
        ZStringValue value;
        set->GetDataAtIndex(i, value);
        if (HoldsNoValue(value))
            continue;
        bool error = false;
        int found = 0;
        ZNumberFormatter::StringToNumber(
            value.GetText(), point, &error, &found, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (error)
            return i;
        decimals = std::max(decimals, found);
    }
    return kUedNoIndex;
}

unsigned int ZUserEnteredDataMeasurement::SearchForStringData(
    ZDataSet* set, unsigned int first, unsigned int last, int& decimals, QString& separator)
{
    using namespace ZUserEnteredDataMeasurementNs;
    for (unsigned int i = first; set && i <= last && i != kUedNoIndex; ++i) {
        ZStringValue value;
        set->GetDataAtIndex(i, value);
        if (HoldsNoValue(value))
            continue;
        bool error = false;
        int found = 0;
        if (!separator.isEmpty())
            ZNumberFormatter::StringToNumber(
                value.GetText(), separator, &error, &found, nullptr, nullptr, nullptr, nullptr, nullptr);
        else
            TestDecimalSeparator(value.GetText(), separator, error, found);
        if (error)
            return i;
        decimals = std::max(decimals, found);
    }
    return kUedNoIndex;
}

unsigned int ZUserEnteredDataMeasurement::SearchForStringData(
    const ExperimentUID& excluded, ExperimentUID& found, bool& sawValues, int& decimals)
{
    using namespace ZUserEnteredDataMeasurementNs;
    sawValues = false;
    for (ZDataSet* set : qAsConst(mDataSets)) {
        const unsigned int size = set->GetDataSize();
        if (set->GetDataSetID() == excluded || size == 0)
            continue;
        sawValues = true;
        const unsigned int index = SearchForStringData(set, 0, size - 1, decimals);
        if (index != kUedNoIndex) {
            found = set->GetDataSetID();
            return index;
        }
    }
    found = ZData::NullSetID;
    return kUedNoIndex;
}

void ZUserEnteredDataMeasurement::TestDecimalSeparator(
    const QString& text, QString& separator, bool& notANumber, int& decimals)
{
    static const QString candidates[] = { QStringLiteral("."), QStringLiteral(","), QString(QChar(0x066B)) };
    notANumber = true;
    for (const QString& candidate : candidates) {
        bool error = false;
        int found = 0;
        ZNumberFormatter::StringToNumber(
            text, candidate, &error, &found, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (error)
            continue;
        notANumber = false;
        decimals = found;
        if (text.contains(candidate))
            separator = candidate;
        return;
    }
}

unsigned int ZUserEnteredDataMeasurement::ReplaceDecimalSeparator(
    ZDataSet* set, const QString& from, const QString& to, int& decimals)
{
    using namespace ZUserEnteredDataMeasurementNs;
    unsigned int result = kUedNoIndex;
    if (!set || from.isEmpty())
        return result;
    const unsigned int size = set->GetDataSize();
    for (unsigned int i = 0; i < size; ++i) {
        ZStringValue value;
        set->GetDataAtIndex(i, value);
        if (HoldsNoValue(value))
            continue;
        QString text = value.GetText();
        const int position = text.indexOf(from, 0, Qt::CaseSensitive);
        if (position < 0)
            continue;
        decimals = std::max(decimals, text.length() - position - 1);
        ZDataValue independent;
        if (set->GetIndependentValueAtIndex(i, independent) != 0)
            continue;
        text.replace(from, to, Qt::CaseSensitive);
        value = text;
        set->SetDataAtIndex(i, independent, value);
        result = i;
    }
    return result;
}

void ZUserEnteredDataMeasurement::OnDataValuesHaveChanged(ZDataSet& set, ZData::ZDataChangedEventArgs& args)
{
    using namespace ZUserEnteredDataMeasurementNs;
    const int previous = mEvaluatedDataType;
    int decimals = 0;
    const int action = args.mAction;
    const unsigned int first = args.mFirstIndex;
    const unsigned int last = args.mLastIndex;

    if (mDeclaredDataType == kUedTypeFromValues) {
        const ExperimentUID id = set.GetDataSetID();
        bool settled = false;
        if ((action == 1 || action == 2 || action == 3) && mTextDataSetID == ZData::NullSetID) {
            const unsigned int found = SearchForStringData(&set, first, last, decimals);
            if (found != kUedNoIndex) {
                mTextDataSetID = id;
                mTextValueIndex = found;
                if (previous != kUedText)
                    RaiseDataTypeChangedEvent(previous, kUedText);
                mEvaluatedDataType = GetDataType();
                return;
            }
            if (action == 1 || action == 2) {
                if (previous != kUedNumbers)
                    RaiseDataTypeChangedEvent(previous, kUedNumbers);
                settled = true;
            }
        }
        if (!settled && (action == 3 || action == 4) && mTextDataSetID == id && first <= mTextValueIndex
            && mTextValueIndex <= last) {
            // The known text value was changed or deleted: look for another.
            unsigned int found = kUedNoIndex;
            if (action == 3)
                found = SearchForStringData(&set, first, last, decimals);
            const unsigned int size = set.GetDataSize();
            if (found == kUedNoIndex && size > 0) {
                if (first > 0)
                    found = SearchForStringData(&set, 0, first - 1, decimals);
                if (found == kUedNoIndex && last < size - 1)
                    found = SearchForStringData(&set, last + 1, size - 1, decimals);
            }
            if (found != kUedNoIndex) {
                mTextValueIndex = found;
            } else {
                ExperimentUID other;
                bool sawValues = false;
                found = SearchForStringData(id, other, sawValues, decimals);
                if (found != kUedNoIndex) {
                    mTextDataSetID = other;
                    mTextValueIndex = found;
                } else {
                    mTextDataSetID = ZData::NullSetID;
                    mTextValueIndex = kUedNoIndex;
                    if (sawValues || size > 0)
                        RaiseDataTypeChangedEvent(kUedText, kUedNumbers);
                }
            }
        }
    }

    if (mAutoDetectNumberFormat && GetDataType() == kUedNumbers) {
        const ZNumberFormatter current = GetNumberFormatter();
        if (decimals > current.GetFixedPrecision()) {
            ApplyPrecision(decimals);
        } else if (decimals < current.GetFixedPrecision()) {
            // Precision shrinks only when no set shows more decimals.
            decimals = 0;
            ExperimentUID found;
            bool sawValues = false;
            if (SearchForStringData(ZData::NullSetID, found, sawValues, decimals) == kUedNoIndex
                && decimals != current.GetFixedPrecision())
                ApplyPrecision(decimals);
        }
    }
    mEvaluatedDataType = GetDataType();
}

void ZUserEnteredDataMeasurement::ApplyPrecision(int decimals)
{
    using namespace ZUserEnteredDataMeasurementNs;
    const ZNumberFormatter previous = mNumberFormatter;
    mNumberFormatter = WithPrecision(previous, decimals);
    ZData::ZNumberFormatterChangedEventArgs args(previous, mNumberFormatter);
    RaiseDefaultNumberFormatterEvent(args);
}

void ZUserEnteredDataMeasurement::SetAutoDetectNumberFormat(bool on)
{
    using namespace ZUserEnteredDataMeasurementNs;
    if (on == mAutoDetectNumberFormat)
        return;
    mAutoDetectNumberFormat = on;
    if (!on)
        return;
    const ZNumberFormatter base = DefaultUserFormatter();
    int decimals = 0;
    ExperimentUID found;
    bool sawValues = false;
    if (SearchForStringData(ZData::NullSetID, found, sawValues, decimals) != kUedNoIndex)
        return;
    mNumberFormatter = WithPrecision(base, decimals);
    ZData::ZNumberFormatterChangedEventArgs args(base, mNumberFormatter);
    RaiseDefaultNumberFormatterEvent(args);
}

void ZUserEnteredDataMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    mAutoDetectNumberFormat = false;
    ZDataSource::SetNumberFormatter(formatter);
}

void ZUserEnteredDataMeasurement::RaiseDataTypeChangedEvent(int previous, int current)
{
    ZData::ZDataTypeChangedEventArgs args(previous, current);
    FireFaceEvent(DataTypeChangedEvent, args);
}

void ZUserEnteredDataMeasurement::ConnectDataNotificationHandler(ZDataSet* set)
{
    using namespace ZUserEnteredDataMeasurementNs;
    set->DataSetValuesChanged.AddDelegate(
        UedValuesHandler(this, &ZUserEnteredDataMeasurement::OnDataValuesHaveChanged));
}

void ZUserEnteredDataMeasurement::DisconnectDataNotificationHandler(ZDataSet* set)
{
    using namespace ZUserEnteredDataMeasurementNs;
    set->DataSetValuesChanged.RemoveDelegate(
        UedValuesHandler(this, &ZUserEnteredDataMeasurement::OnDataValuesHaveChanged));
}

void ZUserEnteredDataMeasurement::ConnectDataNotificationHandlers()
{
    for (ZDataSet* set : qAsConst(mDataSets))
        ConnectDataNotificationHandler(set);
}

void ZUserEnteredDataMeasurement::DisconnectDataNotificationHandlers()
{
    for (ZDataSet* set : qAsConst(mDataSets))
        DisconnectDataNotificationHandler(set);
}

// ---- Run parameters of opened sets (repository open) ----

void ZUserEnteredDataMeasurement::CheckRunParameters()
{
    if (!DataSetsTrackRuns())
        return;
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ZData::IDataSourceHost* repository = ZData::DataSourceHost();
    if (!parameters || !repository)
        return;
    // Preparing parameters raises events that others answer: walk a copy.
    const QList<ZDataSet*> sets = mDataSets.values();
    for (ZDataSet* set : sets) {
        if (set->GetDataGroup() != ZData::DataParameter::DataGroup::Run)
            continue;
        const ExperimentUID run = set->GetDataSetID();
        if (parameters->RunParameterSetExists(run))
            continue;
        const unsigned int number = set->GetDataGroupNumber();
        repository->PrepareNewRunParameters(run, number, sDefaultRunFormatString.arg(number));
    }
}
