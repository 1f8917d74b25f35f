#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/adapters/ZPreviewAdapterSupport.h"

#include <QVariant>
#include <QVector>

#include <algorithm>

// What the fixed-value preview views share, for numbers (ZDataValue) and for
// texts (ZStringValue): n kept upstream values followed by W copies of one
// fixed value. The size S is n + W while the fixed value is not empty, else
// n. Kept-region values that still carry the preview attribute read as
// empty; the fixed value carries it.
template<class Value> class ZPreviewFixedValueAdapterBase : public ZDataAdapter
{
public:
    unsigned int GetNumberOfKeptValues() const { return mKeptValues; }
    unsigned int GetWindowSize() const { return mWindowSize; }
    const Value& GetFixedDataValue() const { return mValue; }

    // Nothing when the value equals the present one; otherwise the new value
    // is shown and, when somebody listens, the view's changed indexes are
    // announced as Modified.
    void SetFixedDataValue(const Value& value)
    {
        if (SameFixedValue(value, mValue))
            return;
        const unsigned int oldSize = mSize;
        mValue = AsPreview(value);
        RecomputeSize();

        const unsigned int first = mKeptValues;
        unsigned int last = std::max(oldSize, mSize) - 1;
        // Bounded by the upstream's last index, unless that would leave the
        // changed fixed values outside the announced range.
        if (mUpstreamAdapter) {
            const unsigned int upstreamSize = ZDataAdapter::GetDataSize();
            if (upstreamSize > first)
                last = std::min(last, upstreamSize - 1);
        }
        RaiseModified(first, last);
    }
    // Nothing when n does not change; otherwise, unless silent, every view
    // index from the lower n to the larger size is announced as Modified.
    void SetNumberOfKeptValues(unsigned int keptValues, bool silent)
    {
        if (keptValues == mKeptValues)
            return;
        const unsigned int oldKept = mKeptValues;
        const unsigned int oldSize = mSize;
        mKeptValues = keptValues;
        RecomputeSize();
        if (!silent)
            RaiseModified(std::min(oldKept, mKeptValues), std::max(oldSize, mSize) - 1);
    }
    // No event.
    void SetAdapterWindowSize(unsigned int windowSize)
    {
        mWindowSize = windowSize;
        RecomputeSize();
    }

    unsigned int GetDataSize() override { return mSize; }

    // Relays upstream changes of the kept region only (and every change that
    // carries the second flag).
    void OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args) override
    {
        Q_UNUSED(sender);
        const unsigned int oldSize = mSize;
        RecomputeSize();
        const bool flagged = args.mSwitchingFromPreStart;
        // Past the kept values the view shows only the fixed value.
        if (args.mFirstIndex >= mKeptValues && !flagged)
            return;
        ZData::ZDataChangedEventArgs relayed(args);
        if (mSize != oldSize || flagged)
            relayed.mLastIndex = mSize - 1;
        RaiseDataValuesChanged(relayed);
    }
    void InsertAdapter(ZDataAdapter* upstream) override
    {
        ZDataAdapter::InsertAdapter(upstream);
        if (mUpstreamAdapter)
            RecomputeSize();
    }

    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 3; }
    bool PreservesDataInterval() override { return true; }
    // n (silently) and W.
    void SetAdapterParameter1(const QVariant& value) override { SetNumberOfKeptValues(value.toUInt(), true); }
    void SetAdapterParameter2(const QVariant& value) override { SetAdapterWindowSize(value.toUInt()); }

protected:
    explicit ZPreviewFixedValueAdapterBase(unsigned int rank)
        : ZDataAdapter(rank)
    { }
    ZPreviewFixedValueAdapterBase(
        unsigned int rank, unsigned int keptValues, unsigned int windowSize, const Value& value)
        : ZDataAdapter(rank)
        , mKeptValues(keptValues)
        , mWindowSize(windowSize)
        , mValue(AsPreview(value))
    {
        RecomputeSize();
    }

    // Below n the upstream value (blank while it is a preview value); up to
    // S the fixed value; InvalidIndex past. Target is a number or a text.
    template<class Target> ZData::DataError::Enum ReadViewAt(unsigned int index, Target& value)
    {
        value.SetEmpty();
        if (index < mKeptValues) {
            const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
            ZPreviewAdapterSupport::BlankPreview(value);
            return result;
        }
        if (index >= mSize)
            return ZData::DataError::InvalidIndex;
        value = mValue;
        return ZData::DataError::NoError;
    }
    // InvalidIndex for first 0xFFFFFFFF or at or past S; count comes back as
    // the number of values delivered.
    ZData::DataError::Enum ReadViewRange(unsigned int first, unsigned int& count, QVector<Value>& values)
    {
        values.clear();
        if (first == ZPreviewAdapterSupport::NoIndex || first >= mSize) {
            count = 0;
            return ZData::DataError::InvalidIndex;
        }
        const unsigned int end = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mSize));
        if (first < mKeptValues) {
            ZPreviewAdapterSupport::AppendKeptRange(first, std::min(end, mKeptValues) - first, values,
                [this](unsigned int f, unsigned int& c, QVector<Value>& v) {
                    return ZDataAdapter::GetDataRangeAtIndex(f, c, v);
                });
        }
        for (unsigned int i = std::max(first, mKeptValues); i < end; ++i)
            values.append(mValue);
        count = static_cast<unsigned int>(values.size());
        return ZData::DataError::NoError;
    }
    // Gives the copy this view's settings and state.
    void CopyViewTo(ZPreviewFixedValueAdapterBase& copy) const
    {
        copy.SetRank(mRank);
        copy.mKeptValues = mKeptValues;
        copy.mWindowSize = mWindowSize;
        copy.mValue = mValue;
        copy.mSize = mSize;
    }

    unsigned int mKeptValues = 0; // n
    unsigned int mWindowSize = 0; // W
    Value mValue; // V, with the preview attribute when not empty
    unsigned int mSize = 0; // S

private:
    static Value AsPreview(const Value& value)
    {
        Value marked(value);
        if (!marked.IsEmpty())
            marked.SetFlags(marked.GetFlags() | ZDataValue::Preview);
        return marked;
    }
    // Numbers compare as values; texts by emptiness and text.
    static bool SameFixedValue(const ZDataValue& a, const ZDataValue& b) { return a == b; }
    static bool SameFixedValue(const ZStringValue& a, const ZStringValue& b)
    {
        return a.IsEmpty() == b.IsEmpty() && a.GetText() == b.GetText();
    }
    void RecomputeSize()
    {
        const quint64 size = mValue.IsEmpty() ? mKeptValues : quint64(mKeptValues) + mWindowSize;
        mSize = static_cast<unsigned int>(std::min<quint64>(size, ZPreviewAdapterSupport::NoIndex));
    }
    void RaiseModified(unsigned int first, unsigned int last)
    {
        if (!DataValuesChanged.HasDelegates())
            return;
        ZData::ZDataChangedEventArgs args(first, last, ZData::DataValueChangeAction::Modified);
        RaiseDataValuesChanged(args);
    }
};
