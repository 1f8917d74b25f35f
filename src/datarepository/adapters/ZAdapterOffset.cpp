#include "datarepository/adapters/ZAdapterOffset.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomElement>
#include <QString>

#include <algorithm>

const char* const ZAdapterOffset::OffsetAttribute = "Offset";

ZAdapterOffset::ZAdapterOffset()
    : ZDataAdapter(DefaultRank)
{ }

ZAdapterOffset::ZAdapterOffset(ZData::DataAdapterType::Enum type, double offset)
    : ZDataAdapter(DefaultRank)
    , mType(type)
    , mOffset(offset)
{ }

void ZAdapterOffset::ConvertDataValueOut(ZDataValue& value) const
{
    if (!value.IsEmpty())
        value += mOffset;
}

void ZAdapterOffset::ConvertDataValueIn(ZDataValue& value) const
{
    if (!value.IsEmpty())
        value -= mOffset;
}

// ---- Reads ------------------------------------------------------------------

ZData::DataError::Enum ZAdapterOffset::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    if (result == ZData::DataError::NoError)
        ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZAdapterOffset::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result != ZData::DataError::NoError)
        return result;
    const int read = std::min(static_cast<int>(std::min<unsigned int>(count, 0x7FFFFFFFu)), values.size());
    ZDataValue* data = values.data();
    for (int i = 0; i < read; ++i)
        ConvertDataValueOut(data[i]);
    return result;
}

ZData::DataError::Enum ZAdapterOffset::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result == ZData::DataError::NoError)
        ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZAdapterOffset::GetCurrentDataValue(ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetCurrentDataValue(value);
    if (result == ZData::DataError::NoError)
        ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZAdapterOffset::GetCurrentPreviewDataValue(ZDataValue& value)
{
    // The current value, not the preview value, is what gets shifted here.
    return GetCurrentDataValue(value);
}

ZData::DataError::Enum ZAdapterOffset::GetCurrentPreviewDataValue(ZStringValue& value)
{
    ZDataValue number;
    const ZData::DataError::Enum result = GetCurrentDataValue(number);
    if (result == ZData::DataError::NoError)
        value = ZStringValue(number);
    return result;
}

ZData::DataError::Enum ZAdapterOffset::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    ZDataValue unshifted(at);
    ConvertDataValueIn(unshifted);
    const ZData::DataError::Enum error = ZDataAdapter::EvaluateAt(unshifted, result);
    if (error == ZData::DataError::NoError)
        ConvertDataValueOut(result);
    return error;
}

unsigned int ZAdapterOffset::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    ZDataValue unshifted(value);
    ConvertDataValueIn(unshifted);
    return ZDataAdapter::GetIndexOfNearestIndependentValue(unshifted, next, mustExist);
}

unsigned int ZAdapterOffset::GetIndexOfIndependentData(const ZDataValue& value)
{
    ZDataValue unshifted(value);
    ConvertDataValueIn(unshifted);
    return ZDataAdapter::GetIndexOfIndependentData(unshifted);
}

void ZAdapterOffset::TransformAttributeValueOut(ZDataValue& value)
{
    ZDataAdapter::TransformAttributeValueOut(value);
    ConvertDataValueOut(value);
}

// ---- What the adapter says about itself ---------------------------------------

ZDataAdapter* ZAdapterOffset::CopyAdapter()
{
    auto* copy = new ZAdapterOffset(ZData::DataAdapterType::Offset, mOffset);
    copy->SetRank(mRank);
    return copy;
}

ZAdapterToken ZAdapterOffset::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::Offset);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mOffset);
    return token;
}

void ZAdapterOffset::SetAdapterParameter1(const QVariant& value)
{
    mOffset = value.toDouble();
}

// ---- Saved form -----------------------------------------------------------------

void ZAdapterOffset::Save(QDomElement& element)
{
    ZDataAdapter::Save(element);
    // Enough digits that the offset opens as the same double.
    element.setAttribute(QString::fromLatin1(OffsetAttribute), QString::number(mOffset, 'g', 17));
}

void ZAdapterOffset::Open(QDomElement& element)
{
    ZDataAdapter::Open(element);
    bool ok = false;
    const double offset = element.attribute(QString::fromLatin1(OffsetAttribute)).toDouble(&ok);
    mOffset = ok ? offset : 0.0;
}
