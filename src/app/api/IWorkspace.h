#pragma once

#include "base/xml/ISavable.h"

class ZProgressTask;

// The main window as the rest of the program sees it. Progress reports of long
// operations reach its progress dialog through the three task hooks.
class IWorkspace : public ISavable
{
public:
    virtual void TaskStarted(ZProgressTask* task) = 0;
    virtual void TaskCompleted(ZProgressTask* task) = 0;
    virtual void TaskUpdated(ZProgressTask* task) = 0;
    // Closes the workspace's progress dialog (after a cancelled operation).
    virtual void RemoveProgressDialog() = 0;

    // The main window while it exists; null otherwise.
    static inline IWorkspace* sInstance = nullptr;
};
