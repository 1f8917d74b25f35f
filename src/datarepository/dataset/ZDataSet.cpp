#include "datarepository/dataset/ZDataSet.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZCalibrationRunName.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "interface/api/IDataStreamProvider.h"

#include <QDateTime>
#include <QDebug>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QVariant>
#include <QWriteLocker>

#include <cmath>

namespace ZDataSetNs {

constexpr int kKeepTaskIntervalMs = 50;

using NewDataDelegate
    = ZTwoArgDelegate<ZDataSet, ZDataSet, Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs&>;
using BurstDelegate = ZTwoArgDelegate<ZDataSet, ZDataSet, Drovek::IDrovek&, Drovek::MeasurementEventArgs&>;
using RunNameDelegate = ZTwoArgDelegate<ZDataSet, ZDataSet, ZData::IDataParameterControl&,
    ZData::ZDataParameterValueChangedEventArgs&>;
using TimerDelegate = ZTwoArgDelegate<ZDataSet, ZDataSet, ZTimer&, ZTimerElapsedEventArgs&>;

constexpr unsigned int NoIndex = ZDataSet::NoIndex;

// The parameter manager answers raw values only when asked with this text.
const QString& NoFormatRequest()
{
    static const QString text = QStringLiteral("NoFormat");
    return text;
}

unsigned int SegmentCount(const ZDataSegment* segment)
{
    const IDataStorage* dependent = segment ? segment->GetDependentStorage() : nullptr;
    return dependent ? dependent->GetDataSize() : 0;
}

// The number of points in the segments; never the no-index value.
unsigned int SegmentsSize(const QList<ZDataSegment*>& segments)
{
    quint64 total = 0;
    for (const ZDataSegment* segment : segments)
        total += SegmentCount(segment);
    return total >= NoIndex ? NoIndex - 1 : static_cast<unsigned int>(total);
}

// A raw (unformatted) run parameter of the run with that number; invalid when
// there is no parameter manager or no such value.
QVariant RawRunParameter(unsigned int runNumber, const ExperimentUID& parameter)
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return QVariant();
    QVariant value(NoFormatRequest());
    if (control->GetRunParameterValue(value, runNumber, parameter) != 0)
        return QVariant();
    return value;
}

ZDateTime DateTimeFromParameter(const QVariant& value)
{
    if (!value.isValid())
        return ZDateTime();
    const QDateTime dateTime = value.toDateTime();
    return dateTime.isValid() ? ZDateTime(dateTime) : ZDateTime();
}

} // namespace ZDataSetNs

// ---------------------------------------------------------------------------
// Construction and destruction

ZDataSet::ZDataSet(const ExperimentUID& id, const unsigned int& groupNumber,
    ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IndependentVariableType::Enum type,
    IDataStorage* independent, IDataStorage* dependent, IDataSetContainer* container)
    : d(std::make_unique<ZDataSetPrivate>())
{
    d->mID = id;
    d->mGroupNumber = groupNumber;
    d->mDataGroup = group;
    d->mReadOnly = readOnly;
    d->mIndependentVariableType = type;
    d->mContainer = container;
    CommonConstruction();

    ZDataSegment* segment = CreateSegment(dependent, independent);
    d->mSegments.append(segment);
    d->mAppendSegment = segment;
    d->mCompletedFrameSegment = segment;

    if (group != ZData::DataParameter::DataGroup::NoGroup)
        SubscribeToRunNameChanges();
}

ZDataSet::ZDataSet(IDataSetContainer* container)
    : d(std::make_unique<ZDataSetPrivate>())
{
    d->mID = ZData::NullSetID;
    d->mGroupNumber = 0;
    d->mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    d->mReadOnly = true;
    d->mIndependentVariableType = ZData::IndependentVariableType::None;
    d->mContainer = container;
    CommonConstruction();
}

void ZDataSet::CommonConstruction()
{
    // While keeping is pending the keep task runs once at once and then once
    // per hub poll period (new data arrive no more often), not on every pass
    // of the event loop, which would keep the main thread busy and raise an
    // event each pass while the set waits for data.
    d->mPreviewDeletionTimer.SetInterval(ZDataSetNs::kKeepTaskIntervalMs);
    d->mPreviewDeletionTimer.Stop();
    d->mPreviewDeletionTimer.Elapsed.AddDelegate(
        ZDataSetNs::TimerDelegate(this, &ZDataSet::OnDeletePreviewDataTimer));
}

ZDataSet::~ZDataSet()
{
    d->mPreviewDeletionTimer.Stop();
    d->mPreviewDeletionTimer.Elapsed.RemoveDelegate(
        ZDataSetNs::TimerDelegate(this, &ZDataSet::OnDeletePreviewDataTimer));

    // Listeners hear of the deletion while the set is still whole.
    if (DataSetDeleted.HasDelegates()) {
        ZData::ZDataSetDeletedEventArgs args(d->mID, this, false);
        DataSetDeleted.Fire(*this, args);
    }

    DisconnectFromProvider();
    UnsubscribeFromRunNameChanges();

    if (d->mCompletedFrameSegment && d->mCompletedFrameSegment != d->mAppendSegment
        && !d->mSegments.contains(d->mCompletedFrameSegment))
        delete d->mCompletedFrameSegment;
    qDeleteAll(d->mSegments);
    d->mSegments.clear();
    d->mAppendSegment = nullptr;
    d->mCompletedFrameSegment = nullptr;
    d->mID = ZData::NullSetID;

    // Newest first, as they would be undone.
    while (!d->mTransactionRecords.empty())
        d->mTransactionRecords.pop_back();

    d->mPendingKeepRequest.reset();
    d->mSymbol.reset();
}

// ---------------------------------------------------------------------------
// ZData::IDataInfo

ExperimentUID ZDataSet::GetDataSetID()
{
    return d->mID;
}

QString ZDataSet::GetName()
{
    if (d->mDataGroup == ZData::DataParameter::DataGroup::Run) {
        const QString runName
            = ZDataSetNs::RawRunParameter(d->mGroupNumber, ZData::DataParameter::RunName).toString();
        return runName.isEmpty() ? d->mName : runName;
    }
    if (d->mDataGroup == ZData::DataParameter::DataGroup::CalibrationRun) {
        // The untranslated default key has no place for the number.
        const QString nameTemplate = ZCalibrationRunName::GetTemplate();
        return nameTemplate.contains(QLatin1String("%1")) ? nameTemplate.arg(d->mGroupNumber) : nameTemplate;
    }
    return d->mName;
}

void ZDataSet::SetName(const QString& name)
{
    if (d->mDataGroup != ZData::DataParameter::DataGroup::Run) {
        _SetName(name);
        return;
    }
    // A run's name is its "RunName" parameter; the parameter's change event
    // comes back through OnRunNameChanged.
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (control && control->RunParameterSetExists(d->mGroupNumber)) {
        QVariant value(name);
        control->SetRunParameterValue(d->mGroupNumber, ZData::DataParameter::RunName, value);
        return;
    }
    // Without a parameter row only user-entered tables that follow runs
    // keep a name of their own.
    ZData::IDataMeasurement* measurement = GetDataMeasurement();
    if (measurement && measurement->GetDataSourceType() == ZData::DataSourceType::UserEnteredData
        && measurement->DataSetsTrackRuns())
        _SetName(name);
}

void ZDataSet::_SetName(const QString& name)
{
    if (name == d->mName)
        return;
    d->mName = name;
    if (NameChanged.HasDelegates()) {
        ZData::ZDataSetNameChangedEventArgs args(name);
        NameChanged.Fire(*this, args);
    }
    RaiseMeasurementNameChanged();
}

void ZDataSet::RaiseMeasurementNameChanged()
{
    ZData::IDataMeasurement* measurement = GetDataMeasurement();
    if (!measurement || !measurement->DataSetNameChangedEvent.HasDelegates())
        return;
    ZData::ZDataSetUndeletedEventArgs args(d->mID, this);
    measurement->DataSetNameChangedEvent.Fire(*measurement, args);
}

void ZDataSet::OnRunNameChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mDataGroup != d->mDataGroup || args.mRowID != d->mID)
        return;
    // The stored name stays; GetName reads the parameter.
    if (NameChanged.HasDelegates()) {
        ZData::ZDataSetNameChangedEventArgs nameArgs(args.mNewValue.toString());
        NameChanged.Fire(*this, nameArgs);
    }
    RaiseMeasurementNameChanged();
}

void ZDataSet::SubscribeToRunNameChanges()
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control || control == d->mRunNameSource)
        return;
    UnsubscribeFromRunNameChanges();
    control->RunNameChangedEvent.AddDelegate(ZDataSetNs::RunNameDelegate(this, &ZDataSet::OnRunNameChanged));
    d->mRunNameSource = control;
}

void ZDataSet::UnsubscribeFromRunNameChanges()
{
    // A control that is no longer the installed one may be gone; its event
    // has already dropped this set's delegate then.
    if (d->mRunNameSource && d->mRunNameSource == ZData::RunParameterControl())
        d->mRunNameSource->RunNameChangedEvent.RemoveDelegate(
            ZDataSetNs::RunNameDelegate(this, &ZDataSet::OnRunNameChanged));
    d->mRunNameSource = nullptr;
}

void ZDataSet::SetStartTimeToUse(const ZDateTime& start)
{
    d->mStartTimeToUse = start;
}

ZDateTime ZDataSet::GetStartTime()
{
    if (d->mStartTimeToUse.IsValid())
        return d->mStartTimeToUse;
    if (d->mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZDateTime();
    return ZDataSetNs::DateTimeFromParameter(
        ZDataSetNs::RawRunParameter(d->mGroupNumber, ZData::DataParameter::RunStartTime));
}

ZDateTime ZDataSet::GetStopTime()
{
    if (d->mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZDateTime();
    return ZDataSetNs::DateTimeFromParameter(
        ZDataSetNs::RawRunParameter(d->mGroupNumber, ZData::DataParameter::RunStopTime));
}

bool ZDataSet::IsReadOnly()
{
    return d->mReadOnly;
}

bool ZDataSet::IsDataSetARun()
{
    return GetDataGroup() == ZData::DataParameter::DataGroup::Run;
}

bool ZDataSet::IsDataSetVisible()
{
    return true;
}

ZData::IDataMeasurement* ZDataSet::GetDataMeasurement()
{
    return d->mContainer ? d->mContainer->_GetDataMeasurement() : nullptr;
}

ZData::IDataRead* ZDataSet::GetDataRead()
{
    return this;
}

ZData::IDataReadFilter* ZDataSet::GetDataFilter()
{
    return this;
}

ZDataToken ZDataSet::GetDataToken()
{
    ZDataToken token = d->mContainer ? d->mContainer->_GetDataToken() : ZDataToken();
    token.SetDataSetID(d->mID);
    return token;
}

bool ZDataSet::IsSameSet(const ZDataToken& token)
{
    // Without an owner a set's token carries no source ID.
    const ExperimentUID source
        = d->mContainer ? d->mContainer->_GetDataSourceEUID() : ZData::NullDataSourceID;
    return token.GetDataSourceID() == source && token.GetDataSetID() == d->mID;
}

ZColor ZDataSet::GetDataSetColor()
{
    return GetDataSetSymbol().GetColor();
}

void ZDataSet::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    if (d->mSymbol && *d->mSymbol == symbol)
        return;
    if (d->mSymbol)
        *d->mSymbol = symbol;
    else
        d->mSymbol = std::make_unique<ZDataSymbol>(symbol);
    if (SymbolChanged.HasDelegates()) {
        ZData::ZDataSymbolChangedEventArgs args(*d->mSymbol);
        SymbolChanged.Fire(*this, args);
    }
}

ZDataSymbol ZDataSet::GetDataSetSymbol()
{
    if (!d->mSymbol) {
        d->mSymbol = std::make_unique<ZDataSymbol>(ZDataSymbol::NextShapeOnly());
        if (d->mContainer && d->mContainer->_GetUsePreferredColor())
            d->mSymbol->SetColor(d->mContainer->_GetNewDataSetColor());
        else
            d->mSymbol->SetColor(ZDataSymbol::NextColorOnly());
    }
    return *d->mSymbol;
}

ZData::IndependentVariableType::Enum ZDataSet::GetIndependentVariableType()
{
    return d->mIndependentVariableType;
}

bool ZDataSet::IsSampled()
{
    return d->mContainer ? d->mContainer->_GetSensorTimingFlag() : false;
}

SamplingRate ZDataSet::GetSampleRate()
{
    return d->mContainer ? d->mContainer->_GetSampleRate(d->mID) : SamplingRate();
}

bool ZDataSet::IsCollectingData()
{
    return d->mCollecting;
}

bool ZDataSet::IsUpdatingData()
{
    return d->mUpdating;
}

bool ZDataSet::IsReplaying()
{
    return d->mReplaying;
}

bool ZDataSet::IsCollectingPreviewData()
{
    return d->mContainer && d->mContainer->_IsCollectingManually() && d->mCollecting;
}

ZData::DataParameter::DataGroup::Enum ZDataSet::GetDataGroup()
{
    return d->mDataGroup;
}

unsigned int ZDataSet::GetDataGroupNumber()
{
    return d->mGroupNumber;
}

quint64 ZDataSet::GetFrameCount()
{
    return d->mFrameCounter;
}

bool ZDataSet::HasData()
{
    return GetDataSize() != 0;
}

ZData::RecordingMode::Enum ZDataSet::GetRecordingMode()
{
    if (d->mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZData::RecordingMode::None;
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return ZData::RecordingMode::None;
    const unsigned int runNumber = control->GetCorrespondingRunNumber(d->mID);
    const QVariant value = ZDataSetNs::RawRunParameter(runNumber, ZData::DataParameter::RecordingMode);
    bool ok = false;
    const int mode = value.toInt(&ok);
    // A value from a file that names no mode counts as none.
    if (!ok || mode < ZData::RecordingMode::None || mode > ZData::RecordingMode::CreateEmptyRun)
        return ZData::RecordingMode::None;
    return static_cast<ZData::RecordingMode::Enum>(mode);
}

// ---------------------------------------------------------------------------
// Own operations

bool ZDataSet::IsSaved()
{
    return d->mID != ZData::AutoSetID && d->mDataGroup != ZData::DataParameter::DataGroup::CalibrationRun;
}

ZDataSet* ZDataSet::GetDataSet()
{
    return this;
}

unsigned int ZDataSet::GetDataFilter(QList<unsigned int>& numbers)
{
    QReadLocker locker(&d->mLock);
    numbers = d->mDataFilter;
    return d->mDataFilterMode;
}

ZDataSet* ZDataSet::GetAggregateDataSet()
{
    return nullptr;
}

ZData::DataError::Enum ZDataSet::ClearAllData()
{
    unsigned int size = 0;
    {
        QWriteLocker locker(&d->mLock);
        size = ZDataSetNs::SegmentsSize(d->mSegments);
        _ClearAllData();
    }
    if (size != 0 && DataSetCleared.HasDelegates()) {
        ZData::ZDataChangedEventArgs args(0, size - 1, ZData::DataValueChangeAction::Deleted);
        DataSetCleared.Fire(*this, args);
    }
    return ZData::DataError::NoError;
}

void ZDataSet::_ClearAllData()
{
    const bool completedApart = d->mCompletedFrameSegment && d->mCompletedFrameSegment != d->mAppendSegment
        && !d->mSegments.contains(d->mCompletedFrameSegment);
    while (d->mSegments.size() > 1)
        delete d->mSegments.takeLast();
    if (completedApart)
        delete d->mCompletedFrameSegment;

    ZDataSegment* remaining = d->mSegments.isEmpty() ? nullptr : d->mSegments.first();
    if (remaining) {
        remaining->ClearAllData();
        remaining->SetStartIndex(0);
    }
    d->mAppendSegment = remaining;
    d->mCompletedFrameSegment = remaining;
    d->mDataHasBeenDeleted = false;
}

void ZDataSet::NotifyLinkedSegmentDeleted(ZDataSegment& segment)
{
    QWriteLocker locker(&d->mLock);
    ZDataSegment* gone = &segment;
    const int position = d->mSegments.indexOf(gone);
    if (position < 0) {
        // Outside the list only the completed frame of double buffering can
        // be ours; the set then carries on with the segment being filled.
        if (gone == d->mCompletedFrameSegment && gone != d->mAppendSegment) {
            d->mCompletedFrameSegment = d->mAppendSegment;
            delete gone;
        }
        return;
    }
    d->mSegments.removeAt(position);
    ZDataSegment* newLast = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
    if (gone == d->mAppendSegment) {
        if (d->mCompletedFrameSegment == d->mAppendSegment)
            d->mCompletedFrameSegment = newLast;
        d->mAppendSegment = newLast;
    }
    delete gone;
    AdjustSegmentIndexes();
}

// ---------------------------------------------------------------------------
// Live data

void ZDataSet::ConnectToProvider(Drovek::IDataStreamProvider* provider)
{
    if (!provider)
        return;
    DisconnectFromProvider();
    d->mProvider = provider;
    d->mProviderLifetime = provider->GetLifetime();
    provider->NewData.AddDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnNewData));
    provider->TriggerFired.AddDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstStarted));
    provider->TriggerFrameDone.AddDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstDone));
    provider->DefaultData.AddDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnSetDefaultDataValue));
}

void ZDataSet::DisconnectFromProvider()
{
    // A provider already destroyed took its events, and the set's
    // subscriptions with them.
    if (d->mProvider && !d->mProviderLifetime.expired()) {
        d->mProvider->NewData.RemoveDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnNewData));
        d->mProvider->TriggerFired.RemoveDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstStarted));
        d->mProvider->TriggerFrameDone.RemoveDelegate(
            ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstDone));
        d->mProvider->DefaultData.RemoveDelegate(
            ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnSetDefaultDataValue));
    }
    d->mProvider = nullptr;
    d->mProviderLifetime.reset();
    QWriteLocker locker(&d->mLock);
    d->mKeptPreviewValue.SetEmpty();
    d->mLastKeptIndependentValue.SetEmpty();
}

void ZDataSet::OnNewData(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args)
{
    Q_UNUSED(provider);
    static_assert(sizeof(ZPointEx<double>) == 2 * sizeof(double), "a sample is two doubles");

    // A pending interval reset on an interval time axis starts the set over.
    bool resetInterval = false;
    if (d->mResetIntervalOnNextData) {
        d->mResetIntervalOnNextData = false;
        bool intervalAxis = false;
        {
            QReadLocker locker(&d->mLock);
            const IDataStorage* independent
                = d->mAppendSegment ? d->mAppendSegment->GetIndependentStorageForReading() : nullptr;
            intervalAxis
                = independent && independent->GetStorageType() == ZData::DataStorageType::IntervalCache;
        }
        if (intervalAxis) {
            ClearAllData();
            resetInterval = true;
        }
    }
    const double newInterval = resetInterval && d->mContainer ? d->mContainer->_GetRegularInterval() : 0.0;
    const unsigned int attributes = d->mPreviewMode ? ZDataValue::Preview : 0u;

    double* samples = reinterpret_cast<double*>(args.mPoints);
    const int count = samples && args.mCount > 0 ? args.mCount : 0;

    unsigned int before = ZDataSetNs::NoIndex;
    unsigned int after = ZDataSetNs::NoIndex;
    bool stopReached = false;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    {
        QWriteLocker locker(&d->mLock);
        ZDataSegment* segment = d->mAppendSegment;
        if (!segment)
            return;

        // Samples up to the last kept point were already kept by hand; those
        // past the stop time are not stored.
        const bool skipKept = d->mLastKeptIndependentValue.IsUsableNumber();
        const double lastKept = d->mLastKeptIndependentValue.GetNumber();
        int start = 0;
        int accepted = 0;
        for (int i = 0; i < count; ++i) {
            const double t = samples[2 * i] + d->mTimeZeroOffset;
            if (skipKept && ZDoubleHelper::Compare(t, lastKept, ZData::MaxMeasurementEpsilon) <= 0) {
                // Samples arrive in increasing order, so these lead the
                // block; one out of order after accepted samples ends it.
                if (accepted != 0)
                    break;
                start = i + 1;
                continue;
            }
            const int c = ZDoubleHelper::Compare(t, d->mStopTime, ZData::MaxMeasurementEpsilon);
            if (c >= 0) {
                stopReached = true;
                if (c > 0)
                    break;
            }
            ++accepted;
        }

        // Taken here, after any clearing, so the event range starts at the
        // first point this block adds.
        before = segment->GetEndIndex();
        if (resetInterval && std::isfinite(newInterval) && newInterval > 0.0) {
            if (auto* intervals = dynamic_cast<ZIntervalCache*>(segment->GetIndependentStorageForReading()))
                intervals->SetInterval(newInterval);
        }
        if (accepted > 0) {
            double* first = samples + 2 * start;
            error = segment->AppendRawDataRange(first, first + 2 * accepted, accepted, 2, attributes);
        }
        after = segment->GetEndIndex();
    }

    // A block the storage cannot take is the user's storage warning, not a
    // silent loss.
    if ((error == ZData::DataError::FileSystemError || error == ZData::DataError::StorageBufferOverflow)
        && d->mContainer)
        d->mContainer->_NotifyStorageOverflow();

    const unsigned int firstNew = before + 1; // wraps to 0 for an empty segment
    if (after != ZDataSetNs::NoIndex && after >= firstNew) {
        ZData::ZDataChangedEventArgs changed(
            firstNew, after, ZData::DataValueChangeAction::Appended, true, IsSwitchingFromPreStart());
        RaiseDataChanged(changed);
    }

    if (stopReached && !d->mStopTimeNotified && d->mContainer) {
        d->mStopTimeNotified = true;
        d->mContainer->_NotifyReceivedStopTime();
    }
}

void ZDataSet::OnBurstStarted(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args)
{
    Q_UNUSED(hub);
    Q_UNUSED(args);
    StartDataFrame();
}

void ZDataSet::OnBurstDone(Drovek::IDrovek& hub, Drovek::MeasurementEventArgs& args)
{
    Q_UNUSED(hub);
    Q_UNUSED(args);
    EndDataFrame();
}

void ZDataSet::OnSetDefaultDataValue(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args)
{
    Q_UNUSED(provider);
    const double* samples = reinterpret_cast<const double*>(args.mPoints);
    const double value = samples && args.mCount > 0 ? samples[1] : 0.0;
    QWriteLocker locker(&d->mLock);
    d->mDefaultDataValue = ZDataValue(value);
}

void ZDataSet::OnStatsCalculationComplete(ZData::IDataRead& read, ZData::ZDataStatsEventArgs& args)
{
    Q_UNUSED(read);
    Q_UNUSED(args);
}

// ---------------------------------------------------------------------------
// Copying

void ZDataSet::CopyDataSet(
    const ZDataSet& source, ExperimentUID id, bool copySymbol, bool copyGroupNumber, bool copyName)
{
    // Clearing first would wipe the source.
    if (&source == this)
        return;

    d->mID = id;
    d->mDataGroup = source.d->mDataGroup;
    if (copyGroupNumber)
        d->mGroupNumber = source.d->mGroupNumber;
    if (copyName)
        d->mName = source.d->mName;
    d->mIndependentVariableType = source.d->mIndependentVariableType;
    d->mReadOnly = source.d->mReadOnly;
    d->mCollecting = false;
    d->mUpdating = false;
    // A copy takes no live data: drop the subscriptions with the pointer.
    DisconnectFromProvider();
    if (d->mDataGroup != ZData::DataParameter::DataGroup::NoGroup)
        SubscribeToRunNameChanges();

    if (copySymbol && source.d->mSymbol) {
        if (d->mSymbol)
            *d->mSymbol = *source.d->mSymbol;
        else
            d->mSymbol = std::make_unique<ZDataSymbol>(*source.d->mSymbol);
    }

    if (source.d->mSegments.isEmpty())
        return;

    ClearAllData();
    unsigned int size = 0;
    int failedSegments = 0;
    {
        QWriteLocker locker(&d->mLock);
        ZDataSegment* spare = d->mSegments.isEmpty() ? nullptr : d->mSegments.takeLast();
        d->mSegments.clear();
        for (const ZDataSegment* from : source.d->mSegments) {
            IDataStorage* dependent
                = from->GetDependentStorage() ? from->GetDependentStorage()->Clone() : nullptr;
            IDataStorage* independent = from->GetIndependentStorageForReading()
                ? from->GetIndependentStorageForReading()->Clone()
                : nullptr;
            if (!dependent || !independent) {
                delete dependent;
                delete independent;
                ++failedSegments;
                continue;
            }
            ZDataSegment* segment = CreateSegment(dependent, independent);
            segment->SetFrameNumber(from->GetFrameNumber());
            d->mSegments.append(segment);
        }
        // The set always keeps a segment to append to.
        if (d->mSegments.isEmpty() && spare) {
            d->mSegments.append(spare);
            spare = nullptr;
        }
        delete spare;
        AdjustSegmentIndexes();
        d->mAppendSegment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
        d->mCompletedFrameSegment = d->mAppendSegment;
        size = ZDataSetNs::SegmentsSize(d->mSegments);
    }

    if (failedSegments != 0) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("ZDataSet::CopyDataSet: %1 segment(s) could not be copied").arg(failedSegments);
        if (d->mContainer)
            d->mContainer->_NotifyStorageOverflow();
    }

    if (size != 0 && DataSetValuesChanged.HasDelegates()) {
        const bool live = const_cast<ZDataSet&>(source).GetRecordingMode() != ZData::RecordingMode::None;
        ZData::ZDataChangedEventArgs args(
            0, size - 1, ZData::DataValueChangeAction::Appended, live, IsSwitchingFromPreStart());
        DataSetValuesChanged.Fire(*this, args);
    }
}

// ---------------------------------------------------------------------------
// Small operations

bool ZDataSet::IsStartValueOnInterval()
{
    if (!IndependentDataHasRegularInterval() || !d->mContainer)
        return false;
    return d->mContainer->_IsStartValueOnInterval(d->mID);
}

unsigned int ZDataSet::GetIndexOfAnyIndependentData(const ZDataValue& value)
{
    {
        QReadLocker locker(&d->mLock);
        if (d->mSegments.isEmpty())
            return ZDataSetNs::NoIndex;
        IDataStorage* independent = d->mSegments.first()->GetIndependentStorageForReading();
        if (!independent)
            return ZDataSetNs::NoIndex;
        if (independent->IsComputedStorage())
            return independent->GetIndexOfAnyData(value);
    }
    return GetIndexOfIndependentData(value);
}

void ZDataSet::SetTimeZeroOffset(double x)
{
    d->mTimeZeroOffset = d->mIndependentVariableType == ZData::IndependentVariableType::Time ? -x : 0.0;
}

unsigned int ZDataSet::GetDependentStorageType()
{
    QReadLocker locker(&d->mLock);
    if (d->mSegments.isEmpty())
        return 0;
    const IDataStorage* dependent = d->mSegments.first()->GetDependentStorage();
    if (!dependent)
        return 0;
    return dependent->IsStringStorage() ? ZDataSetNs::NoIndex : 1;
}

void ZDataSet::AddNewSegment(IDataStorage* dependent, IDataStorage* independent)
{
    ZDataSegment* segment = CreateSegment(dependent, independent);
    d->mSegments.append(segment);
    d->mAppendSegment = segment;
    d->mCompletedFrameSegment = segment;
}

// ---------------------------------------------------------------------------
// Segments

ZDataSegment* ZDataSet::FindSegment(unsigned int index) const
{
    if (index == ZDataSetNs::NoIndex)
        return nullptr;
    for (ZDataSegment* segment : d->mSegments) {
        const unsigned int start = segment->GetStartIndex();
        if (start == ZDataSetNs::NoIndex)
            continue;
        if (index >= start && quint64(index) < quint64(start) + ZDataSetNs::SegmentCount(segment))
            return segment;
    }
    return nullptr;
}

void ZDataSet::GetSegmentRange(unsigned int first, unsigned int last, QList<ZDataSegment*>& list) const
{
    list.clear();
    if (last < first || last == ZDataSetNs::NoIndex)
        return;
    ZDataSegment* firstSegment = FindSegment(first);
    if (!firstSegment)
        return;
    ZDataSegment* lastSegment = FindSegment(last);
    for (int i = d->mSegments.indexOf(firstSegment); i < d->mSegments.size(); ++i) {
        list.append(d->mSegments.at(i));
        if (d->mSegments.at(i) == lastSegment)
            break;
    }
}

ZDataSegment* ZDataSet::CreateSegment(IDataStorage* dependent, IDataStorage* independent)
{
    auto* segment = new ZDataSegment(dependent, independent, this);
    // Right after the points already listed (0 for the first segment).
    segment->SetStartIndex(ZDataSetNs::SegmentsSize(d->mSegments));
    return segment;
}

void ZDataSet::AdjustSegmentIndexes()
{
    quint64 next = 0;
    for (ZDataSegment* segment : d->mSegments) {
        segment->SetStartIndex(
            next >= ZDataSetNs::NoIndex ? ZDataSetNs::NoIndex - 1 : static_cast<unsigned int>(next));
        next += ZDataSetNs::SegmentCount(segment);
    }
}

// ---------------------------------------------------------------------------
// Shared helpers

void ZDataSet::RaiseDataChanged(ZData::ZDataChangedEventArgs& args)
{
    DataSetValuesChanged.Fire(*this, args);
    DataValuesChanged.Fire(*this, args);
}

bool ZDataSet::IsSwitchingFromPreStart()
{
    return d->mContainer ? d->mContainer->_IsSwitchingFromPreStartMode() : false;
}

bool ZDataSet::IsInFrame() const
{
    return d->mInFrame;
}

void ZDataSet::SetCollectingData(bool collecting)
{
    d->mCollecting = collecting;
}

void ZDataSet::SetUpdatingData(bool updating)
{
    d->mUpdating = updating;
}

void ZDataSet::SetPreviewMode(bool preview)
{
    d->mPreviewMode = preview;
}

bool ZDataSet::GetPreviewMode() const
{
    return d->mPreviewMode;
}

void ZDataSet::SetResetIntervalOnNextData(bool reset)
{
    d->mResetIntervalOnNextData = reset;
}

bool ZDataSet::GetResetIntervalOnNextData() const
{
    return d->mResetIntervalOnNextData;
}

void ZDataSet::ResetFrameCounter()
{
    d->mFrameCounter = 0;
}

double ZDataSet::GetZeroOffsetValue() const
{
    return d->mZeroOffsetValue;
}

void ZDataSet::SetZeroOffsetValue(double value)
{
    d->mZeroOffsetValue = value;
}
