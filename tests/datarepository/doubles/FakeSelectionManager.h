#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/api/ISelectionSet.h"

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
        return unsigned(indexRanges.size() + valueRanges.size());
    }
    bool AnySelectionsActive() const override { return active && GetNumberOfSelectionsInSet() > 0; }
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
    }
    bool SelectionScopeExists(const ExperimentUID& scopeID) override { return scopes.contains(scopeID); }
    QVector<ISelectionSet*> GetSelectionSetList(const ZDataToken& token, const ExperimentUID& scopeID) override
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
        transactionID = mBySelection.contains(selectionID) ? ExperimentUID(QUuid::createUuid()) : ExperimentUID();
        adjustments.append({ token, dataSetID, first, last, selectionID, transactionID });
    }
    void RecoverSelectionsForDataUndeletion(const ExperimentUID& transactionID) override
    {
        recoveredAdjustments.append(transactionID);
    }

private:
    std::vector<std::unique_ptr<FakeSelectionSet>> mOwned;
    QMap<ExperimentUID, FakeSelectionSet*> mBySelection;
    QMap<QPair<ExperimentUID, ExperimentUID>, QVector<FakeSelectionSet*>> mByToken;
};
