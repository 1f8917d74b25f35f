#pragma once

#include "base/events/ZEvent.h"

namespace ZData {
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;
} // namespace ZData

// One view in which selections are shared. The selection manager raises the
// scope's events for every set filed under it, so that every bundle of the
// scope follows.
class ISelectionScope
{
public:
    virtual ~ISelectionScope() = default;

    ZEvent<ISelectionScope&, ZData::ZSelectionEventArgs&> SelectionAddedEvent;
    ZEvent<ISelectionScope&, ZData::ZSelectionUpdatedEventArgs&> SelectionUpdatedEvent;
    ZEvent<ISelectionScope&, ZData::ZSelectionEventArgs&> SelectionActivationChangedEvent;
    ZEvent<ISelectionScope&, ZData::ZSelectionEventArgs&> SelectionRemovedEvent;
};
