#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/timers/ZTimer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class ZThreadMessenger;

// The process-wide owner of cancelled messengers. A sweep, every second by
// default, deletes each cancelled messenger once no call it posted is still
// queued. Created on first use on the calling thread, whose event loop then
// runs the sweeps; never destroyed during the run.
class ZThreadMessengerManager : public ZEventHandlerHost
{
public:
    static ZThreadMessengerManager* GetInstance();

    // Stops all clean-up for the rest of the run: cancelled messengers are no
    // longer collected nor deleted.
    static void HandleCleanup();
    static bool IsCleanupBlocked() { return sBlockCleanup.load(); }

    // The sweep interval in milliseconds (1,000 unless changed). Set it before
    // first use, or on the manager's thread to restart the sweep timer.
    static void SetCleanupIntervalMs(int milliseconds);

    // (Re)starts the repeating sweep timer unless clean-up is blocked.
    void InitializeCleanupTimer();

    // Takes ownership of a cancelled messenger; each is listed once.
    void AddThisToCleanupList(ZThreadMessenger* messenger);

    // Messengers waiting to be deleted.
    int GetCleanupListSize();

    void OnCleanupTimerElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args);

    ~ZThreadMessengerManager() override;

private:
    ZThreadMessengerManager();

    std::mutex mMutex;
    ZTimer mTimer;
    std::vector<std::unique_ptr<ZThreadMessenger>> mCleanupList;

    static inline std::atomic<ZThreadMessengerManager*> sInstance { nullptr };
    static inline std::atomic<bool> sBlockCleanup { false };
    static inline std::atomic<int> sCleanupIntervalMs { 1000 };
};
