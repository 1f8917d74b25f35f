#include "datarepository/parameters/ZParameterReferenceCache.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <QDomElement>
#include <QUuid>
#include <QVariant>

namespace ZParameterReferenceCacheNs {
const QString kIDAttribute = QStringLiteral("EUID");
const QString kSourceTypeAttribute = QStringLiteral("DataMeasSourceType");
const QString kCacheTypeAttribute = QStringLiteral("DataParamCacheType");

// A parameter's value as a number: null is empty, a double is taken as it
// is, anything else is parsed from its text (12 when it is no number).
ZData::DataError::Enum VariantToValue(const QVariant& variant, ZDataValue& value)
{
    if (variant.isNull()) {
        value.SetEmpty();
        return ZData::DataError::NoError;
    }
    if (variant.userType() == QMetaType::Double) {
        value = ZDataValue(variant.toDouble());
        return ZData::DataError::NoError;
    }
    bool error = false;
    const double number = ZNumberFormatter::StringToNumber(variant.toString(), &error);
    value = ZDataValue(number);
    return error ? ZData::DataError::InvalidValue : ZData::DataError::NoError;
}

QVariant NumberVariant(const ZDataValue& value)
{
    return QVariant(value.IsImaginary() ? ZDoubleHelper::Nan : value.GetNumber());
}

QVariant TextVariant(const ZStringValue& value)
{
    return value.IsEmpty() ? QVariant() : QVariant(value.GetText());
}
} // namespace ZParameterReferenceCacheNs

ZParameterReferenceCache::ZParameterReferenceCache() = default;

ZParameterReferenceCache::ZParameterReferenceCache(const ExperimentUID& parameter,
    ZData::DataSourceType::Enum sourceType, ZData::DataParameterCacheType::Enum cacheType)
    : mParameterID(parameter)
    , mSourceType(sourceType)
    , mCacheType(cacheType)
{ }

ZParameterReferenceCache::~ZParameterReferenceCache() = default;

void ZParameterReferenceCache::Save(QDomElement& element)
{
    ZBaseReferenceCache::Save(element);
    element.setAttribute(ZParameterReferenceCacheNs::kIDAttribute, mParameterID.toString());
    element.setAttribute(ZParameterReferenceCacheNs::kSourceTypeAttribute, QString::number(mSourceType));
    element.setAttribute(ZParameterReferenceCacheNs::kCacheTypeAttribute, QString::number(mCacheType));
}

void ZParameterReferenceCache::Open(QDomElement& element)
{
    ZBaseReferenceCache::Open(element);
    mParameterID = ExperimentUID(QUuid(element.attribute(ZParameterReferenceCacheNs::kIDAttribute)));
    bool ok = false;
    const int sourceType
        = element.attribute(ZParameterReferenceCacheNs::kSourceTypeAttribute).trimmed().toInt(&ok);
    mSourceType = ZData::DataSourceType::Enum(ok ? sourceType : 0);
    if (element.hasAttribute(ZParameterReferenceCacheNs::kCacheTypeAttribute)) {
        const int cacheType
            = element.attribute(ZParameterReferenceCacheNs::kCacheTypeAttribute).trimmed().toInt(&ok);
        mCacheType = ZData::DataParameterCacheType::Enum(ok ? cacheType : 0);
    }
}

bool ZParameterReferenceCache::IsStringStorage() const
{
    return mCacheType == ZData::DataParameterCacheType::ParameterMeasurement;
}

bool ZParameterReferenceCache::ReadsEntriesDirectly() const
{
    return mCacheType == ZData::DataParameterCacheType::InternalCalculation;
}

ZStorageCacheBase* ZParameterReferenceCache::CreateLikeCache()
{
    return new ZParameterReferenceCache(mParameterID, mSourceType, mCacheType);
}

ZData::DataError::Enum ZParameterReferenceCache::GetDoubleValueForRunNumber(
    unsigned int number, ZDataValue& value) const
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    QVariant variant;
    if (parameters == nullptr || parameters->GetDataParameterValue(mParameterID, number, variant) != 0)
        return ZData::DataError::UndefinedResult;
    return ZParameterReferenceCacheNs::VariantToValue(variant, value);
}

ZData::DataError::Enum ZParameterReferenceCache::GetStringValueForRunNumber(
    unsigned int number, ZStringValue& value) const
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    QVariant variant;
    if (parameters == nullptr || parameters->GetDataParameterValue(mParameterID, number, variant) != 0)
        return ZData::DataError::UndefinedResult;
    value = ZStringValue(variant.toString());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZParameterReferenceCache::GetDoublePresetValueForRunNumber(
    unsigned int trial, ZDataValue& value) const
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    if (parameters == nullptr)
        return ZData::DataError::UndefinedResult;
    QVariant variant;
    const unsigned int result
        = parameters->RetrieveDataParameterValue(mParameterID, parameters->GetTrialID(trial), variant);
    if (result == ZData::DataError::InvalidOperation) {
        // Nothing preset for the trial.
        value.SetEmpty();
        return ZData::DataError::NoError;
    }
    if (result != 0)
        return ZData::DataError::UndefinedResult;
    return ZParameterReferenceCacheNs::VariantToValue(variant, value);
}

ZData::DataError::Enum ZParameterReferenceCache::GetStringPresetValueForRunNumber(
    unsigned int trial, ZStringValue& value) const
{
    ZData::IDataParameterControl* parameters = ZData::DataParameterControl();
    if (parameters == nullptr)
        return ZData::DataError::UndefinedResult;
    QVariant variant;
    const unsigned int result
        = parameters->RetrieveDataParameterValue(mParameterID, parameters->GetTrialID(trial), variant);
    if (result == ZData::DataError::InvalidOperation) {
        value = ZStringValue(QString());
        return ZData::DataError::NoError;
    }
    if (result != 0)
        return ZData::DataError::UndefinedResult;
    value = ZStringValue(variant.toString());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZParameterReferenceCache::WriteParameter(
    unsigned int number, QVariant variant, bool preset) const
{
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (manager == nullptr)
        return ZData::DataError::UndefinedResult;
    const unsigned int result = preset
        ? manager->PresetDataParameterValueWithDelay(mParameterID, manager->GetTrialID(number), variant)
        : manager->SetDataParameterValueWithDelay(number, mParameterID, variant);
    return result != 0 ? ZData::DataError::UndefinedResult : ZData::DataError::NoError;
}

ZData::DataError::Enum ZParameterReferenceCache::SetDoubleValueForGroupNumber(
    unsigned int number, const ZDataValue& value) const
{
    return WriteParameter(number, ZParameterReferenceCacheNs::NumberVariant(value), false);
}

ZData::DataError::Enum ZParameterReferenceCache::SetStringValueForGroupNumber(
    unsigned int number, const ZStringValue& value) const
{
    return WriteParameter(number, ZParameterReferenceCacheNs::TextVariant(value), false);
}

ZData::DataError::Enum ZParameterReferenceCache::SetDoublePresetValueForGroupNumber(
    unsigned int trial, const ZDataValue& value) const
{
    return WriteParameter(trial, ZParameterReferenceCacheNs::NumberVariant(value), true);
}

ZData::DataError::Enum ZParameterReferenceCache::SetStringPresetValueForGroupNumber(
    unsigned int trial, const ZStringValue& value) const
{
    return WriteParameter(trial, ZParameterReferenceCacheNs::TextVariant(value), true);
}
