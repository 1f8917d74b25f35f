#include "datarepository/adapters/ZFrameAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QtGlobal>

ZFrameAdapter::ZFrameAdapter(bool relativeToTrigger)
    : ZDataAdapter(Rank)
    , mRelativeToTrigger(relativeToTrigger)
{ }

ZFrameAdapter::~ZFrameAdapter()
{
    if (Deleted.HasDelegates())
        Deleted.Fire(*this);
}

// ---- Frame ------------------------------------------------------------------------

void ZFrameAdapter::Activate(double trigger)
{
    mTriggerValue = trigger;
    Update();
    mFrameInProgress = true;
    mActivated = true;
    RaiseFrameBegin();
}

void ZFrameAdapter::Reset()
{
    mFrameInProgress = false;
    RaiseFrameEnd();
}

void ZFrameAdapter::ReInitializeFrameAdapter()
{
    mActivated = false;
    mFrameInProgress = false;
    mFirstIndex = NoIndex;
    mLastIndex = NoIndex;
    mTriggerValue = 0.0;
    mFrameStart = 0.0;
    mFrameEnd = 0.0;
}

void ZFrameAdapter::SetFrameSize(double pre, double post)
{
    mPre = pre;
    mPost = post;
    Update();
    const unsigned int size = GetDataSize();
    if (size > 0) {
        ZData::ZDataChangedEventArgs args(
            mFirstIndex, mFirstIndex + size - 1, ZData::DataValueChangeAction::Modified, true);
        OnDataValuesChanged(*this, args);
    }
}

void ZFrameAdapter::Update()
{
    if (!mUpstreamAdapter)
        return;
    mFrameStart = mTriggerValue - mPre;
    mFrameEnd = mTriggerValue + mPost;
    mFirstIndex = mUpstreamAdapter->GetIndexOfNearestIndependentValue(ZDataValue(mFrameStart), true, false);
    mLastIndex = mUpstreamAdapter->GetIndexOfNearestIndependentValue(ZDataValue(mFrameEnd), false, false);
}

void ZFrameAdapter::GetFrameIndexes(unsigned int& first, unsigned int& last) const
{
    first = mFirstIndex;
    last = mLastIndex;
}

unsigned int ZFrameAdapter::UpstreamIndex(unsigned int index) const
{
    if (mFirstIndex == NoIndex)
        return NoIndex;
    const quint64 upstream = quint64(mFirstIndex) + index;
    if (upstream > mLastIndex)
        return NoIndex;
    return unsigned(upstream);
}

void ZFrameAdapter::MakeRelative(ZDataValue& value) const
{
    if (mRelativeToTrigger && value.IsUsableNumber())
        value -= mTriggerValue;
}

// ---- Reads ------------------------------------------------------------------------

unsigned int ZFrameAdapter::GetDataSize()
{
    if (!mUpstreamAdapter || !mActivated || mFirstIndex == NoIndex)
        return 0;
    const unsigned int upstreamSize = mUpstreamAdapter->GetDataSize();
    if (upstreamSize == 0)
        return 0;
    const unsigned int end = qMin(upstreamSize - 1, mLastIndex);
    return end < mFirstIndex ? 0 : end - mFirstIndex + 1;
}

ZData::DataError::Enum ZFrameAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    const unsigned int upstream = mActivated ? UpstreamIndex(index) : NoIndex;
    if (upstream == NoIndex) {
        value.SetEmpty();
        return ZData::DataError::InvalidIndex;
    }
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(upstream, value);
    MakeRelative(value);
    return result;
}

ZData::DataError::Enum ZFrameAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const unsigned int upstream = mActivated ? UpstreamIndex(first) : NoIndex;
    if (upstream == NoIndex) {
        values.clear();
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    count = unsigned(qMin(quint64(count), quint64(mLastIndex) - upstream + 1));
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(upstream, count, values);
    if (mRelativeToTrigger) {
        // Empty and imaginary values are left as they are.
        for (ZDataValue& value : values)
            value -= mTriggerValue;
    }
    return result;
}

ZData::DataError::Enum ZFrameAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const double x = independent.ToDouble();
    if (!mActivated || !(x >= mFrameStart && x <= mFrameEnd) || mFirstIndex == NoIndex) {
        index = NoIndex;
        value.SetEmpty();
        return ZData::DataError::InvalidValue;
    }
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    if (index == NoIndex || index < mFirstIndex || index > mLastIndex) {
        // Found upstream, but not among the frame's points.
        index = NoIndex;
        value.SetEmpty();
        return ZData::DataError::InvalidValue;
    }
    index -= mFirstIndex;
    MakeRelative(value);
    return result;
}

ZData::DataError::Enum ZFrameAdapter::GetCurrentDataValue(ZDataValue& value)
{
    value.SetEmpty();
    if (!mActivated || !mUpstreamAdapter)
        return ZData::DataError::InvalidIndex;
    const unsigned int upstreamSize = mUpstreamAdapter->GetDataSize();
    if (upstreamSize == 0)
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum result
        = ZDataAdapter::GetDataAtIndex(qMin(upstreamSize - 1, mLastIndex), value);
    MakeRelative(value);
    return result;
}

ZData::DataError::Enum ZFrameAdapter::GetIndependentValueAtIndex(unsigned int index, ZDataValue& value)
{
    const unsigned int upstream = mActivated ? UpstreamIndex(index) : NoIndex;
    if (upstream == NoIndex) {
        value.SetEmpty();
        return ZData::DataError::InvalidIndex;
    }
    return ZDataAdapter::GetIndependentValueAtIndex(upstream, value);
}

ZData::DataError::Enum ZFrameAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const unsigned int upstream = mActivated ? UpstreamIndex(first) : NoIndex;
    if (upstream == NoIndex) {
        values.clear();
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    count = unsigned(qMin(quint64(count), quint64(mLastIndex) - upstream + 1));
    return ZDataAdapter::GetIndependentDataRangeAtIndex(upstream, count, values);
}

ZData::DataError::Enum ZFrameAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrameAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrameAdapter::GetCurrentDataValue(ZStringValue& value)
{
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrameAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZFrameAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    Q_UNUSED(at);
    Q_UNUSED(result);
    return ZData::DataError::InvalidOperation;
}

// ---- Changes ----------------------------------------------------------------------

void ZFrameAdapter::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    if (!mFrameInProgress)
        return;
    if (args.mLastIndex == NoIndex) {
        // A change that names no points says nothing about the frame's
        // points: passed on as it is, and it does not end the frame.
        RaiseDataValuesChanged(args);
        return;
    }
    const unsigned int last = qMin(args.mLastIndex, mLastIndex);
    // Only the part that lies in the frame goes on; a change wholly before
    // the frame's first point (or with no first point known) is dropped.
    if (mFirstIndex != NoIndex && last >= mFirstIndex) {
        ZData::ZDataChangedEventArgs relayed(qMax(args.mFirstIndex, mFirstIndex) - mFirstIndex,
            last - mFirstIndex, args.mAction, args.mLive, args.mSwitchingFromPreStart, args.mDependentOnly,
            args.mReplay);
        RaiseDataValuesChanged(relayed);
    }
    if (last == mLastIndex) {
        mFrameInProgress = false;
        RaiseFrameEnd();
    }
}

// ---- What the adapter says about itself ---------------------------------------------

ZDataAdapter* ZFrameAdapter::CopyAdapter()
{
    return nullptr;
}

ZData::DataAdapterType::Enum ZFrameAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::Frame;
}

ZAdapterToken ZFrameAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::Frame);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(0.0);
    token.SetParameter2(0.0);
    return token;
}

bool ZFrameAdapter::IsRemovable()
{
    return true;
}

unsigned int ZFrameAdapter::GetAdapterParameterCount()
{
    return 0;
}

bool ZFrameAdapter::PreservesDataInterval()
{
    return true;
}
