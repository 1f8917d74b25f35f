#pragma once

// Whether a ZTimer fires on every interval or once per start.
class TimerRepeat
{
public:
    enum Enum {
        Repeating = 0,
        Once = 1,
    };
};
