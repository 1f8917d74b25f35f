#pragma once

#include "base/events/ZEventArgs.h"

// What an expression's changed event carries: the kind of change and two
// flags. Listeners act on the kinds they care about and ignore the rest.
class ZExpressionChangedEventArgs : public ZEventArgs
{
public:
    enum ChangeType : int {
        kChangeExpressionReplaced = 0, // a newly parsed expression took the slot's place
        kChangeAssignedSymbol = 1, // the assigned symbol was renamed or replaced
        kChangeInvalidated = 2, // a symbol the expression uses became invalid
        kChangeValidityRestored = 3, // a symbol the expression uses is valid again
        kChangeConfiguration = 4 // degrees or timer mode changed
    };

    ZExpressionChangedEventArgs(int changeType, bool requiresReevaluation, bool isReversal)
        : mChangeType(changeType)
        , mRequiresReevaluation(requiresReevaluation)
        , mIsReversal(isReversal)
    { }
    ~ZExpressionChangedEventArgs() override = default;

    int mChangeType;
    // The values must be computed again.
    bool mRequiresReevaluation;
    // The change is part of undoing or redoing a transaction.
    bool mIsReversal;
};
