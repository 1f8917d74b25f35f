#include "datarepository/parameters/ZDataParameterManager.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/SamplingRate.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/parameters/ZDataParameterRowAccessor.h"
#include "datarepository/parameters/ZParameterGroup.h"
#include "interface/api/IDrovek.h"
#include "interface/api/ISensor.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace ZDataParameterManagerNs {

using DataGroup = ZData::DataParameter::DataGroup;
using Attribute = ZData::DataParameter::Attribute;
using TimerDelegate
    = ZTwoArgDelegate<ZDataParameterManager, ZDataParameterManager, ZTimer&, ZTimerElapsedEventArgs&>;

// Run numbers the trial map never holds.
constexpr unsigned int kReservedRunNumberLow = 4294967294u;
constexpr unsigned int kReservedRunNumberHigh = 4294967295u;

Attribute::Enum Bits(unsigned int bits)
{
    return static_cast<Attribute::Enum>(bits);
}

} // namespace ZDataParameterManagerNs

ZDataParameterManager::ZDataParameterManager()
    : mPendingEventTimer(TimerRepeat::Once)
{
    mSystemParameterNames.insert(ZData::DataParameter::RunNumber, QStringLiteral("!Number!"));
    mSystemParameterNames.insert(ZData::DataParameter::RunName, QStringLiteral("!Name!"));
    mSystemParameterNames.insert(ZData::DataParameter::RunStartTime, QStringLiteral("!Start Time!"));
    mSystemParameterNames.insert(ZData::DataParameter::RunStopTime, QStringLiteral("!Stop Time!"));
    mSystemParameterNames.insert(
        ZData::DataParameter::RecordingStartTime, QStringLiteral("!Recording Start!"));
    mSystemParameterNames.insert(ZData::DataParameter::SampleRates, QStringLiteral("!Rates!"));
    mSystemParameterNames.insert(ZData::DataParameter::RecordingMode, QStringLiteral("!Mode!"));
    mSystemParameterNames.insert(ZData::DataParameter::TrialID, QStringLiteral("!TrialID!"));
    mSystemParameterNames.insert(ZData::DataParameter::RunComment, QStringLiteral("!RunComment!"));
    mSystemParameterNames.insert(ZData::DataParameter::TrialNumber, QStringLiteral("!Number!"));
    mSystemParameterNames.insert(ZData::DataParameter::TrialName, QStringLiteral("!Name!"));
    InitializeDataParameterIDList();
    mPendingEventTimer.Elapsed.AddDelegate(
        ZDataParameterManagerNs::TimerDelegate(this, &ZDataParameterManager::OnPendingEventTimerElapsed));
}

ZDataParameterManager::~ZDataParameterManager()
{
    DeleteAllGroups();
    mSystemParameterNames.clear();
    mPendingEventTimer.Elapsed.RemoveDelegate(
        ZDataParameterManagerNs::TimerDelegate(this, &ZDataParameterManager::OnPendingEventTimerElapsed));
    mPendingEventTimer.Stop();
    mPendingEvents.clear();
    if (sInstance == this)
        sInstance = nullptr;
    if (IDataParameterControl::sInstance == this)
        IDataParameterControl::sInstance = nullptr;
}

// ---------------------------------------------------------------- life cycle

ZDataParameterManager* ZDataParameterManager::Instance()
{
    return sInstance;
}

void ZDataParameterManager::Initialize()
{
    if (sInstance != nullptr)
        return;
    // The class owns its single instance; Stop destroys it.
    sInstance = new ZDataParameterManager();
    IDataParameterControl::sInstance = sInstance;
    sInstance->Reset();
}

void ZDataParameterManager::Start()
{
    Initialize();
}

void ZDataParameterManager::Stop()
{
    ZDataParameterManager* manager = sInstance;
    delete manager; // clears both instance pointers
    sInstance = nullptr;
}

void ZDataParameterManager::Reset()
{
    DeleteAllGroups();
    CreateRunParameterGroup();
    CreateTrialParameterGroup();
    InitializeDataParameterIDList();
}

void ZDataParameterManager::InitializeDataParameterIDList()
{
    mDataParameterIDList = { ZData::DataParameter::TrialNumber, ZData::DataParameter::TrialName,
        ZData::DataParameter::RunNumber, ZData::DataParameter::RunName, ZData::DataParameter::RunStartTime,
        ZData::DataParameter::RunStopTime, ZData::DataParameter::RecordingStartTime,
        ZData::DataParameter::SampleRates, ZData::DataParameter::RecordingMode,
        ZData::DataParameter::RunComment };
    mBuiltInIDCount = mDataParameterIDList.size();
}

void ZDataParameterManager::CreateRunParameterGroup()
{
    if (mRunParameterGroup != nullptr)
        return;
    mRunParameterGroup = std::make_unique<ZParameterGroup>(ZData::DataParameter::DataGroup::Run, this);
    const struct
    {
        ExperimentUID id;
        unsigned int bits;
    } columns[] = { { ZData::DataParameter::RunNumber, 0x500 }, { ZData::DataParameter::RunName, 0 },
        { ZData::DataParameter::RecordingStartTime, 0x100 }, { ZData::DataParameter::RunStartTime, 0x100 },
        { ZData::DataParameter::RunStopTime, 0x100 }, { ZData::DataParameter::SampleRates, 0x100 },
        { ZData::DataParameter::RecordingMode, 0x100 }, { ZData::DataParameter::TrialID, 0x200 },
        { ZData::DataParameter::RunComment, 0 } };
    for (const auto& column : columns)
        mRunParameterGroup->AddColumn(column.id, mSystemParameterNames.value(column.id),
            ZDataParameterManagerNs::Bits(column.bits), false, QVariant());
}

void ZDataParameterManager::CreateTrialParameterGroup()
{
    if (mTrialParameterGroup != nullptr)
        return;
    mTrialParameterGroup = std::make_unique<ZParameterGroup>(ZData::DataParameter::DataGroup::Trial, this);
    mTrialParameterGroup->AddColumn(ZData::DataParameter::TrialNumber,
        mSystemParameterNames.value(ZData::DataParameter::TrialNumber), ZDataParameterManagerNs::Bits(0x500),
        false, QVariant());
    mTrialParameterGroup->AddColumn(ZData::DataParameter::TrialName,
        mSystemParameterNames.value(ZData::DataParameter::TrialName), ZDataParameterManagerNs::Bits(0), false,
        QVariant());
}

void ZDataParameterManager::DeleteAllGroups()
{
    // Run group first, each emptied before it goes.
    for (std::unique_ptr<ZParameterGroup>* group : { &mRunParameterGroup, &mTrialParameterGroup }) {
        if (*group == nullptr)
            continue;
        (*group)->DeleteAllRows();
        (*group)->DeleteAllColumns();
        group->reset();
    }
}

ZParameterGroup* ZDataParameterManager::TrialFirstGroupOf(const ExperimentUID& parameter) const
{
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return mTrialParameterGroup.get();
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasColumn(parameter))
        return mRunParameterGroup.get();
    return nullptr;
}

ZParameterGroup* ZDataParameterManager::RunFirstGroupOf(const ExperimentUID& parameter) const
{
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasColumn(parameter))
        return mRunParameterGroup.get();
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return mTrialParameterGroup.get();
    return nullptr;
}

// ------------------------------------------------------ names and definitions

void ZDataParameterManager::SetSystemParameterName(ExperimentUID parameter, const QString& name)
{
    auto it = mSystemParameterNames.find(parameter);
    if (it != mSystemParameterNames.end())
        it.value() = name;
}

QString ZDataParameterManager::GetSystemParameterName(ExperimentUID parameter)
{
    return mSystemParameterNames.value(parameter);
}

unsigned int ZDataParameterManager::SetDataParameterName(ExperimentUID parameter, const QString& name)
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    if (group == nullptr)
        return 6;
    QString oldName;
    ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::None;
    group->GetColumnInfo(parameter, oldName, attributes);
    if (oldName == name)
        return 6;
    group->SetColumnName(parameter, name);
    if (DataParameterNameChangedEvent.HasDelegates()) {
        ZData::ZDataParameterNameChangedEventArgs args(group == mTrialParameterGroup.get()
                ? ZData::DataParameter::DataGroup::Trial
                : ZData::DataParameter::DataGroup::Run,
            parameter, oldName, name);
        DataParameterNameChangedEvent.Fire(*this, args);
    }
    return 0;
}

unsigned int ZDataParameterManager::GetDataParameterName(ExperimentUID parameter, QString& name) const
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    if (group == nullptr)
        return 6;
    ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::None;
    return group->GetColumnInfo(parameter, name, attributes) == 0 ? 0 : 6;
}

unsigned int ZDataParameterManager::GetDataParameterInfo(ExperimentUID parameter,
    ZData::DataParameter::DataGroup::Enum& group, QString& name,
    ZData::DataParameter::Attribute::Enum& attributes) const
{
    ZParameterGroup* owner = TrialFirstGroupOf(parameter);
    if (owner == nullptr) {
        group = ZData::DataParameter::DataGroup::NoGroup;
        return 6;
    }
    group = owner == mTrialParameterGroup.get() ? ZData::DataParameter::DataGroup::Trial
                                                : ZData::DataParameter::DataGroup::Run;
    return owner->GetColumnInfo(parameter, name, attributes) == 0 ? 0 : 6;
}

unsigned int ZDataParameterManager::GetDataParameterAttributes(
    ExperimentUID parameter, ZData::DataParameter::Attribute::Enum& attributes) const
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    if (group == nullptr)
        return 6;
    QString name;
    return group->GetColumnInfo(parameter, name, attributes) == 0 ? 0 : 6;
}

unsigned int ZDataParameterManager::SetDataParameterAttribute(
    ExperimentUID parameter, ZData::DataParameter::Attribute::Enum bits)
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    if (group == nullptr)
        return 6;
    QString name;
    ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::None;
    group->GetColumnInfo(parameter, name, attributes);
    group->SetColumnAttributes(parameter, ZDataParameterManagerNs::Bits(attributes | bits));
    return 0;
}

unsigned int ZDataParameterManager::ClearDataParameterAttribute(
    ExperimentUID parameter, ZData::DataParameter::Attribute::Enum bits)
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    if (group == nullptr)
        return 6;
    QString name;
    ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::None;
    group->GetColumnInfo(parameter, name, attributes);
    group->SetColumnAttributes(
        parameter, ZDataParameterManagerNs::Bits(attributes & ~static_cast<unsigned int>(bits)));
    return 0;
}

bool ZDataParameterManager::IsDataParameterPresent(ExperimentUID parameter) const
{
    return TrialFirstGroupOf(parameter) != nullptr;
}

unsigned int ZDataParameterManager::AddRunParameter(
    ExperimentUID parameter, QString name, ZData::DataParameter::Attribute::Enum attributes)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    if (mRunParameterGroup == nullptr)
        return 1;
    if (!mDataParameterIDList.contains(parameter))
        mDataParameterIDList.append(parameter);
    return mRunParameterGroup->AddColumn(parameter, name, attributes, false, QVariant());
}

unsigned int ZDataParameterManager::AddTrialParameter(
    ExperimentUID parameter, QString name, ZData::DataParameter::Attribute::Enum attributes)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    if (mTrialParameterGroup == nullptr)
        return 1;
    if (!mDataParameterIDList.contains(parameter))
        mDataParameterIDList.append(parameter);
    return mTrialParameterGroup->AddColumn(parameter, name, attributes, false, QVariant());
}

unsigned int ZDataParameterManager::DeleteDataParameter(ExperimentUID parameter, bool recoverable)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    ZParameterGroup* group = RunFirstGroupOf(parameter);
    if (group == nullptr || !group->DeleteColumn(parameter, recoverable))
        return 6;
    if (DataParameterDeletedEvent.HasDelegates()) {
        ZData::ZDataGroupParameterEventArgs args(group == mTrialParameterGroup.get()
                ? ZData::DataParameter::DataGroup::Trial
                : ZData::DataParameter::DataGroup::Run,
            parameter);
        DataParameterDeletedEvent.Fire(*this, args);
    }
    DumpAllParameterSets();
    return 0;
}

unsigned int ZDataParameterManager::RecoverDataParameter(ExperimentUID parameter)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    ZParameterGroup* group = nullptr;
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasDeletedColumn(parameter))
        group = mRunParameterGroup.get();
    else if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasDeletedColumn(parameter))
        group = mTrialParameterGroup.get();
    if (group == nullptr || !group->RecoverDeletedColumn(parameter))
        return 6;
    if (DataParameterRestoredEvent.HasDelegates()) {
        ZData::ZDataGroupParameterEventArgs args(group == mTrialParameterGroup.get()
                ? ZData::DataParameter::DataGroup::Trial
                : ZData::DataParameter::DataGroup::Run,
            parameter);
        DataParameterRestoredEvent.Fire(*this, args);
    }
    DumpAllParameterSets();
    return 0;
}

unsigned int ZDataParameterManager::GetDataParameterList(
    ZData::DataParameter::DataGroup::Enum group, QList<ExperimentUID>& parameters) const
{
    parameters.clear();
    QList<ExperimentUID> candidates;
    if ((group == ZData::DataParameter::DataGroup::Run || group == ZData::DataParameter::DataGroup::NoGroup)
        && mRunParameterGroup != nullptr)
        mRunParameterGroup->GetColumnIDs(candidates);
    if ((group == ZData::DataParameter::DataGroup::Trial || group == ZData::DataParameter::DataGroup::NoGroup)
        && mTrialParameterGroup != nullptr)
        mTrialParameterGroup->GetColumnIDs(candidates);
    if (candidates.isEmpty())
        return 5;
    for (const ExperimentUID& id : mDataParameterIDList)
        if (candidates.contains(id))
            parameters.append(id);
    return 0;
}

// -------------------------------------------------------------------- values

unsigned int ZDataParameterManager::_SetRunParameterValue(
    ExperimentUID row, ExperimentUID parameter, QVariant& value, bool force, bool delay)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    if (mRunParameterGroup == nullptr)
        return 1;
    if (!force && mRunParameterGroup->IsColumnReadOnly(parameter))
        return 4;

    // The trial whose run list takes the new run number: the row's trial, or
    // trial 1 when the row names none that is known; a row whose trial is
    // explicitly null belongs to no trial.
    bool updateTrialMap = false;
    unsigned int trialNumber = 0;
    if (parameter == ZData::DataParameter::RunNumber) {
        QVariant trialText;
        const bool read
            = mRunParameterGroup->GetParameterValue(trialText, row, ZData::DataParameter::TrialID) == 0;
        if (!read || !QUuid(trialText.toString()).isNull()) {
            updateTrialMap = true;
            trialNumber = read ? GetCorrespondingTrialNumber(QUuid(trialText.toString())) : 0;
            if (trialNumber == 0)
                trialNumber = 1;
        }
    }

    const unsigned int result = mRunParameterGroup->SetParameterValue(row, parameter, value, delay);

    // Only a number the table accepted joins the trial, and only once: a
    // refused or repeated set must not leave a phantom run in the list.
    if (result == 0 && updateTrialMap) {
        QVector<unsigned int>& runs = mTrialNumberToRunNumbers[trialNumber];
        const unsigned int runNumber = value.toUInt();
        if (!runs.contains(runNumber))
            runs.append(runNumber);
    }
    return result;
}

unsigned int ZDataParameterManager::_SetTrialParameterValue(
    ExperimentUID row, ExperimentUID parameter, QVariant& value, bool force, bool delay)
{
    // The parameter table is changed on the main thread only.
    Z_ASSERT(ZAssert::IsMainThread());
    if (mTrialParameterGroup == nullptr)
        return 1;
    if (!force && mTrialParameterGroup->IsColumnReadOnly(parameter))
        return 4;
    const unsigned int result = mTrialParameterGroup->SetParameterValue(row, parameter, value, delay);
    if (result == 0 && parameter == ZData::DataParameter::TrialNumber)
        mTrialNumberToRunNumbers[value.toUInt()] = QVector<unsigned int>();
    return result;
}

unsigned int ZDataParameterManager::_GetRunParameterValue(
    QVariant& value, ExperimentUID row, ExperimentUID parameter) const
{
    if (mRunParameterGroup == nullptr)
        return 1;
    return mRunParameterGroup->GetParameterValue(value, row, parameter);
}

unsigned int ZDataParameterManager::_GetTrialParameterValue(
    QVariant& value, ExperimentUID row, ExperimentUID parameter) const
{
    if (mTrialParameterGroup == nullptr)
        return 1;
    return mTrialParameterGroup->GetParameterValue(value, row, parameter);
}

unsigned int ZDataParameterManager::ForceSetDataParameterValue(
    ExperimentUID row, ExperimentUID parameter, QVariant& value)
{
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return _SetTrialParameterValue(row, parameter, value, true, false);
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasColumn(parameter))
        return _SetRunParameterValue(row, parameter, value, true, false);
    return 6;
}

unsigned int ZDataParameterManager::SetRunParameterValue(
    unsigned int runNumber, ExperimentUID parameter, QVariant& value)
{
    return _SetRunParameterValue(GetUniqueRunGroupID(runNumber), parameter, value, false, false);
}

unsigned int ZDataParameterManager::SetTrialParameterValue(
    unsigned int trialNumber, ExperimentUID parameter, QVariant& value)
{
    return _SetTrialParameterValue(GetTrialID(trialNumber), parameter, value, false, false);
}

unsigned int ZDataParameterManager::SetDataParameterValue(
    unsigned int number, ExperimentUID parameter, QVariant& value)
{
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return _SetTrialParameterValue(GetTrialID(number), parameter, value, false, false);
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasColumn(parameter))
        return _SetRunParameterValue(GetUniqueRunGroupID(number), parameter, value, false, false);
    return 6;
}

unsigned int ZDataParameterManager::SetDataParameterValueWithDelay(
    unsigned int number, ExperimentUID parameter, QVariant& value)
{
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return _SetTrialParameterValue(GetTrialID(number), parameter, value, false, true);
    if (mRunParameterGroup != nullptr && mRunParameterGroup->HasColumn(parameter))
        return _SetRunParameterValue(GetUniqueRunGroupID(number), parameter, value, false, true);
    return 6;
}

unsigned int ZDataParameterManager::GetRunParameterValue(
    QVariant& value, unsigned int runNumber, ExperimentUID parameter) const
{
    const QString formatRequest = value.toString();
    if (mRunParameterGroup == nullptr)
        return 1;
    const unsigned int result
        = mRunParameterGroup->GetParameterValue(value, GetUniqueRunGroupID(runNumber), parameter);
    if (result != 0)
        return result;
    if (formatRequest == QLatin1String("NoFormat"))
        return 0;
    if (parameter == ZData::DataParameter::SampleRates) {
        value = FormatSampleRates(value);
    } else if (parameter == ZData::DataParameter::RecordingMode) {
        const int mode = value.toInt();
        const auto name = sRecordingModeNames.constFind(static_cast<ZData::RecordingMode::Enum>(mode));
        if (mode >= 0 && mode <= 4 && name != sRecordingModeNames.constEnd())
            value = name.value();
    }
    return 0;
}

QString ZDataParameterManager::FormatSampleRates(const QVariant& value) const
{
    // The map holds each sensor's sample period in seconds. Sensors that are
    // no longer connected are left out, and the separator goes only between
    // the entries shown, never after the last one.
    const QVariantMap periods = value.toMap();
    Drovek::IDrovek* hub = Drovek::Hardware();
    QStringList entries;
    for (auto it = periods.constBegin(); it != periods.constEnd(); ++it) {
        Drovek::ISensor* sensor = hub != nullptr ? hub->GetSensor(ExperimentUID(QUuid(it.key()))) : nullptr;
        if (sensor == nullptr)
            continue;
        const SamplingRate rate(it.value().toDouble(), ZData::UnitType::Seconds);
        entries << sSensorSampleRateFormat.arg(
            sensor->GetNameForAsset(), rate.FormatSamplingRate(FixedDecimalsOutput, 2));
    }
    return entries.join(QLatin1Char(';'));
}

unsigned int ZDataParameterManager::GetTrialParameterValue(
    QVariant& value, unsigned int trialNumber, ExperimentUID parameter) const
{
    if (mTrialParameterGroup == nullptr)
        return 1;
    return mTrialParameterGroup->GetParameterValue(value, GetTrialID(trialNumber), parameter);
}

unsigned int ZDataParameterManager::GetDataParameterValue(
    ExperimentUID parameter, unsigned int number, QVariant& value) const
{
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter))
        return GetTrialParameterValue(value, number, parameter);
    return GetRunParameterValue(value, number, parameter);
}

unsigned int ZDataParameterManager::PresetDataParameterValue(
    ExperimentUID parameter, const ExperimentUID& trial, QVariant& value)
{
    ZParameterGroup* group = RunFirstGroupOf(parameter);
    return group == nullptr ? 6 : group->PresetDataParameterValue(parameter, trial, value, false);
}

unsigned int ZDataParameterManager::PresetDataParameterValueWithDelay(
    ExperimentUID parameter, const ExperimentUID& trial, QVariant& value)
{
    ZParameterGroup* group = RunFirstGroupOf(parameter);
    return group == nullptr ? 6 : group->PresetDataParameterValue(parameter, trial, value, true);
}

unsigned int ZDataParameterManager::RetrieveDataParameterValue(
    ExperimentUID parameter, const ExperimentUID& trial, QVariant& value) const
{
    ZParameterGroup* group = RunFirstGroupOf(parameter);
    return group == nullptr ? 6 : group->RetrieveDataParameterValue(parameter, trial, value);
}

// ---------------------------------------------------------- runs and numbers

ExperimentUID ZDataParameterManager::GetUniqueRunGroupID(unsigned int runNumber) const
{
    if (mRunParameterGroup == nullptr)
        return ZData::NullUniqueGroupID;
    return mRunParameterGroup->PrimaryKeyFromAltKey(ZData::DataParameter::RunNumber, QVariant(runNumber));
}

ExperimentUID ZDataParameterManager::GetTrialID(unsigned int trialNumber) const
{
    if (mTrialParameterGroup == nullptr)
        return ZData::NullUniqueGroupID;
    return mTrialParameterGroup->PrimaryKeyFromAltKey(
        ZData::DataParameter::TrialNumber, QVariant(trialNumber));
}

unsigned int ZDataParameterManager::GetCorrespondingRunNumber(ExperimentUID run) const
{
    QVariant number;
    if (_GetRunParameterValue(number, run, ZData::DataParameter::RunNumber) != 0)
        return 0;
    return number.toUInt();
}

unsigned int ZDataParameterManager::GetCorrespondingTrialNumber(ExperimentUID trial) const
{
    QVariant number;
    if (_GetTrialParameterValue(number, trial, ZData::DataParameter::TrialNumber) != 0)
        return 0;
    return number.toUInt();
}

unsigned int ZDataParameterManager::GetNumberOfParameterSets() const
{
    return mRunParameterGroup == nullptr ? 0 : mRunParameterGroup->GetRowCount();
}

bool ZDataParameterManager::RunParameterSetExists(unsigned int runNumber) const
{
    return mRunParameterGroup != nullptr
        && mRunParameterGroup->GetRowByAltKey(ZData::DataParameter::RunNumber, QVariant(runNumber))
        != nullptr;
}

bool ZDataParameterManager::RunParameterSetExists(ExperimentUID run) const
{
    return mRunParameterGroup != nullptr && mRunParameterGroup->ContainsRow(run);
}

QVector<unsigned int> ZDataParameterManager::GetListOfRunParameterIDs() const
{
    if (mRunParameterGroup == nullptr)
        return {};
    return mRunParameterGroup->GetListOfAlternateKeyValues(ZData::DataParameter::RunNumber).toVector();
}

QVector<unsigned int> ZDataParameterManager::GetListOfTrialNumbers() const
{
    if (mTrialParameterGroup == nullptr)
        return {};
    return mTrialParameterGroup->GetListOfAlternateKeyValues(ZData::DataParameter::TrialNumber).toVector();
}

unsigned int ZDataParameterManager::GetMaxAvailableTrialNumber() const
{
    const QVector<unsigned int> numbers = GetListOfTrialNumbers();
    return numbers.isEmpty() ? 0 : numbers.last();
}

unsigned int ZDataParameterManager::GetNextAvailableTrialNumber() const
{
    return GetMaxAvailableTrialNumber() + 1;
}

QList<unsigned int> ZDataParameterManager::SimpleANDQuery(const QList<ZData::QueryParameter>& query) const
{
    if (mRunParameterGroup == nullptr)
        return {};
    return mRunParameterGroup->SimpleANDQuery(query);
}

unsigned int ZDataParameterManager::GetCorrespondingTrialNumberForRunNumber(unsigned int runNumber) const
{
    for (auto it = mTrialNumberToRunNumbers.constBegin(); it != mTrialNumberToRunNumbers.constEnd(); ++it)
        if (it.value().contains(runNumber))
            return it.key();
    return 0;
}

QVector<unsigned int> ZDataParameterManager::GetCorrespondingRunNumbersForTrialNumber(
    unsigned int trialNumber) const
{
    return mTrialNumberToRunNumbers.value(trialNumber);
}

unsigned int ZDataParameterManager::GetCorrespondingRunCountForTrialNumber(unsigned int trialNumber) const
{
    return static_cast<unsigned int>(mTrialNumberToRunNumbers.value(trialNumber).size());
}

// ------------------------------------------------------------ display formats

void ZDataParameterManager::SetSensorSampleRateFormat(const QString& format)
{
    sSensorSampleRateFormat = format;
}

void ZDataParameterManager::SetRecordingModeName(ZData::RecordingMode::Enum mode, const QString& name)
{
    sRecordingModeNames.insert(mode, name);
}

// --------------------------------------------------------------------- events

void ZDataParameterManager::RaiseDataGroupParameterValueChangedEvent(
    ZData::ZDataParameterValueChangedEventArgs args, bool delay)
{
    if (delay) {
        mPendingEvents.append(args);
        mPendingEventTimer.SetInterval(0);
        mPendingEventTimer.Start();
        return;
    }
    RaiseValueChangedNow(args);
}

void ZDataParameterManager::RaiseValueChangedNow(ZData::ZDataParameterValueChangedEventArgs& args)
{
    const bool trial = args.mDataGroup == ZData::DataParameter::DataGroup::Trial;
    auto& valueEvent = trial ? TrialParameterValueChangedEvent : RunParameterValueChangedEvent;
    auto& nameEvent = trial ? TrialNameChangedEvent : RunNameChangedEvent;
    const ExperimentUID nameParameter
        = trial ? ZData::DataParameter::TrialName : ZData::DataParameter::RunName;
    const ExperimentUID numberParameter
        = trial ? ZData::DataParameter::TrialNumber : ZData::DataParameter::RunNumber;

    const bool nameWanted = nameEvent.HasDelegates() && args.mParameterID == nameParameter;
    if (!valueEvent.HasDelegates() && !nameWanted)
        return;
    if (args.mGroupNumber == 0 && args.mRowID != ZData::NullUniqueGroupID) {
        QVariant number;
        const unsigned int read = trial ? _GetTrialParameterValue(number, args.mRowID, numberParameter)
                                        : _GetRunParameterValue(number, args.mRowID, numberParameter);
        if (read == 0)
            args.mGroupNumber = number.toUInt();
    }
    valueEvent.Fire(*this, args);
    if (nameWanted)
        nameEvent.Fire(*this, args);
}

void ZDataParameterManager::OnPendingEventTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    if (mPendingEvents.isEmpty())
        return;
    ZData::ZDataParameterValueChangedEventArgs args = mPendingEvents.takeFirst();
    if (!mPendingEvents.isEmpty()) {
        mPendingEventTimer.SetInterval(0);
        mPendingEventTimer.Start();
    }
    RaiseValueChangedNow(args);
}

void ZDataParameterManager::RaiseDataGroupParameterAddedEvent(ZData::ZDataGroupParameterEventArgs args)
{
    auto& event = args.mDataGroup == ZData::DataParameter::DataGroup::Trial ? TrialParameterAddedEvent
                                                                            : RunParameterAddedEvent;
    if (event.HasDelegates())
        event.Fire(*this, args);
}

// ----------------------------------------------------------- runs and trials

void ZDataParameterManager::CreateRunParameterSet(ExperimentUID run)
{
    if (mRunParameterGroup != nullptr)
        mRunParameterGroup->AddRow(run);
}

void ZDataParameterManager::CreateTrialParameterSet(ExperimentUID trial)
{
    if (mTrialParameterGroup != nullptr)
        mTrialParameterGroup->AddRow(trial);
}

void ZDataParameterManager::DeleteRunParameterSet(ExperimentUID run, bool recoverable)
{
    if (mRunParameterGroup == nullptr)
        return;
    const unsigned int runNumber = GetCorrespondingRunNumber(run);
    if (std::unique_ptr<ZDataParameterRowAccessor>(mRunParameterGroup->GetDataParameterRowAccessor(run))
        == nullptr) {
        mRunParameterGroup->DeleteRow(run, recoverable, true);
        ReconstructTrialNumberToRunNumberMap();
        return;
    }
    // The accessor handed to the handlers reads the row this call removed: a
    // row deleted for good is handed over and freed with the accessor, a row
    // kept for recovery is read where the group keeps it. (An accessor taken
    // before the deletion could name a different row of the same EUID, one
    // already put aside, and then free a row the group still holds.)
    std::unique_ptr<ZDataParameterRowAccessor> accessor;
    if (ZParameterGroup::Row* handedOver = mRunParameterGroup->DeleteRow(run, recoverable, false)) {
        accessor.reset(new ZDataParameterRowAccessor(handedOver));
        accessor->SetDeleteRowOnDestroy(true);
    } else {
        accessor.reset(mRunParameterGroup->GetDataParameterRowAccessor(run));
    }
    ReconstructTrialNumberToRunNumberMap();
    if (RunParameterRowDeletedEvent.HasDelegates()) {
        ZData::ZDataParameterRowChangedEventArgs args(
            ZData::DataParameter::DataGroup::Run, run, runNumber, accessor.get());
        RunParameterRowDeletedEvent.Fire(*this, args);
    }
}

void ZDataParameterManager::RecoverRunParameterSet(ExperimentUID run)
{
    if (mRunParameterGroup == nullptr)
        return;
    mRunParameterGroup->RecoverDeletedRow(run);
    // Taken after the recovery, so it reads the row that is live now.
    std::unique_ptr<ZDataParameterRowAccessor> accessor(mRunParameterGroup->GetDataParameterRowAccessor(run));
    const unsigned int runNumber = GetCorrespondingRunNumber(run);
    ReconstructTrialNumberToRunNumberMap();
    if (RunParameterRowRestoredEvent.HasDelegates()) {
        ZData::ZDataParameterRowChangedEventArgs args(
            ZData::DataParameter::DataGroup::Run, run, runNumber, accessor.get());
        RunParameterRowRestoredEvent.Fire(*this, args);
    }
}

void ZDataParameterManager::DeleteTrialParameterSet(ExperimentUID trial, bool recoverable)
{
    if (mTrialParameterGroup == nullptr)
        return;
    mTrialParameterGroup->DeleteRow(trial, recoverable, true);
    if (TrialParameterRowDeletedEvent.HasDelegates()) {
        ZData::ZDataParameterRowChangedEventArgs args(
            ZData::DataParameter::DataGroup::Trial, trial, 0, nullptr);
        TrialParameterRowDeletedEvent.Fire(*this, args);
    }
}

void ZDataParameterManager::RecoverTrialParameterSet(ExperimentUID trial)
{
    if (mTrialParameterGroup == nullptr)
        return;
    mTrialParameterGroup->RecoverDeletedRow(trial);
    ReconstructTrialNumberToRunNumberMap();
    if (TrialParameterRowRestoredEvent.HasDelegates()) {
        ZData::ZDataParameterRowChangedEventArgs args(
            ZData::DataParameter::DataGroup::Trial, trial, 0, nullptr);
        TrialParameterRowRestoredEvent.Fire(*this, args);
    }
}

void ZDataParameterManager::ReconstructTrialNumberToRunNumberMap()
{
    const QVector<unsigned int> runNumbers = GetListOfRunParameterIDs();
    const QVector<unsigned int> trialNumbers = GetListOfTrialNumbers();
    mTrialNumberToRunNumbers.clear();
    for (unsigned int trialNumber : trialNumbers)
        mTrialNumberToRunNumbers.insert(trialNumber, QVector<unsigned int>());
    // Read from this manager's own tables: in the program it is the
    // process-wide one, and a second manager must not read the first's.
    for (unsigned int runNumber : runNumbers) {
        if (runNumber == ZDataParameterManagerNs::kReservedRunNumberLow
            || runNumber == ZDataParameterManagerNs::kReservedRunNumberHigh)
            continue;
        QVariant trialText(QStringLiteral("NoFormat"));
        if (GetRunParameterValue(trialText, runNumber, ZData::DataParameter::TrialID) != 0)
            continue;
        const unsigned int trialNumber = GetCorrespondingTrialNumber(QUuid(trialText.toString()));
        if (trialNumber != 0)
            mTrialNumberToRunNumbers[trialNumber].append(runNumber);
    }
}

unsigned int ZDataParameterManager::ReassignRunToTrial(
    unsigned int runNumber, unsigned int trialNumber, unsigned int& previousTrial)
{
    const ExperimentUID trial = GetTrialID(trialNumber);
    if (trial == ZData::NullUniqueGroupID)
        return 6;
    previousTrial = GetCorrespondingTrialNumberForRunNumber(runNumber);
    if (previousTrial == trialNumber)
        return 3;
    const ExperimentUID run = GetUniqueRunGroupID(runNumber);
    if (run == ZData::NullSetID)
        return 5;
    QVariant trialText(trial.toString());
    const unsigned int result
        = _SetRunParameterValue(run, ZData::DataParameter::TrialID, trialText, true, false);
    if (result == 0)
        ReconstructTrialNumberToRunNumberMap();
    return result;
}

bool ZDataParameterManager::GetPreviousRunNumber(
    unsigned int runNumber, ExperimentUID trial, unsigned int& previousRun)
{
    if (runNumber == 1) {
        previousRun = 0;
        return false;
    }
    const QVector<unsigned int> runs
        = GetCorrespondingRunNumbersForTrialNumber(GetCorrespondingTrialNumber(trial));
    if (runs.isEmpty()) {
        previousRun = runNumber - 1;
        return false;
    }
    if (runNumber != runs.last()) {
        previousRun = runs.last();
        return true;
    }
    if (runs.size() == 1) {
        previousRun = runNumber - 1;
        return false;
    }
    previousRun = runs.at(runs.size() - 2);
    return true;
}

void ZDataParameterManager::AssignUserRunParameterValues(
    unsigned int runNumber, unsigned int, ExperimentUID trial)
{
    // Only a trial's first run takes the values entered for the trial
    // beforehand; later runs keep what they were given.
    if (mRunParameterGroup == nullptr
        || GetCorrespondingRunCountForTrialNumber(GetCorrespondingTrialNumber(trial)) != 1)
        return;
    const ExperimentUID run = GetUniqueRunGroupID(runNumber);
    if (run.isNull())
        return;
    QList<ExperimentUID> userParameters;
    mRunParameterGroup->GetUserColumnIDs(userParameters);
    for (const ExperimentUID& parameter : userParameters) {
        QVariant preset;
        if (mRunParameterGroup->RetrieveDataParameterValue(parameter, trial, preset) == 0)
            mRunParameterGroup->SetParameterValue(run, parameter, preset, false);
    }
}

void ZDataParameterManager::CopyUserRunParameterValues(unsigned int targetRun, unsigned int sourceRun)
{
    if (mRunParameterGroup == nullptr)
        return;
    _CopyUserDataParameterValues(
        mRunParameterGroup.get(), GetUniqueRunGroupID(targetRun), GetUniqueRunGroupID(sourceRun));
}

void ZDataParameterManager::CopyUserTrialParameterValues(unsigned int targetTrial, unsigned int sourceTrial)
{
    if (mTrialParameterGroup == nullptr)
        return;
    _CopyUserDataParameterValues(
        mTrialParameterGroup.get(), GetTrialID(targetTrial), GetTrialID(sourceTrial));
}

void ZDataParameterManager::_CopyUserDataParameterValues(
    ZParameterGroup* group, ExperimentUID target, ExperimentUID source)
{
    if (target.isNull() || source.isNull())
        return;
    QList<ExperimentUID> userParameters;
    if (!group->GetUserColumnIDs(userParameters))
        return;
    for (const ExperimentUID& parameter : userParameters) {
        ZData::DataParameter::Attribute::Enum attributes = ZData::DataParameter::Attribute::None;
        if (GetDataParameterAttributes(parameter, attributes) != 0
            || (attributes & ZData::DataParameter::Attribute::ReadOnly) != 0)
            continue;
        QVariant value;
        if (group->GetParameterValue(value, source, parameter) == 0)
            group->SetParameterValue(target, parameter, value, false);
    }
}

// ---------------------------------------------------------------- diagnostics

bool ZDataParameterManager::DetermineIfDataParameterIsNumeric(
    ExperimentUID parameter, unsigned int& offendingNumber) const
{
    ExperimentUID offendingRow;
    ExperimentUID offendingTrial;
    if (mTrialParameterGroup != nullptr && mTrialParameterGroup->HasColumn(parameter)) {
        const bool numeric = mTrialParameterGroup->DetermineIfDataParameterIsNumeric(
            parameter, offendingRow, offendingTrial);
        if (!numeric)
            offendingNumber = GetCorrespondingTrialNumber(offendingRow);
        return numeric;
    }
    if (mRunParameterGroup == nullptr || !mRunParameterGroup->HasColumn(parameter))
        return true;
    const bool numeric
        = mRunParameterGroup->DetermineIfDataParameterIsNumeric(parameter, offendingRow, offendingTrial);
    if (!numeric)
        offendingNumber = offendingRow.isNull() ? 4294967295u : GetCorrespondingRunNumber(offendingRow);
    return numeric;
}

int ZDataParameterManager::DetermineMaximumPrecisionOfDataParameter(ExperimentUID parameter) const
{
    ZParameterGroup* group = TrialFirstGroupOf(parameter);
    return group == nullptr ? 0 : group->DetermineMaximumPrecisionOfDataParameter(parameter);
}

void ZDataParameterManager::DumpParameterSet(unsigned int runNumber)
{
    if (mRunParameterGroup != nullptr)
        mRunParameterGroup->DumpParameterSet(ZData::DataParameter::RunNumber, runNumber);
}

void ZDataParameterManager::DumpAllParameterSets()
{
    qCDebug(lcDataRepository).noquote() << "--------- DUMPING RUN PARAMETERS --------";
    if (mRunParameterGroup != nullptr)
        for (unsigned int runNumber : GetListOfRunParameterIDs())
            mRunParameterGroup->DumpParameterSet(ZData::DataParameter::RunNumber, runNumber);
    if (mTrialParameterGroup != nullptr) {
        qCDebug(lcDataRepository).noquote() << "--------- DUMPING TRIAL PARAMETERS --------";
        for (unsigned int trialNumber : GetListOfTrialNumbers())
            mTrialParameterGroup->DumpParameterSet(ZData::DataParameter::TrialNumber, trialNumber);
    }
    qCDebug(lcDataRepository).noquote() << "--------- DUMPING PARAMETERS COMPLETE --------";
}

// ---------------------------------------------------------------- persistence

void ZDataParameterManager::Save(QDomElement& element)
{
    QDomDocument document = element.ownerDocument();
    if (mRunParameterGroup != nullptr) {
        QDomElement runElement = document.createElement(QStringLiteral("RunParameterGroup"));
        element.appendChild(runElement);
        mRunParameterGroup->Save(runElement);
    }
    if (mTrialParameterGroup != nullptr) {
        QDomElement trialElement = document.createElement(QStringLiteral("TrialParameterGroup"));
        element.appendChild(trialElement);
        mTrialParameterGroup->SaveTrialParameters(trialElement);
    }
    if (mRunParameterGroup == nullptr && mTrialParameterGroup == nullptr)
        return;
    QDomElement listElement = document.createElement(QStringLiteral("DataParameterList"));
    element.appendChild(listElement);
    for (int i = mBuiltInIDCount; i < mDataParameterIDList.size(); ++i) {
        const ExperimentUID& id = mDataParameterIDList.at(i);
        if (!IsDataParameterPresent(id))
            continue;
        QDomElement idElement = document.createElement(QStringLiteral("DataParameterID"));
        idElement.setAttribute(QStringLiteral("ID"), id.toString());
        listElement.appendChild(idElement);
    }
}

void ZDataParameterManager::Open(QDomElement& element)
{
    if (mRunParameterGroup != nullptr) {
        QDomElement runElement = element.firstChildElement(QStringLiteral("RunParameterGroup"));
        mRunParameterGroup->Open(runElement);
    }
    if (mTrialParameterGroup != nullptr) {
        QDomElement trialElement = element.firstChildElement(QStringLiteral("TrialParameterGroup"));
        if (!trialElement.isNull()) {
            mTrialParameterGroup->DeleteAllRows();
            mTrialParameterGroup->OpenTrialParameters(trialElement);
        } else if (mRunParameterGroup != nullptr) {
            // Files from before trials existed: every run joins the first
            // trial of the new experiment and has no comment.
            QVariant firstTrial;
            ExperimentUID lowestTrial;
            for (unsigned int trialNumber : GetListOfTrialNumbers()) {
                const ExperimentUID trial = GetTrialID(trialNumber);
                if (!trial.isNull() && (lowestTrial.isNull() || trial < lowestTrial))
                    lowestTrial = trial;
            }
            if (!lowestTrial.isNull())
                firstTrial = lowestTrial.toString();
            mRunParameterGroup->AddColumn(ZData::DataParameter::TrialID,
                mSystemParameterNames.value(ZData::DataParameter::TrialID),
                ZDataParameterManagerNs::Bits(0x200), true, firstTrial);
            mRunParameterGroup->AddColumn(ZData::DataParameter::RunComment,
                mSystemParameterNames.value(ZData::DataParameter::RunComment),
                ZDataParameterManagerNs::Bits(0), true, QVariant());
        }
    }
    QDomElement listElement = element.firstChildElement(QStringLiteral("DataParameterList"));
    if (!listElement.isNull()) {
        for (QDomElement idElement = listElement.firstChildElement(QStringLiteral("DataParameterID"));
             !idElement.isNull(); idElement = idElement.nextSiblingElement(QStringLiteral("DataParameterID")))
            mDataParameterIDList.append(ExperimentUID(QUuid(idElement.attribute(QStringLiteral("ID")))));
    } else {
        AppendToDataParameterIDListOnOpen(mRunParameterGroup.get());
        AppendToDataParameterIDListOnOpen(mTrialParameterGroup.get());
        if (mRunParameterGroup != nullptr)
            mRunParameterGroup->SetColumnAttributes(
                ZData::DataParameter::RunNumber, ZDataParameterManagerNs::Bits(0x500));
        if (mTrialParameterGroup != nullptr)
            mTrialParameterGroup->SetColumnAttributes(
                ZData::DataParameter::TrialNumber, ZDataParameterManagerNs::Bits(0x500));
    }
    ReconstructTrialNumberToRunNumberMap();
}

void ZDataParameterManager::AppendToDataParameterIDListOnOpen(ZParameterGroup* group)
{
    if (group == nullptr)
        return;
    QList<ExperimentUID> userParameters;
    group->GetUserColumnIDs(userParameters);
    mDataParameterIDList.append(userParameters);
}
