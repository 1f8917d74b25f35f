#include "base/threads/ZCallback.h"

#include "base/threads/ICallback.h"

#include <utility>

ZCallback::ZCallback(const ICallback& callback)
    : mCallback(callback.Clone())
{ }

ZCallback::ZCallback(ICallback* callback)
    : mCallback(callback)
{ }

ZCallback::ZCallback(const ZCallback& other)
    : mCallback(other.mCallback ? other.mCallback->Clone() : nullptr)
{ }

ZCallback::ZCallback(ZCallback&& other) noexcept
    : mCallback(std::exchange(other.mCallback, nullptr))
{ }

ZCallback& ZCallback::operator=(const ZCallback& other)
{
    if (this != &other) {
        ICallback* copy = other.mCallback ? other.mCallback->Clone() : nullptr;
        std::lock_guard<std::mutex> lock(mMutex);
        delete std::exchange(mCallback, copy);
    }
    return *this;
}

ZCallback& ZCallback::operator=(ZCallback&& other) noexcept
{
    if (this != &other) {
        ICallback* taken = std::exchange(other.mCallback, nullptr);
        std::lock_guard<std::mutex> lock(mMutex);
        delete std::exchange(mCallback, taken);
    }
    return *this;
}

ZCallback::~ZCallback()
{
    std::lock_guard<std::mutex> lock(mMutex);
    delete mCallback;
    mCallback = nullptr;
}

void ZCallback::Invoke()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mCallback)
        mCallback->Invoke();
}
