#pragma once

#include "base/timers/IProgressTaskHost.h"
#include "base/xml/ISavable.h"

// The main window as the rest of the program sees it. Progress reports of long
// operations reach its progress dialog through the task hooks of
// IProgressTaskHost.
class IWorkspace : public ISavable, public IProgressTaskHost
{
public:
    // Closes the workspace's progress dialog (after a cancelled operation).
    virtual void RemoveProgressDialog() = 0;

    // Registers the main window (or null when it goes) both as the workspace
    // and as the host that progress tasks report to.
    static void SetInstance(IWorkspace* workspace)
    {
        sInstance = workspace;
        IProgressTaskHost::sInstance = workspace;
    }

    // The main window while it exists; null otherwise.
    static inline IWorkspace* sInstance = nullptr;
};
