#include "interface/macros/TalvoDataQueue.h"

#include "interface/hub/TalvoTriggerState.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <cmath>

namespace TalvoDataQueueNs {
constexpr int sRisesAbove = 2;
constexpr int sFallsBelow = 3;
} // namespace TalvoDataQueueNs

TalvoDataQueue::TalvoDataQueue()
{
    SetSize(0);
}

TalvoDataQueue::~TalvoDataQueue()
{
    delete[] mBufferStart;
}

void TalvoDataQueue::SetSize(int size)
{
    if (size <= 0) {
        delete[] mBufferStart;
        mBufferStart = nullptr;
        mAllocated = 0;
        mSize = 0;
    } else if (size > mAllocated) {
        delete[] mBufferStart;
        mBufferStart = new ZPointEx<double>[size]();
        mAllocated = size;
        mSize = size;
    } else {
        mSize = size;
    }
    mBufferEnd = mBufferStart != nullptr ? mBufferStart + mSize : nullptr;
    ClearQueue();
}

void TalvoDataQueue::ClearQueue()
{
    mWritePos = mBufferStart;
    mCount = 0;
}

void TalvoDataQueue::Deliver(ZPointEx<double>* points, int count)
{
    if (mMeasurement != nullptr && count > 0)
        mMeasurement->OnReceiveData(points, count);
}

void TalvoDataQueue::SetFrameDone()
{
    if (mMeasurement != nullptr && mMeasurement->GetTalvoSensor() != nullptr)
        mMeasurement->GetTalvoSensor()->SetTriggerFrameDone(true);
}

ZPointEx<double>* TalvoDataQueue::OldestPoint() const
{
    ZPointEx<double>* oldest = mWritePos - mCount;
    if (oldest < mBufferStart)
        oldest += mSize;
    return oldest;
}

void TalvoDataQueue::AddData(const ZPointEx<double>& point)
{
    if (mBufferStart == nullptr) {
        ZPointEx<double> single = point;
        Deliver(&single, 1);
        return;
    }
    if (mFastQueueMode) {
        *mWritePos++ = point;
        ++mCount;
        if (mWritePos == mBufferEnd) {
            const int count = mCount;
            ClearQueue();
            Deliver(mBufferStart, count);
        }
        return;
    }

    *mWritePos = point;
    bool retain = true;
    if (mTriggerState != nullptr && mTriggerState->IsHandled()) {
        const double retimed = point.x() - mTriggerState->GetTriggerTime();
        mWritePos->setX(retimed);
        if (retimed > mTriggerState->GetPostTriggerSize()) {
            SetFrameDone();
            CheckQueue(true);
            return;
        }
        retain = !std::isnan(retimed);
    }
    if (retain) {
        if (++mWritePos == mBufferEnd)
            mWritePos = mBufferStart;
        if (mCount < mSize)
            ++mCount;
    }

    if (mTriggerState != nullptr && !mTriggerState->IsUsingHardwareTrigger() && mMeasurement != nullptr
        && mTriggerState->GetSource() == mMeasurement && !mTriggerState->IsTriggered()
        && point.x() >= mTriggerState->GetPreTriggerSize() && mCount >= 2) {
        // The point held just before the new one.
        ZPointEx<double>* previous = mWritePos - 2;
        if (previous < mBufferStart)
            previous += mSize;
        const double level = mTriggerState->GetLevel();
        const int mode = int(mTriggerState->GetMode());
        bool fires = true;
        if (mode == TalvoDataQueueNs::sRisesAbove)
            fires = previous->y() <= level && point.y() > level;
        else if (mode == TalvoDataQueueNs::sFallsBelow)
            fires = previous->y() >= level && point.y() < level;
        if (fires) {
            mTriggerState->SetTriggered(true);
            mTriggerState->SetTriggerTime(point.x());
        }
    }
    CheckQueue(false);
}

void TalvoDataQueue::CheckQueue(bool force)
{
    if (mBufferStart == nullptr || mCount == 0)
        return;
    if (mFastQueueMode) {
        const int count = mCount;
        ClearQueue();
        Deliver(mBufferStart, count);
        return;
    }
    if (mCount < mSize && !force)
        return;
    if (mTriggerState != nullptr && mTriggerState->GetSource() != nullptr && !mTriggerState->IsHandled())
        return;
    ZPointEx<double>* oldest = OldestPoint();
    const int count = mCount;
    const int firstRun = int(std::min<std::ptrdiff_t>(mBufferEnd - oldest, count));
    ClearQueue();
    // Delivery may re-enter only through a later poll; the buffer is not
    // written while the measurement reads it.
    Deliver(oldest, firstRun);
    Deliver(mBufferStart, count - firstRun);
}

void TalvoDataQueue::OnTrigger()
{
    if (mBufferStart == nullptr || mCount == 0 || mTriggerState == nullptr) {
        CheckQueue(true);
        return;
    }
    const double triggerTime = mTriggerState->GetTriggerTime();
    const double pre = mTriggerState->GetPreTriggerSize();
    const double post = mTriggerState->GetPostTriggerSize();
    ZPointEx<double>* point = OldestPoint();
    const int held = mCount;
    for (int index = 0; index < held; ++index) {
        const double retimed = point->x() - triggerTime;
        point->setX(retimed);
        if (retimed < -pre) {
            --mCount;
        } else if (retimed > post) {
            const int later = held - index - 1;
            mCount -= later;
            mWritePos -= later;
            if (mWritePos < mBufferStart)
                mWritePos += mSize;
            SetFrameDone();
            break;
        }
        if (++point == mBufferEnd)
            point = mBufferStart;
    }
    CheckQueue(true);
}
