#include "base/events/ZEventHandlerHost.h"

#include "base/events/ZEventBase.h"

#include <algorithm>
#include <utility>

ZEventHandlerHost::~ZEventHandlerHost()
{
    // Runs after the derived class and its members are gone; an event that was
    // one of those members has already taken itself out of the set.
    std::vector<ZEventBase*> events;
    events.swap(mEvents);
    for (ZEventBase* event : events)
        event->RemoveDelegatesOfHost(this);
}

void ZEventHandlerHost::AddEvent(ZEventBase* event)
{
    const auto position = std::lower_bound(mEvents.begin(), mEvents.end(), event);
    if (position == mEvents.end() || *position != event)
        mEvents.insert(position, event);
}

void ZEventHandlerHost::RemoveEvent(ZEventBase* event)
{
    const auto position = std::lower_bound(mEvents.begin(), mEvents.end(), event);
    if (position != mEvents.end() && *position == event)
        mEvents.erase(position);
}
