#include "datarepository/adapters/ZQuickCalcAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZQuickCalcProcessor.h"

#include <QDomElement>
#include <QMap>
#include <QString>

namespace ZQuickCalcAdapterNs {

// Class-wide naming state, filled once at start-up.
struct Naming
{
    QMap<int, QString> formats;
    QString unitCharsRequiringDelimiter;
    QString unitDelimiterFormat;
};

Naming& TheNaming()
{
    static Naming naming;
    return naming;
}

const QString& Placeholder()
{
    static const QString placeholder = QStringLiteral("%1");
    return placeholder;
}

// Whether any one character of characters occurs in text.
bool ContainsAnyChars(const QString& text, const QString& characters)
{
    for (const QChar c : characters) {
        if (text.contains(c))
            return true;
    }
    return false;
}

} // namespace ZQuickCalcAdapterNs

const char* const ZQuickCalcAdapter::QuickCalcTypeAttribute = "QuickCalcType";

ZQuickCalcAdapter::ZQuickCalcAdapter()
    : ZDataAdapter(DefaultRank)
    , mProcessor(ZQuickCalcProcessor::SharedInstance())
{ }

ZQuickCalcAdapter::ZQuickCalcAdapter(unsigned int rank, ZData::QuickCalcType::Enum type)
    : ZDataAdapter(rank)
    , mQuickCalcType(type)
{
    UseProcessor(CreateProcessor(type));
}

ZQuickCalcAdapter::~ZQuickCalcAdapter() = default;

void ZQuickCalcAdapter::UseProcessor(ZQuickCalcProcessor* processor)
{
    if (processor == ZQuickCalcProcessor::SharedInstance())
        mOwnProcessor.reset();
    else
        mOwnProcessor.reset(processor);
    mProcessor = processor;
}

ZQuickCalcProcessor* ZQuickCalcAdapter::CreateProcessor(ZData::QuickCalcType::Enum type)
{
    using T = ZData::QuickCalcType;
    switch (type) {
    case T::Squared:
        return new ZQuickCalcSquaredProcessor();
    case T::Cubed:
        return new ZQuickCalcCubedProcessor();
    case T::SquareRoot:
        return new ZQuickCalcSqrtProcessor();
    case T::Inverse:
        return new ZQuickCalcInverseProcessor();
    case T::InverseSquared:
        return new ZQuickCalcInverseSqProcessor();
    case T::Negate:
        return new ZQuickCalcNegateProcessor();
    case T::NaturalLog:
        return new ZQuickCalcNaturalLogProcessor();
    case T::StressStrainForceCalibration:
        return new ZStressStrainForceCalProcessor();
    case T::StressStrainPositionCalibration:
        return new ZStressStrainPositionCalProcessor();
    default:
        return ZQuickCalcProcessor::SharedInstance();
    }
}

void ZQuickCalcAdapter::SetType(int type)
{
    UseProcessor(CreateProcessor(static_cast<ZData::QuickCalcType::Enum>(type)));
    mQuickCalcType = type;
}

void ZQuickCalcAdapter::ProcessDependents(QVector<ZDataValue>& values) const
{
    for (ZDataValue& value : values)
        mProcessor->ProcessData(value);
}

// ---- Reads -------------------------------------------------------------------------

ZData::DataError::Enum ZQuickCalcAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    return result == ZData::DataError::NoError ? mProcessor->ProcessData(value) : result;
}

ZData::DataError::Enum ZQuickCalcAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result != ZData::DataError::NoError)
        return result;
    ProcessDependents(values);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZQuickCalcAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    return result == ZData::DataError::NoError ? mProcessor->ProcessData(value) : result;
}

ZData::DataError::Enum ZQuickCalcAdapter::GetCurrentDataValue(ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetCurrentDataValue(value);
    return result == ZData::DataError::NoError ? mProcessor->ProcessData(value) : result;
}

ZData::DataError::Enum ZQuickCalcAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    const ZData::DataError::Enum error = ZDataAdapter::EvaluateAt(at, result);
    return error == ZData::DataError::NoError ? mProcessor->ProcessData(result) : error;
}

void ZQuickCalcAdapter::TransformAttributeValueOut(ZDataValue& value)
{
    ZDataAdapter::TransformAttributeValueOut(value);
    mProcessor->ProcessData(value);
}

// ---- Writes --------------------------------------------------------------------------
// The processor's answer is not looked at: a value it cannot invert goes
// upstream as it was given.

ZData::DataError::Enum ZQuickCalcAdapter::SetDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    ZDataValue stored(dependent);
    mProcessor->ProcessInverseData(stored);
    return ZDataAdapter::SetDataAtIndex(index, independent, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::SetDataByOrderedIndependentValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    ZDataValue stored(dependent);
    mProcessor->ProcessInverseData(stored);
    return ZDataAdapter::SetDataByOrderedIndependentValue(independent, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::AppendDataValue(
    const ZDataValue& independent, const ZDataValue& dependent)
{
    ZDataValue stored(dependent);
    mProcessor->ProcessInverseData(stored);
    return ZDataAdapter::AppendDataValue(independent, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::InsertDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    ZDataValue stored(dependent);
    mProcessor->ProcessInverseData(stored);
    return ZDataAdapter::InsertDataAtIndex(index, independent, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::ModifyDataAtIndex(
    unsigned int index, const ZDataValue& independent, const ZDataValue& dependent)
{
    ZDataValue stored(dependent);
    mProcessor->ProcessInverseData(stored);
    return ZDataAdapter::ModifyDataAtIndex(index, independent, stored);
}

// Ranges go upstream as transformed copies, so the caller's vector keeps
// what it asked to store.

ZData::DataError::Enum ZQuickCalcAdapter::AppendDataRange(
    const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    QVector<ZDataValue> stored(dependents);
    for (ZDataValue& value : stored)
        mProcessor->ProcessInverseData(value);
    return ZDataAdapter::AppendDataRange(independents, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::InsertDataRangeAtIndex(
    unsigned int index, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    QVector<ZDataValue> stored(dependents);
    for (ZDataValue& value : stored)
        mProcessor->ProcessInverseData(value);
    return ZDataAdapter::InsertDataRangeAtIndex(index, independents, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::ModifyDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& independents, const QVector<ZDataValue>& dependents)
{
    QVector<ZDataValue> stored(dependents);
    for (ZDataValue& value : stored)
        mProcessor->ProcessInverseData(value);
    return ZDataAdapter::ModifyDataRangeAtIndex(first, independents, stored);
}

ZData::DataError::Enum ZQuickCalcAdapter::ModifyDependentDataRangeAtIndex(
    unsigned int first, const QVector<ZDataValue>& dependents)
{
    QVector<ZDataValue> stored(dependents);
    for (ZDataValue& value : stored)
        mProcessor->ProcessInverseData(value);
    return ZDataAdapter::ModifyDependentDataRangeAtIndex(first, stored);
}

// ---- What the adapter says about itself ---------------------------------------------

ZDataAdapter* ZQuickCalcAdapter::CopyAdapter()
{
    return new ZQuickCalcAdapter(
        mRank, static_cast<ZData::QuickCalcType::Enum>(mProcessor->GetQuickCalcType()));
}

ZAdapterToken ZQuickCalcAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::QuickCalc);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(mQuickCalcType);
    return token;
}

void ZQuickCalcAdapter::SetAdapterParameter1(const QVariant& value)
{
    SetType(value.toInt());
}

// ---- Saved form ---------------------------------------------------------------------------

void ZQuickCalcAdapter::Save(QDomElement& element)
{
    ZDataAdapter::Save(element);
    element.setAttribute(QString::fromLatin1(QuickCalcTypeAttribute), QString::number(mQuickCalcType));
}

void ZQuickCalcAdapter::Open(QDomElement& element)
{
    ZDataAdapter::Open(element);
    bool ok = false;
    const int type = element.attribute(QString::fromLatin1(QuickCalcTypeAttribute)).toInt(&ok, 10);
    SetType(ok ? type : 0);
}

// ---- Names and units ------------------------------------------------------------------------

void ZQuickCalcAdapter::SetQuickCalcFormat(ZData::QuickCalcType::Enum type, const QString& format)
{
    ZQuickCalcAdapterNs::TheNaming().formats.insert(static_cast<int>(type), format);
}

void ZQuickCalcAdapter::SetUnitCharsRequiringDelimiter(const QString& characters)
{
    ZQuickCalcAdapterNs::TheNaming().unitCharsRequiringDelimiter = characters;
}

void ZQuickCalcAdapter::SetUnitDelimiterFormatString(const QString& format)
{
    ZQuickCalcAdapterNs::TheNaming().unitDelimiterFormat = format;
}

void ZQuickCalcAdapter::ClearQuickCalcNames()
{
    ZQuickCalcAdapterNs::TheNaming() = ZQuickCalcAdapterNs::Naming();
}

QString ZQuickCalcAdapter::FormatQuickCalcName(
    ZData::QuickCalcType::Enum type, const QString& text, bool isUnit)
{
    if (isUnit) {
        if (type == ZData::QuickCalcType::NaturalLog)
            return QString();
        if (type == ZData::QuickCalcType::Negate || text.isEmpty())
            return text;
    }
    const ZQuickCalcAdapterNs::Naming& naming = ZQuickCalcAdapterNs::TheNaming();
    const auto found = naming.formats.constFind(static_cast<int>(type));
    if (found == naming.formats.constEnd())
        return text;

    QString inserted = text;
    if (isUnit && ZQuickCalcAdapterNs::ContainsAnyChars(text, naming.unitCharsRequiringDelimiter))
        inserted = QString(naming.unitDelimiterFormat).replace(ZQuickCalcAdapterNs::Placeholder(), text);
    return QString(found.value()).replace(ZQuickCalcAdapterNs::Placeholder(), inserted, Qt::CaseSensitive);
}
