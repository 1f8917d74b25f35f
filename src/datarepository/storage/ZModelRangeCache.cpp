#include "datarepository/storage/ZModelRangeCache.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/storage/StorageTextReads.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include <cmath>

namespace ZModelRangeCacheNs {

const QString BeginAttr = QStringLiteral("ModelRangeCacheBegin");
const QString EndAttr = QStringLiteral("ModelRangeCacheEnd");
const QString StepsAttr = QStringLiteral("ModelRangeCacheSteps");
const QString IncrementAttr = QStringLiteral("ModelRangeCacheInc");
const QString EpsilonAttr = QStringLiteral("CacheEpsilon");
const QString ExceptionListTag = QStringLiteral("AttributeExceptionList");

constexpr double DefaultEpsilon = ZData::MaxMeasurementResolution;
constexpr unsigned int NoIndex = IDataStorage::NoIndex;
// steps + 1 values must stay a count below NoIndex + 1.
constexpr unsigned int MaxSteps = 0xFFFFFFFEu;

unsigned int ClampSteps(double steps)
{
    if (!(steps >= 0.0))
        return 0u;
    return steps >= static_cast<double>(MaxSteps) ? MaxSteps : static_cast<unsigned int>(steps);
}

// A number read from the file; infinite only where allowInfinite. A missing
// attribute reads as 0, a damaged one as 0 with a log line.
double ReadNumber(const QDomElement& element, const QString& name, bool allowInfinite)
{
    if (!element.hasAttribute(name))
        return 0.0;
    double value = 0.0;
    const bool ok = DomUtils::ReadDouble(element, name, value);
    if (!ok || std::isnan(value) || (!allowInfinite && std::isinf(value))) {
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Model range storage: attribute %1 is not a usable number; 0 used").arg(name);
        return 0.0;
    }
    return value;
}

} // namespace ZModelRangeCacheNs

ZModelRangeCache::ZModelRangeCache() = default;

ZModelRangeCache::ZModelRangeCache(double begin, double end, unsigned int steps)
    : mBegin(begin)
    , mEnd(end)
    , mEpsilon(ZModelRangeCacheNs::DefaultEpsilon)
{
    mSteps = qMin(steps, ZModelRangeCacheNs::MaxSteps);
    if (mSteps > 0) {
        mIncrement = (end - begin) / mSteps;
    } else {
        mIncrement = 0.0;
        mEndValueMode = true;
    }
}

ZModelRangeCache::ZModelRangeCache(double begin, double end, double increment)
    : mBegin(begin)
    , mEnd(end)
    , mEpsilon(ZModelRangeCacheNs::DefaultEpsilon)
{
    if ((end - begin) * increment > 0) {
        mIncrement = increment;
        if (std::isinf(end)) {
            mSteps = 1;
            mEndValueMode = true;
        } else {
            mSteps = ZModelRangeCacheNs::ClampSteps(std::trunc((end - begin) / increment));
            mEpsilon = std::pow(10.0, -(ZDoubleHelper::GetNumberOfSignificantDigits(increment) + 1));
            mEndValueMode = false;
        }
    } else {
        mIncrement = 0.0;
        mSteps = 1;
        mEndValueMode = increment == 0.0;
    }
}

ZModelRangeCache::ZModelRangeCache(double begin, double end)
    : mBegin(begin)
    , mEnd(end)
    , mIncrement(0.0)
    , mSteps(1)
    , mEpsilon(ZModelRangeCacheNs::DefaultEpsilon)
    , mEndValueMode(true)
{ }

ZModelRangeCache::~ZModelRangeCache() = default;

void ZModelRangeCache::Save(QDomElement& element)
{
    if (element.isNull())
        return;
    DomUtils::WriteDouble(element, ZModelRangeCacheNs::BeginAttr, mBegin);
    DomUtils::WriteDouble(element, ZModelRangeCacheNs::EndAttr, mEnd);
    element.setAttribute(ZModelRangeCacheNs::StepsAttr, static_cast<qulonglong>(mSteps));
    DomUtils::WriteDouble(element, ZModelRangeCacheNs::IncrementAttr, mIncrement);
    DomUtils::WriteDouble(element, ZModelRangeCacheNs::EpsilonAttr, mEpsilon);
    if (!mExceptions.IsEmpty()) {
        QDomElement list = element.ownerDocument().createElement(ZModelRangeCacheNs::ExceptionListTag);
        element.appendChild(list);
        mExceptions.Save(list);
    }
}

void ZModelRangeCache::Open(QDomElement& element)
{
    using namespace ZModelRangeCacheNs;
    mBegin = ReadNumber(element, BeginAttr, false);
    // An open-ended range keeps its infinite end.
    mEnd = ReadNumber(element, EndAttr, true);
    mIncrement = ReadNumber(element, IncrementAttr, false);
    const double steps = ReadNumber(element, StepsAttr, false);
    if (steps < 0.0 || steps > static_cast<double>(MaxSteps))
        qCWarning(lcDataRepository).noquote()
            << QStringLiteral("Model range storage: %1 out of range; clipped").arg(StepsAttr);
    mSteps = ClampSteps(std::trunc(steps));
    mEpsilon = DefaultEpsilon;
    if (element.hasAttribute(EpsilonAttr)) {
        double epsilon = 0.0;
        if (DomUtils::ReadDouble(element, EpsilonAttr, epsilon) && std::isfinite(epsilon) && epsilon >= 0.0)
            mEpsilon = epsilon;
        else
            qCWarning(lcDataRepository).noquote()
                << QStringLiteral("Model range storage: %1 is not a usable tolerance; 1e-8 used")
                       .arg(EpsilonAttr);
    }
    // The mode is not saved: a range whose whole increments miss the end
    // (two-value ranges have increment 0) ends on the end value.
    const double reached = mBegin + static_cast<double>(mSteps) * mIncrement;
    mEndValueMode = mIncrement == 0.0 || !(std::fabs(mEnd - reached) <= mEpsilon);
    mExceptions.Clear();
    QDomElement list = element.firstChildElement(ExceptionListTag);
    if (!list.isNull()) {
        mExceptions.Open(list);
        // Bits beyond the last point belong to no point.
        if (mSteps < NoIndex - 1)
            mExceptions.DeleteDataAttributeRange(mSteps + 1, NoIndex - 1);
    }
}

ZData::DataStorageType::Enum ZModelRangeCache::GetStorageType() const
{
    return ZData::DataStorageType::ModelRangeCache;
}
bool ZModelRangeCache::IsComputedStorage() const
{
    return true;
}
bool ZModelRangeCache::IsStringStorage() const
{
    return false;
}
bool ZModelRangeCache::HasRegularInterval() const
{
    return true;
}
double ZModelRangeCache::GetInterval() const
{
    return mIncrement;
}
bool ZModelRangeCache::IsSortedAscending()
{
    return mEnd > mBegin;
}
void ZModelRangeCache::ConvertAllPreviewDataToKeptData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
}
void ZModelRangeCache::DeleteAllPreviewData(unsigned int& first, unsigned int& last)
{
    first = last = NoIndex;
}
double ZModelRangeCache::GetEpsilon() const
{
    return mEpsilon;
}
void ZModelRangeCache::SetEpsilon(double epsilon)
{
    mEpsilon = epsilon;
}

IDataStorage* ZModelRangeCache::Clone()
{
    // An exact copy: rebuilding from (begin, end, steps) would move the
    // points of a range whose increment does not divide it.
    auto* copy = new ZModelRangeCache();
    copy->mBegin = mBegin;
    copy->mEnd = mEnd;
    copy->mIncrement = mIncrement;
    copy->mSteps = mSteps;
    copy->mEpsilon = mEpsilon;
    copy->mEndValueMode = mEndValueMode;
    copy->mExceptions = mExceptions;
    return copy;
}

void ZModelRangeCache::ClearCache()
{
    mExceptions.Clear();
}
void ZModelRangeCache::SetDataSize(unsigned int) { }
unsigned int ZModelRangeCache::GetDataSize() const
{
    return mSteps + 1;
}
unsigned int ZModelRangeCache::GetNonPreviewDataSize()
{
    return mSteps + 1;
}

double ZModelRangeCache::ValueNumberAt(unsigned int index) const
{
    // The last point is the end value in every mode, so single and range
    // reads agree and a reopened range reads as it was saved.
    if (index >= mSteps)
        return mEnd;
    return mBegin + static_cast<double>(index) * mIncrement;
}

ZData::DataError::Enum ZModelRangeCache::GetDataAtLastIndex(ZDataValue& value) const
{
    value = ZDataValue(mEnd);
    mExceptions.ApplyAttributes(mSteps, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZModelRangeCache::IsValueInRange(const ZDataValue& value) const
{
    const double x = value.GetNumber();
    if (std::isnan(x) || value.IsEmpty() || value.IsImaginary()
        || (value.GetFlags() & ZDataValue::InvalidMarks) != 0)
        return ZData::DataError::InvalidValue;
    if (x >= qMin(mBegin, mEnd) && x <= qMax(mBegin, mEnd))
        return ZData::DataError::NoError;
    return ZData::DataError::InputValueOutOfRange;
}

ZData::DataError::Enum ZModelRangeCache::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    value.SetEmpty();
    if (index > mSteps)
        return ZData::DataError::InvalidIndex;
    if (index == mSteps)
        return GetDataAtLastIndex(value);
    value = ZDataValue(ValueNumberAt(index));
    mExceptions.ApplyAttributes(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZModelRangeCache::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    return StorageTextReads::ReadAsText(*this, index, value);
}

ZData::DataError::Enum ZModelRangeCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    values.clear();
    if (first > mSteps) {
        count = 0;
        return ZData::DataError::InvalidIndex;
    }
    if (first == mSteps) {
        count = 1;
        values.resize(1);
        return GetDataAtLastIndex(values[0]);
    }
    count = static_cast<unsigned int>(qMin<quint64>(count, quint64(mSteps) + 1 - first));
    values.resize(static_cast<int>(count));
    for (unsigned int k = 0; k < count; ++k)
        values[static_cast<int>(k)] = ZDataValue(ValueNumberAt(first + k));
    mExceptions.ApplyAttributes(first, values);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZModelRangeCache::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    return StorageTextReads::ReadRangeAsText(*this, first, count, values);
}

unsigned int ZModelRangeCache::IndexFromNumber(double x, bool checkRange) const
{
    if (std::isnan(x))
        return NoIndex;
    if (mIncrement == 0.0) {
        // No spacing to divide by: only the two ends have an index.
        if (ZDoubleHelper::Compare(x, mBegin, mEpsilon) == 0)
            return 0u;
        if (ZDoubleHelper::Compare(x, mEnd, mEpsilon) == 0)
            return mSteps;
        return NoIndex;
    }
    if (checkRange && (x < qMin(mBegin, mEnd) || x > qMax(mBegin, mEnd)))
        return NoIndex;
    const double q = (x - mBegin) / mIncrement + 0.5;
    if (!std::isfinite(q) || q <= -1.0 || q >= 4294967295.0)
        return NoIndex;
    return static_cast<unsigned int>(q);
}

unsigned int ZModelRangeCache::GetIndexOfData(const ZDataValue& value)
{
    const unsigned int k = IndexFromNumber(value.ToDouble(), true);
    return k <= mSteps ? k : NoIndex;
}

unsigned int ZModelRangeCache::GetIndexOfData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZModelRangeCache::GetIndexOfAnyData(const ZDataValue& value)
{
    return IndexFromNumber(value.ToDouble(), false);
}

unsigned int ZModelRangeCache::GetIndexOfAnyData(const ZStringValue&)
{
    return NoIndex;
}

unsigned int ZModelRangeCache::GetNearestIndexOfAnyData(const ZDataValue& value, bool next, bool mustExist)
{
    unsigned int k = GetIndexOfAnyData(value);
    if (k != NoIndex && next
        && ZDoubleHelper::Compare(mBegin + static_cast<double>(k) * mIncrement, value.ToDouble(), mEpsilon)
            != 0)
        ++k;
    if (mustExist && k > mSteps)
        return NoIndex;
    return k;
}

unsigned int ZModelRangeCache::FindIndexForValue(const ZDataValue&, bool& found)
{
    found = false;
    return NoIndex;
}

ZData::DataError::Enum ZModelRangeCache::AddData(const ZDataValue&)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::AddData(const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::AddDataRange(QVector<ZDataValue>&)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::AddDataRange(QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::AddRawDataRange(double*, double*, int, int, unsigned int)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::InsertDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::InsertDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::InsertDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::InsertDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::SetIntervalEndValue(const ZDataValue&, bool)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::ModifyDataAtIndex(unsigned int, const ZDataValue&)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::ModifyDataAtIndex(unsigned int, const ZStringValue&)
{
    return ZData::DataError::InvalidOperation;
}
ZData::DataError::Enum ZModelRangeCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZDataValue>&)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::ModifyDataRangeAtIndex(unsigned int, QVector<ZStringValue>&)
{
    return ZData::DataError::NoError;
}
void ZModelRangeCache::OffsetValues(double) { }
bool ZModelRangeCache::CanOffsetValues() const
{
    return false;
}
double ZModelRangeCache::GetCurrentValueOffset() const
{
    return 0.0;
}
ZData::DataError::Enum ZModelRangeCache::DeleteDataAtIndex(unsigned int)
{
    return ZData::DataError::NoError;
}
ZData::DataError::Enum ZModelRangeCache::DeleteDataRange(unsigned int, unsigned int)
{
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZModelRangeCache::EvaluateAt(const ZDataValue&, ZDataValue& result)
{
    result.SetEmpty();
    return ZData::DataError::InvalidOperation;
}

ZData::DataError::Enum ZModelRangeCache::ExcludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0 || first > mSteps)
        return ZData::DataError::InvalidIndex;
    mExceptions.Exclude(
        first, static_cast<unsigned int>(qMin<quint64>(quint64(first) + count - 1, mSteps)), records);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZModelRangeCache::IncludeDataRange(
    unsigned int first, unsigned int count, QVector<IncludeExcludeRecoveryRec>& records)
{
    if (count == 0 || first > mSteps)
        return ZData::DataError::InvalidIndex;
    mExceptions.Include(
        first, static_cast<unsigned int>(qMin<quint64>(quint64(first) + count - 1, mSteps)), records);
    return ZData::DataError::NoError;
}

bool ZModelRangeCache::HasExcludedData()
{
    return mExceptions.HasExcludedValue(0, mSteps);
}
bool ZModelRangeCache::HasExcludedDataInRange(unsigned int first, unsigned int last)
{
    return mExceptions.HasExcludedValue(first, last);
}
bool ZModelRangeCache::HasNonExcludedDataInRange(unsigned int first, unsigned int last)
{
    return mExceptions.HasNonExcludedValue(first, last);
}
