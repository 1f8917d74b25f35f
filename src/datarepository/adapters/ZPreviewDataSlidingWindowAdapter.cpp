#include "datarepository/adapters/ZPreviewDataSlidingWindowAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZPreviewAdapterSupport.h"

#include <algorithm>

ZPreviewDataSlidingWindowAdapter::ZPreviewDataSlidingWindowAdapter()
    : ZDataAdapter(DefaultRank)
{ }

ZPreviewDataSlidingWindowAdapter::ZPreviewDataSlidingWindowAdapter(
    unsigned int keptValues, unsigned int windowSize)
    : ZDataAdapter(DefaultRank)
    , mKeptValues(keptValues)
    , mWindowSize(windowSize)
{
    SetWindowSizeAndOffset();
}

void ZPreviewDataSlidingWindowAdapter::SetWindowSizeAndOffset()
{
    unsigned int total = 0;
    unsigned int kept = 0;
    ZDataAdapter::GetPreviewDataInfo(total, kept);
    mKeptAtUpdate = kept;
    const quint64 largest = quint64(kept) + mWindowSize;
    mLargestSize = static_cast<unsigned int>(std::min<quint64>(largest, ZPreviewAdapterSupport::NoIndex));
    mOffset = total < mLargestSize ? 0 : total - mLargestSize;
}

void ZPreviewDataSlidingWindowAdapter::SetNumberOfKeptValues(unsigned int keptValues)
{
    if (keptValues == mKeptValues)
        return;
    mKeptValues = keptValues;
    SetWindowSizeAndOffset();
}

void ZPreviewDataSlidingWindowAdapter::SetAdapterWindowSize(unsigned int windowSize)
{
    mWindowSize = windowSize;
    SetWindowSizeAndOffset();
}

QString ZPreviewDataSlidingWindowAdapter::GetDiagramDescription() const
{
    return QStringLiteral("PreviewSlidingWindow\nOffset=%1,size=%2").arg(mOffset).arg(mLargestSize);
}

bool ZPreviewDataSlidingWindowAdapter::WindowIndex(unsigned int index, unsigned int& upstreamIndex) const
{
    const quint64 shifted = quint64(index) + mOffset;
    if (shifted >= ZPreviewAdapterSupport::NoIndex)
        return false;
    upstreamIndex = static_cast<unsigned int>(shifted);
    return true;
}

// ---- Reads ---------------------------------------------------------------------------

unsigned int ZPreviewDataSlidingWindowAdapter::GetDataSize()
{
    if (!mUpstreamAdapter)
        return 0;
    unsigned int total = 0;
    unsigned int kept = 0;
    ZDataAdapter::GetPreviewDataInfo(total, kept);
    const quint64 size = quint64(total) + mKeptValues - std::min(kept, total);
    return static_cast<unsigned int>(std::min<quint64>(size, mLargestSize));
}

template<typename Value, typename Read>
ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::ReadSingle(
    unsigned int index, Value& value, Read read)
{
    value.SetEmpty();
    if (index < mKeptValues) {
        const ZData::DataError::Enum result = read(index, value);
        ZPreviewAdapterSupport::BlankPreview(value);
        return result;
    }
    unsigned int upstreamIndex = 0;
    if (!WindowIndex(index, upstreamIndex))
        return ZData::DataError::InvalidIndex;
    return read(upstreamIndex, value);
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return ReadSingle(
        index, value, [this](unsigned int i, ZDataValue& v) { return ZDataAdapter::GetDataAtIndex(i, v); });
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetDataAtIndex(
    unsigned int index, ZStringValue& value)
{
    return ReadSingle(
        index, value, [this](unsigned int i, ZStringValue& v) { return ZDataAdapter::GetDataAtIndex(i, v); });
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetIndependentValueAtIndex(
    unsigned int index, ZDataValue& value)
{
    return ReadSingle(index, value,
        [this](unsigned int i, ZDataValue& v) { return ZDataAdapter::GetIndependentValueAtIndex(i, v); });
}

template<typename Read>
ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::ReadRange(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values, Read read)
{
    values.clear();
    if (first == ZPreviewAdapterSupport::NoIndex || first >= mLargestSize) {
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    if (count == 0)
        return ZData::DataError::NoError;

    // Nothing past the largest size the window can show.
    const unsigned int end
        = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mLargestSize));
    if (first < mKeptValues)
        ZPreviewAdapterSupport::AppendKeptRange(first, std::min(end, mKeptValues) - first, values, read);

    ZData::DataError::Enum result = ZData::DataError::NoError;
    const unsigned int windowFirst = std::max(first, mKeptValues);
    unsigned int upstreamFirst = 0;
    if (windowFirst < end && WindowIndex(windowFirst, upstreamFirst)) {
        QVector<ZDataValue> window;
        unsigned int windowCount = end - windowFirst;
        result = read(upstreamFirst, windowCount, window);
        if (result == ZData::DataError::NoError)
            values += window;
    }
    count = static_cast<unsigned int>(values.size());
    // The kept part stands even when the window part cannot be read.
    return values.isEmpty() ? result : ZData::DataError::NoError;
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return ReadRange(first, count, values, [this](unsigned int f, unsigned int& c, QVector<ZDataValue>& v) {
        return ZDataAdapter::GetDataRangeAtIndex(f, c, v);
    });
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return ReadRange(first, count, values, [this](unsigned int f, unsigned int& c, QVector<ZDataValue>& v) {
        return ZDataAdapter::GetIndependentDataRangeAtIndex(f, c, v);
    });
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    if (index != ZPreviewAdapterSupport::NoIndex && index >= mOffset) {
        index -= mOffset;
        return ZData::DataError::NoError;
    }
    value.SetEmpty();
    index = ZPreviewAdapterSupport::NoIndex;
    return ZData::DataError::ValueNotFound;
}

ZData::DataError::Enum ZPreviewDataSlidingWindowAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    if (index != ZPreviewAdapterSupport::NoIndex && index >= mOffset) {
        index -= mOffset;
        return ZData::DataError::NoError;
    }
    value.SetEmpty();
    index = ZPreviewAdapterSupport::NoIndex;
    return ZData::DataError::ValueNotFound;
}

// ---- Changes --------------------------------------------------------------------------

void ZPreviewDataSlidingWindowAdapter::OnDataValuesChanged(
    ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    SetWindowSizeAndOffset();
    if (!DataValuesChanged.HasDelegates())
        return;
    ZData::ZDataChangedEventArgs relayed(args);
    // The second flag (the data set sets it, for instance, when it drops its
    // preview values) passes the change on as it came.
    if (!args.mSwitchingFromPreStart) {
        relayed.mAction = ZData::DataValueChangeAction::Modified;
        relayed.mFirstIndex = std::min(args.mFirstIndex, mKeptValues);
        if (args.mLastIndex >= mKeptValues) {
            const unsigned int shifted
                = args.mLastIndex >= mOffset ? args.mLastIndex - mOffset : ZPreviewAdapterSupport::NoIndex;
            relayed.mLastIndex = std::min(shifted, mLargestSize - 1);
        }
    }
    RaiseDataValuesChanged(relayed);
}

void ZPreviewDataSlidingWindowAdapter::InsertAdapter(ZDataAdapter* upstream)
{
    ZDataAdapter::InsertAdapter(upstream);
    if (mUpstreamAdapter)
        SetWindowSizeAndOffset();
}

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewDataSlidingWindowAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewDataSlidingWindowAdapter();
    copy->SetRank(mRank);
    copy->mKeptValues = mKeptValues;
    copy->mWindowSize = mWindowSize;
    copy->mKeptAtUpdate = mKeptAtUpdate;
    copy->mLargestSize = mLargestSize;
    copy->mOffset = mOffset;
    return copy;
}

ZAdapterToken ZPreviewDataSlidingWindowAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::PreviewSlidingWindow);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mKeptValues);
    token.SetParameter2(mWindowSize);
    return token;
}

void ZPreviewDataSlidingWindowAdapter::SetAdapterParameter1(const QVariant& value)
{
    SetNumberOfKeptValues(value.toUInt());
}

void ZPreviewDataSlidingWindowAdapter::SetAdapterParameter2(const QVariant& value)
{
    mWindowSize = value.toUInt();
    SetWindowSizeAndOffset();
}
