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
    : mCallback(std::move(other.mCallback))
{ }

ZCallback& ZCallback::operator=(const ZCallback& other)
{
    if (this != &other) {
        std::unique_ptr<ICallback> copy(other.mCallback ? other.mCallback->Clone() : nullptr);
        std::lock_guard<std::mutex> lock(mMutex);
        mCallback = std::move(copy);
    }
    return *this;
}

ZCallback& ZCallback::operator=(ZCallback&& other) noexcept
{
    if (this != &other) {
        std::unique_ptr<ICallback> taken = std::move(other.mCallback);
        std::lock_guard<std::mutex> lock(mMutex);
        mCallback = std::move(taken);
    }
    return *this;
}

ZCallback::~ZCallback()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCallback.reset();
}

void ZCallback::Invoke()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mCallback)
        mCallback->Invoke();
}
