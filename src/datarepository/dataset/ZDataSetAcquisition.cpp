// Acquisition modes of a data set: frames with double buffering, reads of the
// last complete frame, preview keeping, the stop time, receiver interval
// storages and the replay window.
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSet.h"

#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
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
    d->mInFrame = true;
    {
        QWriteLocker locker(&d->mLock);
        if (d->mAppendSegment && d->mAppendSegment == d->mCompletedFrameSegment) {
            // Double buffering starts: the completed frame lives in a segment
            // outside the list while the listed one fills.
            if (ZDataSegment* completed = CreateLikeSegment(*d->mAppendSegment)) {
                completed->SetStartIndex(0);
                d->mCompletedFrameSegment = completed;
            } else {
                qCWarning(lcDataRepository).noquote()
                    << QStringLiteral("ZDataSet::StartDataFrame: no segment for the completed frame");
            }
        }
        if (d->mAppendSegment) {
            IDataStorage* independent = d->mAppendSegment->GetIndependentStorageForReading();
            if (d->mContainer && independent
                && independent->GetStorageType() == ZData::DataStorageType::IntervalCache) {
                const double interval = d->mContainer->_GetRegularInterval();
                if (ZDataSetAcquisitionNs::IsUsableInterval(interval)
                    && interval != independent->GetInterval())
                    static_cast<ZIntervalCache*>(independent)->SetInterval(interval);
            }
        }
        d->mResetIntervalOnNextData = false;
        ++d->mFrameCounter;
        if (d->mAppendSegment) {
            d->mAppendSegment->ClearAllData();
            d->mAppendSegment->SetFrameNumber(d->mFrameCounter);
        }
    }
    DataSetFrameBegin.Fire(*this);
}

ZDataSegment* ZDataSet::CreateLikeSegment(ZDataSegment& model)
{
    IDataStorage* modelIndependent = model.GetIndependentStorageForReading();
    IDataStorage* dependent = ZDataStorageFactory::CreateDataStorageFromStorage(model.GetDependentStorage());
    IDataStorage* independent = nullptr;
    bool madeIndependent = false;
    if (d->mContainer && modelIndependent
        && modelIndependent->GetStorageType() == ZData::DataStorageType::IntervalCache) {
        const double interval = d->mContainer->_GetRegularInterval();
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
    d->mInFrame = false;
    {
        QWriteLocker locker(&d->mLock);
        if (d->mCompletedFrameSegment && d->mAppendSegment != d->mCompletedFrameSegment
            && !d->mSegments.isEmpty()) {
            // The frame just filled becomes the completed one; the previous
            // completed frame's segment is filled next.
            ZDataSegment* filled = d->mSegments.takeLast();
            d->mSegments.append(d->mCompletedFrameSegment);
            d->mCompletedFrameSegment = filled;
            d->mAppendSegment = d->mSegments.last();
            AdjustSegmentIndexes();
            d->mCompletedFrameSegment->SetStartIndex(0);
        }
    }
    DataSetFrameEnd.Fire(*this);
}

void ZDataSet::StopDoubleBuffering()
{
    QWriteLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment || d->mAppendSegment == d->mCompletedFrameSegment)
        return;
    if (!d->mSegments.isEmpty()) {
        // Nothing refers to the discarded frame any more, its files included.
        ZDataSegment::DeleteWithStorageFiles(d->mSegments.takeLast());
    }
    d->mSegments.append(d->mCompletedFrameSegment);
    d->mAppendSegment = d->mCompletedFrameSegment;
    AdjustSegmentIndexes();
}

// ---------------------------------------------------------------------------
// Reads of the last complete frame

unsigned int ZDataSet::GetDataSizeCompletedBuffer()
{
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return 0;
    if (d->mReplaying)
        return d->mReplayDataSize;
    const unsigned int end = d->mCompletedFrameSegment->GetEndIndex();
    return end == NoIndex ? 0 : end + 1;
}

ZData::DataError::Enum ZDataSet::GetDataAtIndexCompletedBuffer(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    if (index >= GetDataSizeCompletedBuffer())
        return ZData::DataError::InvalidIndex;
    return d->mCompletedFrameSegment->GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::GetIndependentValueAtIndexCompletedBuffer(
    unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    if (index >= GetDataSizeCompletedBuffer())
        return ZData::DataError::InvalidIndex;
    return d->mCompletedFrameSegment->GetIndependentVarAtIndex(index, value);
}

ZData::DataError::Enum ZDataSet::GetDataRangeAtIndexCompletedBuffer(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (count == 0)
        return ZData::DataError::NoError;
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    const unsigned int size = GetDataSizeCompletedBuffer();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    // While replaying the frame is visible only up to the replay size.
    count = std::min(count, size - first);
    return d->mCompletedFrameSegment->GetDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZDataSet::GetIndependentDataRangeAtIndexCompletedBuffer(
    unsigned int first, unsigned int count, QVector<ZDataValue>& values)
{
    values.clear();
    if (count == 0)
        return ZData::DataError::NoError;
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    const unsigned int size = GetDataSizeCompletedBuffer();
    if (first >= size)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, size - first);
    return d->mCompletedFrameSegment->GetIndependentDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZDataSet::GetDataByIndependentVarCompletedBuffer(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    index = NoIndex;
    value.SetEmpty();
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment || !d->mCompletedFrameSegment->GetIndependentStorageForReading())
        return ZData::DataError::UnitializedStorage;
    const unsigned int found
        = d->mCompletedFrameSegment->GetIndependentStorageForReading()->GetIndexOfAnyData(independent);
    if (found == NoIndex || found >= GetDataSizeCompletedBuffer())
        return ZData::DataError::ValueNotFound;
    const ZData::DataError::Enum error = d->mCompletedFrameSegment->GetDataAtIndex(found, value);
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
    QReadLocker locker(&d->mLock);
    if (!d->mCompletedFrameSegment)
        return ZData::DataError::UnitializedStorage;
    unsigned int index = d->mCompletedFrameSegment->GetEndIndex();
    if (d->mReplaying)
        index = d->mReplayDataSize == 0 ? NoIndex : d->mReplayDataSize - 1;
    return d->mCompletedFrameSegment->GetDataAtIndex(index, value);
}

// ---------------------------------------------------------------------------
// Preview data and keeping

void ZDataSet::StartKeepingAllData(double start, double lead)
{
    d->mPendingKeepRequest = std::make_unique<ZDataSetPrivate::PendingKeepRequest>();
    // Truncated toward zero so that the same start is found again from a
    // time that went through text.
    d->mPendingKeepRequest->mStartTime = std::trunc(start / ZDataSetAcquisitionNs::kStartTimeResolution)
        * ZDataSetAcquisitionNs::kStartTimeResolution;
    d->mPendingKeepRequest->mLeadTime = lead;
    d->mPendingKeepRequest->mDeferredStopTime = 0.0;
    d->mPreviewDeletionTimer.Start();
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
    if (!d->mPendingKeepRequest) {
        d->mPreviewDeletionTimer.Stop();
        return;
    }

    unsigned int countAtStart = 0;
    bool completed = false;
    bool haveRange = false;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    double deferredStopTime = 0.0;
    {
        QWriteLocker locker(&d->mLock);
        ZDataSegment* segment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
        IDataStorage* independentStorage = segment ? segment->GetIndependentStorageForReading() : nullptr;
        IDataStorage* dependentStorage = segment ? segment->GetDependentStorage() : nullptr;
        countAtStart = dependentStorage ? dependentStorage->GetDataSize() : 0;
        const double start = d->mPendingKeepRequest->mStartTime;
        const double lead = d->mPendingKeepRequest->mLeadTime;
        // The data must reach start - lead, but never a time before 0.
        const double from = lead < start ? start - lead : 0.0;
        const unsigned int position = independentStorage
            ? independentStorage->GetNearestIndexOfAnyData(ZDataValue(from), true, true)
            : NoIndex;
        if (position != NoIndex) {
            d->mPreviewDeletionTimer.Stop();
            d->mTimeZeroOffset
                = ZDoubleHelper::Equals(start, 0.0, ZData::MaxMeasurementEpsilon) ? 0.0 : -start;
            d->mPreviewMode = false;

            const unsigned int segmentStart = segment->GetStartIndex();
            ZDataValue cutValue;
            if (segment->GetIndependentVarAtIndex(segmentStart + position, cutValue)
                == ZData::DataError::NoError) {
                segment->OffsetIndependentValues(d->mTimeZeroOffset);
                ZData::IDataMeasurement* measurement
                    = d->mContainer ? d->mContainer->_GetDataMeasurement() : nullptr;
                if (measurement
                    && static_cast<int>(measurement->GetGenericMeasurementType())
                        == ZDataSetAcquisitionNs::kTimeGenericMeasurementType)
                    segment->OffsetDependentValues(d->mTimeZeroOffset);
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
                    qCWarning(lcDataRepository).noquote()
                        << QStringLiteral("ZDataSet: the preview data before the start could not be "
                                          "deleted, error = %1")
                               .arg(static_cast<int>(error));
                }
            }
            deferredStopTime = d->mPendingKeepRequest->mDeferredStopTime;
            d->mPendingKeepRequest.reset();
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
        QWriteLocker locker(&d->mLock);
        const unsigned int size = _GetDataSize(true);
        ZDataSegment* lastSegment = size == 0 ? nullptr : FindSegment(size - 1);
        if (!lastSegment)
            return ZData::DataError::InvalidIndex;
        error = lastSegment->GetDataAtIndex(size - 1, kept);
        if (error != ZData::DataError::NoError)
            return error;
        // Without a fresh preview sample the value shown as preview is kept.
        if ((kept.GetFlags() & ZDataValue::Preview) == 0)
            kept = d->mKeptPreviewValue;

        lastSegment->DeleteAllPreviewData(deletedFirst, deletedLast);
        ZDataSetAcquisitionNs::ToSetIndexes(*lastSegment, deletedFirst, deletedLast);
        kept = ZDataSetAcquisitionNs::WithoutPreview(kept);
        independent = ZDataSetAcquisitionNs::WithoutPreview(independent);
        d->mLastKeptIndependentValue = independent;

        if (ZDataSegment* holder = FindSegment(index))
            error = holder->ModifyDataAtIndex(index, independent, kept);
        else if (!d->mSegments.isEmpty())
            error = d->mSegments.last()->InsertDataAtIndex(index, independent, kept);
        else
            error = ZData::DataError::UnitializedStorage;
        AdjustSegmentIndexes();
    }
    if (error != ZData::DataError::NoError) {
        NotifyStorageOverflowIfNeeded(error);
        return error;
    }

    d->mKeptPreviewValue = kept;
    d->mKeptPreviewValue.SetFlags(kept.GetFlags() | ZDataValue::Preview);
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
    QReadLocker locker(&d->mLock);
    for (int i = d->mSegments.size() - 1; i >= 0; --i) {
        ZDataSegment* segment = d->mSegments.at(i);
        const unsigned int end = segment->GetEndIndex();
        if (end == NoIndex)
            continue;
        const ZData::DataError::Enum error = segment->GetDataAtIndex(end, value);
        if (error != ZData::DataError::NoError) {
            value.SetEmpty();
            return error;
        }
        if ((value.GetFlags() & ZDataValue::Preview) == 0)
            value = d->mKeptPreviewValue;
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
        QWriteLocker locker(&d->mLock);
        d->mPreviewDeletionTimer.Stop();
        d->mPendingKeepRequest.reset();
        d->mLastKeptIndependentValue.SetEmpty();
        if (!d->mSegments.isEmpty()) {
            ZDataSegment* segment = d->mSegments.last();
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
        QWriteLocker locker(&d->mLock);
        if (!d->mSegments.isEmpty()) {
            ZDataSegment* segment = d->mSegments.last();
            segment->ConvertAllPreviewDataToKeptData(first, last);
            ZDataSetAcquisitionNs::ToSetIndexes(*segment, first, last);
        }
    }
    if (first != NoIndex) {
        ZData::ZDataChangedEventArgs args(
            first, last, ZData::DataValueChangeAction::Attribute_Preview, true, IsSwitchingFromPreStart());
        RaiseDataChanged(args);
    } else if (d->mContainer && d->mContainer->_IsSwitchingFromPreStartMode()) {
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
    if (d->mPreviewMode && d->mPendingKeepRequest) {
        d->mPendingKeepRequest->mDeferredStopTime = time;
        return;
    }
    d->mStopTime = time;
    if (d->mIndependentVariableType != ZData::IndependentVariableType::Time)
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
    if (d->mReadOnly && !internal)
        return ZData::DataError::DataIsReadOnly;

    ZData::DataError::Enum error = ZData::DataError::NoError;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Undefined;
    const bool reachedStop = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), d->mStopTime) >= 0;
    {
        QWriteLocker locker(&d->mLock);
        ZDataSegment* segment = d->mSegments.isEmpty() ? nullptr : d->mSegments.last();
        if (!segment)
            return ZData::DataError::UnitializedStorage;
        const unsigned int oldEnd = segment->GetEndIndex();
        ZDataValue current;
        error = segment->GetDataAtIndex(oldEnd, current);
        if (error == ZData::DataError::NoError) {
            const ZDataValue newEnd = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), d->mStopTime) > 0
                ? ZDataValue(d->mStopTime)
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
    if (reachedStop && !d->mStopTimeNotified && d->mContainer) {
        d->mStopTimeNotified = true;
        d->mContainer->_NotifyReceivedStopTime();
    }
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZDataSet::_SetReceiverIntervalStorageEndValue(
    const ZDataValue& start, const ZDataValue& end, bool preview, bool internal)
{
    if (d->mReadOnly && !internal)
        return ZData::DataError::DataIsReadOnly;
    if (ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), start.ToDouble()) < 0)
        return ZData::DataError::InvalidOperation;

    ZData::DataError::Enum error = ZData::DataError::NoError;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Appended;
    unsigned int last = NoIndex;
    const bool reachedStop = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), d->mStopTime) >= 0;
    {
        QWriteLocker locker(&d->mLock);
        if (d->mSegments.isEmpty())
            return ZData::DataError::UnitializedStorage;
        if (_GetDataSize(true) > 0) {
            _ClearAllData();
            action = ZData::DataValueChangeAction::Modified;
        }
        const ZDataValue newEnd = ZDataSetAcquisitionNs::CompareValues(end.ToDouble(), d->mStopTime) > 0
            ? ZDataValue(d->mStopTime)
            : end;
        ZDataSegment* segment = d->mSegments.last();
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
    if (reachedStop && !d->mStopTimeNotified && d->mContainer) {
        d->mStopTimeNotified = true;
        d->mContainer->_NotifyReceivedStopTime();
    }
    return ZData::DataError::NoError;
}

// ---------------------------------------------------------------------------
// Replay

void ZDataSet::StartDataReplay(ZData::IDataReplayControl* control)
{
    if (!control || d->mReplaying || d->mIndependentVariableType != ZData::IndependentVariableType::Time)
        return;
    d->mReplayControl = control;
    d->mReplaying = true;
    d->mUpdating = true;
    {
        QWriteLocker locker(&d->mLock);
        const unsigned int size = _GetDataSize(true);
        d->mReplayDataSize = size;
        d->mReplayTime.SetEmpty();
        if (size != 0 && !d->mSegments.isEmpty())
            d->mSegments.last()->GetIndependentVarAtIndex(size - 1, d->mReplayTime);
    }
    control->ReplayTimeUpdatedEvent.AddDelegate(
        ZDataSetAcquisitionNs::ReplayDelegate(this, &ZDataSet::OnReplayTimeUpdated));
}

void ZDataSet::OnReplayTimeUpdated(
    ZData::IDataReplayControl& control, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    Q_UNUSED(control);
    if (!d->mReplaying)
        return;
    unsigned int first = NoIndex;
    unsigned int last = NoIndex;
    ZData::DataValueChangeAction::Enum action = ZData::DataValueChangeAction::Undefined;
    bool search = false;
    ZDataValue replayTime;
    {
        QWriteLocker locker(&d->mLock);
        d->mReplayTime = args.mTime;
        replayTime = d->mReplayTime;
        const unsigned int size = _GetDataSize(true);
        const unsigned int visible = d->mReplayDataSize;
        ZDataValue firstValue;
        ZDataValue lastValue;
        const bool firstUsable = !d->mSegments.isEmpty()
            && d->mSegments.first()->GetIndependentVarAtIndex(0, firstValue) == ZData::DataError::NoError
            && ZDataSetAcquisitionNs::IsUsableIndependentValue(firstValue);
        if (firstUsable && visible != 0
            && ZDataSetAcquisitionNs::CompareValues(replayTime.ToDouble(), firstValue.ToDouble()) < 0) {
            d->mReplayDataSize = 0;
            first = 0;
            last = visible - 1;
            action = ZData::DataValueChangeAction::Deleted;
        } else if (visible < size && !d->mSegments.isEmpty()
            && d->mSegments.last()->GetIndependentVarAtIndex(size - 1, lastValue) == ZData::DataError::NoError
            && ZDataSetAcquisitionNs::IsUsableIndependentValue(lastValue)
            && ZDataSetAcquisitionNs::CompareValues(replayTime.ToDouble(), lastValue.ToDouble()) > 0) {
            d->mReplayDataSize = size;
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
        QWriteLocker locker(&d->mLock);
        const unsigned int visible = d->mReplayDataSize;
        if (quint64(found) + 1 < visible) {
            d->mReplayDataSize = found + 1;
            first = found + 1;
            last = visible - 1;
            action = ZData::DataValueChangeAction::Deleted;
        } else if (found >= visible) {
            d->mReplayDataSize = found + 1;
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
    if (!d->mReplaying)
        return;
    if (d->mReplayControl)
        d->mReplayControl->ReplayTimeUpdatedEvent.RemoveDelegate(
            ZDataSetAcquisitionNs::ReplayDelegate(this, &ZDataSet::OnReplayTimeUpdated));
    d->mReplayControl = nullptr;
    d->mReplaying = false;
    d->mUpdating = false;
    unsigned int visible = 0;
    unsigned int size = 0;
    {
        QWriteLocker locker(&d->mLock);
        d->mReplayTime.SetEmpty();
        visible = d->mReplayDataSize;
        d->mReplayDataSize = 0;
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
    if (!d->mReplaying)
        return;
    d->mReplayTime.SetEmpty();
    ReevaluateReplayDataSize();
}

void ZDataSet::ReevaluateReplayDataSize()
{
    // Called by the edits after their change, possibly while they still hold
    // the lock; the nearest-point search takes the read lock itself.
    if (!d->mReplaying)
        return;
    if (d->mReplayTime.IsEmpty() && d->mReplayControl)
        d->mReplayTime = ZDataValue(d->mReplayControl->GetCurrentReplayTime());
    const unsigned int found = _GetIndexOfNearestIndependentValue(d->mReplayTime, false, false, true);
    d->mReplayDataSize = found == NoIndex ? 0 : found + 1;
}
