#include "datarepository/storage/ZEvaluationCache.h"

#include "calculator/api/ICalculationExpression.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/calculations/ZExpressionEvaluationLock.h"

#include <QDomElement>
#include <QMutex>
#include <QMutexLocker>

namespace ZEvaluationCacheNs {

const QString EpsilonAttr = QStringLiteral("CacheEpsilon");
constexpr auto Refused = ZData::DataError::InvalidOperation;

} // namespace ZEvaluationCacheNs

ZEvaluationCache::ZEvaluationCache(ZCalculationSupport::ICalculationExpression* expression)
    : mEvaluatedExpression(expression)
    , mEvaluationLock(ZExpressionEvaluationLock::ForExpression(expression))
{ }

ZEvaluationCache::~ZEvaluationCache() = default;

void ZEvaluationCache::Save(QDomElement& element)
{
    element.setAttribute(ZEvaluationCacheNs::EpsilonAttr, mCacheEpsilon);
}

void ZEvaluationCache::Open(QDomElement& element)
{
    if (element.hasAttribute(ZEvaluationCacheNs::EpsilonAttr))
        mCacheEpsilon = element.attribute(ZEvaluationCacheNs::EpsilonAttr).toDouble(); // 0 when not a number
    else
        mCacheEpsilon = ZData::MaxMeasurementResolution;
}

ZData::DataStorageType::Enum ZEvaluationCache::GetStorageType() const
{
    return ZData::DataStorageType::EvaluationCache;
}

IDataStorage* ZEvaluationCache::Clone()
{
    return new ZEvaluationCache(nullptr);
}

ZData::DataError::Enum ZEvaluationCache::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    result.SetEmpty();
    if (!mEvaluatedExpression)
        return ZData::DataError::NoDataConnection;
    QMutexLocker locker(mEvaluationLock.get());
    return mEvaluatedExpression->OnEvaluate(at, result) == 0 ? ZData::DataError::NoError
                                                             : ZData::DataError::InvalidValue;
}

// ---- Indexed reads and searches ---------------------------------------------

ZData::DataError::Enum ZEvaluationCache::GetDataAtIndex(unsigned int, ZDataValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::GetDataAtIndex(unsigned int, ZStringValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::GetDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZDataValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::GetDataRangeAtIndex(
    unsigned int, unsigned int&, QVector<ZStringValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

unsigned int ZEvaluationCache::GetIndexOfData(const ZDataValue&)
{
    return NoIndex;
}
unsigned int ZEvaluationCache::GetIndexOfData(const ZStringValue&)
{
    return NoIndex;
}
unsigned int ZEvaluationCache::GetIndexOfAnyData(const ZDataValue&)
{
    return NoIndex;
}
unsigned int ZEvaluationCache::GetIndexOfAnyData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZEvaluationCache::GetNearestIndexOfAnyData(const ZDataValue&, bool, bool)
{
    // "No index": an error code here would read as a real position.
    return NoIndex;
}

unsigned int ZEvaluationCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return NoIndex;
}

// ---- Edits ------------------------------------------------------------------

ZData::DataError::Enum ZEvaluationCache::AddData(const ZDataValue&)
{
    return ZEvaluationCacheNs::Refused;
}
ZData::DataError::Enum ZEvaluationCache::AddData(const ZStringValue&)
{
    return ZEvaluationCacheNs::Refused;
}
ZData::DataError::Enum ZEvaluationCache::AddDataRange(QVector<ZDataValue>&)
{
    return ZEvaluationCacheNs::Refused;
}
ZData::DataError::Enum ZEvaluationCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::AddRawDataRange(double*, double*, int, int, unsigned int)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::InsertDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::InsertDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::SetIntervalEndValue(const ZDataValue&, bool)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::ModifyDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::ModifyDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::DeleteDataAtIndex(unsigned int)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::DeleteDataRange(unsigned int, unsigned int)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::ExcludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZEvaluationCacheNs::Refused;
}

ZData::DataError::Enum ZEvaluationCache::IncludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZEvaluationCacheNs::Refused;
}
