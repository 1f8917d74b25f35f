#include "datarepository/selections/ZSelectionManager.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/selections/ZSelectionScope.h"
#include "datarepository/selections/ZSelectionThread.h"

#include <QDomElement>
#include <QMutexLocker>

#include <algorithm>

ZSelectionManager* ZSelectionManager::sManager = nullptr;

void ZSelectionInfo::DeleteSelectionSet()
{
    delete mSet;
    mSet = nullptr;
}

// ---- The single instance ---------------------------------------------------------------------------

ZSelectionManager* ZSelectionManager::Instance()
{
    if (!sManager)
        sManager = new ZSelectionManager();
    return sManager;
}

ZSelectionManager* ZSelectionManager::Existing()
{
    return sManager;
}

void ZSelectionManager::Initialize()
{
    Instance();
}

void ZSelectionManager::Shutdown()
{
    delete sManager;
    sManager = nullptr;
}

ZSelectionManager::ZSelectionManager()
{
    // A manager made directly (not through Instance) serves as the instance
    // while there is no other.
    if (!sManager)
        sManager = this;
    ISelectionManager::sInstance = this;
}

ZSelectionManager::~ZSelectionManager()
{
    mDeletionRecords.clear();
    Reset();
    QMap<ExperimentUID, ZSelectionScope*> scopes;
    {
        QMutexLocker locker(&mMutex);
        scopes.swap(mScopes);
    }
    qDeleteAll(scopes);
    if (ISelectionManager::sInstance == this)
        ISelectionManager::sInstance = nullptr;
    if (sManager == this)
        sManager = nullptr;
}

// ---- Selections and sets -------------------------------------------------------------------------------

ExperimentUID ZSelectionManager::CreateSelection(const ZDataToken& token, const ExperimentUID& scopeID)
{
    const ExperimentUID id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    ZSelectionInfo info(scopeID, ZSelectionSetKey(token));
    info.mSet = new ZSelectionSet(info.mKey);
    info.mSet->AddSelection(ZSelection(id, token), true);
    QMutexLocker locker(&mMutex);
    mInfos.insert(id, info);
    return id;
}

ZSelectionSet* ZSelectionManager::CreateSelectionSet(
    const ExperimentUID& setID, const ZDataToken& token, const ExperimentUID& scopeID)
{
    QMutexLocker locker(&mMutex);
    ZSelectionSet* match = nullptr;
    bool matched = false;
    for (auto it = mInfos.cbegin(); it != mInfos.cend(); ++it) {
        if (it->mScopeID == scopeID && it->mKey.GetDataToken() == token) {
            match = it->mSet;
            matched = true;
        }
    }
    if (matched)
        return match;
    mInfos.insert(setID, ZSelectionInfo(scopeID, ZSelectionSetKey(token)));
    return nullptr;
}

ISelectionSet* ZSelectionManager::GetSelectionSet(const ExperimentUID& selectionID) const
{
    return FindSelectionSet(selectionID);
}

ZSelectionSet* ZSelectionManager::FindSelectionSet(const ExperimentUID& selectionID) const
{
    QMutexLocker locker(&mMutex);
    const auto it = mInfos.constFind(selectionID);
    return it != mInfos.cend() ? it->mSet : nullptr;
}

ExperimentUID ZSelectionManager::GetSelectionIDFromSelectionSet(const ZSelectionSet* set)
{
    return set ? set->GetSelectionID() : ExperimentUID(ZData::NullUniqueID);
}

ExperimentUID ZSelectionManager::GetSelectionScopeIDFromSelectionID(const ExperimentUID& selectionID) const
{
    QMutexLocker locker(&mMutex);
    const auto it = mInfos.constFind(selectionID);
    return it != mInfos.cend() ? it->mScopeID : ExperimentUID(ZData::NullSelectionScopeID);
}

ZSelection ZSelectionManager::GetSelection(const ExperimentUID& selectionID) const
{
    const ZSelectionSet* set = FindSelectionSet(selectionID);
    return set ? set->GetSelection(selectionID) : ZSelection();
}

// ---- Scopes ---------------------------------------------------------------------------------------------

void ZSelectionManager::CreateSelectionScope(const ExperimentUID& scopeID)
{
    QMutexLocker locker(&mMutex);
    if (!mScopes.contains(scopeID))
        mScopes.insert(scopeID, new ZSelectionScope(scopeID));
}

ISelectionScope* ZSelectionManager::GetSelectionScope(const ExperimentUID& scopeID)
{
    return FindSelectionScope(scopeID);
}

ZSelectionScope* ZSelectionManager::FindSelectionScope(const ExperimentUID& scopeID) const
{
    QMutexLocker locker(&mMutex);
    return mScopes.value(scopeID, nullptr);
}

bool ZSelectionManager::SelectionScopeExists(const ExperimentUID& scopeID)
{
    QMutexLocker locker(&mMutex);
    return mScopes.contains(scopeID);
}

// ---- Questions by token and scope -------------------------------------------------------------------------

QVector<ISelectionSet*> ZSelectionManager::GetSelectionSetList(
    const ZDataToken& token, const ExperimentUID& scopeID)
{
    QMap<ExperimentUID, ZSelectionInfo> infos;
    {
        QMutexLocker locker(&mMutex);
        infos = mInfos;
    }
    QVector<ISelectionSet*> sets;
    for (const ZSelectionInfo& info : qAsConst(infos)) {
        if (info.mScopeID == scopeID && info.mKey.GetDataToken() == token)
            sets.append(info.mSet);
    }
    return sets;
}

bool ZSelectionManager::DataHasSelections(const ZDataToken& token, const ExperimentUID& scopeID)
{
    return !GetSelectionSetList(token, scopeID).isEmpty();
}

bool ZSelectionManager::IsDataSelected(
    const ZDataToken& token, const ExperimentUID& scopeID, unsigned int index, const ZDataValue& value)
{
    for (ISelectionSet* set : GetSelectionSetList(token, scopeID)) {
        if (set && set->IsDataSelected(index, value))
            return true;
    }
    return false;
}

void ZSelectionManager::CheckDataRangeSelected(const ZDataToken& token, const ExperimentUID& scopeID,
    unsigned int first, QVector<ZDataValue>& values, bool orOnly)
{
    for (ISelectionSet* set : GetSelectionSetList(token, scopeID)) {
        if (set)
            set->CheckDataRangeSelected(first, values, orOnly);
    }
}

bool ZSelectionManager::IsDataWithinSelectedDataRange(
    const ExperimentUID& selectionID, const ZDataValue& value) const
{
    const ZSelectionSet* set = FindSelectionSet(selectionID);
    return set && set->IsDataWithinSelectedDataRange(value);
}

bool ZSelectionManager::IsDataWithinSameSelectionSegment(
    const ExperimentUID& selectionID, unsigned int a, unsigned int b) const
{
    // The set's lock is taken inside the manager's, never the reverse.
    QMutexLocker locker(&mMutex);
    const auto it = mInfos.constFind(selectionID);
    return it != mInfos.cend() && it->mSet && it->mSet->IsDataWithinSameSelectionSegment(a, b);
}

bool ZSelectionManager::IsDataWithinSameSelectionSegment(
    const ZDataToken& token, const ExperimentUID& scopeID, unsigned int a, unsigned int b)
{
    QMutexLocker locker(&mMutex);
    for (const ZSelectionInfo& info : qAsConst(mInfos)) {
        if (info.mScopeID == scopeID && info.mKey.GetDataToken() == token && info.mSet
            && info.mSet->IsDataWithinSameSelectionSegment(a, b))
            return true;
    }
    return false;
}

// ---- Changes
// -------------------------------------------------------------------------------------------------

void ZSelectionManager::UpdateSelection(
    const ZSelection& selection, bool force, bool notify, ZSelectionResult& result)
{
    if (ZSelectionSet* set = FindSelectionSet(selection.GetID())) {
        if (!set->ContainsSelection(selection.GetID())) {
            set->AddSelection(selection, true);
            if (selection.GetSelectionType() == ZSelection::IndexRange)
                force = true;
        }
        if (set->ContainsSelection(selection.GetID()))
            set->UpdateSelection(selection, force, notify, result);
    }
    if (ZSelectionScope* scope = FindSelectionScope(GetSelectionScopeIDFromSelectionID(selection.GetID())))
        scope->NotifySelectionUpdated(selection, selection, result);
}

void ZSelectionManager::SelectionActivationChanged(const ZSelection& selection)
{
    if (ZSelectionScope* scope = FindSelectionScope(GetSelectionScopeIDFromSelectionID(selection.GetID())))
        scope->NotifySelectionActivationChanged(selection, selection);
}

void ZSelectionManager::UpdateSelections(const ZSelection& source, const ZSelection& target,
    ZData::IDataRead* sourceRead, ZData::IDataRead* targetRead)
{
    ZSelectionSet* set = FindSelectionSet(target.GetID());
    if (!set)
        return;
    // The thread's results are posted back to this thread's message queue;
    // without one they would be applied on the worker.
    if (!_ThreadWithMessageQueueQT::GetCurrentThread()) {
        qCWarning(lcDataRepository)
            << "ZSelectionManager: no message queue on this thread; selections not updated";
        return;
    }
    set->GetOrCreateSelectionThread(*this)->UpdateSelections(source, target, sourceRead, targetRead, 0, 1);
}

void ZSelectionManager::DeleteSelection(const ExperimentUID& selectionID)
{
    const ZSelection copy = GetSelection(selectionID);
    const ExperimentUID scopeID = GetSelectionScopeIDFromSelectionID(selectionID);
    ZSelectionInfo info;
    bool found = false;
    {
        QMutexLocker locker(&mMutex);
        const auto it = mInfos.find(selectionID);
        if (it != mInfos.end()) {
            info = it.value();
            mInfos.erase(it);
            found = true;
        }
    }
    // The set's destruction announces each of its selections as removed.
    if (found)
        info.DeleteSelectionSet();
    if (ZSelectionScope* scope = FindSelectionScope(scopeID))
        scope->NotifySelectionRemoved(copy);
}

void ZSelectionManager::DeleteAllSelectionsForSelectionID(const ExperimentUID& selectionID)
{
    if (ZSelectionSet* set = FindSelectionSet(selectionID))
        set->DeleteAllSelectionsInSet();
}

void ZSelectionManager::AdjustSelectionsForDataDeletion(ExperimentUID& transactionID, const ZDataToken& token,
    const ExperimentUID& dataSetID, unsigned int first, unsigned int last, const ExperimentUID& selectionID)
{
    Q_UNUSED(token);
    transactionID = ZData::NullUniqueID;
    if (last < first || first == ZSelection::kNoIndex || last == ZSelection::kNoIndex)
        return;
    ZSelectionSet* set = FindSelectionSet(selectionID);
    if (!set)
        return;
    const unsigned int deleted = last - first + 1;
    auto record = std::make_unique<DeletionRecord>();
    ZSelectionList selections;
    set->GetListOfAllSelections(selections);
    for (ZSelection selection : qAsConst(selections)) {
        if (selection.GetSelectionType() != ZSelection::IndexRange)
            continue;
        unsigned int begin = 0;
        unsigned int end = 0;
        selection.GetOrderedIndexRange(begin, end);
        if (end < first)
            continue;
        record->mSavedSelections.append(selection);
        if (begin >= first && end <= last) {
            set->RemoveSelection(selection.GetID());
            continue;
        }
        unsigned int newBegin = 0;
        unsigned int newEnd = 0;
        if (begin > last) {
            newBegin = begin - deleted;
            newEnd = end - deleted;
        } else if (begin < first) {
            // Starts before the deleted points: whatever followed them goes too.
            newBegin = begin;
            newEnd = first - 1;
        } else {
            newBegin = first;
            newEnd = end - deleted;
        }
        // The indexes stay in the same index space as before.
        const bool converted = selection.GetIndexesConverted();
        selection.SetIndexRange(newBegin, newEnd);
        selection.SetIndexesConverted(converted);
        ZSelectionResult none = ZSelectionResult::EMPTY_SELECTION_RESULT;
        set->UpdateSelection(selection, false, true, none);
    }
    transactionID = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    record->mTransactionID = transactionID;
    record->mKey = set->GetKey();
    record->mDataSetID = dataSetID;
    record->mSelectionID = selectionID;
    mDeletionRecords.push_back(std::move(record));
}

void ZSelectionManager::RecoverSelectionsForDataUndeletion(const ExperimentUID& transactionID)
{
    // Undone in reverse order of creation, as the deletions are.
    Q_UNUSED(transactionID);
    if (mDeletionRecords.empty())
        return;
    std::unique_ptr<DeletionRecord> record = std::move(mDeletionRecords.back());
    mDeletionRecords.pop_back();
    ZSelectionSet* set = FindSelectionSet(record->mSelectionID);
    if (!set)
        return;
    for (const ZSelection& copy : qAsConst(record->mSavedSelections)) {
        ZSelectionResult none = ZSelectionResult::EMPTY_SELECTION_RESULT;
        set->UpdateSelection(copy, false, true, none);
    }
}

void ZSelectionManager::Reset()
{
    QMap<ExperimentUID, ZSelectionInfo> infos;
    {
        QMutexLocker locker(&mMutex);
        infos.swap(mInfos);
    }
    for (ZSelectionInfo& info : infos)
        info.DeleteSelectionSet();
}

void ZSelectionManager::Save(QDomElement& element)
{
    QMutexLocker locker(&mMutex);
    // Each write replaces the last: the scope that sorts last remains.
    for (auto it = mScopes.cbegin(); it != mScopes.cend(); ++it)
        element.setAttribute(QStringLiteral("SelectionScopeID"), it.key().toString());
}
