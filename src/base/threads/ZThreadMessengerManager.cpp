#include "base/threads/ZThreadMessengerManager.h"

#include "base/threads/ZThreadMessenger.h"

#include <algorithm>

ZThreadMessengerManager* ZThreadMessengerManager::GetInstance()
{
    static std::mutex creationMutex;
    if (ZThreadMessengerManager* instance = sInstance.load())
        return instance;
    std::lock_guard<std::mutex> lock(creationMutex);
    if (!sInstance.load())
        sInstance.store(new ZThreadMessengerManager()); // never destroyed during the run
    return sInstance.load();
}

ZThreadMessengerManager::ZThreadMessengerManager()
    : mTimer(TimerRepeat::Repeating)
{
    InitializeCleanupTimer();
}

ZThreadMessengerManager::~ZThreadMessengerManager() = default;

void ZThreadMessengerManager::HandleCleanup()
{
    sBlockCleanup.store(true);
    if (ZThreadMessengerManager* instance = sInstance.load()) {
        std::lock_guard<std::mutex> lock(instance->mMutex);
        instance->mTimer.Stop();
    }
}

void ZThreadMessengerManager::SetCleanupIntervalMs(int milliseconds)
{
    sCleanupIntervalMs.store(milliseconds);
    if (ZThreadMessengerManager* instance = sInstance.load())
        instance->InitializeCleanupTimer();
}

void ZThreadMessengerManager::InitializeCleanupTimer()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (sBlockCleanup.load())
        return;
    mTimer.Stop();
    mTimer.Elapsed.AddDelegate(
        ZTwoArgDelegate<ZThreadMessengerManager, ZThreadMessengerManager, ZTimer&, ZTimerElapsedEventArgs&>(
            this, &ZThreadMessengerManager::OnCleanupTimerElapsed));
    mTimer.SetInterval(sCleanupIntervalMs.load());
    mTimer.Start();
}

void ZThreadMessengerManager::AddThisToCleanupList(ZThreadMessenger* messenger)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (sBlockCleanup.load() || !messenger)
        return;
    const auto listed = std::find_if(mCleanupList.begin(), mCleanupList.end(),
        [messenger](const std::unique_ptr<ZThreadMessenger>& entry) { return entry.get() == messenger; });
    if (listed == mCleanupList.end())
        mCleanupList.emplace_back(messenger);
}

int ZThreadMessengerManager::GetCleanupListSize()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mCleanupList.size());
}

void ZThreadMessengerManager::OnCleanupTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto index = mCleanupList.size(); index-- > 0;) {
        const ZThreadMessenger& messenger = *mCleanupList[index];
        if (messenger.IsCancelled() && messenger.GetQueuedCount() == 0)
            mCleanupList.erase(mCleanupList.begin() + static_cast<std::ptrdiff_t>(index));
    }
}
