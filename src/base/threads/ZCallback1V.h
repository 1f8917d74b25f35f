#pragma once

#include "base/threads/ICallback.h"

#include <type_traits>

// Calls `void (C::*)(A)` on a T object with its own copy of the argument. Each
// call gets a fresh copy of the stored value, so the stored one never changes;
// clones copy the value too. This is how a job's parameters travel to another
// thread.
template<class T, class C, class A> class ZCallback1V : public ICallback
{
public:
    using Method = void (C::*)(A);

    ZCallback1V(T* target, Method method, const A& argument)
        : mTarget(target)
        , mMethod(method)
        , mArgument(argument)
    {
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the target class or a base");
    }

    void Invoke() override
    {
        const A& stored = mArgument;
        (mTarget->*mMethod)(stored);
    }
    ICallback* Clone() const override { return new ZCallback1V(*this); }
    bool Equals(const ICallback& other) const override
    {
        return other.IsSameTarget(mTarget, ZMemberFunctionId::Of(mMethod));
    }
    bool IsSameTarget(const void* target, const ZMemberFunctionId& method) const override
    {
        return target == mTarget && method == ZMemberFunctionId::Of(mMethod);
    }

private:
    T* mTarget;
    Method mMethod;
    A mArgument;
};
