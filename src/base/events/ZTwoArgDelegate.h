#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegateBase.h"

#include <type_traits>
#include <utility>

// Subscribes member function `void (C::*)(A, B)` of a T object to a
// two-argument event. T derives from ZEventHandlerHost; C is T or one of its
// bases. Usually built on the stack to name a subscription: events store
// clones.
template<class T, class C, class A, class B> class ZTwoArgDelegate : public ZTwoArgDelegateBase<A, B>
{
public:
    using Method = void (C::*)(A, B);

    ZTwoArgDelegate(T* object, Method method)
        : ZTwoArgDelegateBase<A, B>(static_cast<ZEventHandlerHost*>(object), ZMemberFunctionId::Of(method))
        , mMethod(method)
    {
        static_assert(
            std::is_base_of_v<ZEventHandlerHost, T>, "the handling class must be an event handler host");
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the handling class or a base");
    }

    ZTwoArgDelegate* Clone() const override { return new ZTwoArgDelegate(*this); }

    void Invoke(A a, B b) override
    {
        // A delegate made from a null object has nothing to call.
        if (ZEventHandlerHost* host = this->GetHost())
            (static_cast<T*>(host)->*mMethod)(std::forward<A>(a), std::forward<B>(b));
    }

private:
    ZTwoArgDelegate(const ZTwoArgDelegate&) = default;

    Method mMethod;
};
