#pragma once

#include <functional>

namespace LvTest {

// Runs the event loop of the calling thread until condition() holds or
// timeoutMs passes. Returns whether the condition held. Use this for timers,
// posted callbacks and worker results instead of fixed sleeps.
bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the event loop for about the given time; for checking that something
// does NOT happen within a window.
void SpinFor(int milliseconds);

} // namespace LvTest
