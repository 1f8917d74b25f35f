#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"

// A calculation moved to a new data source because its result type changed.
class ZExpressionMorphedEventArgs : public ZEventArgs
{
public:
    ZExpressionMorphedEventArgs(
        const ExperimentUID& previousSourceId, const ExperimentUID& newSourceId, bool isUndo)
        : mPreviousSourceId(previousSourceId)
        , mNewSourceId(newSourceId)
        , mIsUndo(isUndo)
    { }
    ~ZExpressionMorphedEventArgs() override = default;

    ExperimentUID mPreviousSourceId;
    ExperimentUID mNewSourceId;
    // The change undoes a transaction (its source behaviour is "undo").
    bool mIsUndo;
};
