#pragma once

class ZProgressTask;

// Receives progress reports when no progress-task host (the workspace) is
// registered, for example while the application is starting or in a tool
// without a main window.
class IProgressTaskListener
{
public:
    virtual ~IProgressTaskListener() = default;
    virtual void TaskStarted(ZProgressTask* task) = 0;
    virtual void TaskCompleted(ZProgressTask* task) = 0;
    virtual void TaskUpdated(ZProgressTask* task) = 0;

    static inline IProgressTaskListener* sInstance = nullptr;
};
