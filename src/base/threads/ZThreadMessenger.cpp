#include "base/threads/ZThreadMessenger.h"

#include "base/threads/ZCallback.h"
#include "base/threads/ZCallback1V.h"
#include "base/threads/ZThreadMessengerManager.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"

#include <memory>

// The call a messenger posts: ReturnThreadCallback with the caller's call as
// its argument. Every live copy of it (the posted event holds one) counts in
// the messenger's queued calls, so the count falls to zero exactly when no
// copy is left to run: after the call has run, or when Qt discarded its event
// unrun. The manager deletes a cancelled messenger only then.
class ZThreadMessenger::QueuedCall final : public ICallback
{
public:
    QueuedCall(ZThreadMessenger* messenger, const ZCallback& callback)
        : mMessenger(messenger)
        , mCall(std::make_unique<ZCallback1V<ZThreadMessenger, ZThreadMessenger, ZCallback>>(
              messenger, &ZThreadMessenger::ReturnThreadCallback, callback))
    {
        mMessenger->mQueued.fetch_add(1);
    }
    QueuedCall(const QueuedCall& other)
        : ICallback(other)
        , mMessenger(other.mMessenger)
        , mCall(other.mCall->Clone())
    {
        mMessenger->mQueued.fetch_add(1);
    }
    QueuedCall& operator=(const QueuedCall&) = delete;
    ~QueuedCall() override
    {
        mCall.reset();
        // The last touch of the messenger: once the count is zero the manager
        // may delete it.
        mMessenger->mQueued.fetch_sub(1);
    }

    void Invoke() override { mCall->Invoke(); }
    ICallback* Clone() const override { return new QueuedCall(*this); }
    bool Equals(const ICallback& other) const override { return mCall->Equals(other); }
    bool IsSameTarget(const void* target, const ZMemberFunctionId& method) const override
    {
        return mCall->IsSameTarget(target, method);
    }

private:
    ZThreadMessenger* mMessenger;
    std::unique_ptr<ICallback> mCall;
};

ZThreadMessenger::ZThreadMessenger()
    : mThread(_ThreadWithMessageQueueQT::GetCurrentThread())
{ }

ZThreadMessenger::ZThreadMessenger(_ThreadWithMessageQueueQT* thread)
    : mThread(thread)
{ }

ZThreadMessenger::~ZThreadMessenger() = default;

ZThreadMessenger* ZThreadMessenger::CreateForCurrentThread()
{
    return new ZThreadMessenger();
}

void ZThreadMessenger::PostWork(const ZCallback& callback)
{
    if (!mThread || mCancelled.load())
        return;
    mThread->PostWork(ZCallback(new QueuedCall(this, callback)));
}

void ZThreadMessenger::ReturnThreadCallback(ZCallback callback)
{
    if (mCancelled.load() || callback.IsEmpty())
        return;
    callback.Invoke();
}

void ZThreadMessenger::CancelWork()
{
    if (mCancelled.exchange(true))
        return;
    if (!ZThreadMessengerManager::IsCleanupBlocked())
        ZThreadMessengerManager::GetInstance()->AddThisToCleanupList(this);
}
