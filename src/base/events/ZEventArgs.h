#pragma once

// Base of every event argument class (names end in EventArgs). Argument
// objects may be held and deleted through this base, hence the virtual
// destructor.
class ZEventArgs
{
public:
    virtual ~ZEventArgs() = default;
};
