#include "datarepository/adapters/ZSelectionAdapter.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionSet.h"

namespace ZSelectionAdapterNs {

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// Holds the adapter's mutex for one marked read when it could be taken in
// time.
class TimedLock
{
public:
    TimedLock(QMutex& mutex, int timeoutMs)
        : mMutex(mutex)
        , mLocked(mutex.tryLock(timeoutMs))
    { }
    ~TimedLock()
    {
        if (mLocked)
            mMutex.unlock();
    }
    TimedLock(const TimedLock&) = delete;
    TimedLock& operator=(const TimedLock&) = delete;
    bool IsLocked() const { return mLocked; }

private:
    QMutex& mMutex;
    bool mLocked;
};

void SetSelectedBit(ZDataValue& value, bool selected)
{
    const quint32 flags = value.GetFlags();
    value.SetFlags(selected ? (flags | ZDataValue::Selected) : (flags & ~quint32(ZDataValue::Selected)));
}

} // namespace ZSelectionAdapterNs

ZSelectionAdapter::ZSelectionAdapter(
    const ExperimentUID& selectionID, const ZDataToken& token, const ExperimentUID& scopeID)
    : ZDataAdapter(DefaultRank)
    , mSelectionID(selectionID)
    , mScopeID(scopeID)
    , mDataToken(token)
{ }

ZSelectionAdapter::~ZSelectionAdapter()
{
    // A read still marking values finishes before the mutex goes.
    mMutex.lock();
    mMutex.unlock();
}

// ---- Marking ----------------------------------------------------------------------

void ZSelectionAdapter::MarkValue(unsigned int index, ZDataValue& value)
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    bool selected = false;
    if (mTokenLookup) {
        selected = manager && manager->IsDataSelected(mDataToken, mScopeID, index, value);
    } else {
        ISelectionSet* set = manager ? manager->GetSelectionSet(mSelectionID) : nullptr;
        selected = set && set->IsDataSelected(index, value);
    }
    ZSelectionAdapterNs::SetSelectedBit(value, selected);
}

void ZSelectionAdapter::MarkRange(unsigned int first, QVector<ZDataValue>& values)
{
    ISelectionManager* manager = ISelectionManager::sInstance;
    ISelectionSet* set = (manager && !mTokenLookup) ? manager->GetSelectionSet(mSelectionID) : nullptr;
    if (set) {
        set->CheckDataRangeSelected(first, values, false);
        return;
    }
    // The token's sets only ever add marks, so a block starts unmarked: a bit
    // carried from upstream must not survive where no set selects the value,
    // as it does not in single reads. Without a set everything is unmarked.
    for (ZDataValue& value : values)
        ZSelectionAdapterNs::SetSelectedBit(value, false);
    if (manager && mTokenLookup)
        manager->CheckDataRangeSelected(mDataToken, mScopeID, first, values, true);
}

// ---- Marked reads -------------------------------------------------------------------

ZData::DataError::Enum ZSelectionAdapter::GetDataAtIndex(unsigned int index, ZDataValue& value)
{
    ZSelectionAdapterNs::TimedLock lock(mMutex, LockTimeoutMs);
    if (!lock.IsLocked())
        return ZData::DataError::UndefinedResult;
    const ZData::DataError::Enum result = ZDataAdapter::GetDataAtIndex(index, value);
    if (result != ZData::DataError::NoError)
        return result;
    MarkValue(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSelectionAdapter::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& values)
{
    ZSelectionAdapterNs::TimedLock lock(mMutex, LockTimeoutMs);
    if (!lock.IsLocked())
        return ZData::DataError::UndefinedResult;
    const ZData::DataError::Enum result = ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    if (result != ZData::DataError::NoError)
        return result;
    MarkRange(first, values);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSelectionAdapter::GetDataByIndependentVar(
    const ZDataValue& independent, unsigned int& index, ZDataValue& value)
{
    ZSelectionAdapterNs::TimedLock lock(mMutex, LockTimeoutMs);
    if (!lock.IsLocked())
        return ZData::DataError::UndefinedResult;
    const ZData::DataError::Enum result = ZDataAdapter::GetDataByIndependentVar(independent, index, value);
    if (result != ZData::DataError::NoError)
        return result;
    MarkValue(index, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSelectionAdapter::GetCurrentDataValue(ZDataValue& value)
{
    ZSelectionAdapterNs::TimedLock lock(mMutex, LockTimeoutMs);
    if (!lock.IsLocked())
        return ZData::DataError::UndefinedResult;
    const ZData::DataError::Enum result = ZDataAdapter::GetCurrentDataValue(value);
    if (result != ZData::DataError::NoError)
        return result;
    // The current value is the last one; empty data has no index to test.
    const unsigned int size = ZDataAdapter::GetDataSize();
    MarkValue(size > 0 ? size - 1 : ZSelectionAdapterNs::NoIndex, value);
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZSelectionAdapter::EvaluateAt(const ZDataValue& at, ZDataValue& result)
{
    ZSelectionAdapterNs::TimedLock lock(mMutex, LockTimeoutMs);
    if (!lock.IsLocked())
        return ZData::DataError::UndefinedResult;
    const ZData::DataError::Enum error = ZDataAdapter::EvaluateAt(at, result);
    if (error != ZData::DataError::NoError)
        return error;
    MarkValue(ZSelectionAdapterNs::NoIndex, result);
    return ZData::DataError::NoError;
}

// ---- What the adapter says about itself ---------------------------------------------

ZAdapterToken ZSelectionAdapter::GetAdapterToken() const
{
    ZAdapterToken token;
    token.SetAdapterType(ZData::DataAdapterType::Selection);
    token.SetCode(static_cast<int>(mRank));
    token.SetParameter1(0.0);
    token.SetParameter2(0.0);
    return token;
}
