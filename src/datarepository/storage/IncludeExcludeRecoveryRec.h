#pragma once

// One run of consecutive indexes whose exclusion state an exclude or include
// changed; data sets keep these for undo.
struct IncludeExcludeRecoveryRec
{
    enum Action : int { NewlyExcluded = 1, NewlyIncluded = 2 };

    int action = NewlyExcluded;
    unsigned int first = 0; // inclusive
    unsigned int last = 0; // inclusive
};
