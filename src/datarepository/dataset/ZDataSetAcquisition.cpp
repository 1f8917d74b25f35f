// Acquisition modes of a data set: frames with double buffering, reads of the
// last complete frame, preview keeping, the stop time, receiver interval
// storages and the replay window.
#include "datarepository/dataset/ZDataSet.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/interfaces/IDataSetContainer.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZIntervalCache.h"

#include <QReadLocker>
#include <QWriteLocker>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace ZDataSetAcquisitionNs {

using ReplayDelegate = ZTwoArgDelegate<ZDataSet, ZDataSet, ZData::IDataReplayControl&,
    ZData::ZDataReplayTimeUpdatedEventArgs&>;

constexpr unsigned int kNoIndex = 0xFFFFFFFFu;
// The generic measurement type of time measurements: their dependent values
// are times too, so the keep task shifts them with the time axis.
constexpr int kTimeGenericMeasurementType = 1;
// Keep-request start times are truncated to this grid.
constexpr double kStartTimeResolution = 1e-10;

int CompareValues(double a, double b)
{
    return ZDoubleHelper::Compare(a, b, ZData::MaxMeasurementEpsilon);
}

// An independent value that the replay and preview logic may compare with.
bool IsUsableIndependentValue(const ZDataValue& value)
{
    return !value.IsEmpty() && !value.IsImaginary() && !std::isnan(value.GetNumber())
        && value.GetFlags() <= 0x0FFFFFFFu;
}

// Only a positive, finite interval may be given to an interval storage.
bool IsUsableInterval(double interval)
{
    return std::isfinite(interval) && interval > 0.0;
}

ZDataValue WithoutPreview(const ZDataValue& value)
{
    ZDataValue result = value;
    result.SetFlags(value.GetFlags() & ~static_cast<quint32>(ZDataValue::Preview));
    return result;
}

// Storages report preview ranges in their own positions; the events carry
// data-set indexes.
void ToSetIndexes(const ZDataSegment& segment, unsigned int& first, unsigned int& last)
{
    if (first == kNoIndex || last == kNoIndex || segment.GetStartIndex() == kNoIndex) {
        first = last = kNoIndex;
        return;
    }
    first += segment.GetStartIndex();
    last += segment.GetStartIndex();
}

} // namespace ZDataSetAcquisitionNs

// ---------------------------------------------------------------------------
// Frames and double buffering

void ZDataSet::StartDataFrame()
{
    mInFrame = true;
    {
        QWriteLocker locker(mLock);
        if (mAppendSegment && mAppendSegment == mCompletedFrameSegment) {
            // Double buffering starts: the completed frame lives in a segment
            // outside the list while the listed one fills.
            if (ZDataSegment* completed = CreateLikeSegment(*mAppendSegment)) {
                completed->SetStartIndex(0);
                mCompletedFrameSegment = completed;
            } else {
                qWarning().noquote() << QStringLiteral(
                    "ZDataSet::StartDataFrame: no segment for the completed frame");
            }
        }
        if (mAppendSegment) {
            IDataStorage* independent = mAppendSegment->GetIndependentStorage();
            if (mContainer && independent
                && independent->GetStorageType() == ZData::DataStorageType::IntervalCache) {
                const double interval = mContainer->_GetRegularInterval();
                if (ZDataSetAcquisitionNs::IsUsableInterval(interval)
                    && interval != independent->GetInterval())
                    static_cast<ZIntervalCache*>(independent)->SetInterval(interval);
            }
        }
        mResetIntervalOnNextData = false;
        ++mFrameCounter;
        if (mAppendSegment) {
            mAppendSegment->ClearAllData();
            mAppendSegment->SetFrameNumber(mFrameCounter);
        }
    }
    DataSetFrameBegin.Fire(*this);
}

ZDataSegment* ZDataSet::CreateLikeSegment(ZDataSegment& model)
{
    IDataStorage* modelIndependent = model.GetIndependentStorage();
    IDataStorage* dependent = ZDataStorageFactory::CreateDataStorageFromStorage(model.GetDependentStorage());
    IDataStorage* independent = nullptr;
    bool madeIndependent = false;
    if (mContainer && modelIndependent
        && modelIndependent->GetStorageType() == ZData::DataStorageType::IntervalCache) {
        const double interval = mContainer->_GetRegularInterval();
        if (ZDataSetAcquisitionNs::IsUsableInterval(interval)
            && interval != modelIndependent->GetInterval()) {
            independent = ZDataStorageFactory::CreateIntervalDataStorage(interval);
            madeIndependent = true;
        }
    }
    if (!madeIndependent)
        independent = ZDataStorageFactory::CreateDataStorageFromStorage(modelIndependent);
    if (!dependent || !independent) {
        delete dependent;
        delete independent;
        return nullptr;
    }
    return CreateSegment(dependent, independent);
}

void ZDataSet::EndDataFrame()
{
    mInFrame = false;
    {
        QWriteLocker locker(mLock);
        if (mCompletedFrameSegment && mAppendSegment != mCompletedFrameSegment && !mSegments.isEmpty()) {
            // The frame just filled becomes the completed one; the previous
            // completed frame's segment is filled next.
            ZDataSegment* filled = mSegments.takeLast();
            mSegments.append(mCompletedFrameSegment);
            mCompletedFrameSegment = filled;
            mAppendSegment = mSegments.last();
            AdjustSegmentIndexes();
            mCompletedFrameSegment->SetStartIndex(0);
        }
    }
    DataSetFrameEnd.Fire(*this);
}

void ZDataSet::StopDoubleBuffering()
{
    QWriteLocker locker(mLock);
    if (!mCompletedFrameSegment || mAppendSegment == mCompletedFrameSegment)
        return;
    if (!mSegments.isEmpty()) {
        // Nothing refers to the discarded frame any more, its files included.
        ZDataSegment::DeleteWithStorageFiles(mSegments.takeLast());
    }
    mSegments.append(mCompletedFrameSegment);
    mAppendSegment = mCompletedFrameSegment;
    AdjustSegmentIndexes();
}

// ---------------------------------------------------------------------------
// Reads of the last complete frame

unsigned int ZDataSet::GetDataSizeCompletedBuffer()
{
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return 0;
    if (mReplaying)
        return mReplayDataSize;
    const unsigned int end = mCompletedFrameSegment->GetEndIndex();
    return end == NoIndex ? 0 : end + 1;
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexCompletedBuffer(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    if (index >= GetDataSizeCompletedBuffer())
        return ZData::DataError::InvalidIndex;
    return mCompletedFrameSegment->GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndexCompletedBuffer(
    unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    if (index >= GetDataSizeCompletedBuffer())
        return ZData::DataError::InvalidIndex;
    return mCompletedFrameSegment->GetIndependentVarAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexCompletedBuffer(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (count == 0)
        return ZData::DataError::NoError;
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    const unsigned int size = GetDataSizeCompletedBuffer();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    // While replaying the frame is visible only up to the replay size.
    count = std::min(count, size - first);
    return mCompletedFrameSegment->GetDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndexCompletedBuffer(
    unsigned int first, unsigned int count, QVector<ZDataValue>& values)
{
    values.clear();
    if (count == 0)
        return ZData::DataError::NoError;
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    const unsigned int size = GetDataSizeCompletedBuffer();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, size - first);
    return mCompletedFrameSegment->GetIndependentDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVarCompletedBuffer(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    index = NoIndex;
    value.SetEmpty();
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment || !mCompletedFrameSegment->GetIndependentStorage())
        return ZData::DataError::UnitializedStorage;
    const unsigned int found
        = mCompletedFrameSegment->GetIndependentStorage()->GetIndexOfAnyData(independent);
    if (found == NoIndex || found >= GetDataSizeCompletedBuffer())
        return ZData::DataError::ValueNotFound;
    const ZData::DataError::Enum error = mCompletedFrameSegment->GetDataAtIndex(found, value);
    if (error == ZData::DataError::InvalidIndex) {
        value.SetEmpty();
        return ZData::DataError::ValueNotFound;
    }
    if (error == ZData::DataError::NoError)
        index = found;
    return error;
}

ZData::DataError::Enum ZDataSet::GetCurrentDataValueCompletedBuffer(ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(mLock);
    if (!mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    unsigned int index = mCompletedFrameSegment->GetEndIndex();
    if (mReplaying)
        index = mReplayDataSize == 0 ? NoIndex : mReplayDataSize - 1;
    return mCompletedFrameSegment->GetDataAtIndex(index, value);
}

// ---------------------------------------------------------------------------
// Preview data and keeping

void ZDataSet::StartKeepingAllData(double start, double lead)
{
    delete mPendingKeepRequest;
    mPendingKeepRequest = new PendingKeepRequest;
    // Truncated toward zero so that the same start is found again from a
    // time that went through text.
    mPendingKeepRequest->mStartTime = std::trunc(start / ZDataSetAcquisitionNs::kStartTimeResolution)
        * ZDataSetAcquisitionNs::kStartTimeResolution;
    mPendingKeepRequest->mLeadTime = lead;
    mPendingKeepRequest->mDeferredStopTime = 0.0;
    mPreviewDeletionTimer.Start();
    DoDeletePreviewDataTask();
}

void ZDataSet::OnDeletePreviewDataTimer(ZTimer& timer, ZTimerElapsedEventArgs& args)
{
    Q_UNUSED(timer);
    Q_UNUSED(args);
    DoDeletePreviewDataTask();
}

void ZDataSet::DoDeletePreviewDataTask()
{
    if (!mPendingKeepRequest) {
        mPreviewDeletionTimer.Stop();
        return;
    }

    unsigned int countAtStart = 0;
    bool completed = false;
    bool haveRange = false;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    double deferredStopTime = 0.0;
    {
        QWriteLocker locker(mLock);
        ZDataSegment* segment = mSegments.isEmpty() ? nullptr : mSegments.last();
        IDataStorage* independentStorage = segment ? segment->GetIndependentStorage() : nullptr;
        IDataStorage* dependentStorage = segment ? segment->GetDependentStorage() : nullptr;
        countAtStart = dependentStorage ? dependentStorage->GetDataSize() : 0;
        const double start = mPendingKeepRequest->mStartTime;
        const double lead = mPendingKeepRequest->mLeadTime;
        // The data must reach start - lead, but never a time before 0.
        const double from = lead < start ? start - lead : 0.0;
        const unsigned int position = independentStorage
            ? independentStorage->GetNearestIndexOfAnyData(ZDataValue(from), true, true)
            : NoIndex;
        if (position != NoIndex) {
            mPreviewDeletionTimer.Stop();
            mTimeZeroOffset = ZDoubleHelper::Equals(start, 0.0, ZData::MaxMeasurementEpsilon) ? 0.0 : -start;
            mPreviewMode = false;

            const unsigned int segmentStart = segment->GetStartIndex();
            ZDataValue cutValue;
            if (segment->GetIndependentVarAtIndex(segmentStart + position, cutValue)
                == ZData::DataError::NoError) {
                segment->OffsetIndependentValues(mTimeZeroOffset);
                ZData::IDataMeasurement* measurement
                    = mContainer ? mContainer->_GetDataMeasurement() : nullptr;
                if (measurement
                    && static_cast<int>(measurement->GetGenericMeasurementType())
                        == ZDataSetAcquisitionNs::kTimeGenericMeasurementType)
                    segment->OffsetDependentValues(mTimeZeroOffset);
                ZData::DataError::Enum error = ZData::DataError::NoError;
                if (position > 0)
                    error = segment->DeleteDataRange(segmentStart, segmentStart + position - 1);
                AdjustSegmentIndexes();
                if (error == ZData::DataError::NoError) {
                    unsigned int convertedFirst = NoIndex;
                    unsigned int convertedLast = NoIndex;
                    segment->ConvertAllPreviewDataToKeptData(convertedFirst, convertedLast);
                    ZDataSetAcquisitionNs::ToSetIndexes(*segment, convertedFirst, convertedLast);
                    const unsigned int end = segment->GetEndIndex();
                    first = 0;
                    last = end;
                    if (convertedLast != NoIndex && (last == NoIndex || convertedLast > last))
                        last = convertedLast;
                    haveRange = last != NoIndex;
                } else {
                    qWarning().noquote()
                        << QStringLiteral("ZDataSet: the preview data before the start could not be "
                                          "deleted, error = %1")
                               .arg(static_cast<int>(error));
                }
            }
            deferredStopTime = mPendingKeepRequest->mDeferredStopTime;
            delete mPendingKeepRequest;
            mPendingKeepRequest = nullptr;
            completed = true;
        }
    }

    if (completed && deferredStopTime != 0.0)
        SetStopTime(deferredStopTime);
    if (haveRange) {
        ZData::ZDataChangedEventArgs args(first, last, ZData::DataValueChangeAction::Modified, true, true);
        RaiseDataChanged(args);
        return;
    }
    if (countAtStart == 0) {
        ZData::ZDataChangedEventArgs args(
            NoIndex, NoIndex, ZData::DataValueChangeAction::Attribute_Preview, true, true);
        RaiseDataChanged(args);
    }
}

ZData::DataError::Enum ZDataSet::KeepCurrentPreviewValue(unsigned int index, ZDataValue& independent)
{
    ZData::DataError::Enum error = ZData::DataError::NoError;
    ZDataValue kept;
    unsigned int deletedFirst = NoIndex;
    unsigned int deletedLast = NoIndex;
    {
        QWriteLocker locker(mLock);
        const unsigned int size = _GetDataSize(true);
        ZDataSegment* lastSegment = size == 0 ? nullptr : FindSegment(size - 1);
        if (!lastSegment)
            return ZData::DataError::InvalidIndex;
        error = lastSegment->GetDataAtIndex(size - 1, kept);
        if (error != ZData::DataError::NoError)
            return error;
        // Without a fresh preview sample the value shown as preview is kept.
        if ((kept.GetFlags() & ZDataValue::Preview) == 0)
            kept = mKeptPreviewValue;

        lastSegment->DeleteAllPreviewData(deletedFirst, deletedLast);
        ZDataSetAcquisitionNs::ToSetIndexes(*lastSegment, deletedFirst, deletedLast);
        kept = ZDataSetAcquisitionNs::WithoutPreview(kept);
        independent = ZDataSetAcquisitionNs::WithoutPreview(independent);
        mLastKeptIndependentValue = independent;

        if (ZDataSegment* holder = FindSegment(index))
            error = holder->ModifyDataAtIndex(index, independent, kept);
        else if (!mSegments.isEmpty())
            error = mSegments.last()->InsertDataAtIndex(index, independent, kept);
        else
            error = ZData::DataError::UnitializedStorage;
        AdjustSegmentIndexes();
    }
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }

    mKeptPreviewValue = kept;
    mKeptPreviewValue.SetFlags(kept.GetFlags() | ZDataValue::Preview);
    unsigned int first = index;
    unsigned int last = index;
    if (deletedFirst != NoIndex) {
        first = std::min(first, deletedFirst);
        last = std::max(last, deletedLast);
    }
    ZData::ZDataChangedEventArgs args(
        first, last, ZData::DataValueChangeAction::Modified, true, IsSwitchingFromPreStart());
    RaiseDataChanged(args);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::GetCurrentPreviewDataValue(ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(mLock);
    for (int i = mSegments.size() - 1; i >= 0; --i) {
        ZDataSegment* segment = mSegments.at(i);
        const unsigned int end = segment->GetEndIndex();
        if (end == NoIndex)
            continue;
        const ZData::DataError::Enum error = segment->GetDataAtIndex(end, value);
        if (error != ZData::DataError::NoError) {
            value.SetEmpty();
            return error;
        }
        if ((value.GetFlags() & ZDataValue::Preview) == 0)
            value = mKeptPreviewValue;
        return value.IsEmpty() ? ZData::DataError::ValueNotFound : ZData::DataError::NoError;
    }
    return ZData::DataError::ValueNotFound;
}

ZData::DataError::Enum ZDataSet::GetCurrentPreviewDataValue(ZStringValue& value)
{
    value = ZStringValue();
    ZDataValue number;
    const ZData::DataError::Enum error = GetCurrentPreviewDataValue(number);
    if (error == ZData::DataError::NoError)
        value = ZStringValue(number);
    return error;
}

void ZDataSet::DeleteAllPreviewData()
{
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    {
        QWriteLocker locker(mLock);
        mPreviewDeletionTimer.Stop();
        delete mPendingKeepRequest;
        mPendingKeepRequest = nullptr;
        mLastKeptIndependentValue.SetEmpty();
        if (!mSegments.isEmpty()) {
            ZDataSegment* segment = mSegments.last();
            segment->DeleteAllPreviewData(first, last);
            ZDataSetAcquisitionNs::ToSetIndexes(*segment, first, last);
        }
    }
    if (first != NoIndex) {
        ZData::ZDataChangedEventArgs args(
            first, last, ZData::DataValueChangeAction::Deleted, true, IsSwitchingFromPreStart());
        RaiseDataChanged(args);
    }
}

void ZDataSet::ClearAllPreviewAttributes()
{
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    {
        QWriteLocker locker(mLock);
        if (!mSegments.isEmpty()) {
            ZDataSegment* segment = mSegments.last();
            segment->ConvertAllPreviewDataToKeptData(first, last);
            ZDataSetAcquisitionNs::ToSetIndexes(*segment, first, last);
        }
    }
    if (first != NoIndex) {
        ZData::ZDataChangedEventArgs args(
            first, last, ZData::DataValueChangeAction::Attribute_Preview, true, IsSwitchingFromPreStart());
        RaiseDataChanged(args);
    } else if (mContainer && mContainer->_IsSwitchingFromPreStartMode()) {
        ZData::ZDataChangedEventArgs args(
            NoIndex, NoIndex, ZData::DataValueChangeAction::Attribute_Preview, true, true);
        RaiseDataChanged(args);
    }
}

// ---------------------------------------------------------------------------
// Stop time

void ZDataSet::SetStopTime(double time)
{
    // While a keep request waits, the time axis is not fixed yet: the stop
    // time applies once the keep task has shifted it.
    if (mPreviewMode && mPendingKeepRequest) {
        mPendingKeepRequest->mDeferredStopTime = time;
        return;
    }
    mStopTime = time;
    if (mIndependentVariableType != ZData::IndependentVariableType::Time)
        return;

    const unsigned int found = _GetIndexOfNearestIndependentValue(ZDataValue(time), true, true, true);
    if (found == NoIndex)
        return;
    ZDataValue value;
    if (_GetIndependentValueAtIndex(found, value, true) != ZData::DataError::NoError)
        return;
    const quint64 cutFirst = ZDataSetAcquisitionNs::CompareValues(value.ToDouble(), time) == 0
        ? quint64(found) + 1
        : quint64(found);
    const unsigned int size = GetDataSizeFullAccess();
    if (size == 0 || cutFirst > quint64(size) - 1)
        return;
    ExperimentUID id;
    _DeleteDataRange(id, static_cast<unsigned int>(cutFirst), size - 1, false, false, true);
}

// ---------------------------------------------------------------------------
// Receiver interval storages

ZData::DataError::Enum ZDataSet::_SetReceiverIntervalStorageEndValue(
    const ZDataValue& end, bool preview, bool internal)
{
    if (mReadOnly && !internal)
        return ZData::DataError::DataIsReadOnly;

    ZData::DataError::Enum error = ZData::DataError::NoError;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Undefined;
    const bool reachedStop = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), mStopTime) >= 0;
    {
        QWriteLocker locker(mLock);
        ZDataSegment* segment = mSegments.isEmpty() ? nullptr : mSegments.last();
        if (!segment)
            return ZData::DataError::UnitializedStorage;
        const unsigned int oldEnd = segment->GetEndIndex();
        ZDataValue current;
        error = segment->GetDataAtIndex(oldEnd, current);
        if (error == ZData::DataError::NoError) {
            const ZDataValue newEnd = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), mStopTime) > 0
                ? ZDataValue(mStopTime)
                : end;
            const int direction = ZDataSetAcquisitionNs::CompareValues(newEnd.ToDouble(), current.ToDouble());
            if (direction != 0) {
                error = segment->SetIntervalEndValue(newEnd, preview);
                const unsigned int endNow = segment->GetEndIndex();
                if (error == ZData::DataError::NoError && direction < 0) {
                    first = endNow == NoIndex ? segment->GetStartIndex() : endNow + 1;
                    last = oldEnd;
                    action = ZData::DataValueChangeAction::Deleted;
                } else if (error == ZData::DataError::NoError) {
                    first = oldEnd + 1;
                    last = endNow;
                    action = ZData::DataValueChangeAction::Appended;
                }
            }
        }
    }
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    if (action != ZData::DataValueChangeAction::Undefined && first != NoIndex && last != NoIndex
        && first <= last) {
        ZData::ZDataChangedEventArgs args(first, last, action, false, IsSwitchingFromPreStart());
        RaiseDataChanged(args);
    }
    if (reachedStop && !mStopTimeNotified && mContainer) {
        mStopTimeNotified = true;
        mContainer->_NotifyReceivedStopTime();
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_SetReceiverIntervalStorageEndValue(
    const ZDataValue& start, const ZDataValue& end, bool preview, bool internal)
{
    if (mReadOnly && !internal)
        return ZData::DataError::DataIsReadOnly;
    if (ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), start.ToDouble()) < 0)
        return ZData::DataError::InvalidOperation;

    ZData::DataError::Enum error = ZData::DataError::NoError;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Appended;
    unsigned int last = NoIndex;
    const bool reachedStop = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), mStopTime) >= 0;
    {
        QWriteLocker locker(mLock);
        if (mSegments.isEmpty())
            return ZData::DataError::UnitializedStorage;
        if (_GetDataSize(true) > 0) {
            _ClearAllData();
            action = ZData::DataValueChangeAction::Modified;
        }
        const ZDataValue newEnd = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), mStopTime) > 0
            ? ZDataValue(mStopTime)
            : end;
        ZDataSegment* segment = mSegments.last();
        error = segment->AppendDataValue(start, start);
        if (error == ZData::DataError::NoError)
            error = segment->SetIntervalEndValue(newEnd, preview);
        last = segment->GetEndIndex();
    }
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }
    if (last != NoIndex) {
        ZData::ZDataChangedEventArgs args(0, last, action, false, IsSwitchingFromPreStart());
        RaiseDataChanged(args);
    }
    if (reachedStop && !mStopTimeNotified && mContainer) {
        mStopTimeNotified = true;
        mContainer->_NotifyReceivedStopTime();
    }
    return ZData::DataError::NoError;
}

// ---------------------------------------------------------------------------
// Replay

void ZDataSet::StartDataReplay(ZData::IDataReplayControl* control)
{
    if (!control || mReplaying || mIndependentVariableType != ZData::IndependentVariableType::Time)
        return;
    mReplayControl = control;
    mReplaying = true;
    mUpdating = true;
    {
        QWriteLocker locker(mLock);
        const unsigned int size = _GetDataSize(true);
        mReplayDataSize = size;
        mReplayTime.SetEmpty();
        if (size != 0 && !mSegments.isEmpty())
            mSegments.last()->GetIndependentVarAtIndex(size - 1, mReplayTime);
    }
    control->ReplayTimeUpdatedEvent.AddDelegate(
        ZDataSetAcquisitionNs::ReplayDelegate(this, &ZDataSet::OnReplayTimeUpdated));
}

void ZDataSet::OnReplayTimeUpdated(
    ZData::IDataReplayControl& control, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    Q_UNUSED(control);
    if (!mReplaying)
        return;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Undefined;
    bool search = false;
    ZDataValue replayTime;
    {
        QWriteLocker locker(mLock);
        mReplayTime = args.mTime;
        replayTime = mReplayTime;
        const unsigned int size = _GetDataSize(true);
        const unsigned int visible = mReplayDataSize;
        ZDataValue firstValue;
        ZDataValue lastValue;
        const bool firstUsable = !mSegments.isEmpty()
            && mSegments.first()->GetIndependentVarAtIndex(0, firstValue) == ZData::DataError::NoError
            && ZDataSetAcquisitionNs::IsUsableIndependentValue(firstValue);
        if (firstUsable && visible != 0
            && ZDataSetAcquisitionNs::CompareValues(replayTime.ToDouble(), firstValue.ToDouble()) < 0) {
            mReplayDataSize = 0;
            first = 0;
            last = visible - 1;
            action = ZData::DataValueChangeAction::Deleted;
        } else if (visible < size && !mSegments.isEmpty()
            && mSegments.last()->GetIndependentVarAtIndex(size - 1, lastValue) == ZData::DataError::NoError
            && ZDataSetAcquisitionNs::IsUsableIndependentValue(lastValue)
            && ZDataSetAcquisitionNs::CompareValues(replayTime.ToDouble(), lastValue.ToDouble()) > 0) {
            mReplayDataSize = size;
            first = visible;
            last = size - 1;
            action = ZData::DataValueChangeAction::Appended;
        } else {
            search = true;
        }
    }

    if (search) {
        // The nearest point takes the read lock itself; the window is moved
        // afterwards under the write lock.
        const unsigned int found = _GetIndexOfNearestIndependentValue(replayTime, false, true, true);
        if (found == NoIndex)
            return;
        QWriteLocker locker(mLock);
        const unsigned int visible = mReplayDataSize;
        if (quint64(found) + 1 < visible) {
            mReplayDataSize = found + 1;
            first = found + 1;
            last = visible - 1;
            action = ZData::DataValueChangeAction::Deleted;
        } else if (found >= visible) {
            mReplayDataSize = found + 1;
            first = visible;
            last = found;
            action = ZData::DataValueChangeAction::Appended;
        }
    }

    if (action != ZData::DataValueChangeAction::Undefined) {
        ZData::ZDataChangedEventArgs changed(first, last, action, false, false, false, true);
        RaiseDataChanged(changed);
    }
}

void ZDataSet::StopDataReplay()
{
    if (!mReplaying)
        return;
    if (mReplayControl)
        mReplayControl->ReplayTimeUpdatedEvent.RemoveDelegate(
            ZDataSetAcquisitionNs::ReplayDelegate(this, &ZDataSet::OnReplayTimeUpdated));
    mReplayControl = nullptr;
    mReplaying = false;
    mUpdating = false;
    unsigned int visible = 0;
    unsigned int size = 0;
    {
        QWriteLocker locker(mLock);
        mReplayTime.SetEmpty();
        visible = mReplayDataSize;
        mReplayDataSize = 0;
        size = _GetDataSize(true);
    }
    if (visible < size) {
        ZData::ZDataChangedEventArgs args(
            visible, size - 1, ZData::DataValueChangeAction::Appended, false, false, false, true);
        RaiseDataChanged(args);
    }
}

void ZDataSet::UpdateReplayTime()
{
    if (!mReplaying)
        return;
    mReplayTime.SetEmpty();
    ReevaluateReplayDataSize();
}

void ZDataSet::ReevaluateReplayDataSize()
{
    // Called by the edits after their change, possibly while they still hold
    // the lock; the nearest-point search takes the read lock itself.
    if (!mReplaying)
        return;
    if (mReplayTime.IsEmpty() && mReplayControl)
        mReplayTime = ZDataValue(mReplayControl->GetCurrentReplayTime());
    const unsigned int found = _GetIndexOfNearestIndependentValue(mReplayTime, false, false, true);
    mReplayDataSize = found == NoIndex ? 0 : found + 1;
}
