#pragma once

#include "base/events/ZDelegateList.h"
#include "base/events/ZEventBase.h"
#include "base/events/ZTwoArgDelegateBase.h"

// An event with two arguments, by convention the sender and an argument
// object derived from ZEventArgs: an ordered list of owned delegates, called
// in subscription order on the thread that fires. Not locked: an event, its
// delegates and its hosts belong to one thread.
template<class A, class B> class ZTwoArgEventBase : public ZEventBase
{
public:
    ZTwoArgEventBase()
        : mDelegates(this)
    { }
    ~ZTwoArgEventBase() override = default;

    ZTwoArgEventBase(const ZTwoArgEventBase&) = delete;
    ZTwoArgEventBase& operator=(const ZTwoArgEventBase&) = delete;

    // Subscribes a clone of the delegate; a repeated subscription (same host
    // and handler) is ignored.
    void AddDelegate(const ZTwoArgDelegateBase<A, B>& delegate)
    {
        if (!mDelegates.Contains(delegate))
            mDelegates.Append(std::unique_ptr<ZDelegateBase>(delegate.Clone()));
    }

    // Unsubscribes the host and handler that the delegate names, if subscribed.
    void RemoveDelegate(const ZTwoArgDelegateBase<A, B>& delegate) { mDelegates.Remove(delegate); }

    // Unsubscribes everybody, as destroying the event would.
    void RemoveAllDelegates() { mDelegates.Clear(); }

    int GetDelegateCount() const { return mDelegates.Count(); }
    bool HasDelegates() const { return mDelegates.Count() != 0; }

    // Calls the subscribed handlers in order. A delegate removed during the
    // firing (by a handler, or with its host) is skipped; one added during it
    // is first called by the next firing. A handler's exception ends the
    // firing and reaches the caller.
    void Fire(A a, B b)
    {
        if (mDelegates.Count() == 0)
            return;
        ZDelegateList::FireScope firing(mDelegates);
        while (ZDelegateBase* delegate = firing.Next())
            static_cast<ZTwoArgDelegateBase<A, B>*>(delegate)->Invoke(a, b);
    }

    void RemoveDelegatesOfHost(ZEventHandlerHost* host) override { mDelegates.RemoveDelegatesOfHost(host); }

private:
    ZDelegateList mDelegates;
};
