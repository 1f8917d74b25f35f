#pragma once

#include <functional>

// Reads a sensor's ID word until the same value came four times in a row,
// as the maker's interfaces require to ride out a sensor being plugged in:
// at most 10 reads, 50 ms apart; failed reads wait 100, 100 and 1,000 ms and
// the fourth failure gives up. Answers 0 when no ID settles. `readId`
// returns false for a failed read.
int ReadStableSensorId(
    const std::function<bool(int& id)>& readId, const std::function<void(int milliseconds)>& sleep);
