#pragma once

#include <memory>
#include <mutex>

class ICallback;

// The owning value holder in which bound calls travel. Copying clones the held
// call. Invoking and destroying one holder are serialised by its mutex (not
// recursive: a call must not invoke or destroy its own holder).
class ZCallback
{
public:
    ZCallback() = default;
    // Holds a clone of the call.
    explicit ZCallback(const ICallback& callback);
    // Takes ownership of the call (may be null).
    explicit ZCallback(ICallback* callback);
    ZCallback(const ZCallback& other);
    ZCallback(ZCallback&& other) noexcept;
    ZCallback& operator=(const ZCallback& other);
    ZCallback& operator=(ZCallback&& other) noexcept;
    ~ZCallback();

    // Makes the call; an empty holder does nothing.
    void Invoke();

    bool IsEmpty() const { return mCallback == nullptr; }

private:
    std::mutex mMutex;
    std::unique_ptr<ICallback> mCallback;
};
