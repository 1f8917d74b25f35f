#include "datarepository/storage/ZIndexCache.h"

#include "base/xml/DomUtils.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/storage/StorageTextReads.h"

#include <QDebug>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include <cmath>

namespace ZIndexCacheNs {

const QString CountAttr = QStringLiteral("CacheDataCount");
const QString OldCountAttr = QStringLiteral("DataCacheDataSize");
constexpr unsigned int NoIndex = IDataStorage::NoIndex;
constexpr quint64 MaxCount = 0xFFFFFFFFull;

// The index a number names: a whole number from 0 below NoIndex.
bool ToIndex(double x, unsigned int& index)
{
    if (!std::isfinite(x) || x < 0.0 || x >= 4294967295.0 || std::floor(x) != x)
        return false;
    index = static_cast<unsigned int>(x);
    return true;
}

} // namespace ZIndexCacheNs

ZIndexCache::ZIndexCache() = default;
ZIndexCache::ZIndexCache(unsigned int count)
    : mCount(count)
{ }
ZIndexCache::~ZIndexCache() = default;

void ZIndexCache::Save(QDomElement& element)
{
    if (!element.isNull())
        element.setAttribute(ZIndexCacheNs::CountAttr, static_cast<qulonglong>(mCount));
}

void ZIndexCache::Open(QDomElement& element)
{
    mCount = 0;
    const QString& name = element.hasAttribute(ZIndexCacheNs::CountAttr) ? ZIndexCacheNs::CountAttr
                                                                         : ZIndexCacheNs::OldCountAttr;
    if (element.hasAttribute(name) && !DomUtils::ReadInt(element, name, mCount)) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Index storage: %1 is not an unsigned count; 0 used").arg(name);
        mCount = 0;
    }
}

ZData::DataStorageType::Enum ZIndexCache::GetStorageType() const
{
    return ZData::DataStorageType::IndexCache;
}
bool ZIndexCache::IsComputedStorage() const
{
    return true;
}
bool ZIndexCache::IsStringStorage() const
{
    return false;
}
bool ZIndexCache::HasRegularInterval() const
{
    return true;
}
double ZIndexCache::GetInterval() const
{
    return 1.0;
}
bool ZIndexCache::IsSortedAscending()
{
    return true;
}
void ZIndexCache::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
}
void ZIndexCache::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
}
double ZIndexCache::GetEpsilon() const
{
    return 1.0;
}
void ZIndexCache::SetEpsilon(double) { }
IDataStorage* ZIndexCache::Clone()
{
    return new ZIndexCache(mCount);
}
void ZIndexCache::ClearCache()
{
    mCount = 0;
}
void ZIndexCache::SetDataSize(unsigned int count)
{
    mCount = count;
}
unsigned int ZIndexCache::GetDataSize() const
{
    return mCount;
}
unsigned int ZIndexCache::GetNonPreviewDataSize()
{
    return mCount;
}

ZData::DataError::Enum ZIndexCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index >= mCount)
        return ZData::DataError::InvalidIndex;
    value = ZDataValue(static_cast<double>(index));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return StorageTextReads::ReadAsText(*this, index, value);
}

ZData::DataError::Enum ZIndexCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (first >= mCount) {
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    count = qMin(count, mCount - first);
    values.resize(static_cast<int>(count));
    for (unsigned int k = 0; k < count; ++k)
        values[static_cast<int>(k)] = ZDataValue(static_cast<double>(first + k));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return StorageTextReads::ReadRangeAsText(*this, first, count, values);
}

unsigned int ZIndexCache::GetIndexOfData(const ZDataValue& value)
{
    unsigned int k = NoIndex;
    if (value.IsEmpty() || !ZIndexCacheNs::ToIndex(value.ToDouble(), k))
        return NoIndex;
    return k < mCount ? k : NoIndex;
}

unsigned int ZIndexCache::GetIndexOfData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZIndexCache::GetIndexOfAnyData(const ZDataValue& value)
{
    unsigned int k = NoIndex;
    return ZIndexCacheNs::ToIndex(value.ToDouble(), k) ? k : NoIndex;
}

unsigned int ZIndexCache::GetIndexOfAnyData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZIndexCache::GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist)
{
    const double x = value.IsImaginary() ? 0.0 : value.GetNumber();
    unsigned int k = NoIndex;
    if (std::isnan(x) || x >= 4294967295.0) {
        k = NoIndex;
    } else if (x < 0.0) {
        // Before the first row: only the next row exists.
        k = next ? 0u : NoIndex;
    } else {
        const double whole = std::trunc(x);
        k = static_cast<unsigned int>(whole);
        if (whole != x && next)
            ++k;
    }
    if (mustExist && k >= mCount)
        return NoIndex;
    return k;
}

unsigned int ZIndexCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return NoIndex;
}

ZData::DataError::Enum ZIndexCache::AddData(const ZDataValue&)
{
    if (mCount >= ZIndexCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    ++mCount;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::AddData(const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::AddDataRange(QVector<ZDataValue>& values)
{
    if (quint64(mCount) + static_cast<quint64>(values.size()) > ZIndexCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    mCount += static_cast<unsigned int>(values.size());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::AddRawDataRange(double* first, double* end, int, int, unsigned int)
{
    if (first == nullptr || end == nullptr || end <= first)
        return ZData::DataError::NoError;
    const quint64 added = static_cast<quint64>(end - first);
    if (quint64(mCount) + added > ZIndexCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    mCount += static_cast<unsigned int>(added);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    const double x = value.ToDouble();
    if (!std::isfinite(x) || std::floor(x) != x)
        return ZData::DataError::InvalidValue;
    const quint64 newCount = quint64(qMax(index, mCount)) + 1;
    if (newCount > ZIndexCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    mCount = static_cast<unsigned int>(newCount);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZIndexCache::InsertDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZIndexCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::SetIntervalEndValue(const ZDataValue& value, bool)
{
    unsigned int last = NoIndex;
    if (!ZIndexCacheNs::ToIndex(value.ToDouble(), last))
        return ZData::DataError::InvalidValue;
    mCount = last + 1;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    const double x = value.ToDouble();
    if (!std::isfinite(x) || std::floor(x) != x)
        return ZData::DataError::InvalidValue;
    return index < mCount ? ZData::DataError::NoError : ZData::DataError::InvalidIndex;
}

ZData::DataError::Enum ZIndexCache::ModifyDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    const quint64 end = quint64(index) + static_cast<quint64>(values.size());
    if (end > ZIndexCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    mCount = static_cast<unsigned int>(qMax<quint64>(mCount, end));
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

void ZIndexCache::OffsetValues(double) { }
bool ZIndexCache::CanOffsetValues() const
{
    return false;
}
double ZIndexCache::GetCurrentValueOffset() const
{
    return 0.0;
}

ZData::DataError::Enum ZIndexCache::DeleteDataAtIndex(unsigned int index)
{
    if (index >= mCount)
        return ZData::DataError::InvalidIndex;
    --mCount;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= mCount)
        return ZData::DataError::InvalidIndex;
    mCount -= qMin(last, mCount - 1) - first + 1;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIndexCache::EvaluateAt(const ZDataValue&, ZDataValue& result)
{
    result.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::ExcludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIndexCache::IncludeDataRange(
    unsigned int, unsigned int, QVector<IncludeExcludeRecoveryRec>&)
{
    return ZData::DataError::InvalidOperation;
}

bool ZIndexCache::HasExcludedData()
{
    return false;
}
bool ZIndexCache::HasExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}
bool ZIndexCache::HasNonExcludedDataInRange(unsigned int, unsigned int)
{
    return false;
}
