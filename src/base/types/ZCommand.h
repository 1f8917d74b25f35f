#pragma once

#include <QMetaType>

// A value without data: writing one into an object's property stands for one
// activation of a command (a command button). Two commands never compare
// equal, so a value manager never drops a press as "unchanged".
class ZCommand
{
public:
    bool operator==(const ZCommand&) const { return false; }
    bool operator!=(const ZCommand&) const { return true; }
};

Q_DECLARE_METATYPE(ZCommand)
