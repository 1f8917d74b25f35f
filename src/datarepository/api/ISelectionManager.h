#pragma once

#include "base/application/ExperimentUID.h"

#include <QVector>

class ISelectionScope;
class ISelectionSet;
class ZDataToken;
class ZDataValue;
class ZSelection;
class ZSelectionResult;
namespace ZData {
class IDataRead;
} // namespace ZData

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

    // ---- What data bundles ask: scopes, the sets of a token, deletion of
    // selected data and its undoing ----------------------------------------
    // Creates a scope with that ID unless one exists.
    virtual void CreateSelectionScope(const ExperimentUID& scopeID) = 0;
    virtual bool SelectionScopeExists(const ExperimentUID& scopeID) = 0;
    // Every set of the token in the scope.
    virtual QVector<ISelectionSet*> GetSelectionSetList(const ZDataToken& token, const ExperimentUID& scopeID)
        = 0;
    virtual bool DataHasSelections(const ZDataToken& token, const ExperimentUID& scopeID) = 0;
    // Whether both indexes lie in one selection segment: of the set that
    // holds the selection, respectively of some set of the token in the scope.
    virtual bool IsDataWithinSameSelectionSegment(
        const ExperimentUID& selectionID, unsigned int a, unsigned int b) const = 0;
    virtual bool IsDataWithinSameSelectionSegment(
        const ZDataToken& token, const ExperimentUID& scopeID, unsigned int a, unsigned int b)
        = 0;
    virtual void DeleteSelection(const ExperimentUID& selectionID) = 0;
    // Moves or shortens the index selections of the data when the points
    // first to last are deleted; transactionID receives the adjustment's ID
    // (null when no selection was touched).
    virtual void AdjustSelectionsForDataDeletion(ExperimentUID& transactionID, const ZDataToken& token,
        const ExperimentUID& dataSetID, unsigned int first, unsigned int last,
        const ExperimentUID& selectionID)
        = 0;
    // Puts back the selections of the newest adjustment.
    virtual void RecoverSelectionsForDataUndeletion(const ExperimentUID& transactionID) = 0;

    // ---- Creating and changing selections for a bundle's inputs ------------
    // The scope with that ID, or null when the manager does not know it.
    virtual ISelectionScope* GetSelectionScope(const ExperimentUID& scopeID) = 0;
    // A new selection with a new EUID for the token, in a new set filed
    // under the scope; answers the selection's EUID.
    virtual ExperimentUID CreateSelection(const ZDataToken& token, const ExperimentUID& scopeID) = 0;
    // A copy of the stored selection with that EUID; a default one when none.
    virtual ZSelection GetSelection(const ExperimentUID& selectionID) const = 0;
    // Adds the selection to its set when the set does not hold it yet,
    // updates it there with the result and lets the scope announce it.
    virtual void UpdateSelection(
        const ZSelection& selection, bool force, bool notify, ZSelectionResult& result)
        = 0;
    // Removes every selection with that EUID from the sets that hold one.
    virtual void DeleteAllSelectionsForSelectionID(const ExperimentUID& selectionID) = 0;
    // Lets the selection's scope announce its new active state.
    virtual void SelectionActivationChanged(const ZSelection& selection) = 0;

    // ---- Selections over two inputs of a bundle ------------------------------
    // The set of the last selection filed under the scope for the token;
    // without one, registers setID with no set and answers null.
    virtual ISelectionSet* CreateSelectionSet(
        const ExperimentUID& setID, const ZDataToken& token, const ExperimentUID& scopeID)
        = 0;
    // Hands a value-range source and its target to the target set's worker,
    // which turns the points whose two values lie in both ranges into index
    // ranges of both selections and reports them through the sets on the
    // calling thread. Nothing happens when the target has no set.
    virtual void UpdateSelections(const ZSelection& source, const ZSelection& target,
        ZData::IDataRead* sourceRead, ZData::IDataRead* targetRead)
        = 0;

    // The manager while it exists; null otherwise.
    static inline ISelectionManager* sInstance = nullptr;
};
