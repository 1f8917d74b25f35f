#pragma once

#include "base/events/ZMemberFunctionId.h"

class QString;
class ZEventHandlerHost;

// What every delegate holds: the host whose member function is called (not
// owned) and the identity of that member function. Two delegates are the same
// subscription when host and handler identity are both equal. Every delegate
// bears the same name, so none stores it.
class ZDelegateBase
{
public:
    virtual ~ZDelegateBase() = default;

    ZEventHandlerHost* GetHost() const { return mHost; }
    const ZMemberFunctionId& GetHandlerId() const { return mHandlerId; }
    QString GetName() const;

    bool IsSameSubscription(const ZDelegateBase& other) const
    {
        return mHost == other.mHost && mHandlerId == other.mHandlerId;
    }

protected:
    ZDelegateBase(ZEventHandlerHost* host, const ZMemberFunctionId& handlerId)
        : mHost(host)
        , mHandlerId(handlerId)
    { }
    ZDelegateBase(const ZDelegateBase&) = default;
    ZDelegateBase& operator=(const ZDelegateBase&) = delete;

private:
    ZEventHandlerHost* mHost;
    ZMemberFunctionId mHandlerId;
};
