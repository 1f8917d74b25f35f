#pragma once

#include "base/events/ZDelegateBase.h"

// A delegate of a one-argument event: a host's member function taking A.
template<class A> class ZOneArgDelegateBase : public ZDelegateBase
{
public:
    ~ZOneArgDelegateBase() override = default;

    // A new delegate of the same concrete class and subscription; the caller
    // owns it.
    virtual ZOneArgDelegateBase* Clone() const = 0;
    virtual void Invoke(A a) = 0;

protected:
    using ZDelegateBase::ZDelegateBase;
    ZOneArgDelegateBase(const ZOneArgDelegateBase&) = default;
};
