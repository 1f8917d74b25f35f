#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"

#include "datarepository/adapters/ZPreviewAdapterSupport.h"

#include <algorithm>

namespace ZPreviewDataFixedStringValueAdapterNs {

ZStringValue TextAsPreview(const ZStringValue& value)
{
    ZStringValue marked(value);
    if (!marked.IsEmpty())
        marked.SetFlags(marked.GetFlags() | ZDataValue::Preview);
    return marked;
}

} // namespace ZPreviewDataFixedStringValueAdapterNs

ZPreviewDataFixedStringValueAdapter::ZPreviewDataFixedStringValueAdapter()
    : ZDataAdapter(DefaultRank)
{ }

ZPreviewDataFixedStringValueAdapter::ZPreviewDataFixedStringValueAdapter(
    unsigned int keptValues, unsigned int windowSize, const ZStringValue& value)
    : ZDataAdapter(DefaultRank)
    , mKeptValues(keptValues)
    , mWindowSize(windowSize)
    , mValue(ZPreviewDataFixedStringValueAdapterNs::TextAsPreview(value))
{
    RecomputeSize();
}

void ZPreviewDataFixedStringValueAdapter::RecomputeSize()
{
    const quint64 size = mValue.IsEmpty() ? mKeptValues : quint64(mKeptValues) + mWindowSize;
    mSize = static_cast<unsigned int>(std::min<quint64>(size, ZPreviewAdapterSupport::NoIndex));
}

void ZPreviewDataFixedStringValueAdapter::RaiseModified(unsigned int first, unsigned int last)
{
    if (!DataValuesChanged.HasDelegates())
        return;
    ZData::ZDataChangedEventArgs args(first, last, ZData::DataValueChangeAction::Modified);
    RaiseDataValuesChanged(args);
}

void ZPreviewDataFixedStringValueAdapter::SetFixedDataValue(const ZStringValue& value)
{
    if (value.IsEmpty() == mValue.IsEmpty() && value.GetText() == mValue.GetText())
        return;
    const unsigned int oldSize = mSize;
    mValue = ZPreviewDataFixedStringValueAdapterNs::TextAsPreview(value);
    RecomputeSize();

    const unsigned int first = mKeptValues;
    unsigned int last = std::max(oldSize, mSize) - 1;
    // Bounded by the upstream's last index, unless that would leave the
    // changed fixed texts outside the announced range.
    if (mUpstreamAdapter) {
        const unsigned int upstreamSize = ZDataAdapter::GetDataSize();
        if (upstreamSize > first)
            last = std::min(last, upstreamSize - 1);
    }
    RaiseModified(first, last);
}

void ZPreviewDataFixedStringValueAdapter::SetNumberOfKeptValues(unsigned int keptValues, bool silent)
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

void ZPreviewDataFixedStringValueAdapter::SetAdapterWindowSize(unsigned int windowSize)
{
    mWindowSize = windowSize;
    RecomputeSize();
}

QString ZPreviewDataFixedStringValueAdapter::GetDiagramDescription() const
{
    return QStringLiteral("PreviewFixedStringValue\nValue=%1,size=%2").arg(mValue.GetText()).arg(mSize);
}

// ---- Text reads ------------------------------------------------------------------------

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetDataAtIndex(
    unsigned int index, ZStringValue& value)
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

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    values.clear();
    if (first == ZPreviewAdapterSupport::NoIndex || first >= mSize) {
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    const unsigned int end = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mSize));
    if (first < mKeptValues) {
        ZPreviewAdapterSupport::AppendKeptRange(first, std::min(end, mKeptValues) - first, values,
            [this](unsigned int f, unsigned int& c, QVector<ZStringValue>& v) {
                return ZDataAdapter::GetDataRangeAtIndex(f, c, v);
            });
    }
    for (unsigned int i = std::max(first, mKeptValues); i < end; ++i)
        values.append(mValue);
    count = static_cast<unsigned int>(values.size());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetCurrentPreviewDataValue(ZStringValue& value)
{
    value = mValue;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZStringValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

// ---- Changes and linking -----------------------------------------------------------------

void ZPreviewDataFixedStringValueAdapter::OnDataValuesChanged(
    ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    const unsigned int oldSize = mSize;
    RecomputeSize();
    const bool flagged = args.mSwitchingFromPreStart;
    // Past the kept texts the view shows only the fixed text.
    if (args.mFirstIndex >= mKeptValues && !flagged)
        return;
    ZData::ZDataChangedEventArgs relayed(args);
    if (mSize != oldSize || flagged)
        relayed.mLastIndex = mSize - 1;
    RaiseDataValuesChanged(relayed);
}

void ZPreviewDataFixedStringValueAdapter::InsertAdapter(ZDataAdapter* upstream)
{
    ZDataAdapter::InsertAdapter(upstream);
    if (mUpstreamAdapter)
        RecomputeSize();
}

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewDataFixedStringValueAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewDataFixedStringValueAdapter();
    copy->SetRank(mRank);
    copy->mKeptValues = mKeptValues;
    copy->mWindowSize = mWindowSize;
    copy->mValue = mValue;
    copy->mSize = mSize;
    return copy;
}

ZAdapterToken ZPreviewDataFixedStringValueAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::PreviewFixedStringValue);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mKeptValues);
    token.SetParameter2(mWindowSize);
    token.SetParameter3(mValue.GetText());
    return token;
}

void ZPreviewDataFixedStringValueAdapter::SetAdapterParameter1(const QVariant& value)
{
    SetNumberOfKeptValues(value.toUInt(), true);
}

void ZPreviewDataFixedStringValueAdapter::SetAdapterParameter2(const QVariant& value)
{
    SetAdapterWindowSize(value.toUInt());
}

void ZPreviewDataFixedStringValueAdapter::SetAdapterParameter3(const QVariant& value)
{
    SetFixedDataValue(ZStringValue(value.toString()));
}
