#include "base/timers/ZProgressTask.h"

#include "base/timers/IProgressTaskHost.h"
#include "base/timers/IProgressTaskListener.h"

ZProgressTask::ZProgressTask(int totalSteps)
    : mTotalSteps(totalSteps)
{ }

void ZProgressTask::StartTask()
{
    if (IProgressTaskHost* host = IProgressTaskHost::sInstance)
        host->TaskStarted(this);
    else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance)
        listener->TaskStarted(this);
}

void ZProgressTask::UpdateTask()
{
    if (IProgressTaskHost* host = IProgressTaskHost::sInstance) {
        ++mStepsDone;
        host->TaskUpdated(this);
    } else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance) {
        ++mStepsDone;
        listener->TaskUpdated(this);
    }
}

void ZProgressTask::CompleteTask()
{
    if (IProgressTaskHost* host = IProgressTaskHost::sInstance)
        host->TaskCompleted(this);
    else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance)
        listener->TaskCompleted(this);
}
