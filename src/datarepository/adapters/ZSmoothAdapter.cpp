#include "datarepository/adapters/ZSmoothAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QDomElement>
#include <QMutexLocker>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace ZSmoothAdapterNs {

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

} // namespace ZSmoothAdapterNs

const char* const ZSmoothAdapter::CountAttribute = "Count";

ZSmoothAdapter::ZSmoothAdapter(unsigned int rank)
    : ZDataAdapter(rank)
    , mWindowCache(kDefaultSpan) // the window holds a whole span from the start
{
    mSmoothOperator.SetSmoothingSpanAlgorithm(mSpan, ZSmoothOperator::kSmoothSavitzkyGolay);
}

ZSmoothAdapter::ZSmoothAdapter(unsigned int rank, unsigned int span)
    : ZSmoothAdapter(rank)
{
    SetSpan(span);
}

ZSmoothAdapter::~ZSmoothAdapter()
{
    // A smoothed read running on another thread finishes before the operator
    // and the window go; there is no time limit after which they are freed
    // under it.
    mMutex.lock();
    mMutex.unlock();
}

void ZSmoothAdapter::SetSpan(unsigned int s)
{
    if (s <= 1)
        return;
    QMutexLocker locker(&mMutex);
    const unsigned int span = s | 1u;
    if (!mSmoothOperator.SetSmoothingSpanAlgorithm(span, ZSmoothOperator::kSmoothSavitzkyGolay))
        return;
    mSpan = span;
    mHalfSpan = span / 2;
    mWindowCache.SetDataSpan(span);
}

unsigned int ZSmoothAdapter::GetSpan() const
{
    QMutexLocker locker(&mMutex);
    return mSpan;
}

unsigned int ZSmoothAdapter::GetHalfSpan() const
{
    QMutexLocker locker(&mMutex);
    return mHalfSpan;
}

// ---- Smoothed reads ---------------------------------------------------------------

ZData::DataError::Enum ZSmoothAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    const unsigned int n = GetDataSize();
    if (n <= 2)
        return ZDataAdapter::GetDataAtIndex(index, value);

    QMutexLocker locker(&mMutex);
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    if (result != ZData::DataError::NoError)
        return result;
    if (mSmoothOperator.NotifyDataSize(n))
        DiscardWindow();
    return SmoothAt(index, n, value);
}

ZData::DataError::Enum ZSmoothAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    const unsigned int n = GetDataSize();
    if (n <= 2)
        return ZDataAdapter::GetDataRangeAtIndex(first, count, values);

    QMutexLocker locker(&mMutex);
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result != ZData::DataError::NoError)
        return result;
    if (mSmoothOperator.NotifyDataSize(n))
        DiscardWindow();
    if (n > static_cast<unsigned int>(INT_MAX))
        return ZData::DataError::NoError; // beyond the operator's index range: left as read

    const int read
        = static_cast<int>(std::min<unsigned int>(count, static_cast<unsigned int>(values.size())));
    // The values as read: windows that lie inside them are taken from here
    // rather than read from upstream again.
    const QVector<ZDataValue> raw = values;
    const quint64 rawEnd = static_cast<quint64>(first) + static_cast<unsigned int>(read);
    const unsigned int half = mSmoothOperator.GetHalfSpan();
    ZData::DataError::Enum lastFailure = ZData::DataError::NoError;
    ZDataValue* out = values.data();
    for (int k = 0; k < read;) {
        const unsigned int index = first + static_cast<unsigned int>(k);
        int left = 0;
        int right = 0;
        if (!mSmoothOperator.GetNumLeftRightSuggestion(
                static_cast<int>(index), static_cast<int>(n), left, right)) {
            ++k;
            continue;
        }
        const unsigned int windowFirst = index - static_cast<unsigned int>(left);
        const unsigned int windowLast = index + static_cast<unsigned int>(right);
        if (windowFirst >= first && windowLast < rawEnd) {
            if (static_cast<unsigned int>(left) == half && static_cast<unsigned int>(right) == half) {
                // A run of full windows inside the values read, smoothed
                // together: up to the last one that is full and held.
                const quint64 heldStop = rawEnd - half;
                const quint64 fullStop = static_cast<quint64>(n) - half;
                const int stop = static_cast<int>(std::min(heldStop, fullStop) - first);
                const int runLength = std::max(1, stop - k);
                mSmoothOperator.SmoothWindows(raw.constData() + (windowFirst - first), runLength, out + k);
                k += runLength;
                continue;
            }
            const ZDataValue* from = raw.constData() + (windowFirst - first);
            out[k] = mSmoothOperator.Smooth(static_cast<int>(index), left, right, from, left + right + 1);
            ++k;
            continue;
        }
        ZDataValue smoothed = out[k];
        const ZData::DataError::Enum fill = SmoothAt(index, n, smoothed);
        if (fill != ZData::DataError::NoError)
            lastFailure = fill;
        else
            out[k] = smoothed;
        ++k;
    }
    return lastFailure;
}

ZData::DataError::Enum ZSmoothAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    return GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZSmoothAdapter::GetCurrentDataValue(ZDataValue& value)
{
    const unsigned int n = GetDataSize();
    if (n == 0) {
        value.SetEmpty();
        return ZData::DataError::UndefinedResult;
    }
    return GetDataAtIndex(n - 1, value);
}

ZData::DataError::Enum ZSmoothAdapter::SmoothAt(unsigned int index, unsigned int n, ZDataValue& value)
{
    if (n > static_cast<unsigned int>(INT_MAX) || index >= n)
        return ZData::DataError::NoError;
    int left = 0;
    int right = 0;
    if (!mSmoothOperator.GetNumLeftRightSuggestion(static_cast<int>(index), static_cast<int>(n), left, right))
        return ZData::DataError::NoError; // too few values for the span in use: the raw value
    const unsigned int first = index - static_cast<unsigned int>(left);
    const unsigned int last = index + static_cast<unsigned int>(right);
    const ZData::DataError::Enum result = RetrieveDataValuesForSmoothing(first, last);
    if (result != ZData::DataError::NoError)
        return result;
    unsigned int heldFirst = 0;
    unsigned int heldEnd = 0;
    if (!mWindowCache.GetIndexRange(heldFirst, heldEnd) || heldFirst != first || heldEnd - 1 != last) {
        // Upstream gave fewer values than the window needs (its data shrank
        // since the size was taken): the raw value, and a fresh window next time.
        DiscardWindow();
        return ZData::DataError::NoError;
    }
    value = mSmoothOperator.Smooth(static_cast<int>(index), left, right, mWindowCache.GetValues());
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSmoothAdapter::RetrieveDataValuesForSmoothing(unsigned int first, unsigned int last)
{
    unsigned int from = first;
    unsigned int to = last;
    bool mustRead = false;
    if (!mWindowCache.AdjustIndicesForAppend(from, to, mustRead) || !mustRead || from > to)
        return ZData::DataError::NoError;
    if (!mUpstreamAdapter)
        return ZData::DataError::NoDataConnection;
    unsigned int count = to - from + 1;
    const ZData::DataError::Enum result = mUpstreamAdapter->GetDataRangeAtIndex(from, count, mUpstreamRead);
    if (result != ZData::DataError::NoError)
        return result;
    if (static_cast<unsigned int>(mUpstreamRead.size()) > count)
        mUpstreamRead.resize(static_cast<int>(count));
    if (!mWindowCache.AppendDataValues(from, mUpstreamRead))
        DiscardWindow();
    return ZData::DataError::NoError;
}

void ZSmoothAdapter::DiscardWindow()
{
    mWindowCache.SetDataSpan(mSpan);
}

// ---- Events and chain ---------------------------------------------------------------

void ZSmoothAdapter::OnDataValuesChanged(ZData::IDataRead& sender, ZData::ZDataChangedEventArgs& args)
{
    Q_UNUSED(sender);
    unsigned int half = 0;
    {
        QMutexLocker locker(&mMutex);
        half = mHalfSpan;
        // The window holds raw values that may have changed. Appended values
        // lie beyond it unless the source says otherwise.
        unsigned int heldFirst = 0;
        unsigned int heldEnd = 0;
        const bool overlaps = mWindowCache.GetIndexRange(heldFirst, heldEnd) && args.mFirstIndex < heldEnd
            && args.mLastIndex >= heldFirst;
        if (args.mAction != ZData::DataValueChangeAction::Appended || overlaps)
            DiscardWindow();
    }

    // With no values left the change goes on as it came: listeners still
    // learn that the data went.
    const unsigned int n = GetDataSize();
    if (n != 0 && DataValuesChanged.HasDelegates()) {
        if (args.mFirstIndex != ZSmoothAdapterNs::NoIndex)
            args.mFirstIndex = args.mFirstIndex > half ? args.mFirstIndex - half : 0;
        if (args.mLastIndex != ZSmoothAdapterNs::NoIndex) {
            const quint64 widened = static_cast<quint64>(args.mLastIndex) + half;
            args.mLastIndex = static_cast<unsigned int>(std::min<quint64>(widened, n - 1));
        }
    }
    RaiseDataValuesChanged(args);
}

void ZSmoothAdapter::InsertAdapter(ZDataAdapter* upstream)
{
    QMutexLocker locker(&mMutex);
    DiscardWindow();
    ZDataAdapter::InsertAdapter(upstream);
}

// ---- What the adapter says about itself -------------------------------------------

ZAdapterToken ZSmoothAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::Smooth);
    token.SetCode(static_cast<int>(mRank));
    // An int, as in the token that displays make to edit the span.
    token.SetParameter1(static_cast<int>(GetSpan()));
    return token;
}

void ZSmoothAdapter::SetAdapterParameter1(const QVariant& value)
{
    bool ok = false;
    const qlonglong span = value.toLongLong(&ok);
    if (ok && span >= 0 && span <= static_cast<qlonglong>(UINT_MAX))
        SetSpan(static_cast<unsigned int>(span));
}

// ---- Saved form ---------------------------------------------------------------------

void ZSmoothAdapter::Save(QDomElement& element)
{
    ZDataAdapter::Save(element);
    element.setAttribute(QString::fromLatin1(CountAttribute), QString::number(GetSpan()));
}

void ZSmoothAdapter::Open(QDomElement& element)
{
    ZDataAdapter::Open(element);
    const QString name = QString::fromLatin1(CountAttribute);
    if (!element.hasAttribute(name))
        return;
    bool ok = false;
    const unsigned int span = element.attribute(name).toUInt(&ok);
    if (ok)
        SetSpan(span);
}
