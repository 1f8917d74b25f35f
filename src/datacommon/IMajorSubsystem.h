#pragma once

// A process-wide service that the application starts once, resets for every
// new experiment and shuts down at the end of the run.
class IMajorSubsystem
{
public:
    virtual void Startup() = 0;
    virtual void Reset() = 0;
    virtual void Shutdown() = 0;
    virtual ~IMajorSubsystem() = default;
};
