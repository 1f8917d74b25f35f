#pragma once

#include <QtGlobal>

#include <memory>

// Fixed-capacity byte ring buffer in which device drivers queue received
// bytes. Not thread-safe: each driver guards its queues with its own mutex.
class CQueue
{
public:
    // A negative capacity gives an empty buffer that takes nothing.
    explicit CQueue(qint64 capacity);
    ~CQueue();

    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    void Clear();
    bool IsEmpty() const { return mCount == 0; }
    bool IsFull() const { return mCount == mCapacity; }
    qint64 GetCount() const { return mCount; }

    // Appends one byte unless full; true when it was added.
    bool Add(unsigned char byte);

    // Appends bytes in order until all are in or the buffer is full. `added`
    // (optional) receives the number appended; true when all were appended.
    bool Add(const void* bytes, long length, long* added = nullptr);

    // Takes the oldest byte; false when empty or when out is null.
    bool Remove(unsigned char* out);

    // Takes the oldest byte and returns it (0 to 255), or -1 when empty.
    int Remove();

    // Takes whole items only: of the smaller of the count and `maximum`, the
    // largest multiple of itemSize (an item size below 1 counts as 1), oldest
    // first. `removed` (optional) receives the number of bytes taken; false
    // when a byte could not be taken (out is null).
    bool Remove(void* out, long maximum, long* removed = nullptr, int itemSize = 1);

private:
    unsigned char* mWrite;
    unsigned char* mRead;
    unsigned char* mEnd;
    qint64 mCapacity;
    qint64 mCount = 0;
    // Declared after the capacity it is sized by.
    std::unique_ptr<unsigned char[]> mStorage;
};
