#pragma once

#include <exception>

// Thrown from a progress step report when the user has cancelled the progress
// dialog; it unwinds the long operation to the caller that started it.
class ProgressCancelException : public std::exception
{
public:
    const char* what() const noexcept override { return "progress cancelled"; }
};
