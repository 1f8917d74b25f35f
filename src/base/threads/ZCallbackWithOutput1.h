#pragma once

#include "base/threads/ICallbackWithOutput.h"

#include <type_traits>
#include <utility>

// Calls `void (C::*)(Args)` on a T object with the result it is given; owners
// use it as the result handler of a ZThreadCompletionCallback.
template<class T, class C, class Args> class ZCallbackWithOutput1 : public ICallbackWithOutput<Args>
{
public:
    using Method = void (C::*)(Args);

    ZCallbackWithOutput1(T* target, Method method)
        : mTarget(target)
        , mMethod(method)
    {
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the target class or a base");
    }

    void Invoke(Args args) override { (mTarget->*mMethod)(std::forward<Args>(args)); }
    ZCallbackWithOutput1* Clone() const override { return new ZCallbackWithOutput1(*this); }

private:
    T* mTarget;
    Method mMethod;
};
