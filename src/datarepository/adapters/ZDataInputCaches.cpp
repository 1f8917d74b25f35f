// ZDataInput: the block read cache and the buffered storage.

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/IInputOwner.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/storage/ZReferenceCache.h"

#include <QDebug>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

#include <algorithm>

namespace ZDataInputCachesNs {

using Error = ZData::DataError;

QString CacheErrorName(ZData::DataError::Enum code)
{
    const int n = static_cast<int>(code);
    return (n >= 0 && n < 18) ? ZData::DataError::names[n] : QString();
}

// Usable numbers, each above the one before by the measurement tolerance or
// more. A rise b - a of the tolerance or more fails for a NaN. Independents
// usually share one flags word: then the first one's settles the rest of
// IsUsableNumber for all, and the pass (without early exits, so that it runs
// without branches) only compares the words; otherwise each is looked at.
bool RisingByTolerance(const QVector<ZDataValue>& independents)
{
    const ZDataValue* values = independents.constData();
    const int n = independents.size();
    if (n == 0 || !values[0].IsUsableNumber())
        return false;
    const double tolerance = ZData::MaxMeasurementEpsilon;
    const quint32 firstFlags = values[0].GetFlags();
    quint32 otherFlags = 0;
    bool rising = true;
    double a = values[0].GetNumber();
    for (int i = 1; i < n; ++i) {
        const double b = values[i].GetNumber();
        otherFlags |= values[i].GetFlags() ^ firstFlags;
        rising &= b - a >= tolerance;
        a = b;
    }
    if (!rising || otherFlags == 0)
        return rising;
    for (int i = 1; i < n; ++i) {
        const quint32 kind = values[i].GetFlags() & ZDataValue::KindMask;
        if (kind == ZDataValue::EmptyKind || kind == ZDataValue::ImaginaryKind
            || (values[i].GetFlags() & ZDataValue::InvalidMarks) != 0)
            return false;
    }
    return true;
}

} // namespace ZDataInputCachesNs

using ZDataInputCachesNs::Error;

// ---- Block read cache ----------------------------------------------------------------

ZData::DataError::Enum ZDataInput::FetchDataBlock(unsigned int index)
{
    if (!mUpstreamAdapter) {
        ClearReadCacheBuffers();
        return Error::NoDataConnection;
    }
    const unsigned int start = index < sPreDataFetchSize ? index : index - sPreDataFetchSize;
    // Read outside the lock: a chain traversal never holds it.
    // Room for a whole block first: storages that append value by value
    // then fill it without growing it step by step.
    QVector<ZDataValue> values;
    values.reserve(static_cast<int>(sBlockReadSize));
    unsigned int count = sBlockReadSize;
    ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(start, count, values);
    if (result == Error::InvalidIndex)
        return result;
    QVector<ZDataValue> independents;
    bool rising = false;
    if (result == Error::NoError) {
        independents.reserve(static_cast<int>(sBlockReadSize));
        count = sBlockReadSize;
        result = ZDataAdapter::GetIndependentDataRangeAtIndex(start, count, independents);
        // Checked while the block is fresh in the cache, for readers that
        // walk it (ShareReadBlock).
        if (result == Error::NoError)
            rising = ZDataInputCachesNs::RisingByTolerance(independents);
    }
    QWriteLocker locker(mLock.get());
    if (result != Error::NoError) {
        _ClearReadCacheBuffers();
        return result;
    }
    mReadBlockValues = values;
    mReadBlockIndependents = independents;
    mReadBlockStart = static_cast<int>(start);
    mReadBlockRising = rising;
    return Error::NoError;
}

ZData::DataError::Enum ZDataInput::ReadCachedBlockValue(
    unsigned int index, ZDataValue& value, bool independent)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QReadLocker locker(mLock.get());
            const int blockSize = mReadBlockValues.size();
            if (mReadBlockStart >= 0 && blockSize > 0 && index >= static_cast<unsigned int>(mReadBlockStart)
                && index - static_cast<unsigned int>(mReadBlockStart)
                    < static_cast<unsigned int>(blockSize)) {
                const int offset = static_cast<int>(index - static_cast<unsigned int>(mReadBlockStart));
                if (offset >= mReadBlockIndependents.size()) {
                    value.SetEmpty();
                    return Error::InvalidIndex;
                }
                value = independent ? mReadBlockIndependents.at(offset) : mReadBlockValues.at(offset);
                return Error::NoError;
            }
        }
        if (attempt == 0) {
            const ZData::DataError::Enum result = FetchDataBlock(index);
            if (result != Error::NoError) {
                value.SetEmpty();
                return result;
            }
        }
    }
    // The block came back without the index (the data shrank meanwhile).
    value.SetEmpty();
    return Error::InvalidIndex;
}

int ZDataInput::ShareReadBlock(QVector<ZDataValue>& values, QVector<ZDataValue>& independents, bool& rising)
{
    QReadLocker locker(mLock.get());
    rising = false;
    if (mReadBlockStart < 0) {
        values.clear();
        independents.clear();
        return -1;
    }
    values = mReadBlockValues;
    independents = mReadBlockIndependents;
    rising = mReadBlockRising;
    return mReadBlockStart;
}

ZData::DataError::Enum ZDataInput::GetDataAtIndexFromDataStream(unsigned int index, ZDataValue& value)
{
    if (!mReadCacheEnabled)
        return ZDataAdapter::GetDataAtIndex(index, value);
    return ReadCachedBlockValue(index, value, false);
}

ZData::DataError::Enum ZDataInput::GetIndependentVarAtIndexFromDataStream(
    unsigned int index, ZDataValue& value)
{
    if (!mReadCacheEnabled)
        return ZDataAdapter::GetIndependentValueAtIndex(index, value);
    return ReadCachedBlockValue(index, value, true);
}

ZData::DataError::Enum ZDataInput::GetDataByIndependentVarFromDataStream(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    if (!mReadCacheEnabled)
        return ZDataAdapter::GetDataByIndependentVar(independent, index, value);

    auto searchBlock = [&](bool& searched) -> ZData::DataError::Enum {
        QReadLocker locker(mLock.get());
        searched = false;
        if (mReadBlockIndependents.isEmpty() || mReadBlockStart < 0)
            return Error::ValueNotFound;
        // Const reads: a reader may share the block (ShareReadBlock), and a
        // detaching read would copy all of it.
        if (independent < mReadBlockIndependents.constFirst()
            || mReadBlockIndependents.constLast() < independent)
            return Error::ValueNotFound;
        searched = true;
        // The first cached independent value not less than the one asked for.
        const auto found = std::lower_bound(mReadBlockIndependents.cbegin(), mReadBlockIndependents.cend(),
            independent, [](const ZDataValue& a, const ZDataValue& b) { return a < b; });
        if (found == mReadBlockIndependents.cend() || !(*found == independent))
            return Error::ValueNotFound;
        const int offset = static_cast<int>(found - mReadBlockIndependents.cbegin());
        if (offset >= mReadBlockValues.size())
            return Error::ValueNotFound;
        index = static_cast<unsigned int>(mReadBlockStart + offset);
        value = mReadBlockValues.at(offset);
        return Error::NoError;
    };

    bool searched = false;
    ZData::DataError::Enum result = searchBlock(searched);
    if (searched)
        return result;
    unsigned int upstreamIndex = NoIndex;
    ZDataValue upstreamValue;
    result = ZDataAdapter::GetDataByIndependentVar(independent, upstreamIndex, upstreamValue);
    if (result != Error::NoError)
        return result;
    result = FetchDataBlock(upstreamIndex);
    if (result != Error::NoError)
        return result;
    return searchBlock(searched);
}

ZData::DataError::Enum ZDataInput::GetFirstIndependentValueFromDataStream(ZDataValue& value)
{
    if (!mReadCacheEnabled)
        return ZDataAdapter::GetIndependentValueAtIndex(0, value);
    {
        QReadLocker locker(mLock.get());
        if (!mFirstIndependent.IsEmpty()) {
            value = mFirstIndependent;
            return Error::NoError;
        }
    }
    const ZData::DataError::Enum result = ZDataAdapter::GetIndependentValueAtIndex(0, value);
    if (result == Error::NoError) {
        QWriteLocker locker(mLock.get());
        mFirstIndependent = value;
    }
    return result;
}

ZData::DataError::Enum ZDataInput::GetLastIndependentValueFromDataStream(ZDataValue& value)
{
    const unsigned int size = ZDataAdapter::GetDataSize();
    if (!mReadCacheEnabled)
        return ZDataAdapter::GetIndependentValueAtIndex(size - 1, value);
    {
        QReadLocker locker(mLock.get());
        if (!mLastIndependent.IsEmpty()) {
            value = mLastIndependent;
            return Error::NoError;
        }
    }
    const ZData::DataError::Enum result = ZDataAdapter::GetIndependentValueAtIndex(size - 1, value);
    if (result == Error::NoError) {
        QWriteLocker locker(mLock.get());
        mLastIndependent = value;
    }
    return result;
}

void ZDataInput::ClearReadCacheBuffers()
{
    QWriteLocker locker(mLock.get());
    _ClearReadCacheBuffers();
}

void ZDataInput::_ClearReadCacheBuffers()
{
    // The write cache is not the read cache's: rows waiting there belong to
    // the buffered storage and go only with it (see _ClearBufferedData), so
    // a change upstream never silently drops aligned rows.
    mReadBlockValues.clear();
    mReadBlockIndependents.clear();
    mFirstIndependent.SetEmpty();
    mLastIndependent.SetEmpty();
    mReadBlockStart = -1;
    mReadBlockRising = false;
}

// ---- Buffered storage -----------------------------------------------------------------

void ZDataInput::CreateOrClearBufferedStorage(bool doubleBuffer)
{
    const unsigned int upstreamSize = ZDataAdapter::GetDataSize();
    QWriteLocker locker(mLock.get());
    if (!mFrontCache) {
        mFrontCache = std::make_unique<ZReferenceCache>(CacheReader());
        mFrontCache->Initialize(upstreamSize);
        mBackCache = mFrontCache.get();
    }
    if (doubleBuffer != mDoubleBuffering) {
        if (!doubleBuffer) {
            mDoubleBufferCache.reset();
            mBackCache = mFrontCache.get();
        } else {
            mDoubleBufferCache = std::make_unique<ZReferenceCache>(CacheReader());
            mBackCache = mDoubleBufferCache.get();
            mBackCache->Initialize(upstreamSize);
        }
        mDoubleBuffering = doubleBuffer;
    }
    _ClearBufferedData();
}

ZData::DataError::Enum ZDataInput::AddBufferedData(const ZDataValue& value)
{
    if (mRealignmentPending)
        return Error::StorageBufferError;
    if (static_cast<unsigned int>(mWriteCache.size()) >= sBlockReadSize) {
        const ZData::DataError::Enum result = FlushCache();
        if (result != Error::NoError)
            return result;
    }
    mWriteCache.append(value);
    return Error::NoError;
}

ZData::DataError::Enum ZDataInput::AddBufferedData(const ZDataValue& value, unsigned int sourceIndex)
{
    return AddBufferedData(BufferedForm(value, sourceIndex));
}

ZData::DataError::Enum ZDataInput::AddBufferedRows(const ZDataValue* rows, unsigned int count)
{
    while (count > 0) {
        if (mRealignmentPending)
            return Error::StorageBufferError;
        if (static_cast<unsigned int>(mWriteCache.size()) >= sBlockReadSize) {
            const ZData::DataError::Enum result = FlushCache();
            if (result != Error::NoError)
                return result;
        }
        // Without a back cache a flush stores nothing and the rows go on
        // waiting, as they do with AddBufferedData.
        const unsigned int size = static_cast<unsigned int>(mWriteCache.size());
        const unsigned int n = size < sBlockReadSize ? std::min(sBlockReadSize - size, count) : count;
        const int at = mWriteCache.size();
        mWriteCache.resize(at + static_cast<int>(n));
        std::copy(rows, rows + n, mWriteCache.begin() + at);
        rows += n;
        count -= n;
    }
    return Error::NoError;
}

ZData::DataError::Enum ZDataInput::TakeBufferedRows(QVector<ZDataValue>& rows)
{
    if (rows.isEmpty())
        return Error::NoError;
    if (mRealignmentPending) {
        rows.clear();
        return Error::StorageBufferError;
    }
    // A full write cache is stored before the next row, as AddBufferedRows does.
    if (static_cast<unsigned int>(mWriteCache.size()) >= sBlockReadSize) {
        const ZData::DataError::Enum result = FlushCache();
        if (result != Error::NoError) {
            rows.clear();
            return result;
        }
    }
    ZData::DataError::Enum result = Error::NoError;
    if (mWriteCache.isEmpty() && static_cast<unsigned int>(rows.size()) <= sBlockReadSize)
        mWriteCache.swap(rows);
    else
        result = AddBufferedRows(rows.constData(), static_cast<unsigned int>(rows.size()));
    // The caller gets the write cache's old room back, when it had any.
    rows.clear();
    return result;
}

ZData::DataError::Enum ZDataInput::FlushCache()
{
    int rolledBackTo = 0;
    ZData::DataError::Enum result = Error::NoError;
    {
        QWriteLocker locker(mLock.get());
        const bool wasPending = mRealignmentPending;
        result = _FlushWriteCache();
        if (mRealignmentPending && !wasPending)
            rolledBackTo = mLastAlignedIndex;
        else
            rolledBackTo = -2;
    }
    // Told outside the lock: the owner may read the input at once.
    if (rolledBackTo != -2 && mOwner)
        mOwner->NotifyBufferedDataRolledBack(*this, rolledBackTo);
    return result;
}

ZData::DataError::Enum ZDataInput::ReplaceBufferedRows(QVector<ZDataValue>& rows)
{
    // More rows than one store takes go the collecting way, in its batches.
    if (static_cast<unsigned int>(rows.size()) > sBlockReadSize) {
        ClearBufferedData();
        const ZData::DataError::Enum added
            = AddBufferedRows(rows.constData(), static_cast<unsigned int>(rows.size()));
        const ZData::DataError::Enum flushed = FlushCache();
        return added != Error::NoError ? added : flushed;
    }
    int rolledBackTo = -2;
    ZData::DataError::Enum result = Error::NoError;
    {
        QWriteLocker locker(mLock.get());
        // The stored rows are overwritten in place rather than cleared and
        // written again; everything else goes as with a clear.
        const bool store = mBackCache && !rows.isEmpty();
        _ClearBufferedData(store);
        if (store) {
            result = _StoreRows(rows, true);
            if (mRealignmentPending)
                rolledBackTo = mLastAlignedIndex;
        }
    }
    // Told outside the lock, as FlushCache does.
    if (rolledBackTo != -2 && mOwner)
        mOwner->NotifyBufferedDataRolledBack(*this, rolledBackTo);
    return result;
}

ZData::DataError::Enum ZDataInput::ReplaceBufferedNumbers(
    const double* numbers, unsigned int count, double divisor)
{
    // More rows than one store takes go as values, in their batches.
    if (count > sBlockReadSize) {
        QVector<ZDataValue> rows;
        rows.reserve(static_cast<int>(count));
        for (unsigned int k = 0; k < count; ++k)
            rows.append(ZDataValue(numbers[k] / divisor));
        return ReplaceBufferedRows(rows);
    }
    int rolledBackTo = -2;
    ZData::DataError::Enum result = Error::NoError;
    {
        QWriteLocker locker(mLock.get());
        const bool store = mBackCache && count > 0;
        _ClearBufferedData(store);
        if (store) {
            result = _CheckStore(mBackCache->ReplaceAllNumbers(numbers, count, divisor), 0);
            if (mRealignmentPending)
                rolledBackTo = mLastAlignedIndex;
        }
    }
    if (rolledBackTo != -2 && mOwner)
        mOwner->NotifyBufferedDataRolledBack(*this, rolledBackTo);
    return result;
}

ZData::DataError::Enum ZDataInput::_FlushWriteCache()
{
    if (!mBackCache || mWriteCache.isEmpty())
        return Error::NoError;
    const ZData::DataError::Enum result = _StoreRows(mWriteCache);
    mWriteCache.clear();
    return result;
}

ZData::DataError::Enum ZDataInput::_StoreRows(QVector<ZDataValue>& rows, bool replace)
{
    const unsigned int before = replace ? 0 : mBackCache->GetDataSize();
    return _CheckStore(replace ? mBackCache->ReplaceAllData(rows) : mBackCache->AddDataRange(rows), before);
}

ZData::DataError::Enum ZDataInput::_CheckStore(ZData::DataError::Enum result, unsigned int before)
{
    if (result == Error::NoError)
        return result;
    if (!mWriteErrorLogged) {
        qCDebug(lcDataRepository).noquote()
            << QStringLiteral("ZDataInput::_FlushWriteCache failed to write to storage buffer: "
                              "error = %1(%2)")
                   .arg(ZDataInputCachesNs::CacheErrorName(result), QString::number(result));
        mWriteErrorLogged = true;
    }
    // Keep only the rows stored before this batch, so the input's rows stay
    // paired with its partners' rows; the owner aligns again from there.
    if (mBackCache->GetDataSize() > before)
        mBackCache->DeleteDataRange(before, mBackCache->GetDataSize() - 1);
    mLastAlignedIndex = static_cast<int>(mBackCache->GetDataSize()) - 1;
    mAlignmentIndex = -1;
    mRealignmentPending = true;
    _ClearReadCacheBuffers();
    return result;
}

ZData::DataError::Enum ZDataInput::ResetBufferedDataTo(unsigned int index)
{
    QWriteLocker locker(mLock.get());
    if (!mBackCache)
        return Error::NoError;
    mAlignmentIndex = -1;
    // Rows still waiting in the write cache lie beyond the stored ones: store
    // them first so that the cut below counts them.
    _FlushWriteCache();
    mRealignmentPending = false;
    const unsigned int size = mBackCache->GetDataSize();
    if (size == 0)
        return Error::NoError;
    unsigned int firstDropped = NoIndex;
    if (index == NoIndex)
        firstDropped = 0;
    else if (index < size - 1)
        firstDropped = index + 1;
    if (firstDropped == NoIndex)
        return Error::NoError;
    const ZData::DataError::Enum result = mBackCache->DeleteDataRange(firstDropped, size - 1);
    mLastAlignedIndex = static_cast<int>(mBackCache->GetDataSize()) - 1;
    return result;
}

unsigned int ZDataInput::GetReferenceIndex(unsigned int index, bool forward)
{
    QReadLocker locker(mLock.get());
    return mBackCache ? mBackCache->GetReferenceIndexAtIndex(index, forward) : index;
}

unsigned int ZDataInput::GetAlignedIndex(unsigned int sourceIndex)
{
    QReadLocker locker(mLock.get());
    if (!mBackCache)
        return sourceIndex;
    if (mBackCache->GetDataSize() == 0)
        return NoIndex;
    return mBackCache->GetIndexOfValidReference(ZDataValue(static_cast<double>(sourceIndex)));
}

unsigned int ZDataInput::GetAlignedDataSize()
{
    {
        QReadLocker locker(mLock.get());
        if (mBackCache)
            return mBackCache->GetDataSize();
    }
    return GetDataSize();
}

void ZDataInput::SwapDataBuffers()
{
    QWriteLocker locker(mLock.get());
    if (mFrontCache.get() == mBackCache)
        return;
    _FlushWriteCache();
    // The back cache is the double-buffer one: the two change places.
    std::swap(mFrontCache, mDoubleBufferCache);
    mBackCache = mDoubleBufferCache.get();
    mBackCache->ClearCache();
    mWriteCache.clear();
    mWriteErrorLogged = false;
    mRealignmentPending = false;
    mLastAlignedIndex = -1;
    _ClearReadCacheBuffers();
}

void ZDataInput::EndDoubleBuffering()
{
    QWriteLocker locker(mLock.get());
    mDoubleBufferCache.reset();
    mBackCache = mFrontCache.get();
    mDoubleBuffering = false;
}

void ZDataInput::ClearBufferedData()
{
    QWriteLocker locker(mLock.get());
    _ClearBufferedData();
}

void ZDataInput::_ClearBufferedData(bool keepStoredRows)
{
    if (mBackCache && !keepStoredRows)
        mBackCache->ClearCache();
    mWriteCache.clear();
    mWriteErrorLogged = false;
    mRealignmentPending = false;
    mLastAlignedIndex = -1;
    _ClearReadCacheBuffers();
}

void ZDataInput::DeleteBufferedStorage()
{
    QWriteLocker locker(mLock.get());
    _ClearBufferedData();
    mDoubleBufferCache.reset();
    mFrontCache.reset();
    mBackCache = nullptr;
    mDoubleBuffering = false;
}
