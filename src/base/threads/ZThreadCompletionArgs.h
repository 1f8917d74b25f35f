#pragma once

// Base of the result classes that worker threads hand back through
// ZThreadCompletionCallback<ZThreadCompletionArgs&>.
class ZThreadCompletionArgs
{
public:
    virtual ~ZThreadCompletionArgs() = default;
};
