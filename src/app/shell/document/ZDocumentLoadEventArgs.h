#pragma once

#include "base/events/ZEventArgs.h"

// Raised by the experiment document after every successful open: whether it
// was a quick start and the start-screen entry button it came from (0 when
// none).
class ZDocumentLoadEventArgs : public ZEventArgs
{
public:
    ZDocumentLoadEventArgs(bool quickStart, int entryId)
        : mQuickStart(quickStart)
        , mEntryId(entryId)
    { }

    bool IsQuickStart() const { return mQuickStart; }
    int GetEntryButtonID() const { return mEntryId; }

private:
    bool mQuickStart;
    int mEntryId;
};
