#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datarepository/api/ISelectionManager.h"
#include "datarepository/selections/ZSelection.h"
#include "datarepository/selections/ZSelectionSet.h"

#include <QMap>
#include <QMutex>
#include <QVector>

#include <memory>
#include <vector>

class QDomElement;
class ZSelectionScope;
namespace ZData {
class IDataRead;
} // namespace ZData

// The manager's record of one selection EUID (or of a set EUID registered by
// CreateSelectionSet): its scope, its set's key and the set, which the record
// owns (null when none was made).
class ZSelectionInfo
{
public:
    ZSelectionInfo() = default;
    ZSelectionInfo(const ExperimentUID& scopeID, const ZSelectionSetKey& key)
        : mScopeID(scopeID)
        , mKey(key)
    { }

    // Deletes the set (announcing its selections as removed).
    void DeleteSelectionSet();

    ExperimentUID mScopeID;
    ZSelectionSetKey mKey;
    ZSelectionSet* mSet = nullptr;
};

// The process-wide registry of selections: creates selections with a set
// each, keeps for every selection EUID its scope, key and set, owns the
// selection scopes, answers selection questions by data token and scope,
// forwards updates to sets and scopes, and keeps index selections in step
// when points are deleted and undeleted. Started by the repository's
// Initialize, emptied by its Reset, deleted by its Stop; registers itself as
// ISelectionManager::sInstance while it exists.
//
// Called on the main thread, except the read-only questions that selection
// adapters and selection threads ask. The manager's lock guards its maps and
// is never held while a set raises events; it may be held while a set's lock
// is taken, never the reverse.
class ZSelectionManager : public ISelectionManager, public ISavable
{
public:
    // The manager, created on first use.
    static ZSelectionManager* Instance();
    // The manager when it exists; null otherwise (never creates it).
    static ZSelectionManager* Existing();
    static void Initialize();
    static void Shutdown();

    ZSelectionManager();
    // Frees the deletion records, then deletes every set and scope.
    ~ZSelectionManager() override;

    ZSelectionManager(const ZSelectionManager&) = delete;
    ZSelectionManager& operator=(const ZSelectionManager&) = delete;

    // ---- Selections and sets ----------------------------------------------
    ExperimentUID CreateSelection(const ZDataToken& token, const ExperimentUID& scopeID) override;
    // The set of the last info of the scope whose key is the token; without
    // one, registers setID with no set and answers null.
    ZSelectionSet* CreateSelectionSet(
        const ExperimentUID& setID, const ZDataToken& token, const ExperimentUID& scopeID) override;
    ISelectionSet* GetSelectionSet(const ExperimentUID& selectionID) const override;
    // The set as its own class, or null.
    ZSelectionSet* FindSelectionSet(const ExperimentUID& selectionID) const;
    static ExperimentUID GetSelectionIDFromSelectionSet(const ZSelectionSet* set);
    ExperimentUID GetSelectionScopeIDFromSelectionID(const ExperimentUID& selectionID) const;
    ZSelection GetSelection(const ExperimentUID& selectionID) const override;

    // ---- Scopes -----------------------------------------------------------
    void CreateSelectionScope(const ExperimentUID& scopeID) override;
    ISelectionScope* GetSelectionScope(const ExperimentUID& scopeID) override;
    ZSelectionScope* FindSelectionScope(const ExperimentUID& scopeID) const;
    bool SelectionScopeExists(const ExperimentUID& scopeID) override;

    // ---- Questions by token and scope ---------------------------------------
    QVector<ISelectionSet*> GetSelectionSetList(
        const ZDataToken& token, const ExperimentUID& scopeID) override;
    bool DataHasSelections(const ZDataToken& token, const ExperimentUID& scopeID) override;
    bool IsDataSelected(const ZDataToken& token, const ExperimentUID& scopeID, unsigned int index,
        const ZDataValue& value) override;
    void CheckDataRangeSelected(const ZDataToken& token, const ExperimentUID& scopeID, unsigned int first,
        QVector<ZDataValue>& values, bool orOnly) override;
    bool IsDataWithinSelectedDataRange(const ExperimentUID& selectionID, const ZDataValue& value) const;
    bool IsDataWithinSameSelectionSegment(
        const ExperimentUID& selectionID, unsigned int a, unsigned int b) const override;
    bool IsDataWithinSameSelectionSegment(
        const ZDataToken& token, const ExperimentUID& scopeID, unsigned int a, unsigned int b) override;

    // ---- Changes --------------------------------------------------------------
    void UpdateSelection(
        const ZSelection& selection, bool force, bool notify, ZSelectionResult& result) override;
    void SelectionActivationChanged(const ZSelection& selection) override;
    // Hands a value-range source and its target to the target set's
    // selection thread (created on first use).
    void UpdateSelections(const ZSelection& source, const ZSelection& target, ZData::IDataRead* sourceRead,
        ZData::IDataRead* targetRead) override;
    void DeleteSelection(const ExperimentUID& selectionID) override;
    void DeleteAllSelectionsForSelectionID(const ExperimentUID& selectionID) override;
    void AdjustSelectionsForDataDeletion(ExperimentUID& transactionID, const ZDataToken& token,
        const ExperimentUID& dataSetID, unsigned int first, unsigned int last,
        const ExperimentUID& selectionID) override;
    void RecoverSelectionsForDataUndeletion(const ExperimentUID& transactionID) override;
    // Deletes every set; scopes and deletion records stay.
    void Reset();

    // Attribute "SelectionScopeID": the EUID of the scope that sorts last.
    void Save(QDomElement& element) override;
    // Reads nothing: scopes come back with their bundles, selections with
    // their owners.
    void Open(QDomElement&) override { }

private:
    struct DeletionRecord
    {
        ExperimentUID mTransactionID;
        ZSelectionSetKey mKey;
        ZSelectionList mSavedSelections;
        ExperimentUID mDataSetID;
        ExperimentUID mSelectionID;
    };

    mutable QMutex mMutex;
    QMap<ExperimentUID, ZSelectionScope*> mScopes;
    QMap<ExperimentUID, ZSelectionInfo> mInfos;
    std::vector<std::unique_ptr<DeletionRecord>> mDeletionRecords;

    static ZSelectionManager* sManager;
};
