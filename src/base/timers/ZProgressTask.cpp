#include "base/timers/ZProgressTask.h"

#include "app/api/IProgressTaskListener.h"
#include "app/api/IWorkspace.h"

ZProgressTask::ZProgressTask(int totalSteps)
    : mTotalSteps(totalSteps)
{ }

void ZProgressTask::StartTask()
{
    if (IWorkspace* workspace = IWorkspace::sInstance)
        workspace->TaskStarted(this);
    else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance)
        listener->TaskStarted(this);
}

void ZProgressTask::UpdateTask()
{
    if (IWorkspace* workspace = IWorkspace::sInstance) {
        ++mStepsDone;
        workspace->TaskUpdated(this);
    } else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance) {
        ++mStepsDone;
        listener->TaskUpdated(this);
    }
}

void ZProgressTask::CompleteTask()
{
    if (IWorkspace* workspace = IWorkspace::sInstance)
        workspace->TaskCompleted(this);
    else if (IProgressTaskListener* listener = IProgressTaskListener::sInstance)
        listener->TaskCompleted(this);
}
