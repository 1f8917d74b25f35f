#include "datarepository/selections/ZSelectionScope.h"

#include "datarepository/selections/ZSelection.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

// Each notification builds its arguments only when someone listens.

void ZSelectionScope::NotifySelectionAdded(const ZSelection& selection, const ZSelection& previous)
{
    if (!SelectionAddedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, previous);
    SelectionAddedEvent.Fire(*this, args);
}

void ZSelectionScope::NotifySelectionUpdated(
    const ZSelection& selection, const ZSelection& previous, const ZSelectionResult& result)
{
    if (!SelectionUpdatedEvent.HasDelegates())
        return;
    ZData::ZSelectionUpdatedEventArgs args(selection, previous, result);
    SelectionUpdatedEvent.Fire(*this, args);
}

void ZSelectionScope::NotifySelectionActivationChanged(
    const ZSelection& selection, const ZSelection& previous)
{
    if (!SelectionActivationChangedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, previous);
    SelectionActivationChangedEvent.Fire(*this, args);
}

void ZSelectionScope::NotifySelectionRemoved(const ZSelection& selection)
{
    if (!SelectionRemovedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, selection);
    SelectionRemovedEvent.Fire(*this, args);
}
