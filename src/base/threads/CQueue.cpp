#include "base/threads/CQueue.h"

#include <algorithm>

CQueue::CQueue(qint64 capacity)
    : mCapacity(std::max<qint64>(capacity, 0))
    , mStorage(std::make_unique<unsigned char[]>(static_cast<size_t>(mCapacity > 0 ? mCapacity : 1)))
{
    mEnd = mStorage.get() + mCapacity;
    mWrite = mStorage.get();
    mRead = mStorage.get();
}

CQueue::~CQueue() = default;

void CQueue::Clear()
{
    mWrite = mStorage.get();
    mRead = mStorage.get();
    mCount = 0;
}

bool CQueue::Add(unsigned char byte)
{
    if (IsFull())
        return false;
    *mWrite++ = byte;
    if (mWrite == mEnd)
        mWrite = mStorage.get();
    ++mCount;
    return true;
}

bool CQueue::Add(const void* bytes, long length, long* added)
{
    const auto* source = static_cast<const unsigned char*>(bytes);
    long appended = 0;
    if (source) {
        while (appended < length && Add(source[appended]))
            ++appended;
    }
    if (added)
        *added = appended;
    return appended == std::max(length, 0L);
}

bool CQueue::Remove(unsigned char* out)
{
    if (!out || IsEmpty())
        return false;
    *out = *mRead++;
    if (mRead == mEnd)
        mRead = mStorage.get();
    --mCount;
    return true;
}

int CQueue::Remove()
{
    unsigned char byte = 0;
    if (!Remove(&byte))
        return -1;
    return byte;
}

bool CQueue::Remove(void* out, long maximum, long* removed, int itemSize)
{
    const qint64 itemBytes = std::max(itemSize, 1);
    qint64 available = std::min<qint64>(mCount, std::max(maximum, 0L));
    available -= available % itemBytes;

    auto* target = static_cast<unsigned char*>(out);
    long taken = 0;
    bool ok = true;
    while (taken < available) {
        if (!Remove(target ? target + taken : nullptr)) {
            ok = false;
            break;
        }
        ++taken;
    }
    if (removed)
        *removed = taken;
    return ok;
}
