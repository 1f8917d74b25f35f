#pragma once

#include "base/events/ZMemberFunctionId.h"

// A bound call: a target object and one of its member functions (with its
// argument, for the one-argument forms). Held and copied through ZCallback.
class ICallback
{
public:
    virtual ~ICallback() = default;

    virtual void Invoke() = 0;

    // A new object of the same class with the same target, member function and
    // argument; the caller owns it.
    virtual ICallback* Clone() const = 0;

    // Whether the other callback binds the same target and member function.
    virtual bool Equals(const ICallback& other) const = 0;

    virtual bool IsSameTarget(const void* target, const ZMemberFunctionId& method) const = 0;

protected:
    ICallback() = default;
    ICallback(const ICallback&) = default;
    ICallback& operator=(const ICallback&) = default;
};
