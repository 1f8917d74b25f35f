#pragma once

#include "base/events/ZDelegateBase.h"

// A delegate of a two-argument event: a host's member function taking A and B
// (by convention the sender and its argument object).
template<class A, class B> class ZTwoArgDelegateBase : public ZDelegateBase
{
public:
    ~ZTwoArgDelegateBase() override = default;

    // A new delegate of the same concrete class and subscription; the caller
    // owns it.
    virtual ZTwoArgDelegateBase* Clone() const = 0;
    virtual void Invoke(A a, B b) = 0;

protected:
    using ZDelegateBase::ZDelegateBase;
    ZTwoArgDelegateBase(const ZTwoArgDelegateBase&) = default;
};
