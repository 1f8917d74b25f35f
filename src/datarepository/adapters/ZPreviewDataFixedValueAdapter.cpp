#include "datarepository/adapters/ZPreviewDataFixedValueAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"

#include <QLocale>

ZPreviewDataFixedValueAdapter::ZPreviewDataFixedValueAdapter()
    : ZPreviewFixedValueAdapterBase<ZDataValue>(DefaultRank)
{ }

ZPreviewDataFixedValueAdapter::ZPreviewDataFixedValueAdapter(
    unsigned int keptValues, unsigned int windowSize, const ZDataValue& value)
    : ZPreviewFixedValueAdapterBase<ZDataValue>(DefaultRank, keptValues, windowSize, value)
{ }

QString ZPreviewDataFixedValueAdapter::GetDiagramDescription() const
{
    const QString value = QString::number(mValue.ToDouble(), 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("PreviewFixedValue\nValue=%1,size=%2").arg(value).arg(mSize);
}

// ---- Reads ---------------------------------------------------------------------------

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    return ReadViewAt(index, value);
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return ReadViewAt(index, value);
}

ZData::DataError::Enum ZPreviewDataFixedValueAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    return ReadViewRange(first, count, values);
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

// ---- What the adapter says about itself -------------------------------------------------

ZDataAdapter* ZPreviewDataFixedValueAdapter::CopyAdapter()
{
    auto* copy = new ZPreviewDataFixedValueAdapter();
    CopyViewTo(*copy);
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

void ZPreviewDataFixedValueAdapter::SetAdapterParameter3(const QVariant& value)
{
    SetFixedDataValue(ZDataValue(value.toDouble()));
}
