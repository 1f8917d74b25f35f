#pragma once

#include "base/events/ZDelegateList.h"
#include "base/events/ZEventBase.h"
#include "base/events/ZOneArgDelegateBase.h"

// An event with one argument: an ordered list of owned delegates, called in
// subscription order on the thread that fires. Not locked: an event, its
// delegates and its hosts belong to one thread.
template<class A> class ZOneArgEventBase : public ZEventBase
{
public:
    ZOneArgEventBase()
        : mDelegates(this)
    { }
    ~ZOneArgEventBase() override = default;

    ZOneArgEventBase(const ZOneArgEventBase&) = delete;
    ZOneArgEventBase& operator=(const ZOneArgEventBase&) = delete;

    // Subscribes a clone of the delegate; a repeated subscription (same host
    // and handler) is ignored.
    void AddDelegate(const ZOneArgDelegateBase<A>& delegate)
    {
        if (!mDelegates.Contains(delegate))
            mDelegates.Append(std::unique_ptr<ZDelegateBase>(delegate.Clone()));
    }

    // Unsubscribes the host and handler that the delegate names, if subscribed.
    void RemoveDelegate(const ZOneArgDelegateBase<A>& delegate) { mDelegates.Remove(delegate); }

    // Unsubscribes everybody, as destroying the event would.
    void RemoveAllDelegates() { mDelegates.Clear(); }

    int GetDelegateCount() const { return mDelegates.Count(); }
    bool HasDelegates() const { return mDelegates.Count() != 0; }

    // Calls the subscribed handlers in order. A delegate removed during the
    // firing (by a handler, or with its host) is skipped; one added during it
    // is first called by the next firing. A handler's exception ends the
    // firing and reaches the caller.
    void Fire(A a)
    {
        if (mDelegates.Count() == 0)
            return;
        ZDelegateList::FireScope firing(mDelegates);
        while (ZDelegateBase* delegate = firing.Next())
            static_cast<ZOneArgDelegateBase<A>*>(delegate)->Invoke(a);
    }

    void RemoveDelegatesOfHost(ZEventHandlerHost* host) override { mDelegates.RemoveDelegatesOfHost(host); }

private:
    ZDelegateList mDelegates;
};
