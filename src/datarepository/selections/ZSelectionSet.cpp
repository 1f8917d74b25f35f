#include "datarepository/selections/ZSelectionSet.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/selections/ZSelectionThread.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QMutexLocker>
#include <QString>

#include <cmath>

namespace ZSelectionSetNs {

const QString kSelectionDataToken = QStringLiteral("SelectionDataToken");
const QString kSelection = QStringLiteral("Selection");

// Selected mark, and the bits that keep a value out of every selection: the
// top four attribute bits and the excluded mark.
constexpr quint32 kSelectedBit = 0x00010000u;
constexpr quint32 kUnselectableBits = 0xF0020000u;

bool IsSelectable(const ZDataValue& value)
{
    return !std::isnan(value.GetNumber()) && !value.IsEmpty() && !value.IsImaginary()
        && (value.GetFlags() & kUnselectableBits) == 0;
}

bool IndexWithin(const ZSelection& selection, unsigned int index)
{
    unsigned int begin = 0;
    unsigned int end = 0;
    selection.GetOrderedIndexRange(begin, end);
    return begin <= index && index <= end;
}

bool ValueWithin(const ZSelection& selection, const ZDataValue& value)
{
    ZDataValue begin;
    ZDataValue end;
    selection.GetOrderedDataRange(begin, end);
    return begin <= value && value <= end;
}

} // namespace ZSelectionSetNs

// ---- ZSelectionSetKey ----------------------------------------------------------------------------

void ZSelectionSetKey::Save(QDomElement& element)
{
    element.setAttribute(
        ZSelectionSetNs::kSelectionDataToken, QString::fromLatin1(mDataToken.ToArray().toBase64()));
}

void ZSelectionSetKey::Open(QDomElement& element)
{
    mDataToken = ZDataToken::FromArray(
        QByteArray::fromBase64(element.attribute(ZSelectionSetNs::kSelectionDataToken).toUtf8()));
}

// ---- ZSelectionSet --------------------------------------------------------------------------------

ZSelectionSet::ZSelectionSet(const ZSelectionSetKey& key)
    : mKey(key)
{ }

ZSelectionSet::~ZSelectionSet()
{
    // Every selection is announced as removed to the handlers still subscribed.
    for (;;) {
        ExperimentUID first;
        {
            QMutexLocker locker(&mMutex);
            if (mSelections.isEmpty())
                break;
            first = mSelections.first().GetID();
        }
        const int before = mSelections.size();
        RemoveSelection(first);
        // A selection the remove could not find (never expected) must not
        // keep the loop going.
        QMutexLocker locker(&mMutex);
        if (mSelections.size() == before)
            mSelections.removeFirst();
    }
    // The thread is stopped and waited for before it is freed.
    mThread.reset();
}

bool ZSelectionSet::AddSelection(const ZSelection& selection, bool notify)
{
    {
        QMutexLocker locker(&mMutex);
        if (mSelections.FindIndexOfItem(selection.GetID()) >= 0)
            return false;
        mSelections.append(selection);
    }
    if (notify && !selection.IsInternal())
        NotifySelectionAdded(selection, ZSelection::EMPTY_SELECTION);
    return true;
}

void ZSelectionSet::UpdateSelection(
    const ZSelection& selection, bool force, bool notify, ZSelectionResult& result)
{
    {
        QMutexLocker locker(&mMutex);
        if (mSelections.FindIndexOfItem(selection.GetID()) < 0) {
            locker.unlock();
            AddSelection(selection, true);
            return;
        }
    }
    QMutexLocker locker(&mMutex);
    const int index = mSelections.FindIndexOfItem(selection.GetID());
    if (index < 0)
        return;
    ZSelection& stored = mSelections[index];
    bool rangeChanged = force;
    if (!force) {
        bool same = stored.GetSelectionType() == selection.GetSelectionType();
        if (same && selection.GetSelectionType() == ZSelection::DataRange) {
            ZDataValue a0, a1, b0, b1;
            stored.GetOrderedDataRange(a0, a1);
            selection.GetOrderedDataRange(b0, b1);
            same = a0 == b0 && a1 == b1;
        } else if (same && selection.GetSelectionType() == ZSelection::IndexRange) {
            unsigned int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
            stored.GetOrderedIndexRange(a0, a1);
            selection.GetOrderedIndexRange(b0, b1);
            same = a0 == b0 && a1 == b1;
        }
        rangeChanged = !same;
    }
    const bool activationChanged = stored.IsActive() != selection.IsActive();
    const bool exclusionChanged = stored.IsExcluded() != selection.IsExcluded();
    if (!rangeChanged && !activationChanged && !exclusionChanged)
        return;
    const ZSelection previous = mPreviousSelection;
    stored = selection;
    locker.unlock();

    if (selection.IsInternal())
        return;
    if (rangeChanged && notify)
        NotifySelectionUpdated(selection, previous, result);
    if (activationChanged) {
        qCDebug(lcDataRepository) << "Activation changed";
        NotifySelectionActivationChanged(selection, previous);
    }
}

void ZSelectionSet::RemoveSelection(const ExperimentUID& id)
{
    ZSelection removed;
    {
        QMutexLocker locker(&mMutex);
        const int index = mSelections.FindIndexOfItem(id);
        if (index < 0)
            return;
        removed = mSelections.at(index);
        mSelections.remove(index);
    }
    DeleteInternalSelections(id);
    NotifySelectionRemoved(removed);
}

void ZSelectionSet::DeleteInternalSelections(const ExperimentUID& parent)
{
    QMutexLocker locker(&mMutex);
    for (int i = mSelections.size() - 1; i >= 0; --i) {
        const ZSelection& selection = mSelections.at(i);
        if (selection.IsInternal() && selection.GetParentSelectionID() == parent)
            mSelections.remove(i);
    }
}

void ZSelectionSet::DeleteAllSelectionsInSet()
{
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : qAsConst(mSelections)) {
        if (!selection.IsInternal())
            mPreviousSelection = selection;
    }
    mSelections.clear();
}

bool ZSelectionSet::ContainsSelection(const ExperimentUID& id) const
{
    QMutexLocker locker(&mMutex);
    return mSelections.FindIndexOfItem(id) >= 0;
}

ZSelection ZSelectionSet::GetSelection(const ExperimentUID& id) const
{
    QMutexLocker locker(&mMutex);
    const int index = mSelections.FindIndexOfItem(id);
    return index >= 0 ? mSelections.at(index) : ZSelection();
}

ExperimentUID ZSelectionSet::GetSelectionID() const
{
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : mSelections) {
        if (!selection.IsInternal())
            return selection.GetID();
    }
    return ZData::NullSelectionID;
}

ZSelection ZSelectionSet::FindMatchingSelection(const ZDataToken& token) const
{
    const ZData::IRepository* repository = ZData::Repository();
    if (!repository)
        return ZSelection();
    const auto criteria
        = ZData::MatchCriteria::Enum(ZData::MatchCriteria::MatchSource | ZData::MatchCriteria::MatchDataSet);
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : mSelections) {
        if (!selection.IsInternal() && repository->CompareTokens(selection.GetDataToken(), token, criteria))
            return selection;
    }
    return ZSelection();
}

void ZSelectionSet::GetListOfSelections(ZSelectionList& list) const
{
    list.clear();
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : mSelections) {
        if (!selection.IsInternal())
            list.append(selection);
    }
}

void ZSelectionSet::GetListOfAllSelections(ZSelectionList& list) const
{
    QMutexLocker locker(&mMutex);
    list = mSelections;
}

unsigned int ZSelectionSet::GetNumberOfSelectionsInSet() const
{
    QMutexLocker locker(&mMutex);
    unsigned int count = 0;
    for (const ZSelection& selection : mSelections)
        count += selection.IsInternal() ? 0u : 1u;
    return count;
}

bool ZSelectionSet::AnySelectionsActive() const
{
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : mSelections) {
        if (selection.IsActive())
            return true;
    }
    return false;
}

// ---- Questions asked while reading data ---------------------------------------------------------

bool ZSelectionSet::IsDataSelected(unsigned int index, const ZDataValue& value)
{
    using namespace ZSelectionSetNs;
    if (!IsSelectable(value))
        return false;
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : qAsConst(mSelections)) {
        if (!selection.IsActive())
            continue;
        switch (selection.GetSelectionType()) {
        case ZSelection::IndexRange:
            if (IndexWithin(selection, index))
                return true;
            break;
        case ZSelection::DataRange:
            // Value ranges select through the index ranges derived from them.
            break;
        case ZSelection::NoRange:
            break;
        default:
            if (ValueWithin(selection, value))
                return true;
            break;
        }
    }
    return false;
}

void ZSelectionSet::CheckDataRangeSelected(unsigned int first, QVector<ZDataValue>& values, bool orOnly)
{
    using namespace ZSelectionSetNs;
    QMutexLocker locker(&mMutex);
    if (mSelections.isEmpty())
        return;
    const bool onlyADataRange
        = mSelections.size() == 1 && mSelections.first().GetSelectionType() == ZSelection::DataRange;
    for (int i = 0; i < values.size(); ++i) {
        ZDataValue& value = values[i];
        if (!IsSelectable(value))
            continue;
        // A lone value range has not been turned into index ranges yet: the
        // marks stay as they are.
        if (onlyADataRange)
            return;
        const unsigned int index = first + unsigned(i);
        bool selected = false;
        for (const ZSelection& selection : qAsConst(mSelections)) {
            if (selection.IsActive() && selection.GetSelectionType() != ZSelection::DataRange
                && IndexWithin(selection, index)) {
                selected = true;
                break;
            }
        }
        const quint32 flags = value.GetFlags();
        if (selected)
            value.SetFlags(flags | kSelectedBit);
        else if (!orOnly)
            value.SetFlags(flags & ~kSelectedBit);
    }
}

bool ZSelectionSet::IsDataIndexSelected(unsigned int index)
{
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : qAsConst(mSelections)) {
        if (selection.GetSelectionType() == ZSelection::IndexRange
            && ZSelectionSetNs::IndexWithin(selection, index))
            return true;
    }
    return false;
}

bool ZSelectionSet::IsDataWithinSelectedDataRange(const ZDataValue& value) const
{
    if (!ZSelectionSetNs::IsSelectable(value))
        return false;
    QMutexLocker locker(&mMutex);
    for (const ZSelection& selection : mSelections) {
        if (!selection.IsActive())
            continue;
        if (selection.GetSelectionType() != ZSelection::DataRange)
            return false;
        if (selection.IsDataWithinSelectedDataRange(value))
            return true;
    }
    return false;
}

bool ZSelectionSet::IsDataWithinSameSelectionSegment(unsigned int a, unsigned int b) const
{
    using namespace ZSelectionSetNs;
    if (a == ZSelection::kNoIndex || b == ZSelection::kNoIndex)
        return false;
    QMutexLocker locker(&mMutex);
    if (mSelections.size() == 1) {
        const ZSelection& only = mSelections.first();
        return IndexWithin(only, a) && IndexWithin(only, b);
    }
    for (const ZSelection& selection : mSelections) {
        if (selection.IsActive() && selection.GetSelectionType() == ZSelection::IndexRange
            && IndexWithin(selection, a) && IndexWithin(selection, b))
            return true;
    }
    return false;
}

bool ZSelectionSet::CheckForMatchingDataRange(const ZSelection& selection) const
{
    if (selection.GetSelectionType() != ZSelection::DataRange)
        return false;
    ZDataValue begin;
    ZDataValue end;
    selection.GetDataRange(begin, end);
    QMutexLocker locker(&mMutex);
    for (const ZSelection& stored : mSelections) {
        if (stored.GetSelectionType() != ZSelection::DataRange)
            continue;
        ZDataValue storedBegin;
        ZDataValue storedEnd;
        stored.GetDataRange(storedBegin, storedEnd);
        if (storedBegin == begin && storedEnd == end)
            return stored.IsActive() == selection.IsActive();
    }
    return false;
}

void ZSelectionSet::UpdateSelectionIndicesForInput(ZDataInput* input)
{
    if (!input)
        return;
    QMutexLocker locker(&mMutex);
    for (ZSelection& selection : mSelections)
        selection.ConvertIndexes(
            [input](unsigned int index, bool begin) { return input->GetReferenceIndex(index, begin); });
}

// ---- Selection thread --------------------------------------------------------------------------------

ZSelectionThread* ZSelectionSet::GetOrCreateSelectionThread(ZSelectionManager& manager)
{
    if (!mThread)
        mThread = std::make_unique<ZSelectionThread>(manager);
    return mThread.get();
}

void ZSelectionSet::StopSelectionThread()
{
    if (mThread)
        mThread->StopWorkerThread();
}

// ---- Events ----------------------------------------------------------------------------------------------

void ZSelectionSet::NotifySelectionAdded(const ZSelection& selection, const ZSelection& previous)
{
    if (!SelectionAddedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, previous);
    SelectionAddedEvent.Fire(*this, args);
}

void ZSelectionSet::NotifySelectionUpdated(
    const ZSelection& selection, const ZSelection& previous, const ZSelectionResult& result)
{
    if (!SelectionUpdatedEvent.HasDelegates())
        return;
    ZData::ZSelectionUpdatedEventArgs args(selection, previous, result);
    SelectionUpdatedEvent.Fire(*this, args);
}

void ZSelectionSet::NotifySelectionActivationChanged(const ZSelection& selection, const ZSelection& previous)
{
    if (!SelectionActivationChangedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, previous);
    SelectionActivationChangedEvent.Fire(*this, args);
}

void ZSelectionSet::NotifySelectionRemoved(const ZSelection& selection)
{
    if (!SelectionRemovedEvent.HasDelegates())
        return;
    ZData::ZSelectionEventArgs args(selection, selection);
    SelectionRemovedEvent.Fire(*this, args);
}

// ---- Saving and opening ----------------------------------------------------------------------------

void ZSelectionSet::Save(QDomElement& element)
{
    QDomDocument document = element.ownerDocument();
    QMutexLocker locker(&mMutex);
    for (ZSelection& selection : mSelections) {
        QDomElement child = document.createElement(ZSelectionSetNs::kSelection);
        selection.Save(child);
        element.appendChild(child);
    }
}

void ZSelectionSet::Open(QDomElement& element)
{
    QMutexLocker locker(&mMutex);
    for (QDomElement child = element.firstChildElement(ZSelectionSetNs::kSelection); !child.isNull();
         child = child.nextSiblingElement(ZSelectionSetNs::kSelection)) {
        ZSelection selection;
        selection.Open(child);
        mSelections.append(selection);
    }
}
