#include "datarepository/adapters/ZUnitConverterAdapter.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QDomElement>
#include <QString>

#include <algorithm>

const char* const ZUnitConverterAdapter::InUnitAttribute = "ConverterBaseUnit";
const char* const ZUnitConverterAdapter::OutUnitAttribute = "ConverterConverterUnit";

ZUnitConverterAdapter::ZUnitConverterAdapter()
    : ZDataAdapter(DefaultRank)
{ }

// ---- Reads ------------------------------------------------------------------

ZData::DataError::Enum ZUnitConverterAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    if (result == ZData::DataError::NoError)
        mUnitConverter.ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result == ZData::DataError::NoError && mUnitConverter.IsConverting()) {
        for (ZDataValue& value : values)
            mUnitConverter.ConvertDataValueOut(value);
    }
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::GetPlainDataRangeAtIndex(
    unsigned int first, unsigned int& count, double* numbers, bool& plain)
{
    if (!mUpstreamAdapter)
        return ZDataAdapter::GetPlainDataRangeAtIndex(first, count, numbers, plain);
    const ZData::DataError::Enum result
        = mUpstreamAdapter->GetPlainDataRangeAtIndex(first, count, numbers, plain);
    if (result == ZData::DataError::NoError && plain)
        mUnitConverter.ConvertNumbersOut(numbers, count);
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result == ZData::DataError::NoError)
        mUnitConverter.ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::GetCurrentDataValue(ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetCurrentDataValue(value);
    if (result == ZData::DataError::NoError)
        mUnitConverter.ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::GetCurrentPreviewDataValue(ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetCurrentPreviewDataValue(value);
    if (result == ZData::DataError::NoError)
        mUnitConverter.ConvertDataValueOut(value);
    return result;
}

ZData::DataError::Enum ZUnitConverterAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    const ZData::DataError::Enum error = ZDataAdapter::EvaluateAt(at, result);
    if (error == ZData::DataError::NoError)
        mUnitConverter.ConvertDataValueOut(result);
    return error;
}

unsigned int ZUnitConverterAdapter::GetIndexOfNearestIndependentValue(
    const ZDataValue& value, bool next, bool mustExist)
{
    ZDataValue inDataUnit(value);
    mUnitConverter.ConvertDataValueIn(inDataUnit);
    return ZDataAdapter::GetIndexOfNearestIndependentValue(inDataUnit, next, mustExist);
}

void ZUnitConverterAdapter::TransformAttributeValueOut(ZDataValue& value)
{
    ZDataAdapter::TransformAttributeValueOut(value);
    mUnitConverter.ConvertDataValueOut(value);
}

// ---- What the adapter says about itself ---------------------------------------

ZDataAdapter* ZUnitConverterAdapter::CopyAdapter()
{
    auto* copy = new ZUnitConverterAdapter();
    copy->SetRank(mRank);
    copy->mUnitConverter = mUnitConverter;
    copy->mDataType = mDataType;
    return copy;
}

ZData::DataAdapterType::Enum ZUnitConverterAdapter::GetAdapterType() const
{
    return ZData::DataAdapterType::UnitConverter;
}

ZAdapterToken ZUnitConverterAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::UnitConverter);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(static_cast<int>(mUnitConverter.GetInUnit()));
    token.SetParameter2(static_cast<int>(mUnitConverter.GetOutUnit()));
    return token;
}

// ---- Writes -------------------------------------------------------------------

ZDataValue ZUnitConverterAdapter::ConvertedIn(const ZDataValue& dependent) const
{
    ZDataValue converted(dependent);
    mUnitConverter.ConvertDataValueIn(converted);
    return converted;
}

// A converted copy: the interface hands the ranges over as const, and a
// caller that retries or keeps its vector must still hold display-unit values.
QVector<ZDataValue> ZUnitConverterAdapter::ConvertedIn(const QVector<ZDataValue>& dependents) const
{
    QVector<ZDataValue> converted(dependents);
    if (mUnitConverter.IsConverting()) {
        for (ZDataValue& value : converted)
            mUnitConverter.ConvertDataValueIn(value);
    }
    return converted;
}

ZData::DataError::Enum ZUnitConverterAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return ZDataAdapter::SetDataAtIndex(index, independent, ConvertedIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return ZDataAdapter::SetDataAtIndex(index, independent, ConditionallyConvertStringValueIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    return ZDataAdapter::AppendDataValue(independent, ConvertedIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::AppendDataValue(
    const ZDataValue& independent, const ZStringValue& dependent)
{
    return ZDataAdapter::AppendDataValue(independent, ConditionallyConvertStringValueIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return ZDataAdapter::AppendDataRange(independents, ConvertedIn(dependents));
}

ZData::DataError::Enum ZUnitConverterAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return ZDataAdapter::InsertDataAtIndex(index, independent, ConvertedIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return ZDataAdapter::InsertDataAtIndex(index, independent, ConditionallyConvertStringValueIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    return ZDataAdapter::ModifyDataAtIndex(index, independent, ConvertedIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZStringValue& dependent)
{
    return ZDataAdapter::ModifyDataAtIndex(index, independent, ConditionallyConvertStringValueIn(dependent));
}

ZData::DataError::Enum ZUnitConverterAdapter::ModifyDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    return ZDataAdapter::ModifyDataRangeAtIndex(first, independents, ConvertedIn(dependents));
}

// ---- Saved form -----------------------------------------------------------------

void ZUnitConverterAdapter::Save(QDomElement& element)
{
    ZDataAdapter::Save(element);
    element.setAttribute(QString::fromLatin1(InUnitAttribute), static_cast<int>(mUnitConverter.GetInUnit()));
    element.setAttribute(
        QString::fromLatin1(OutUnitAttribute), static_cast<int>(mUnitConverter.GetOutUnit()));
}

void ZUnitConverterAdapter::Open(QDomElement& element)
{
    ZDataAdapter::Open(element);
    // An unreadable number reads as 0, as a missing attribute does.
    const int inUnit = element.attribute(QString::fromLatin1(InUnitAttribute)).toInt(nullptr, 10);
    const int outUnit = element.attribute(QString::fromLatin1(OutUnitAttribute)).toInt(nullptr, 10);
    mUnitConverter.SetInUnit(static_cast<ZData::UnitType::Enum>(inUnit));
    mUnitConverter.SetOutUnit(static_cast<ZData::UnitType::Enum>(outUnit));
}

// ---- Texts ----------------------------------------------------------------------

ZNumberFormatter ZUnitConverterAdapter::FormatterForWrittenText()
{
    // The source's own number format, so the written text looks like the
    // source's other values.
    if (ZData::IDataInfo* info = GetDataInfo()) {
        ZData::IRepository* repository = ZData::Repository();
        ZData::IDataSource* source
            = repository ? repository->GetDataSource(info->GetDataToken().GetDataSourceID()) : nullptr;
        if (source)
            return source->GetNumberFormatter();
    }
    ZNumberFormatter formatter;
    formatter.SetAllowAutoTransitionToScientificNotation(false);
    return formatter;
}

ZStringValue ZUnitConverterAdapter::ConditionallyConvertStringValueIn(const ZStringValue& text)
{
    ZStringValue result(text);
    // Empty and blank texts must stay as they are: the parser reads them as
    // the number 0 without an error.
    if (result.IsEmpty() || text.GetText().trimmed().isEmpty() || mDataType == ZData::DataType::Text
        || mDataType > ZData::DataType::DecidedFromValues || mUnitConverter.AreUnitsEquivalent())
        return result;

    bool error = false;
    int decimals = 0;
    const double number = ZNumberFormatter::StringToNumber(text.GetText(), &error, &decimals);
    if (error)
        return result;

    ZNumberFormatter formatter = FormatterForWrittenText();
    ZDataValue value(number);
    mUnitConverter.ConvertDataValueIn(value);
    const double converted = value.ToDouble();
    formatter.SetFixedPrecision(std::max(ZDoubleHelper::GetNumberOfSignificantDigits(converted), decimals));
    formatter.SetNumericValue(converted);
    result = formatter.GetTextualRepresentation();
    return result;
}
