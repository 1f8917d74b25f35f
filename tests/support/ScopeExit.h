#pragma once

#include <functional>
#include <utility>

namespace LvTest {

// Runs the function when the scope ends, however it ends (an ASSERT that
// returns early included): for putting back process-wide state a test
// changed, so that the next test in the same process finds it as it was.
class ScopeExit
{
public:
    explicit ScopeExit(std::function<void()> onExit)
        : mOnExit(std::move(onExit))
    { }
    ~ScopeExit()
    {
        if (mOnExit)
            mOnExit();
    }

    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> mOnExit;
};

} // namespace LvTest
