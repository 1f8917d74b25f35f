#pragma once

#include "doubles/FakeDataRead.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QVector>

// A data reader over a vector that a worker thread may read while the test
// appends to it: every access takes a lock. Records where each block read
// started.
class LockedDataRead : public FakeDataRead
{
public:
    using FakeDataRead::GetDataAtIndex;

    void Append(const QVector<ZDataValue>& more)
    {
        QMutexLocker locker(&mMutex);
        values += more;
    }
    void Replace(const QVector<ZDataValue>& all)
    {
        QMutexLocker locker(&mMutex);
        values = all;
    }
    QVector<unsigned int> BlockStarts() const
    {
        QMutexLocker locker(&mMutex);
        return mBlockStarts;
    }
    void ClearBlockStarts()
    {
        QMutexLocker locker(&mMutex);
        mBlockStarts.clear();
    }

    unsigned int GetDataSize() override
    {
        QMutexLocker locker(&mMutex);
        return FakeDataRead::GetDataSize();
    }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        QMutexLocker locker(&mMutex);
        return FakeDataRead::GetDataAtIndex(index, value);
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& out) override
    {
        QMutexLocker locker(&mMutex);
        mBlockStarts.append(first);
        return FakeDataRead::GetDataRangeAtIndex(first, count, out);
    }

private:
    // Recursive: the base class reads its size through the virtual getter.
    mutable QRecursiveMutex mMutex;
    QVector<unsigned int> mBlockStarts;
};
