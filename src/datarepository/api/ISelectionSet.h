#pragma once

#include "base/events/ZEvent.h"

#include <QVector>

class ZDataValue;
class ZSelection;
class ZSelectionList;
class ZSelectionResult;
namespace ZData {
class ZSelectionEventArgs;
class ZSelectionUpdatedEventArgs;
} // namespace ZData

// The selections made on one data token, as the readers of data see them:
// is one value selected, and mark the selected values of a block. The
// selection subsystem's set implements it; it guards its selections with its
// own lock, so both questions may come from any thread.
class ISelectionSet
{
public:
    virtual ~ISelectionSet() = default;

    // Whether the value at the index lies in an active selection of the set;
    // index 0xFFFFFFFF: the value alone decides.
    virtual bool IsDataSelected(unsigned int index, const ZDataValue& value) = 0;
    // Sets or clears the selected attribute (0x10000) of each value of a
    // block that starts at index first; with orOnly it only ever sets it.
    virtual void CheckDataRangeSelected(unsigned int first, QVector<ZDataValue>& values, bool orOnly) = 0;

    // ---- What data bundles ask of a set -----------------------------------
    // The number of the user's (not internal) selections.
    virtual unsigned int GetNumberOfSelectionsInSet() const = 0;
    // Whether any selection, internal or not, is active.
    virtual bool AnySelectionsActive() const = 0;
    // Whether the index lies in an index-range selection, active or not.
    virtual bool IsDataIndexSelected(unsigned int index) = 0;

    // ---- Selections of the set and its events, for the bundles that
    // created a selection in it ----------------------------------------------
    // Clears the list, then appends copies of the user's selections in order.
    virtual void GetListOfSelections(ZSelectionList& list) const = 0;
    // The same with every selection, internal ones included.
    virtual void GetListOfAllSelections(ZSelectionList& list) const = 0;
    // Stores the selection over the one with its EUID (adds it when there is
    // none) and announces a changed range (with notify, or always with
    // force) or activation; a change of the excluded flag alone is stored
    // silently.
    virtual void UpdateSelection(
        const ZSelection& selection, bool force, bool notify, ZSelectionResult& result)
        = 0;
    // Appends the selection unless one with its EUID is there (then false);
    // with notify, a selection that is not internal is announced as added.
    virtual bool AddSelection(const ZSelection& selection, bool notify) = 0;
    // For a data range: whether a stored data range with the same begin and
    // end values agrees with it on being active; false otherwise.
    virtual bool CheckForMatchingDataRange(const ZSelection& selection) const = 0;
    // Stops the set's background work on its selections and waits for it.
    virtual void StopSelectionThread() = 0;
    // Raises SelectionActivationChangedEvent with the two selections.
    virtual void NotifySelectionActivationChanged(const ZSelection& selection, const ZSelection& previous)
        = 0;

    // Raised on the thread that changed the set, the set as sender.
    ZEvent<ISelectionSet&, ZData::ZSelectionEventArgs&> SelectionAddedEvent;
    ZEvent<ISelectionSet&, ZData::ZSelectionUpdatedEventArgs&> SelectionUpdatedEvent;
    ZEvent<ISelectionSet&, ZData::ZSelectionEventArgs&> SelectionActivationChangedEvent;
    ZEvent<ISelectionSet&, ZData::ZSelectionEventArgs&> SelectionRemovedEvent;
};
