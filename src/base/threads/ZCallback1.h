#pragma once

#include "base/threads/ICallback.h"

#include <type_traits>

// Calls `void (C::*)(A&)` on a T object with an argument that the caller keeps
// alive until the call has run (clones share the same argument).
template<class T, class C, class A> class ZCallback1 : public ICallback
{
public:
    using Method = void (C::*)(A&);

    ZCallback1(T* target, Method method, A& argument)
        : mTarget(target)
        , mMethod(method)
        , mArgument(&argument)
    {
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the target class or a base");
    }

    void Invoke() override { (mTarget->*mMethod)(*mArgument); }
    ICallback* Clone() const override { return new ZCallback1(*this); }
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
    A* mArgument;
};
