#include "datarepository/storage/ZIntervalCache.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/storage/StorageTextReads.h"
#include "datarepository/storage/ZDataCache.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ZIntervalCacheNs {

const QString CountAttr = QStringLiteral("CacheDataCount");
const QString StartAttr = QStringLiteral("IntervalCacheStartValue");
const QString IntervalAttr = QStringLiteral("IntervalCacheInterval");
const QString DigitsAttr = QStringLiteral("CacheNumSigDigits");
const QString EpsilonAttr = QStringLiteral("CacheEpsilon");
const QString ExceptionListTag = QStringLiteral("AttributeExceptionList");

constexpr double DefaultEpsilon = ZData::MaxMeasurementResolution / 10.0;
constexpr unsigned int NoIndex = IDataStorage::NoIndex;
// The largest value count: indexes stop below NoIndex.
constexpr quint64 MaxCount = 0xFFFFFFFFull;

// A finite number, or 0 (logged) when the text is missing or is not one.
double ReadFiniteOrZero(const QDomElement& element, const QString& name)
{
    if (!element.hasAttribute(name))
        return 0.0;
    double value = 0.0;
    if (!DomUtils::ReadDouble(element, name, value) || !std::isfinite(value)) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Interval storage: attribute %1 is not a finite number; 0 used").arg(name);
        return 0.0;
    }
    return value;
}

} // namespace ZIntervalCacheNs

ZIntervalCache::ZIntervalCache() = default;

ZIntervalCache::ZIntervalCache(double interval)
    : mInterval(interval)
    , mSignificantDigits(ZDoubleHelper::GetNumberOfSignificantDigits(interval))
    , mEpsilon(ZIntervalCacheNs::DefaultEpsilon)
{ }

ZIntervalCache::~ZIntervalCache() = default;

void ZIntervalCache::Save(QDomElement& element)
{
    if (element.isNull())
        return;
    element.setAttribute(ZIntervalCacheNs::CountAttr, static_cast<qulonglong>(mCount));
    DomUtils::WriteDouble(element, ZIntervalCacheNs::StartAttr, mStartValue.GetNumber());
    DomUtils::WriteDouble(element, ZIntervalCacheNs::IntervalAttr, mInterval);
    element.setAttribute(ZIntervalCacheNs::DigitsAttr, static_cast<qlonglong>(mSignificantDigits));
    DomUtils::WriteDouble(element, ZIntervalCacheNs::EpsilonAttr, mEpsilon);
    if (!mExceptions.IsEmpty()) {
        QDomElement list = element.ownerDocument().createElement(ZIntervalCacheNs::ExceptionListTag);
        element.appendChild(list);
        mExceptions.Save(list);
    }
}

void ZIntervalCache::Open(QDomElement& element)
{
    using namespace ZIntervalCacheNs;
    mInterval = ReadFiniteOrZero(element, IntervalAttr);
    mCount = 0;
    if (element.hasAttribute(CountAttr) && !DomUtils::ReadInt(element, CountAttr, mCount)) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Interval storage: %1 is not an unsigned count; 0 used").arg(CountAttr);
        mCount = 0;
    }
    mStartValue = ZDataValue(ReadFiniteOrZero(element, StartAttr));
    mSignificantDigits = 0;
    DomUtils::ReadInt(element, DigitsAttr, mSignificantDigits);
    mEpsilon = DefaultEpsilon;
    if (element.hasAttribute(EpsilonAttr)) {
        double epsilon = 0.0;
        if (DomUtils::ReadDouble(element, EpsilonAttr, epsilon) && std::isfinite(epsilon) && epsilon >= 0.0)
            mEpsilon = epsilon;
        else
            qCWarning(lcDataRepository).noquote()
                << QStringLiteral("Interval storage: %1 is not a usable tolerance; 1e-9 used")
                       .arg(EpsilonAttr);
    }
    mExceptions.Clear();
    QDomElement list = element.firstChildElement(ExceptionListTag);
    if (!list.isNull()) {
        mExceptions.Open(list);
        // Bits of points the storage does not have would upset the counts.
        if (mCount < NoIndex)
            mExceptions.DeleteDataAttributeRange(mCount, NoIndex - 1);
    }
}

ZData::DataStorageType::Enum ZIntervalCache::GetStorageType() const
{
    return ZData::DataStorageType::IntervalCache;
}
bool ZIntervalCache::IsComputedStorage() const
{
    return true;
}
bool ZIntervalCache::IsStringStorage() const
{
    return false;
}
bool ZIntervalCache::HasRegularInterval() const
{
    return true;
}
double ZIntervalCache::GetInterval() const
{
    return mInterval;
}
bool ZIntervalCache::IsSortedAscending()
{
    return true;
}

void ZIntervalCache::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    mExceptions.RemoveAllPreviewAttributes(first, last);
}

void ZIntervalCache::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    mExceptions.RemoveAllPreviewAttributes(first, last);
    if (first != NoIndex)
        DeleteDataRange(first, last);
}

double ZIntervalCache::GetEpsilon() const
{
    return mEpsilon;
}
void ZIntervalCache::SetEpsilon(double epsilon)
{
    mEpsilon = epsilon;
}

IDataStorage* ZIntervalCache::Clone()
{
    auto* copy = new ZIntervalCache(mInterval);
    copy->mStartValue = mStartValue;
    copy->mCount = mCount;
    copy->mExceptions = mExceptions;
    copy->mSignificantDigits = mSignificantDigits;
    copy->mEpsilon = mEpsilon;
    return copy;
}

void ZIntervalCache::ClearCache()
{
    mCount = 0;
    mStartValue.SetEmpty();
    mExceptions.Clear();
}

void ZIntervalCache::SetDataSize(unsigned int count)
{
    mCount = count;
}
unsigned int ZIntervalCache::GetDataSize() const
{
    return mCount;
}

unsigned int ZIntervalCache::GetNonPreviewDataSize()
{
    const unsigned int preview = mExceptions.GetPreviewCount();
    return preview < mCount ? mCount - preview : 0u;
}

double ZIntervalCache::StartNumber() const
{
    if (mStartValue.IsImaginary())
        return ZDoubleHelper::Nan;
    return mStartValue.IsEmpty() ? 0.0 : mStartValue.GetNumber();
}

double ZIntervalCache::ValueNumberAt(unsigned int index) const
{
    return static_cast<double>(index) * mInterval + StartNumber();
}

bool ZIntervalCache::IsStartUsable() const
{
    return !std::isnan(mStartValue.GetNumber()) && !mStartValue.IsEmpty() && !mStartValue.IsImaginary()
        && (mStartValue.GetFlags() & ZDataValue::InvalidMarks) == 0;
}

ZData::DataError::Enum ZIntervalCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index >= mCount)
        return ZData::DataError::InvalidIndex;
    value = ZDataValue(ValueNumberAt(index));
    mExceptions.ApplyAttributes(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return StorageTextReads::ReadAsText(*this, index, value);
}

ZData::DataError::Enum ZIntervalCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    if (first >= mCount) {
        values.clear();
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    count = qMin(count, mCount - first);
    // Every value is written below: a vector of the right size is reused
    // as it is, without filling it first.
    values.resize(static_cast<int>(count));
    ZDataValue* out = values.data();
    const double start = StartNumber();
    const double interval = mInterval;
    // A local count: the stores through out could otherwise change the
    // caller's count, which the loop would read again on every value.
    const unsigned int n = count;
    for (unsigned int k = 0; k < n; ++k)
        out[k] = ZDataValue(static_cast<double>(first + k) * interval + start);
    mExceptions.ApplyAttributes(first, values);
    return ZData::DataError::NoError;
}

// The numbers GetDataRangeAtIndex writes, as long as no value of the range
// carries an attribute.
bool ZIntervalCache::GetComputedRange(
    unsigned int first, unsigned int count, double& start, double& interval) const
{
    if (count == 0 || first >= mCount || count > mCount - first || !mExceptions.IsEmpty())
        return false;
    start = StartNumber();
    interval = mInterval;
    return true;
}

ZData::DataError::Enum ZIntervalCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return StorageTextReads::ReadRangeAsText(*this, first, count, values);
}

unsigned int ZIntervalCache::GetIndexFromData(const ZDataValue& value) const
{
    const double x = value.ToDouble();
    const double d = x - StartNumber();
    const double f = (d + (d < 0 ? -mEpsilon : mEpsilon)) / mInterval;
    // An interval of 0 gives infinity or NaN here, which finds nothing.
    if (!ZDoubleHelper::IsValid(f) || ZDoubleHelper::Compare(f, 0.0, ZData::MaxMeasurementEpsilon) < 0
        || ZDoubleHelper::Compare(f, 4294967294.0, ZData::MaxMeasurementEpsilon) > 0)
        return NoIndex;
    if (f <= 0.0)
        return 0u;
    return static_cast<unsigned int>(qMin(f, 4294967294.0));
}

bool ZIntervalCache::IsValidValue(const ZDataValue& value) const
{
    if (mStartValue.IsEmpty())
        return true;
    const unsigned int k = GetIndexFromData(value);
    if (k == NoIndex)
        return true;
    return ZDoubleHelper::Compare(ValueNumberAt(k), value.ToDouble(), mEpsilon) == 0;
}

bool ZIntervalCache::IsValidOffset(double offset) const
{
    const double q = offset / mInterval;
    if (!std::isfinite(q) || std::fabs(q) > 2147483647.0)
        return false;
    return ZDoubleHelper::Compare(offset, std::round(q) * mInterval, mEpsilon) == 0;
}

void ZIntervalCache::SetInterval(double interval)
{
    ClearCache();
    mInterval = interval;
}

unsigned int ZIntervalCache::GetIndexOfData(const ZDataValue& value)
{
    if (!IsValidValue(value))
        return NoIndex;
    const unsigned int k = GetIndexFromData(value);
    return k < mCount ? k : NoIndex;
}

unsigned int ZIntervalCache::GetIndexOfData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZIntervalCache::GetIndexOfAnyData(const ZDataValue& value)
{
    return IsValidValue(value) ? GetIndexFromData(value) : NoIndex;
}

unsigned int ZIntervalCache::GetIndexOfAnyData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZIntervalCache::GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist)
{
    unsigned int k = GetIndexFromData(value);
    if (k != NoIndex && next && ZDoubleHelper::Compare(ValueNumberAt(k), value.ToDouble(), mEpsilon) != 0)
        ++k;
    if (mustExist && k >= mCount)
        return NoIndex;
    return k;
}

unsigned int ZIntervalCache::FindIndexForValue(const ZDataValue& value, bool& found)
{
    const double x = value.ToDouble();
    const double q = x / mInterval;
    // Only whole multiples of the interval (counted from zero) are accepted.
    if (!std::isfinite(q) || std::fabs(q) > 2147483647.0)
        return NoIndex;
    if (ZDoubleHelper::Compare(x, std::round(q) * mInterval, mEpsilon) != 0)
        return NoIndex;
    const double start = StartNumber();
    if (mCount != 0 && ZDoubleHelper::Compare(x, start, mEpsilon) >= 0) {
        if (ZDoubleHelper::Compare(x, ValueNumberAt(mCount - 1), mEpsilon) <= 0) {
            found = true;
            return GetIndexFromData(value);
        }
        found = false;
        return mCount;
    }
    found = false;
    return 0;
}

ZData::DataError::Enum ZIntervalCache::AddData(const ZDataValue& value)
{
    if (mCount >= ZIntervalCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    if (mCount == 0)
        mStartValue = value;
    if (value.GetAttributes() != 0)
        mExceptions.StoreAttributes(mCount, value);
    ++mCount;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::AddData(const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIntervalCache::AddDataRange(QVector<ZDataValue>& values)
{
    if (values.isEmpty())
        return ZData::DataError::NoError;
    if (quint64(mCount) + static_cast<quint64>(values.size()) > ZIntervalCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    if (mCount == 0)
        mStartValue = values.first();
    mExceptions.StoreAttributes(mCount, values);
    mCount += static_cast<unsigned int>(values.size());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIntervalCache::AddRawDataRange(
    double* first, double*, int count, int, unsigned int attributes)
{
    if (count <= 0)
        return ZData::DataError::NoError;
    if (quint64(mCount) + static_cast<quint64>(count) > ZIntervalCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    if (mCount == 0) {
        if (first == nullptr)
            return ZData::DataError::InvalidValue;
        mStartValue = ZDataValue(*first);
    }
    const unsigned int oldCount = mCount;
    mCount += static_cast<unsigned int>(count);
    mExceptions.StoreAttributes(oldCount, mCount - 1, attributes);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::InsertDataAtIndex(unsigned int index, const ZDataValue& value)
{
    const quint64 newCount = quint64(qMax(index, mCount)) + 1;
    if (newCount > ZIntervalCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    if (index == 0 || mCount == 0)
        mStartValue = value;
    mCount = static_cast<unsigned int>(newCount);
    if (!mExceptions.IsEmpty())
        mExceptions.AdjustIndexesForDataCacheInsertion(index, 1);
    mExceptions.StoreAttributes(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZIntervalCache::InsertDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZIntervalCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIntervalCache::SetIntervalEndValue(const ZDataValue& value, bool preview)
{
    const ZDataValue oldStart = mStartValue;
    if (!IsStartUsable())
        mStartValue = ZDataValue(0.0);
    const double start = mStartValue.GetNumber();
    const double end = value.ToDouble();
    if (ZDoubleHelper::Compare(end, start, mEpsilon) < 0) {
        mStartValue = oldStart;
        return ZData::DataError::InvalidValue;
    }
    // An interval of 0 (or a far end) gives no count a storage can hold.
    const double steps = (end - start) / mInterval + 0.5;
    if (!std::isfinite(steps) || steps < 0.0 || steps >= 4294967295.0) {
        mStartValue = oldStart;
        return ZData::DataError::InvalidValue;
    }
    const unsigned int newCount = static_cast<unsigned int>(steps) + 1;
    const unsigned int oldCount = mCount;
    mCount = newCount;
    if (newCount < oldCount && preview && !mExceptions.IsEmpty())
        mExceptions.DeleteDataAttributeRange(newCount, oldCount - 1);
    if (newCount > oldCount && preview)
        mExceptions.StoreAttributes(oldCount, newCount - 1, ZDataValue::Preview);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::ModifyDataAtIndex(unsigned int index, const ZDataValue& value)
{
    if (index >= mCount)
        return ZData::DataError::InvalidIndex;
    if (index == 0)
        mStartValue = value;
    mExceptions.StoreAttributes(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::ModifyDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIntervalCache::ModifyDataRangeAtIndex(unsigned int index, QVector<ZDataValue>& values)
{
    const quint64 end = quint64(index) + static_cast<quint64>(values.size());
    if (end > ZIntervalCacheNs::MaxCount)
        return ZData::DataError::InvalidIndex;
    if (index == 0 && !values.isEmpty())
        mStartValue = values.first();
    if (end >= mCount)
        mCount = static_cast<unsigned int>(end);
    mExceptions.StoreAttributes(index, values);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}

void ZIntervalCache::OffsetValues(double offset)
{
    if (mCount != 0)
        mStartValue = ZDataValue(offset);
}

bool ZIntervalCache::CanOffsetValues() const
{
    return true;
}

double ZIntervalCache::GetCurrentValueOffset() const
{
    return IsStartUsable() ? mStartValue.GetNumber() : 0.0;
}

ZData::DataError::Enum ZIntervalCache::DeleteDataAtIndex(unsigned int index)
{
    if (index >= mCount)
        return ZData::DataError::InvalidIndex;
    if (index == 0) {
        if (mCount > 1)
            mStartValue = ZDataValue(ValueNumberAt(1));
        else
            mStartValue.SetEmpty();
    }
    --mCount;
    if (!mExceptions.IsEmpty())
        mExceptions.DeleteDataAttributeRange(index, index);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::DeleteDataRange(unsigned int first, unsigned int last)
{
    if (last < first || first >= mCount)
        return ZData::DataError::InvalidIndex;
    const unsigned int clippedLast = qMin(last, mCount - 1);
    if (first > 0) {
        // Only a tail can go: the values after it would lose their spacing.
        if (last < mCount - 1)
            return ZData::DataError::InvalidOperation;
        mCount = first;
    } else {
        const unsigned int removed = clippedLast + 1;
        mCount -= removed;
        if (mCount == 0)
            mStartValue.SetEmpty();
        else
            mStartValue = ZDataValue(ValueNumberAt(removed));
    }
    if (!mExceptions.IsEmpty())
        mExceptions.DeleteDataAttributeRange(first, last);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::EvaluateAt(const ZDataValue&, ZDataValue& result)
{
    result.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZIntervalCache::ExcludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0 || first >= mCount)
        return ZData::DataError::InvalidIndex;
    const unsigned int last
        = static_cast<unsigned int>(qMin<quint64>(quint64(first) + count - 1, mCount - 1));
    mExceptions.Exclude(first, last, records);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZIntervalCache::IncludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0 || first >= mCount)
        return ZData::DataError::InvalidIndex;
    const unsigned int last
        = static_cast<unsigned int>(qMin<quint64>(quint64(first) + count - 1, mCount - 1));
    mExceptions.Include(first, last, records);
    return ZData::DataError::NoError;
}

bool ZIntervalCache::HasExcludedData()
{
    return mCount != 0 && mExceptions.HasExcludedValue(0, mCount - 1);
}

bool ZIntervalCache::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    return mExceptions.HasExcludedValue(first, last);
}

bool ZIntervalCache::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    return mExceptions.HasNonExcludedValue(first, last);
}

ZDataCache* ZIntervalCache::ToDataCache()
{
    const unsigned int count = GetDataSize();
    auto cache = std::make_unique<ZDataCache>(false);
    const unsigned int room = count > 0xFFFFFFFFu - 10 ? count : count + 10;
    if (!cache->Initialize(room))
        return nullptr;
    cache->SetEpsilon(GetEpsilon());

    // Copied in blocks, each value with its exception attributes.
    constexpr unsigned int kBlock = 65536;
    QVector<ZDataValue> values;
    for (unsigned int first = 0; first < count;) {
        unsigned int n = std::min(kBlock, count - first);
        if (GetDataRangeAtIndex(first, n, values) != ZData::DataError::NoError || n == 0)
            return nullptr;
        if (cache->AddDataRange(values) != ZData::DataError::NoError)
            return nullptr;
        first += n;
    }
    return cache.release();
}
