#pragma once

class ZProgressTask;

// What shows the progress of long operations while the program has a main
// window: ZProgressTask reports to the registered host first, to the
// progress-task listener when there is no host. The workspace implements it
// and registers itself while it exists (IWorkspace::SetInstance).
class IProgressTaskHost
{
public:
    virtual ~IProgressTaskHost() = default;
    virtual void TaskStarted(ZProgressTask* task) = 0;
    virtual void TaskCompleted(ZProgressTask* task) = 0;
    // May throw ProgressCancelException to abandon the operation.
    virtual void TaskUpdated(ZProgressTask* task) = 0;

    static inline IProgressTaskHost* sInstance = nullptr;
};
