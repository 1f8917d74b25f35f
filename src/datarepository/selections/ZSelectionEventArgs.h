#pragma once

#include "base/events/ZEventArgs.h"
#include "datarepository/selections/ZSelection.h"

namespace ZData {

// A selection was added, (de)activated or deleted: copies of the selection
// concerned and of the other (previous) selection that the sender reports.
class ZSelectionEventArgs : public ZEventArgs
{
public:
    ZSelectionEventArgs(const ZSelection& selection, const ZSelection& previous)
        : mSelection(selection)
        , mPreviousSelection(previous)
    { }
    ZSelection mSelection;
    ZSelection mPreviousSelection;
};

// A selection was updated; adds what the update found.
class ZSelectionUpdatedEventArgs : public ZSelectionEventArgs
{
public:
    ZSelectionUpdatedEventArgs(
        const ZSelection& selection, const ZSelection& previous, const ZSelectionResult& result)
        : ZSelectionEventArgs(selection, previous)
        , mResult(result)
    { }
    ZSelectionResult mResult;
};

} // namespace ZData
