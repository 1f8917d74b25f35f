#pragma once

#include "base/events/ZMemberFunctionId.h"

#include <QString>

class ZEventHandlerHost;

// What every delegate holds: the host whose member function is called (not
// owned), the identity of that member function and a name. Two delegates are
// the same subscription when host and handler identity are both equal.
class ZDelegateBase
{
public:
    virtual ~ZDelegateBase() = default;

    ZEventHandlerHost* GetHost() const { return mHost; }
    const ZMemberFunctionId& GetHandlerId() const { return mHandlerId; }
    const QString& GetName() const { return mName; }

    bool IsSameSubscription(const ZDelegateBase& other) const
    {
        return mHost == other.mHost && mHandlerId == other.mHandlerId;
    }

protected:
    ZDelegateBase(ZEventHandlerHost* host, const ZMemberFunctionId& handlerId)
        : mHost(host)
        , mHandlerId(handlerId)
        , mName(QStringLiteral("Unnamed event"))
    { }
    ZDelegateBase(const ZDelegateBase&) = default;
    ZDelegateBase& operator=(const ZDelegateBase&) = delete;

private:
    ZEventHandlerHost* mHost;
    ZMemberFunctionId mHandlerId;
    QString mName;
};
