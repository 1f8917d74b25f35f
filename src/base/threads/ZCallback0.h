#pragma once

#include "base/threads/ICallback.h"

#include <type_traits>

// Calls `void (C::*)()` on a T object (C is T or a base of T).
template<class T, class C> class ZCallback0 : public ICallback
{
public:
    using Method = void (C::*)();

    ZCallback0(T* target, Method method)
        : mTarget(target)
        , mMethod(method)
    {
        static_assert(
            std::is_base_of_v<C, T>, "the member function must belong to the target class or a base");
    }

    void Invoke() override { (mTarget->*mMethod)(); }
    ICallback* Clone() const override { return new ZCallback0(*this); }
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
};
