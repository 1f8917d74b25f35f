#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"

#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZPreviewAdapterSupport.h"

#include <QLocale>

#include <algorithm>

namespace ZPreviewDataFixedValueAdapterNs {

ZDataValue AsPreview(const ZDataValue& value)
{
    ZDataValue marked(value);
    if (!marked.IsEmpty())
        marked.SetFlags(marked.GetFlags() | ZDataValue::Preview);
    return marked;
}

} // namespace ZPreviewDataFixedValueAdapterNs

ZPreviewDataFixedValueAdapter::ZPreviewDataFixedValueAdapter()
    : ZDataAdapter(DefaultRank)
{ }

ZPreviewDataFixedValueAdapter::ZPreviewDataFixedValueAdapter(
    unsigned int keptValues, unsigned int windowSize, const ZDataValue& value)
    : ZDataAdapter(DefaultRank)
    , mKeptValues(keptValues)
    , mWindowSize(windowSize)
    , mValue(ZPreviewDataFixedValueAdapterNs::AsPreview(value))
{
    RecomputeSize();
}

void ZPreviewDataFixedValueAdapter::RecomputeSize()
{
    const quint64 size = mValue.IsEmpty() ? mKeptValues : quint64(mKeptValues) + mWindowSize;
    mSize = static_cast<unsigned int>(std::min<quint64>(size, ZPreviewAdapterSupport::NoIndex));
}

void ZPreviewDataFixedValueAdapter::RaiseModified(unsigned int first, unsigned int last)
{
    if (!DataValuesChanged.HasDelegates())
        return;
    ZData::ZDataChangedEventArgs args(first, last, ZData::DataValueChangeAction::Modified);
    RaiseDataValuesChanged(args);
}

void ZPreviewDataFixedValueAdapter::SetFixedDataValue(const ZDataValue& value)
{
    if (value == mValue)
        return;
    const unsigned int oldSize = mSize;
    mValue = ZPreviewDataFixedValueAdapterNs::AsPreview(value);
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

void ZPreviewDataFixedValueAdapter::SetNumberOfKeptValues(unsigned int keptValues, bool silent)
{
    if (keptValues == mKeptValues)
        return;
    const unsigned int oldKept = mKeptValues;
    const unsigned int oldSize = mSize;
    mKeptValues = keptValues;
    RecomputeSize();
    // Every view index from the lower n to the larger size may show
    // something else now.
    if (!silent)
        RaiseModified(std::min(oldKept, mKeptValues), std::max(oldSize, mSize) - 1);
}

void ZPreviewDataFixedValueAdapter::SetAdapterWindowSize(unsigned int windowSize)
{
    mWindowSize = windowSize;
    RecomputeSize();
}

QString ZPreviewDataFixedValueAdapter::GetDiagramDescription() const
{
    const QString value = QString::number(mValue.ToDouble(), 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("PreviewFixedValue\nValue=%1,size=%2").arg(value).arg(mSize);
}

// ---- Reads ---------------------------------------------------------------------------

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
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

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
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

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (first == ZPreviewAdapterSupport::NoIndex || first >= mSize) {
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    const unsigned int end = static_cast<unsigned int>(std::min<quint64>(quint64(first) + count, mSize));
    if (first < mKeptValues) {
        ZPreviewAdapterSupport::AppendKeptRange(first, std::min(end, mKeptValues) - first, values,
            [this](unsigned int f, unsigned int& c, QVector<ZDataValue>& v) {
                return ZDataAdapter::GetDataRangeAtIndex(f, c, v);
            });
    }
    for (unsigned int i = std::max(first, mKeptValues); i < end; ++i)
        values.append(mValue);
    count = static_cast<unsigned int>(values.size());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetCurrentPreviewDataValue(ZDataValue& value)
{
    value = mValue;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    Q_UNUSED(independent);
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetIndependentValueAtIndex(
    unsigned int index, ZDataValue& value)
{
    Q_UNUSED(index);
    Q_UNUSED(value);
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    Q_UNUSED(first);
    Q_UNUSED(count);
    Q_UNUSED(values);
    return ZData::DataError::InvalidOperation;
}

// ---- Changes and linking -----------------------------------------------------------------

void ZPreviewDataFixedValueAdapter::OnDataValuesChanged(
    ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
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

void ZPreviewDataFixedValueAdapter::InsertAdapter(ZDataAdapter* upstream)
{
    ZDataAdapter::InsertAdapter(upstream);
    if (mUpstreamAdapter)
        RecomputeSize();
}

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewDataFixedValueAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewDataFixedValueAdapter();
    copy->SetRank(mRank);
    copy->mKeptValues = mKeptValues;
    copy->mWindowSize = mWindowSize;
    copy->mValue = mValue;
    copy->mSize = mSize;
    return copy;
}

ZAdapterToken ZPreviewDataFixedValueAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::PreviewFixedValue);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mKeptValues);
    token.SetParameter2(mWindowSize);
    token.SetParameter3(mValue.ToDouble());
    return token;
}

void ZPreviewDataFixedValueAdapter::SetAdapterParameter1(const QVariant& value)
{
    SetNumberOfKeptValues(value.toUInt(), true);
}

void ZPreviewDataFixedValueAdapter::SetAdapterParameter2(const QVariant& value)
{
    SetAdapterWindowSize(value.toUInt());
}

void ZPreviewDataFixedValueAdapter::SetAdapterParameter3(const QVariant& value)
{
    SetFixedDataValue(ZDataValue(value.toDouble()));
}
