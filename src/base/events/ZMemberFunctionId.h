#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <typeinfo>

// Identity of a member function, taken from a member-function pointer: the
// pointer's type together with its bytes. Two ids compare equal exactly when
// they were made from the same member function of the same class (pointer
// type); delegates and bound callbacks use it to recognise a subscription.
class ZMemberFunctionId
{
public:
    ZMemberFunctionId() = default;

    template<class Method> static ZMemberFunctionId Of(Method method)
    {
        static_assert(std::is_member_function_pointer_v<Method>, "a member-function pointer is required");
        static_assert(sizeof(Method) <= kMaxSize, "member-function pointer larger than expected");
        ZMemberFunctionId id;
        id.mType = &typeid(Method);
        std::memcpy(id.mBytes, &method, sizeof(Method));
        return id;
    }

    bool operator==(const ZMemberFunctionId& other) const
    {
        if (std::memcmp(mBytes, other.mBytes, kMaxSize) != 0)
            return false;
        if (mType == other.mType)
            return true;
        return mType && other.mType && *mType == *other.mType;
    }
    bool operator!=(const ZMemberFunctionId& other) const { return !(*this == other); }

private:
    // The Itanium C++ ABI uses two words (address or virtual offset, and the
    // this-adjustment); unused bytes stay zero so they compare equal.
    static constexpr std::size_t kMaxSize = 2 * sizeof(void*);

    const std::type_info* mType = nullptr;
    alignas(void*) unsigned char mBytes[kMaxSize] = {};
};
