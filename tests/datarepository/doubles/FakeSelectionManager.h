#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionScope.h"
#include "datarepository/api/ISelectionSet.h"
#include "datarepository/selections/ZSelection.h"
#include "datarepository/selections/ZSelectionEventArgs.h"

#include <QMap>
#include <QPair>
#include <QUuid>
#include <QVector>

#include <memory>
#include <vector>

// A selection set over plain index ranges (both ends inclusive) and value
// ranges. A value is selected when its index lies in an index range or its
// number in a value range (index 0xFFFFFFFF: only the value ranges decide).
// Records what it was asked.
class FakeSelectionSet : public ISelectionSet
{
public:
    QVector<QPair<unsigned int, unsigned int>> indexRanges;
    QVector<QPair<double, double>> valueRanges;

    QVector<unsigned int> indexesAsked;
    unsigned int rangeFirstAsked = 0xFFFFFFFFu;
    bool rangeOrOnly = false;
    int rangeCalls = 0;

    bool Selects(unsigned int index, const ZDataValue& value) const
    {
        if (!value.IsUsableNumber())
            return false;
        for (const auto& range : indexRanges) {
            if (index != 0xFFFFFFFFu && index >= range.first && index <= range.second)
                return true;
        }
        for (const auto& range : valueRanges) {
            if (value.GetNumber() >= range.first && value.GetNumber() <= range.second)
                return true;
        }
        return false;
    }

    bool IsDataSelected(unsigned int index, const ZDataValue& value) override
    {
        indexesAsked.append(index);
        return Selects(index, value);
    }
    void CheckDataRangeSelected(unsigned int first, QVector<ZDataValue>& values, bool orOnly) override
    {
        ++rangeCalls;
        rangeFirstAsked = first;
        rangeOrOnly = orOnly;
        for (int i = 0; i < values.size(); ++i) {
            const bool selected = Selects(first + static_cast<unsigned int>(i), values[i]);
            const quint32 flags = values[i].GetFlags();
            if (selected)
                values[i].SetFlags(flags | ZDataValue::Selected);
            else if (!orOnly)
                values[i].SetFlags(flags & ~quint32(ZDataValue::Selected));
        }
    }

    // ---- What bundles ask of a set: its ranges count as the user's
    // selections, all active unless active is cleared.
    bool active = true;
    unsigned int GetNumberOfSelectionsInSet() const override
    {
        int visible = 0;
        for (const ZSelection& selection : selections)
            visible += selection.IsInternal() ? 0 : 1;
        return unsigned(indexRanges.size() + valueRanges.size() + visible);
    }
    bool AnySelectionsActive() const override
    {
        for (const ZSelection& selection : selections) {
            if (selection.IsActive())
                return true;
        }
        return active && indexRanges.size() + valueRanges.size() > 0;
    }

    // ---- Selection objects of the set: stored by update (replacing the one
    // with the same EUID), every update recorded; no events are raised.
    struct Update
    {
        ZSelection selection;
        bool force;
        bool notify;
    };
    ZSelectionList selections;
    QVector<Update> updates;
    void GetListOfSelections(ZSelectionList& list) const override
    {
        list.clear();
        for (const ZSelection& selection : selections) {
            if (!selection.IsInternal())
                list.append(selection);
        }
    }
    void GetListOfAllSelections(ZSelectionList& list) const override { list = selections; }
    void UpdateSelection(const ZSelection& selection, bool force, bool notify, ZSelectionResult&) override
    {
        updates.append({ selection, force, notify });
        const int at = selections.FindIndexOfItem(selection.GetID());
        if (at < 0)
            selections.append(selection);
        else
            selections[at] = selection;
    }
    bool AddSelection(const ZSelection& selection, bool) override
    {
        if (selections.FindIndexOfItem(selection.GetID()) >= 0)
            return false;
        selections.append(selection);
        return true;
    }
    bool CheckForMatchingDataRange(const ZSelection& selection) const override
    {
        if (selection.GetSelectionType() != ZSelection::DataRange)
            return false;
        ZDataValue begin, end, storedBegin, storedEnd;
        selection.GetDataRange(begin, end);
        for (const ZSelection& stored : selections) {
            if (stored.GetSelectionType() != ZSelection::DataRange)
                continue;
            stored.GetDataRange(storedBegin, storedEnd);
            if (storedBegin == begin && storedEnd == end)
                return stored.IsActive() == selection.IsActive();
        }
        return false;
    }
    int threadStops = 0;
    void StopSelectionThread() override { ++threadStops; }
    void NotifySelectionActivationChanged(const ZSelection& selection, const ZSelection& previous) override
    {
        ZData::ZSelectionEventArgs args(selection, previous);
        SelectionActivationChangedEvent.Fire(*this, args);
    }
    bool IsDataIndexSelected(unsigned int index) override
    {
        for (const auto& range : indexRanges) {
            if (index >= range.first && index <= range.second)
                return true;
        }
        return false;
    }
    bool Spans(unsigned int a, unsigned int b) const
    {
        for (const auto& range : indexRanges) {
            if (a >= range.first && a <= range.second && b >= range.first && b <= range.second)
                return true;
        }
        return false;
    }
};

// A scope whose events the tests fire.
class FakeSelectionScope : public ISelectionScope
{
};

// The selection registry for tests: sets by selection identifier and, for
// questions by token, lists of sets by (data source, scope). Registers
// itself as the manager while it exists.
class FakeSelectionManager : public ISelectionManager
{
public:
    FakeSelectionManager() { sInstance = this; }
    ~FakeSelectionManager() override
    {
        if (sInstance == this)
            sInstance = nullptr;
    }
    FakeSelectionManager(const FakeSelectionManager&) = delete;
    FakeSelectionManager& operator=(const FakeSelectionManager&) = delete;

    // A new set holding the selection with this identifier.
    FakeSelectionSet& AddSet(const ExperimentUID& selectionID)
    {
        mOwned.emplace_back(new FakeSelectionSet());
        mBySelection.insert(selectionID, mOwned.back().get());
        return *mOwned.back();
    }
    // Forgets the set of the selection, as when the selection is deleted.
    void RemoveSet(const ExperimentUID& selectionID) { mBySelection.remove(selectionID); }
    // A new set filed for the token's source within the scope.
    FakeSelectionSet& AddTokenSet(const ZDataToken& token, const ExperimentUID& scopeID)
    {
        mOwned.emplace_back(new FakeSelectionSet());
        mByToken[qMakePair(token.GetDataSourceID(), scopeID)].append(mOwned.back().get());
        return *mOwned.back();
    }

    int tokenQuestions = 0;
    ExperimentUID lastScopeAsked;

    ISelectionSet* GetSelectionSet(const ExperimentUID& selectionID) const override
    {
        return mBySelection.value(selectionID, nullptr);
    }
    bool IsDataSelected(const ZDataToken& token, const ExperimentUID& scopeID, unsigned int index,
        const ZDataValue& value) override
    {
        ++tokenQuestions;
        lastScopeAsked = scopeID;
        for (FakeSelectionSet* set : mByToken.value(qMakePair(token.GetDataSourceID(), scopeID))) {
            if (set->IsDataSelected(index, value))
                return true;
        }
        return false;
    }
    void CheckDataRangeSelected(const ZDataToken& token, const ExperimentUID& scopeID, unsigned int first,
        QVector<ZDataValue>& values, bool orOnly) override
    {
        ++tokenQuestions;
        lastScopeAsked = scopeID;
        for (FakeSelectionSet* set : mByToken.value(qMakePair(token.GetDataSourceID(), scopeID)))
            set->CheckDataRangeSelected(first, values, orOnly);
    }

    // ---- What bundles ask of the manager: scopes, sets by token, selected
    // data deleted and recovered. Adjustments are recorded; one touches a
    // selection (and gets a new ID) when a set holds the selection ID.
    struct Adjustment
    {
        ZDataToken token;
        ExperimentUID dataSetID;
        unsigned int first;
        unsigned int last;
        ExperimentUID selectionID;
        ExperimentUID transactionID;
    };
    QVector<ExperimentUID> scopes;
    QVector<ExperimentUID> scopesCreated;
    QVector<ExperimentUID> deletedSelections;
    QVector<Adjustment> adjustments;
    QVector<ExperimentUID> recoveredAdjustments;

    void CreateSelectionScope(const ExperimentUID& scopeID) override
    {
        if (!scopes.contains(scopeID)) {
            scopes.append(scopeID);
            scopesCreated.append(scopeID);
        }
        if (!mScopes.contains(scopeID))
            mScopes.insert(scopeID, std::make_shared<FakeSelectionScope>());
    }
    bool SelectionScopeExists(const ExperimentUID& scopeID) override { return scopes.contains(scopeID); }
    QVector<ISelectionSet*> GetSelectionSetList(
        const ZDataToken& token, const ExperimentUID& scopeID) override
    {
        QVector<ISelectionSet*> list;
        for (FakeSelectionSet* set : mByToken.value(qMakePair(token.GetDataSourceID(), scopeID)))
            list.append(set);
        return list;
    }
    bool DataHasSelections(const ZDataToken& token, const ExperimentUID& scopeID) override
    {
        return !GetSelectionSetList(token, scopeID).isEmpty();
    }
    bool IsDataWithinSameSelectionSegment(
        const ExperimentUID& selectionID, unsigned int a, unsigned int b) const override
    {
        FakeSelectionSet* set = mBySelection.value(selectionID, nullptr);
        return set && set->Spans(a, b);
    }
    bool IsDataWithinSameSelectionSegment(
        const ZDataToken& token, const ExperimentUID& scopeID, unsigned int a, unsigned int b) override
    {
        for (FakeSelectionSet* set : mByToken.value(qMakePair(token.GetDataSourceID(), scopeID))) {
            if (set->Spans(a, b))
                return true;
        }
        return false;
    }
    void DeleteSelection(const ExperimentUID& selectionID) override
    {
        deletedSelections.append(selectionID);
        RemoveSet(selectionID);
    }
    void AdjustSelectionsForDataDeletion(ExperimentUID& transactionID, const ZDataToken& token,
        const ExperimentUID& dataSetID, unsigned int first, unsigned int last,
        const ExperimentUID& selectionID) override
    {
        transactionID
            = mBySelection.contains(selectionID) ? ExperimentUID(QUuid::createUuid()) : ExperimentUID();
        adjustments.append({ token, dataSetID, first, last, selectionID, transactionID });
    }
    void RecoverSelectionsForDataUndeletion(const ExperimentUID& transactionID) override
    {
        recoveredAdjustments.append(transactionID);
    }

    // ---- Creating and changing selections. A created selection gets a set
    // of its own, filed for the token's source in the scope; updates go to
    // the set that holds the selection's EUID and are recorded.
    struct ManagerUpdate
    {
        ZSelection selection;
        bool background;
        bool notify;
    };
    QVector<ManagerUpdate> managerUpdates;
    QVector<ExperimentUID> deletedForID;
    QVector<QPair<ZDataToken, ExperimentUID>> createdFor;

    ISelectionScope* GetSelectionScope(const ExperimentUID& scopeID) override
    {
        return mScopes.value(scopeID).get();
    }
    FakeSelectionScope* Scope(const ExperimentUID& scopeID) { return mScopes.value(scopeID).get(); }
    ExperimentUID CreateSelection(const ZDataToken& token, const ExperimentUID& scopeID) override
    {
        const ExperimentUID id(QUuid::createUuid());
        createdFor.append(qMakePair(token, scopeID));
        FakeSelectionSet& set = AddSet(id);
        set.selections.append(ZSelection(id, token));
        mByToken[qMakePair(token.GetDataSourceID(), scopeID)].append(&set);
        return id;
    }
    ZSelection GetSelection(const ExperimentUID& selectionID) const override
    {
        if (FakeSelectionSet* set = mBySelection.value(selectionID, nullptr)) {
            const int at = set->selections.FindIndexOfItem(selectionID);
            if (at >= 0)
                return set->selections.at(at);
        }
        return ZSelection();
    }
    void UpdateSelection(
        const ZSelection& selection, bool background, bool notify, ZSelectionResult& result) override
    {
        managerUpdates.append({ selection, background, notify });
        if (FakeSelectionSet* set = mBySelection.value(selection.GetID(), nullptr))
            set->UpdateSelection(selection, background, notify, result);
    }
    void DeleteAllSelectionsForSelectionID(const ExperimentUID& selectionID) override
    {
        deletedForID.append(selectionID);
    }
    void SelectionActivationChanged(const ZSelection& selection) override
    {
        activationChanges.append(selection);
    }
    QVector<ZSelection> activationChanges;

    // Sets asked for by EUID are only ever found, never made.
    ISelectionSet* CreateSelectionSet(
        const ExperimentUID& setID, const ZDataToken&, const ExperimentUID&) override
    {
        return GetSelectionSet(setID);
    }
    // Paired background updates are recorded, not carried out.
    struct PairedUpdate
    {
        ZSelection source;
        ZSelection target;
        ZData::IDataRead* sourceRead;
        ZData::IDataRead* targetRead;
    };
    QVector<PairedUpdate> pairedUpdates;
    void UpdateSelections(const ZSelection& source, const ZSelection& target, ZData::IDataRead* sourceRead,
        ZData::IDataRead* targetRead) override
    {
        pairedUpdates.append({ source, target, sourceRead, targetRead });
    }

    FakeSelectionSet* SetOf(const ExperimentUID& selectionID) const
    {
        return mBySelection.value(selectionID, nullptr);
    }

private:
    QMap<ExperimentUID, std::shared_ptr<FakeSelectionScope>> mScopes;
    std::vector<std::unique_ptr<FakeSelectionSet>> mOwned;
    QMap<ExperimentUID, FakeSelectionSet*> mBySelection;
    QMap<QPair<ExperimentUID, ExperimentUID>, QVector<FakeSelectionSet*>> mByToken;
};
