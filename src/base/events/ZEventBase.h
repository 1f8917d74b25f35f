#pragma once

class ZEventHandlerHost;

// What a handler host needs of every event it has subscribed to: dropping
// its delegates when the host goes away.
class ZEventBase
{
public:
    virtual ~ZEventBase() = default;

    // Deletes every delegate of the host. The host's own set of events is not
    // touched: the only caller is the host's destructor, which discards it.
    virtual void RemoveDelegatesOfHost(ZEventHandlerHost* host) = 0;
};
