#pragma once

#include "base/types/ZPointEx.h"

class TalvoMeasurement;
class TalvoTriggerState;

// The computed (time, value) points of one measurement, handed to the
// measurement in blocks. In fast mode a plain block buffer; in ring mode it
// also does software triggering: it keeps pre-trigger data while a trigger is
// armed, detects the crossing on the source measurement and, once the hub
// has handled the trigger, re-times the points and cuts them to the pre- and
// post-trigger windows. Sized before sampling; adding never allocates.
// Main thread only.
class TalvoDataQueue
{
public:
    TalvoDataQueue();
    ~TalvoDataQueue();
    TalvoDataQueue(const TalvoDataQueue&) = delete;
    TalvoDataQueue& operator=(const TalvoDataQueue&) = delete;

    void SetMeasurement(TalvoMeasurement* measurement) { mMeasurement = measurement; }
    void SetTriggerState(TalvoTriggerState* triggerState) { mTriggerState = triggerState; }
    // Drops held points; size <= 0 frees the buffer.
    void SetSize(int size);
    int GetSize() const { return mSize; }
    int GetCount() const { return mCount; }
    void SetFastQueueMode(bool fast) { mFastQueueMode = fast; }
    bool IsFastQueueMode() const { return mFastQueueMode; }
    void ClearQueue();
    void AddData(const ZPointEx<double>& point);
    // Delivers the held points when the buffer is full or when forced.
    void CheckQueue(bool force);
    // Re-times and cuts the held points after the trigger, then delivers.
    void OnTrigger();

private:
    void Deliver(ZPointEx<double>* points, int count);
    void SetFrameDone();
    ZPointEx<double>* OldestPoint() const;

    TalvoMeasurement* mMeasurement = nullptr;
    TalvoTriggerState* mTriggerState = nullptr;
    bool mFastQueueMode = false;
    ZPointEx<double>* mBufferStart = nullptr;
    ZPointEx<double>* mBufferEnd = nullptr;
    ZPointEx<double>* mWritePos = nullptr;
    int mSize = 0;
    int mCount = 0;
    int mAllocated = 0;
};
