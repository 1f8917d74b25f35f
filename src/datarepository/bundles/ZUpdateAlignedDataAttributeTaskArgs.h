#pragma once

#include "base/events/ZEventArgs.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

#include <memory>

// Which selection event a bundle passes on to its consumers.
struct BundleSelectionEvent
{
    enum Enum : int { Added = 1, Updated = 2, Activated = 3, Deactivated = 4, Deleted = 5 };
};

// What a queued selection task of a bundle carries: the data the selection
// belongs to, the aligned rows concerned and an owned copy of the event's
// arguments, raised to the consumers when the task runs.
class ZUpdateAlignedDataAttributeTaskArgs : public ZEventArgs
{
public:
    ZUpdateAlignedDataAttributeTaskArgs(const ZDataToken& token, unsigned int first, unsigned int last,
        BundleSelectionEvent::Enum event, const ZData::ZSelectionEventArgs& args)
        : mDataToken(token)
        , mFirst(first)
        , mLast(last)
        , mEvent(event)
        , mEventArgs(std::make_unique<ZData::ZSelectionEventArgs>(args))
    { }
    ZUpdateAlignedDataAttributeTaskArgs(const ZDataToken& token, unsigned int first, unsigned int last,
        BundleSelectionEvent::Enum event, const ZData::ZSelectionUpdatedEventArgs& args)
        : mDataToken(token)
        , mFirst(first)
        , mLast(last)
        , mEvent(event)
        , mEventArgs(std::make_unique<ZData::ZSelectionUpdatedEventArgs>(args))
    { }
    ZUpdateAlignedDataAttributeTaskArgs(const ZUpdateAlignedDataAttributeTaskArgs&) = delete;
    ZUpdateAlignedDataAttributeTaskArgs& operator=(const ZUpdateAlignedDataAttributeTaskArgs&) = delete;

    ZDataToken mDataToken;
    unsigned int mFirst;
    unsigned int mLast;
    BundleSelectionEvent::Enum mEvent;
    // A ZSelectionUpdatedEventArgs for an update.
    std::unique_ptr<ZData::ZSelectionEventArgs> mEventArgs;
};
