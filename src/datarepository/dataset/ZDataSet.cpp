#include "datarepository/dataset/ZDataSet.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datarepository/dataset/ZCalibrationRunName.h"
#include "datarepository/dataset/ZDataSegment.h"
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
    : mPreviewDeletionTimer(TimerRepeat::Repeating)
{
    mID = id;
    mGroupNumber = groupNumber;
    mDataGroup = group;
    mReadOnly = readOnly;
    mIndependentVariableType = type;
    mContainer = container;
    CommonConstruction();

    ZDataSegment* segment = CreateSegment(dependent, independent);
    mSegments.append(segment);
    mAppendSegment = segment;
    mCompletedFrameSegment = segment;

    if (group != ZData::DataParameter::DataGroup::NoGroup)
        SubscribeToRunNameChanges();
}

ZDataSet::ZDataSet(IDataSetContainer* container)
    : mPreviewDeletionTimer(TimerRepeat::Repeating)
{
    mID = ZData::NullSetID;
    mGroupNumber = 0;
    mDataGroup = ZData::DataParameter::DataGroup::NoGroup;
    mReadOnly = true;
    mIndependentVariableType = ZData::IndependentVariableType::None;
    mContainer = container;
    CommonConstruction();
}

void ZDataSet::CommonConstruction()
{
    mLock = new QReadWriteLock(QReadWriteLock::Recursive);
    // While keeping is pending the keep task runs once at once and then once
    // per hub poll period (new data arrive no more often), not on every pass
    // of the event loop, which would keep the main thread busy and raise an
    // event each pass while the set waits for data.
    mPreviewDeletionTimer.SetInterval(ZDataSetNs::kKeepTaskIntervalMs);
    mPreviewDeletionTimer.Stop();
    mPreviewDeletionTimer.Elapsed.AddDelegate(
        ZDataSetNs::TimerDelegate(this, &ZDataSet::OnDeletePreviewDataTimer));
}

ZDataSet::~ZDataSet()
{
    mPreviewDeletionTimer.Stop();
    mPreviewDeletionTimer.Elapsed.RemoveDelegate(
        ZDataSetNs::TimerDelegate(this, &ZDataSet::OnDeletePreviewDataTimer));

    // Listeners hear of the deletion while the set is still whole.
    if (DataSetDeleted.HasDelegates()) {
        ZData::ZDataSetDeletedEventArgs args(mID, this, false);
        DataSetDeleted.Fire(*this, args);
    }

    DisconnectFromProvider();
    UnsubscribeFromRunNameChanges();

    if (mCompletedFrameSegment && mCompletedFrameSegment != mAppendSegment
        && !mSegments.contains(mCompletedFrameSegment))
        delete mCompletedFrameSegment;
    qDeleteAll(mSegments);
    mSegments.clear();
    mAppendSegment = nullptr;
    mCompletedFrameSegment = nullptr;
    mID = ZData::NullSetID;

    while (!mTransactionRecords.isEmpty())
        delete mTransactionRecords.pop();

    delete mPendingKeepRequest;
    mPendingKeepRequest = nullptr;
    delete mLock;
    mLock = nullptr;
    delete mSymbol;
    mSymbol = nullptr;
}

// ---------------------------------------------------------------------------
// ZData::IDataInfo

ExperimentUID ZDataSet::GetDataSetID()
{
    return mID;
}

QString ZDataSet::GetName()
{
    if (mDataGroup == ZData::DataParameter::DataGroup::Run) {
        const QString runName
            = ZDataSetNs::RawRunParameter(mGroupNumber, ZData::DataParameter::RunName).toString();
        return runName.isEmpty() ? mName : runName;
    }
    if (mDataGroup == ZData::DataParameter::DataGroup::CalibrationRun) {
        // The untranslated default key has no place for the number.
        const QString nameTemplate = ZCalibrationRunName::GetTemplate();
        return nameTemplate.contains(QLatin1String("%1")) ? nameTemplate.arg(mGroupNumber) : nameTemplate;
    }
    return mName;
}

void ZDataSet::SetName(const QString& name)
{
    if (mDataGroup != ZData::DataParameter::DataGroup::Run) {
        _SetName(name);
        return;
    }
    // A run's name is its "RunName" parameter; the parameter's change event
    // comes back through OnRunNameChanged.
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (control && control->RunParameterSetExists(mGroupNumber)) {
        QVariant value(name);
        control->SetRunParameterValue(mGroupNumber, ZData::DataParameter::RunName, value);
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
    if (name == mName)
        return;
    mName = name;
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
    ZData::ZDataSetUndeletedEventArgs args(mID, this);
    measurement->DataSetNameChangedEvent.Fire(*measurement, args);
}

void ZDataSet::OnRunNameChanged(
    ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args)
{
    Q_UNUSED(control);
    if (args.mDataGroup != mDataGroup || args.mRowID != mID)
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
    if (!control || control == mRunNameSource)
        return;
    UnsubscribeFromRunNameChanges();
    control->RunNameChangedEvent.AddDelegate(ZDataSetNs::RunNameDelegate(this, &ZDataSet::OnRunNameChanged));
    mRunNameSource = control;
}

void ZDataSet::UnsubscribeFromRunNameChanges()
{
    // A control that is no longer the installed one may be gone; its event
    // has already dropped this set's delegate then.
    if (mRunNameSource && mRunNameSource == ZData::RunParameterControl())
        mRunNameSource->RunNameChangedEvent.RemoveDelegate(
            ZDataSetNs::RunNameDelegate(this, &ZDataSet::OnRunNameChanged));
    mRunNameSource = nullptr;
}

void ZDataSet::SetStartTimeToUse(const ZDateTime& start)
{
    mStartTimeToUse = start;
}

ZDateTime ZDataSet::GetStartTime()
{
    if (mStartTimeToUse.IsValid())
        return mStartTimeToUse;
    if (mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZDateTime();
    return ZDataSetNs::DateTimeFromParameter(
        ZDataSetNs::RawRunParameter(mGroupNumber, ZData::DataParameter::RunStartTime));
}

ZDateTime ZDataSet::GetStopTime()
{
    if (mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZDateTime();
    return ZDataSetNs::DateTimeFromParameter(
        ZDataSetNs::RawRunParameter(mGroupNumber, ZData::DataParameter::RunStopTime));
}

bool ZDataSet::IsReadOnly()
{
    return mReadOnly;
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
    return mContainer ? mContainer->_GetDataMeasurement() : nullptr;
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
    ZDataToken token = mContainer ? mContainer->_GetDataToken() : ZDataToken();
    token.SetDataSetID(mID);
    return token;
}

bool ZDataSet::IsSameSet(const ZDataToken& token)
{
    // Without an owner a set's token carries no source ID.
    const ExperimentUID source = mContainer ? mContainer->_GetDataSourceEUID() : ZData::NullDataSourceID;
    return token.GetDataSourceID() == source && token.GetDataSetID() == mID;
}

ZColor ZDataSet::GetDataSetColor()
{
    return GetDataSetSymbol().GetColor();
}

void ZDataSet::SetDataSetSymbol(const ZDataSymbol& symbol)
{
    if (mSymbol && *mSymbol == symbol)
        return;
    if (mSymbol)
        *mSymbol = symbol;
    else
        mSymbol = new ZDataSymbol(symbol);
    if (SymbolChanged.HasDelegates()) {
        ZData::ZDataSymbolChangedEventArgs args(*mSymbol);
        SymbolChanged.Fire(*this, args);
    }
}

ZDataSymbol ZDataSet::GetDataSetSymbol()
{
    if (!mSymbol) {
        mSymbol = new ZDataSymbol(ZDataSymbol::NextShapeOnly());
        if (mContainer && mContainer->_GetUsePreferredColor())
            mSymbol->SetColor(mContainer->_GetNewDataSetColor());
        else
            mSymbol->SetColor(ZDataSymbol::NextColorOnly());
    }
    return *mSymbol;
}

ZData::IndependentVariableType::Enum ZDataSet::GetIndependentVariableType()
{
    return mIndependentVariableType;
}

bool ZDataSet::IsSampled()
{
    return mContainer ? mContainer->_GetSensorTimingFlag() : false;
}

SamplingRate ZDataSet::GetSampleRate()
{
    return mContainer ? mContainer->_GetSampleRate(mID) : SamplingRate();
}

bool ZDataSet::IsCollectingData()
{
    return mCollecting;
}

bool ZDataSet::IsUpdatingData()
{
    return mUpdating;
}

bool ZDataSet::IsReplaying()
{
    return mReplaying;
}

bool ZDataSet::IsCollectingPreviewData()
{
    return mContainer && mContainer->_IsCollectingManually() && mCollecting;
}

ZData::DataParameter::DataGroup::Enum ZDataSet::GetDataGroup()
{
    return mDataGroup;
}

unsigned int ZDataSet::GetDataGroupNumber()
{
    return mGroupNumber;
}

quint64 ZDataSet::GetFrameCount()
{
    return mFrameCounter;
}

bool ZDataSet::HasData()
{
    return GetDataSize() != 0;
}

ZData::RecordingMode::Enum ZDataSet::GetRecordingMode()
{
    if (mDataGroup != ZData::DataParameter::DataGroup::Run)
        return ZData::RecordingMode::None;
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return ZData::RecordingMode::None;
    const unsigned int runNumber = control->GetCorrespondingRunNumber(mID);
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
    return mID != ZData::AutoSetID && mDataGroup != ZData::DataParameter::DataGroup::CalibrationRun;
}

ZDataSet* ZDataSet::GetDataSet()
{
    return this;
}

unsigned int ZDataSet::GetDataFilter(QList<unsigned int>& numbers)
{
    QReadLocker locker(mLock);
    numbers = mDataFilter;
    return mDataFilterMode;
}

ZDataSet* ZDataSet::GetAggregateDataSet()
{
    return nullptr;
}

ZData::DataError::Enum ZDataSet::ClearAllData()
{
    unsigned int size = 0;
    {
        QWriteLocker locker(mLock);
        size = ZDataSetNs::SegmentsSize(mSegments);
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
    const bool completedApart = mCompletedFrameSegment && mCompletedFrameSegment != mAppendSegment
        && !mSegments.contains(mCompletedFrameSegment);
    while (mSegments.size() > 1)
        delete mSegments.takeLast();
    if (completedApart)
        delete mCompletedFrameSegment;

    ZDataSegment* remaining = mSegments.isEmpty() ? nullptr : mSegments.first();
    if (remaining) {
        remaining->ClearAllData();
        remaining->SetStartIndex(0);
    }
    mAppendSegment = remaining;
    mCompletedFrameSegment = remaining;
    mDataHasBeenDeleted = false;
}

void ZDataSet::NotifyLinkedSegmentDeleted(ZDataSegment& segment)
{
    QWriteLocker locker(mLock);
    ZDataSegment* gone = &segment;
    const int position = mSegments.indexOf(gone);
    if (position < 0) {
        // Outside the list only the completed frame of double buffering can
        // be ours; the set then carries on with the segment being filled.
        if (gone == mCompletedFrameSegment && gone != mAppendSegment) {
            mCompletedFrameSegment = mAppendSegment;
            delete gone;
        }
        return;
    }
    mSegments.removeAt(position);
    ZDataSegment* newLast = mSegments.isEmpty() ? nullptr : mSegments.last();
    if (gone == mAppendSegment) {
        if (mCompletedFrameSegment == mAppendSegment)
            mCompletedFrameSegment = newLast;
        mAppendSegment = newLast;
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
    mProvider = provider;
    provider->NewData.AddDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnNewData));
    provider->TriggerFired.AddDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstStarted));
    provider->TriggerFrameDone.AddDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstDone));
    provider->DefaultData.AddDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnSetDefaultDataValue));
}

void ZDataSet::DisconnectFromProvider()
{
    if (mProvider) {
        mProvider->NewData.RemoveDelegate(ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnNewData));
        mProvider->TriggerFired.RemoveDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstStarted));
        mProvider->TriggerFrameDone.RemoveDelegate(ZDataSetNs::BurstDelegate(this, &ZDataSet::OnBurstDone));
        mProvider->DefaultData.RemoveDelegate(
            ZDataSetNs::NewDataDelegate(this, &ZDataSet::OnSetDefaultDataValue));
        mProvider = nullptr;
    }
    QWriteLocker locker(mLock);
    mKeptPreviewValue.SetEmpty();
    mLastKeptIndependentValue.SetEmpty();
}

void ZDataSet::OnNewData(Drovek::IDataStreamProvider& provider, Drovek::ZNewDataEventArgs& args)
{
    Q_UNUSED(provider);
    static_assert(sizeof(ZPointEx<double>) == 2 * sizeof(double), "a sample is two doubles");

    // A pending interval reset on an interval time axis starts the set over.
    bool resetInterval = false;
    if (mResetIntervalOnNextData) {
        mResetIntervalOnNextData = false;
        bool intervalAxis = false;
        {
            QReadLocker locker(mLock);
            const IDataStorage* independent
                = mAppendSegment ? mAppendSegment->GetIndependentStorage() : nullptr;
            intervalAxis
                = independent && independent->GetStorageType() == ZData::DataStorageType::IntervalCache;
        }
        if (intervalAxis) {
            ClearAllData();
            resetInterval = true;
        }
    }
    const double newInterval = resetInterval && mContainer ? mContainer->_GetRegularInterval() : 0.0;
    const unsigned int attributes = mPreviewMode ? ZDataValue::Preview : 0u;

    double* samples = reinterpret_cast<double*>(args.mPoints);
    const int count = samples && args.mCount > 0 ? args.mCount : 0;

    unsigned int before = ZDataSetNs::NoIndex;
    unsigned int after = ZDataSetNs::NoIndex;
    bool stopReached = false;
    ZData::DataError::Enum error = ZData::DataError::NoError;
    {
        QWriteLocker locker(mLock);
        ZDataSegment* segment = mAppendSegment;
        if (!segment)
            return;

        // Samples up to the last kept point were already kept by hand; those
        // past the stop time are not stored.
        const bool skipKept = mLastKeptIndependentValue.IsUsableNumber();
        const double lastKept = mLastKeptIndependentValue.GetNumber();
        int start = 0;
        int accepted = 0;
        for (int i = 0; i < count; ++i) {
            const double t = samples[2 * i] + mTimeZeroOffset;
            if (skipKept && ZDoubleHelper::Compare(t, lastKept, ZData::MaxMeasurementEpsilon) <= 0) {
                // Samples arrive in increasing order, so these lead the
                // block; one out of order after accepted samples ends it.
                if (accepted != 0)
                    break;
                start = i + 1;
                continue;
            }
            const int c = ZDoubleHelper::Compare(t, mStopTime, ZData::MaxMeasurementEpsilon);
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
            if (auto* intervals = dynamic_cast<ZIntervalCache*>(segment->GetIndependentStorage()))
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
        && mContainer)
        mContainer->_NotifyStorageOverflow();

    const unsigned int firstNew = before + 1; // wraps to 0 for an empty segment
    if (after != ZDataSetNs::NoIndex && after >= firstNew) {
        ZData::ZDataChangedEventArgs changed(
            firstNew, after, ZData::DataValueChangeAction::Appended, true, IsSwitchingFromPreStart());
        RaiseDataChanged(changed);
    }

    if (stopReached && !mStopTimeNotified && mContainer) {
        mStopTimeNotified = true;
        mContainer->_NotifyReceivedStopTime();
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
    QWriteLocker locker(mLock);
    mDefaultDataValue = ZDataValue(value);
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

    mID = id;
    mDataGroup = source.mDataGroup;
    if (copyGroupNumber)
        mGroupNumber = source.mGroupNumber;
    if (copyName)
        mName = source.mName;
    mIndependentVariableType = source.mIndependentVariableType;
    mReadOnly = source.mReadOnly;
    mCollecting = false;
    mUpdating = false;
    // A copy takes no live data: drop the subscriptions with the pointer.
    DisconnectFromProvider();
    if (mDataGroup != ZData::DataParameter::DataGroup::NoGroup)
        SubscribeToRunNameChanges();

    if (copySymbol && source.mSymbol) {
        if (mSymbol)
            *mSymbol = *source.mSymbol;
        else
            mSymbol = new ZDataSymbol(*source.mSymbol);
    }

    if (source.mSegments.isEmpty())
        return;

    ClearAllData();
    unsigned int size = 0;
    int failedSegments = 0;
    {
        QWriteLocker locker(mLock);
        ZDataSegment* spare = mSegments.isEmpty() ? nullptr : mSegments.takeLast();
        mSegments.clear();
        for (const ZDataSegment* from : source.mSegments) {
            IDataStorage* dependent
                = from->GetDependentStorage() ? from->GetDependentStorage()->Clone() : nullptr;
            IDataStorage* independent
                = from->GetIndependentStorage() ? from->GetIndependentStorage()->Clone() : nullptr;
            if (!dependent || !independent) {
                delete dependent;
                delete independent;
                ++failedSegments;
                continue;
            }
            ZDataSegment* segment = CreateSegment(dependent, independent);
            segment->SetFrameNumber(from->GetFrameNumber());
            mSegments.append(segment);
        }
        // The set always keeps a segment to append to.
        if (mSegments.isEmpty() && spare) {
            mSegments.append(spare);
            spare = nullptr;
        }
        delete spare;
        AdjustSegmentIndexes();
        mAppendSegment = mSegments.isEmpty() ? nullptr : mSegments.last();
        mCompletedFrameSegment = mAppendSegment;
        size = ZDataSetNs::SegmentsSize(mSegments);
    }

    if (failedSegments != 0) {
        qWarning().noquote()
            << QStringLiteral("ZDataSet::CopyDataSet: %1 segment(s) could not be copied").arg(failedSegments);
        if (mContainer)
            mContainer->_NotifyStorageOverflow();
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
    if (!IndependentDataHasRegularInterval() || !mContainer)
        return false;
    return mContainer->_IsStartValueOnInterval(mID);
}

unsigned int ZDataSet::GetIndexOfAnyIndependentData(const ZDataValue& value)
{
    {
        QReadLocker locker(mLock);
        if (mSegments.isEmpty())
            return ZDataSetNs::NoIndex;
        IDataStorage* independent = mSegments.first()->GetIndependentStorage();
        if (!independent)
            return ZDataSetNs::NoIndex;
        if (independent->IsComputedStorage())
            return independent->GetIndexOfAnyData(value);
    }
    return GetIndexOfIndependentData(value);
}

void ZDataSet::SetTimeZeroOffset(double x)
{
    mTimeZeroOffset = mIndependentVariableType == ZData::IndependentVariableType::Time ? -x : 0.0;
}

unsigned int ZDataSet::GetDependentStorageType()
{
    QReadLocker locker(mLock);
    if (mSegments.isEmpty())
        return 0;
    const IDataStorage* dependent = mSegments.first()->GetDependentStorage();
    if (!dependent)
        return 0;
    return dependent->IsStringStorage() ? ZDataSetNs::NoIndex : 1;
}

void ZDataSet::AddNewSegment(IDataStorage* dependent, IDataStorage* independent)
{
    ZDataSegment* segment = CreateSegment(dependent, independent);
    mSegments.append(segment);
    mAppendSegment = segment;
    mCompletedFrameSegment = segment;
}

// ---------------------------------------------------------------------------
// Segments

ZDataSegment* ZDataSet::FindSegment(unsigned int index) const
{
    if (index == ZDataSetNs::NoIndex)
        return nullptr;
    for (ZDataSegment* segment : mSegments) {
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
    for (int i = mSegments.indexOf(firstSegment); i < mSegments.size(); ++i) {
        list.append(mSegments.at(i));
        if (mSegments.at(i) == lastSegment)
            break;
    }
}

ZDataSegment* ZDataSet::CreateSegment(IDataStorage* dependent, IDataStorage* independent)
{
    auto* segment = new ZDataSegment(dependent, independent, this);
    // Right after the points already listed (0 for the first segment).
    segment->SetStartIndex(ZDataSetNs::SegmentsSize(mSegments));
    return segment;
}

void ZDataSet::AdjustSegmentIndexes()
{
    quint64 next = 0;
    for (ZDataSegment* segment : mSegments) {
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
    return mContainer ? mContainer->_IsSwitchingFromPreStartMode() : false;
}
