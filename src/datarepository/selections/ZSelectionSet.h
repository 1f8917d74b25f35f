#pragma once

#include "base/application/ExperimentUID.h"
#include "base/xml/ISavable.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datarepository/api/ISelectionSet.h"
#include "datarepository/selections/ZSelection.h"

#include <QMutex>
#include <QVector>

#include <memory>

class QDomElement;
class ZDataInput;
class ZSelectionManager;
class ZSelectionThread;

// The key of a selection set: the data token its selections were made on.
class ZSelectionSetKey : public ISavable
{
public:
    ZSelectionSetKey() = default;
    explicit ZSelectionSetKey(const ZDataToken& token)
        : mDataToken(token)
    { }
    ZSelectionSetKey(const ZSelectionSetKey&) = default;
    ZSelectionSetKey& operator=(const ZSelectionSetKey&) = default;
    ~ZSelectionSetKey() override = default;

    const ZDataToken& GetDataToken() const { return mDataToken; }

    // Attribute "SelectionDataToken": the Base64 text of the token.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    ZDataToken mDataToken;
};

// The selections made on one data token: normally one user selection plus
// the internal selections the selection thread derived from it. Owned by the
// selection manager (through the selection's info). The list is guarded by
// the set's own lock, so readers on worker threads (selection adapters, the
// selection thread) may ask their questions at any time; changes come from
// the main thread and events are raised after the lock is released. A set
// never calls the manager or another set while holding its lock.
class ZSelectionSet : public ISelectionSet, public ISavable
{
public:
    explicit ZSelectionSet(const ZSelectionSetKey& key);
    // Removes (and announces) every selection, then stops and deletes the
    // selection thread.
    ~ZSelectionSet() override;

    ZSelectionSet(const ZSelectionSet&) = delete;
    ZSelectionSet& operator=(const ZSelectionSet&) = delete;

    const ZSelectionSetKey& GetKey() const { return mKey; }

    // Appends the selection unless one with its EUID is there; false when
    // it was there. With notify, a non-internal selection is announced.
    bool AddSelection(const ZSelection& selection, bool notify) override;
    void UpdateSelection(
        const ZSelection& selection, bool force, bool notify, ZSelectionResult& result) override;
    // Removes the selection and its internal selections; announces it.
    void RemoveSelection(const ExperimentUID& id);
    // Removes, without events, the internal selections derived from parent.
    void DeleteInternalSelections(const ExperimentUID& parent);
    // Removes every selection without events; the last user selection
    // removed becomes the previous selection the events report.
    void DeleteAllSelectionsInSet();

    bool ContainsSelection(const ExperimentUID& id) const;
    // A copy of the selection with that EUID, or a default selection.
    ZSelection GetSelection(const ExperimentUID& id) const;
    // The EUID of the first user selection, or the null EUID.
    ExperimentUID GetSelectionID() const;
    // The first user selection on a token matching (source and data set).
    ZSelection FindMatchingSelection(const ZDataToken& token) const;
    void GetListOfSelections(ZSelectionList& list) const override;
    void GetListOfAllSelections(ZSelectionList& list) const override;
    unsigned int GetNumberOfSelectionsInSet() const override;
    bool AnySelectionsActive() const override;

    // ---- Questions asked while reading data ------------------------------
    bool IsDataSelected(unsigned int index, const ZDataValue& value) override;
    void CheckDataRangeSelected(unsigned int first, QVector<ZDataValue>& values, bool orOnly) override;
    bool IsDataIndexSelected(unsigned int index) override;
    // The first active selection decides: a data range enclosing the value.
    bool IsDataWithinSelectedDataRange(const ZDataValue& value) const;
    bool IsDataWithinSameSelectionSegment(unsigned int a, unsigned int b) const;
    // A stored data range with the same given values: whether the two agree
    // on being active.
    bool CheckForMatchingDataRange(const ZSelection& selection) const override;
    // Converts every selection's indexes from the input's aligned rows to
    // its data set's own indexes.
    void UpdateSelectionIndicesForInput(ZDataInput* input);

    // ---- The set's selection thread (created by the manager) --------------
    ZSelectionThread* GetSelectionThread() const { return mThread.get(); }
    // The thread works for the manager that owns this set.
    ZSelectionThread* GetOrCreateSelectionThread(ZSelectionManager& manager);
    void StopSelectionThread() override;

    // ---- Events, the set as sender --------------------------------------
    void NotifySelectionAdded(const ZSelection& selection, const ZSelection& previous);
    void NotifySelectionUpdated(
        const ZSelection& selection, const ZSelection& previous, const ZSelectionResult& result);
    void NotifySelectionActivationChanged(const ZSelection& selection, const ZSelection& previous) override;
    void NotifySelectionRemoved(const ZSelection& selection);

    // One "Selection" child per selection, internal ones included.
    void Save(QDomElement& element) override;
    // Appends a selection per "Selection" child, without events.
    void Open(QDomElement& element) override;

private:
    ZSelectionSetKey mKey;
    ZSelectionList mSelections;
    mutable QMutex mMutex;
    std::unique_ptr<ZSelectionThread> mThread;
    ZSelection mPreviousSelection;
};
