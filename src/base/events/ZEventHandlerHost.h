#pragma once

#include <vector>

class ZEventBase;

// Base of every object whose member functions handle events. It remembers the
// events in which it holds a delegate so that its destruction unsubscribes it
// from all of them: a destroyed host is never called again.
//
// Subscriptions belong to the object, not to its value: a copy starts with no
// subscriptions and assignment leaves both sides' subscriptions as they were.
class ZEventHandlerHost
{
public:
    ZEventHandlerHost() = default;
    ZEventHandlerHost(const ZEventHandlerHost&) { }
    ZEventHandlerHost& operator=(const ZEventHandlerHost&) { return *this; }
    virtual ~ZEventHandlerHost();

private:
    friend class ZDelegateList;

    // Called by events as delegates of this host come and go; each event is
    // held once (sorted, so lookups stay cheap for hosts of many events).
    void AddEvent(ZEventBase* event);
    void RemoveEvent(ZEventBase* event);

    std::vector<ZEventBase*> mEvents;
};
