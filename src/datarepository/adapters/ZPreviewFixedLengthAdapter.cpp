#include "datarepository/adapters/ZPreviewFixedLengthAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QLocale>

#include <algorithm>

ZPreviewFixedLengthAdapter::ZPreviewFixedLengthAdapter()
    : ZDataAdapter(DefaultRank)
{ }

ZPreviewFixedLengthAdapter::ZPreviewFixedLengthAdapter(unsigned int length, double offset)
    : ZDataAdapter(DefaultRank)
    , mLength(length)
    , mOffset(offset)
{ }

QString ZPreviewFixedLengthAdapter::GetDiagramDescription() const
{
    return QStringLiteral("PreviewFixedLength\nOffset=%1,size=%2")
        .arg(QString::number(mOffset, 'g', QLocale::FloatingPointShortest))
        .arg(mLength);
}

// ---- Reads ---------------------------------------------------------------------------

unsigned int ZPreviewFixedLengthAdapter::GetDataSize()
{
    return std::min(ZDataAdapter::GetDataSize(), mLength);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    if (index >= mLength)
        return ZData::DataError::InvalidIndex;
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    if (result == ZData::DataError::NoError)
        value += mOffset;
    return result;
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetDataAtIndex(index, number);
    value = number;
    return result;
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (first >= mLength)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, mLength - first);
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result == ZData::DataError::NoError) {
        for (ZDataValue& value : values)
            value += mOffset;
    }
    return result;
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    if (index < mLength) {
        value += mOffset;
        return ZData::DataError::NoError;
    }
    value.SetEmpty();
    return ZData::DataError::InvalidIndex;
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetCurrentDataValue(ZDataValue& value)
{
    const unsigned int size = GetDataSize();
    if (size == 0)
        return ZData::DataError::NoError;
    return GetDataAtIndex(size - 1, value);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetCurrentDataValue(ZStringValue& value)
{
    const unsigned int size = GetDataSize();
    if (size == 0)
        return ZData::DataError::NoError;
    return GetDataAtIndex(size - 1, value);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetCurrentPreviewDataValue(ZDataValue& value)
{
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetCurrentPreviewDataValue(ZStringValue& value)
{
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetIndependentValueAtIndex(
    unsigned int index, ZDataValue& value)
{
    if (index >= mLength)
        return ZData::DataError::InvalidIndex;
    return ZDataAdapter::GetIndependentValueAtIndex(index, value);
}

ZData::DataError::Enum ZPreviewFixedLengthAdapter::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (first >= mLength)
        return ZData::DataError::InvalidIndex;
    count = std::min(count, mLength - first);
    return ZDataAdapter::GetIndependentDataRangeAtIndex(first, count, values);
}

// ---- Changes ----------------------------------------------------------------------------

void ZPreviewFixedLengthAdapter::OnDataValuesChanged(
    ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    if (args.mFirstIndex >= mLength || !DataValuesChanged.HasDelegates())
        return;
    ZData::ZDataChangedEventArgs relayed(args);
    relayed.mLastIndex = std::min(args.mLastIndex, mLength - 1);
    RaiseDataValuesChanged(relayed);
}

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewFixedLengthAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewFixedLengthAdapter(mLength, mOffset);
    copy->SetRank(mRank);
    return copy;
}

ZAdapterToken ZPreviewFixedLengthAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::PreviewFixedLength);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mLength);
    token.SetParameter2(mOffset);
    return token;
}

void ZPreviewFixedLengthAdapter::SetAdapterParameter1(const QVariant& value)
{
    mLength = value.toUInt();
}

void ZPreviewFixedLengthAdapter::SetAdapterParameter2(const QVariant& value)
{
    mOffset = value.toDouble();
}
