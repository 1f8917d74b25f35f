#pragma once

#include "base/application/ExperimentUID.h"

#include <QVector>

class ISelectionSet;
class ZDataToken;
class ZDataValue;

// The process-wide registry of data selections, as the data model's readers
// see it: the set that holds a selection, and selection questions asked by
// data token within a selection scope (every set of the token in the scope
// takes part). The selection subsystem's manager implements it and registers
// itself in sInstance while it exists.
class ISelectionManager
{
public:
    virtual ~ISelectionManager() = default;

    // The set that holds the selection with this identifier, or null.
    virtual ISelectionSet* GetSelectionSet(const ExperimentUID& selectionID) const = 0;
    // Whether some set of the token in the scope answers true.
    virtual bool IsDataSelected(
        const ZDataToken& token, const ExperimentUID& scopeID, unsigned int index, const ZDataValue& value)
        = 0;
    // Lets every set of the token in the scope mark the block in turn.
    virtual void CheckDataRangeSelected(const ZDataToken& token, const ExperimentUID& scopeID,
        unsigned int first, QVector<ZDataValue>& values, bool orOnly)
        = 0;

    // The manager while it exists; null otherwise.
    static inline ISelectionManager* sInstance = nullptr;
};
