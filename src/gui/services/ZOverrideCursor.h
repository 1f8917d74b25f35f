#pragma once

#include <Qt>

// Shows a cursor shape over the whole application for the lifetime of the
// object (a busy cursor around a long step).
class ZOverrideCursor
{
public:
    explicit ZOverrideCursor(Qt::CursorShape shape);
    ~ZOverrideCursor();
    ZOverrideCursor(const ZOverrideCursor&) = delete;
    ZOverrideCursor& operator=(const ZOverrideCursor&) = delete;
};
