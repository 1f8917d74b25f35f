#include "datarepository/adapters/ZPreviewDataFixedStringValueAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"

ZPreviewDataFixedStringValueAdapter::ZPreviewDataFixedStringValueAdapter()
    : ZPreviewFixedValueAdapterBase<ZStringValue>(DefaultRank)
{ }

ZPreviewDataFixedStringValueAdapter::ZPreviewDataFixedStringValueAdapter(
    unsigned int keptValues, unsigned int windowSize, const ZStringValue& value)
    : ZPreviewFixedValueAdapterBase<ZStringValue>(DefaultRank, keptValues, windowSize, value)
{ }

QString ZPreviewDataFixedStringValueAdapter::GetDiagramDescription() const
{
    return QStringLiteral("PreviewFixedStringValue\nValue=%1,size=%2").arg(mValue.GetText()).arg(mSize);
}

// ---- Text reads ------------------------------------------------------------------------

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetDataAtIndex(
    unsigned int index, ZStringValue& value)
{
    return ReadViewAt(index, value);
}

ZData::DataError::Enum ZPreviewDataFixedStringValueAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return ReadViewRange(first, count, values);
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

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewDataFixedStringValueAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewDataFixedStringValueAdapter();
    CopyViewTo(*copy);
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

void ZPreviewDataFixedStringValueAdapter::SetAdapterParameter3(const QVariant& value)
{
    SetFixedDataValue(ZStringValue(value.toString()));
}
