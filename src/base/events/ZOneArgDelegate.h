#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZOneArgDelegateBase.h"

#include <type_traits>
#include <utility>

// Subscribes member function `void (C::*)(A)` of a T object to a one-argument
// event. T derives from ZEventHandlerHost; C is T or one of its bases. Usually
// built on the stack to name a subscription: events store clones.
template<class T, class C, class A> class ZOneArgDelegate : public ZOneArgDelegateBase<A>
{
public:
    using Method = void (C::*)(A);

    ZOneArgDelegate(T* object, Method method)
        : ZOneArgDelegateBase<A>(static_cast<ZEventHandlerHost*>(object), ZMemberFunctionId::Of(method))
        , mMethod(method)
    {
        static_assert(
            std::is_base_of_v<ZEventHandlerHost, T>, "the handling class must be an event handler host");
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the handling class or a base");
    }

    ZOneArgDelegate* Clone() const override { return new ZOneArgDelegate(*this); }

    void Invoke(A a) override
    {
        // A delegate made from a null object has nothing to call.
        if (ZEventHandlerHost* host = this->GetHost())
            (static_cast<T*>(host)->*mMethod)(std::forward<A>(a));
    }

private:
    ZOneArgDelegate(const ZOneArgDelegate&) = default;

    Method mMethod;
};
