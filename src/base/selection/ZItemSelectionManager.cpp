#include "base/selection/ZItemSelectionManager.h"

#include "base/log/ZAssert.h"
#include "base/selection/ISelectableItem.h"
#include "base/selection/ISelectableItemsOwner.h"

#include <algorithm>

// ---- queries ----

QVector<int> ZItemSelectionManager::GetSelectionIndices(ISelectableItemsOwner* owner) const
{
    QVector<int> indices;
    if (HasOnlyValidRangeSelection()) {
        indices.reserve(mRangeLast - mRangeFirst + 1);
        for (int index = mRangeFirst; index <= mRangeLast; ++index)
            indices.append(index);
        return indices;
    }
    if (!owner)
        return indices;
    const int count = owner->GetSelectableItemCount();
    for (int index = 0; index < count; ++index) {
        ISelectableItem* item = owner->GetSelectableItemAt(index);
        if (item && item->IsSelected())
            indices.append(index);
    }
    return indices;
}

bool ZItemSelectionManager::HasOnlyValidRangeSelection() const
{
    return HasValidRange() && mSelectedCount == mRangeLast - mRangeFirst + 1;
}

bool ZItemSelectionManager::HasValidRangeSelection(int& first, int& last, bool& rangeOnly) const
{
    if (!HasValidRange())
        return false;
    first = mRangeFirst;
    last = mRangeLast;
    rangeOnly = HasOnlyValidRangeSelection();
    return true;
}

bool ZItemSelectionManager::IsRangeSelectionInvalid() const
{
    return mRangeFirst == -1 && mRangeLast == -1;
}

bool ZItemSelectionManager::IndexInsideRangeSelection(int index) const
{
    return HasValidRange() && index >= mRangeFirst && index <= mRangeLast;
}

// ---- pointer input ----

bool ZItemSelectionManager::OnItemTouched(ISelectableItem* item, bool press, bool primaryButton,
    Qt::KeyboardModifiers modifiers, ISelectableItemsOwner* owner)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (!item || !owner)
        return false;

    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);

    // A press on a selected item keeps the whole selection so that it can be
    // dragged; the release then reduces it to that item.
    const bool quiet = item->IsSelected() && !shift && !control;
    if (press == quiet)
        return false;

    const int index = owner->GetSelectableItemIndex(item);
    if (index < 0)
        return false;

    if (!primaryButton) {
        if (item->IsSelected())
            return false;
        ClearAllSelections(owner);
        return SelectAlone(index, item);
    }
    if (shift && control)
        return TouchWithShiftAndControl(index, item, owner);
    if (shift)
        return TouchWithShift(index, item, owner);
    if (control)
        return TouchWithControl(index, item, owner);
    return TouchWithoutModifiers(index, item, owner);
}

bool ZItemSelectionManager::TouchWithControl(int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    if (mSelectedCount <= 0 || (mSelectedCount == 1 && !item->IsSelected()))
        return AddToSelection(index, item, owner);

    if (mSelectedCount == 1) {
        // The only selected item: nothing stays selected, the anchor stays on it.
        item->SetSelected(false);
        ClearSelectionInfo();
        mAnchorIndex = index;
        return true;
    }

    if (!item->IsSelected())
        return AddToSelection(index, item, owner);
    if (IndexInsideRangeSelection(index))
        DeselectItemInRangeSelection(index, item, owner);
    else
        DeselectItem(index, item, owner, false, true);
    return true;
}

bool ZItemSelectionManager::TouchWithShift(int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    LimitAnchor(owner);

    if (mSelectedCount == 1) {
        if (item->IsSelected())
            return false;
        return SetRangeSelection(mAnchorIndex, index, item, owner, true);
    }
    if (mSelectedCount <= 0) {
        if (index == mAnchorIndex)
            return SelectAlone(index, item);
        return SetRangeSelection(mAnchorIndex, index, item, owner, true);
    }

    if (index == mAnchorIndex) {
        if (item->IsSelected())
            return false;
        ClearRangeOrAll(owner);
        return SelectAlone(index, item);
    }

    // The selection becomes exactly the items from the anchor to this one.
    mCurrentIndex = index;
    mCurrentItem = item;
    const int first = std::min(mAnchorIndex, index);
    const int last = std::max(mAnchorIndex, index);
    bool changed = false;
    const int count = owner->GetSelectableItemCount();
    for (int position = 0; position < count; ++position) {
        if (ISelectableItem* other = owner->GetSelectableItemAt(position))
            changed |= other->SetSelected(position >= first && position <= last);
    }
    mRangeFirst = first;
    mRangeLast = last;
    mSelectedCount = last - first + 1;
    return changed;
}

bool ZItemSelectionManager::TouchWithShiftAndControl(
    int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    LimitAnchor(owner);

    if (mSelectedCount == 1) {
        if (item->IsSelected())
            return false;
        return SetRangeSelection(mAnchorIndex, index, item, owner, true);
    }
    if (mSelectedCount <= 0) {
        if (index == mAnchorIndex)
            return SelectAlone(index, item);
        return SetRangeSelection(mAnchorIndex, index, item, owner, true);
    }
    if (HasOnlyValidRangeSelection() && item != mCurrentItem)
        return AddRangeSelection(mAnchorIndex, index, item, owner);
    return false;
}

bool ZItemSelectionManager::TouchWithoutModifiers(
    int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    if (mSelectedCount == 1) {
        if (!item->IsSelected())
            DeselectOtherItems(item, owner);
    } else if (mSelectedCount > 1) {
        ClearRangeOrAll(owner);
    }
    SelectAlone(index, item);
    return true;
}

bool ZItemSelectionManager::SelectItemsByRect(
    const QRect& rect, Qt::KeyboardModifiers, ISelectableItemsOwner* owner)
{
    if (!owner || rect.left() > rect.right() || rect.top() > rect.bottom())
        return false;

    const int count = owner->GetSelectableItemCount();
    if (count <= 0) {
        mCurrentIndex = -1;
        mCurrentItem = nullptr;
        ResetRange();
        return false;
    }

    bool changed = false;
    int firstIndex = -1;
    ISelectableItem* firstItem = nullptr;
    for (int index = 0; index < count; ++index) {
        ISelectableItem* item = owner->GetSelectableItemAt(index);
        if (!item)
            continue;
        if (item->GetSelectionRect().intersects(rect)) {
            if (item->SetSelected(true)) {
                ++mSelectedCount;
                changed = true;
            }
            if (firstIndex < 0) {
                firstIndex = index;
                firstItem = item;
            }
        } else if (item->SetSelected(false)) {
            mSelectedCount = std::max(0, mSelectedCount - 1);
            changed = true;
        }
    }

    ResetRange();
    mCurrentIndex = firstIndex;
    mCurrentItem = firstItem;
    if (firstItem) {
        mAnchorIndex = firstIndex;
        MergeRangeSelection(firstIndex, firstItem, owner);
    }
    return changed;
}

// ---- bookkeeping ----

bool ZItemSelectionManager::ClearSelections(bool deselectItems, ISelectableItemsOwner* owner)
{
    if (mSelectedCount <= 0)
        return false;
    if (deselectItems)
        ClearAllSelections(owner);
    else
        ClearSelectionInfo();
    return true;
}

bool ZItemSelectionManager::ClearAllSelections(ISelectableItemsOwner* owner)
{
    if (mSelectedCount <= 0)
        return false;
    if (owner) {
        const int count = owner->GetSelectableItemCount();
        for (int index = 0; index < count; ++index) {
            if (ISelectableItem* item = owner->GetSelectableItemAt(index))
                item->SetSelected(false);
        }
    }
    ClearSelectionInfo();
    return true;
}

void ZItemSelectionManager::ClearSelectionInfo()
{
    mSelectedCount = 0;
    ResetRange();
    mCurrentIndex = -1;
    mCurrentItem = nullptr;
}

bool ZItemSelectionManager::ClearRangeSelection(ISelectableItemsOwner* owner)
{
    if (!HasValidRange())
        return false;
    if (owner) {
        for (int index = mRangeFirst; index <= mRangeLast; ++index) {
            if (ISelectableItem* item = owner->GetSelectableItemAt(index))
                item->SetSelected(false);
        }
    }
    mSelectedCount = 0;
    ResetRange();
    return true;
}

bool ZItemSelectionManager::OnItemMoved(ISelectableItem* item, int from, int to, ISelectableItemsOwner* owner)
{
    if (mSelectedCount == 1 && item && item == mCurrentItem && mCurrentIndex == from) {
        mCurrentIndex = to;
        return true;
    }
    RebuildSelectionInfo(owner);
    return false;
}

bool ZItemSelectionManager::RebuildSelectionInfo(ISelectableItemsOwner* owner)
{
    ClearSelectionInfo();
    if (!owner)
        return false;
    const int count = owner->GetSelectableItemCount();
    bool previousSelected = false;
    for (int index = 0; index < count; ++index) {
        ISelectableItem* item = owner->GetSelectableItemAt(index);
        const bool selected = item && item->IsSelected();
        if (selected) {
            ++mSelectedCount;
            if (!mCurrentItem) {
                mCurrentItem = item;
                mCurrentIndex = index;
            }
            if (previousSelected && !HasValidRange())
                MergeRangeSelection(index, item, owner);
        }
        previousSelected = selected;
    }
    return mSelectedCount > 0;
}

bool ZItemSelectionManager::OnDeleteItem(ISelectableItem* item)
{
    if (!item || item != mCurrentItem)
        return false;
    mCurrentItem = nullptr;
    if (IndexInsideRangeSelection(mCurrentIndex))
        SplitRangeSelection(mCurrentIndex);
    mCurrentIndex = -1;
    mSelectedCount = std::max(0, mSelectedCount - 1);
    return true;
}

bool ZItemSelectionManager::OnDeleteAllItems()
{
    const bool hadSelection = mSelectedCount > 0;
    ClearSelectionInfo();
    return hadSelection;
}

// ---- building blocks ----

bool ZItemSelectionManager::SelectItem(
    ISelectableItem* item, ISelectableItemsOwner* owner, bool single, bool setAnchor)
{
    if (!item || !owner)
        return false;
    const int index = owner->GetSelectableItemIndex(item);
    if (index < 0)
        return false;
    return SelectItem(index, item, single, setAnchor);
}

bool ZItemSelectionManager::SelectItem(int index, ISelectableItem* item, bool single, bool setAnchor)
{
    if (!item)
        return false;
    mCurrentIndex = index;
    mCurrentItem = item;
    item->SetSelected(true);
    mSelectedCount = single ? 1 : mSelectedCount + 1;
    if (setAnchor)
        mAnchorIndex = index;
    return true;
}

bool ZItemSelectionManager::DeselectItem(
    int index, ISelectableItem* item, ISelectableItemsOwner* owner, bool clearAll, bool setAnchor)
{
    if (item)
        item->SetSelected(false);
    bool foundCurrent = true;
    if (!clearAll) {
        mSelectedCount = std::max(0, mSelectedCount - 1);
        if (mSelectedCount > 0 && index == mCurrentIndex)
            foundCurrent = PickSelectedItemAsCurrent(owner);
    }
    if (clearAll || mSelectedCount == 0 || !foundCurrent)
        ClearSelectionInfo();
    if (setAnchor)
        mAnchorIndex = index;
    return true;
}

bool ZItemSelectionManager::DeselectItemInRangeSelection(
    int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    DeselectItem(index, item, owner, false, true);
    SplitRangeSelection(index);
    return true;
}

bool ZItemSelectionManager::SetRangeSelection(
    int from, int to, ISelectableItem* item, ISelectableItemsOwner* owner, bool select)
{
    if (from == to)
        return false;
    mAnchorIndex = from;
    mCurrentIndex = to;
    mCurrentItem = item;
    mRangeFirst = std::min(from, to);
    mRangeLast = std::max(from, to);
    if (select && owner) {
        // An item selected before, outside the range, stays selected and
        // counted, so that the count never claims a range-only selection
        // while another item still shows as selected.
        int selectedOutside = 0;
        const int count = owner->GetSelectableItemCount();
        for (int index = 0; index < count; ++index) {
            ISelectableItem* other = owner->GetSelectableItemAt(index);
            if (!other)
                continue;
            if (index >= mRangeFirst && index <= mRangeLast)
                other->SetSelected(true);
            else if (other->IsSelected())
                ++selectedOutside;
        }
        mSelectedCount = mRangeLast - mRangeFirst + 1 + selectedOutside;
    }
    return true;
}

bool ZItemSelectionManager::AddRangeSelection(
    int from, int to, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    mAnchorIndex = from;
    mCurrentIndex = to;
    mCurrentItem = item;
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    bool changed = false;
    if (owner) {
        for (int index = first; index <= last; ++index) {
            ISelectableItem* other = owner->GetSelectableItemAt(index);
            if (other && other->SetSelected(true)) {
                ++mSelectedCount;
                changed = true;
            }
        }
    }
    if (HasValidRange()) {
        mRangeFirst = std::min(mRangeFirst, first);
        mRangeLast = std::max(mRangeLast, last);
    } else {
        mRangeFirst = first;
        mRangeLast = last;
    }
    return changed;
}

bool ZItemSelectionManager::MergeRangeSelection(int index, ISelectableItem*, ISelectableItemsOwner* owner)
{
    if (!owner)
        return false;
    auto isSelectedAt = [owner](int position) {
        ISelectableItem* item = owner->GetSelectableItemAt(position);
        return item && item->IsSelected();
    };

    bool changed = false;
    if (!HasValidRange()) {
        if (isSelectedAt(index - 1)) {
            mRangeFirst = index - 1;
            mRangeLast = index;
        } else if (isSelectedAt(index + 1)) {
            mRangeFirst = index;
            mRangeLast = index + 1;
        } else {
            return false;
        }
        changed = true;
    }
    // Bounded by the list as well, so an owner that answers outside its list
    // cannot make this run away.
    const int count = owner->GetSelectableItemCount();
    while (mRangeFirst > 0 && isSelectedAt(mRangeFirst - 1)) {
        --mRangeFirst;
        changed = true;
    }
    while (mRangeLast + 1 < count && isSelectedAt(mRangeLast + 1)) {
        ++mRangeLast;
        changed = true;
    }
    return changed;
}

bool ZItemSelectionManager::SplitRangeSelection(int index)
{
    if (!IndexInsideRangeSelection(index))
        return false;
    const int above = mRangeLast - index;
    const int below = index - mRangeFirst;
    if (above > below) {
        if (above >= 2)
            mRangeFirst = index + 1;
        else
            ResetRange();
    } else {
        if (below >= 2)
            mRangeLast = index - 1;
        else
            ResetRange();
    }
    return true;
}

bool ZItemSelectionManager::PickSelectedItemAsCurrent(ISelectableItemsOwner* owner)
{
    if (!owner)
        return false;
    auto makeCurrent = [this, owner](int index) {
        ISelectableItem* item = owner->GetSelectableItemAt(index);
        if (!item || !item->IsSelected())
            return false;
        mCurrentIndex = index;
        mCurrentItem = item;
        return true;
    };
    if (HasValidRange() && (makeCurrent(mRangeFirst) || makeCurrent(mRangeLast)))
        return true;
    const int count = owner->GetSelectableItemCount();
    for (int index = 0; index < count; ++index) {
        if (makeCurrent(index))
            return true;
    }
    return false;
}

// ---- private helpers ----

void ZItemSelectionManager::ResetRange()
{
    mRangeFirst = -1;
    mRangeLast = -1;
}

bool ZItemSelectionManager::SelectAlone(int index, ISelectableItem* item)
{
    ResetRange();
    return SelectItem(index, item, true, true);
}

bool ZItemSelectionManager::AddToSelection(int index, ISelectableItem* item, ISelectableItemsOwner* owner)
{
    SelectItem(index, item, false, true);
    MergeRangeSelection(index, item, owner);
    return true;
}

void ZItemSelectionManager::DeselectOtherItems(ISelectableItem* keep, ISelectableItemsOwner* owner)
{
    // Usually the one other selected item is the current item; after the
    // current item was deleted it is found in the list.
    if (mCurrentItem && mCurrentItem != keep && mCurrentItem->IsSelected()) {
        mCurrentItem->SetSelected(false);
        return;
    }
    const int count = owner->GetSelectableItemCount();
    for (int index = 0; index < count; ++index) {
        ISelectableItem* other = owner->GetSelectableItemAt(index);
        if (other && other != keep)
            other->SetSelected(false);
    }
}

void ZItemSelectionManager::ClearRangeOrAll(ISelectableItemsOwner* owner)
{
    if (HasOnlyValidRangeSelection())
        ClearRangeSelection(owner);
    else
        ClearAllSelections(owner);
}

void ZItemSelectionManager::LimitAnchor(ISelectableItemsOwner* owner)
{
    const int last = owner->GetSelectableItemCount() - 1;
    mAnchorIndex = std::max(0, std::min(mAnchorIndex, last));
}

// ---- move instructions and drag data ----

QVector<int> ZItemSelectionManager::DetermineMoveInstructions(
    const QVector<int>& selected, int dropIndex, bool reversed)
{
    QVector<int> moves;
    int movedFromBelow = 0;
    for (int position = 0; position < selected.size(); ++position) {
        const int index = selected.at(position);
        int from = 0;
        int to = 0;
        if (index > dropIndex) {
            from = index;
            to = dropIndex + position - movedFromBelow;
        } else if (index < dropIndex) {
            // Earlier moves from below shifted this item down by one each.
            from = index - movedFromBelow;
            to = dropIndex - 1 + position - movedFromBelow;
            ++movedFromBelow;
        } else {
            continue;
        }
        if (reversed) {
            moves.prepend(from);
            moves.prepend(to);
        } else {
            moves.append(from);
            moves.append(to);
        }
    }
    return moves;
}

int ZItemSelectionManager::DetermineDestinationIndex(int from, int dropIndex)
{
    return dropIndex < from ? dropIndex : dropIndex - 1;
}

int ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(
    int bytesPerIndex, const QVector<int>& indices, QByteArray& out)
{
    if (indices.isEmpty() || bytesPerIndex < 1 || bytesPerIndex > 4)
        return 0;
    const int count = indices.size();
    out.resize(bytesPerIndex * count);
    for (int position = 0; position < count; ++position) {
        const quint32 value = static_cast<quint32>(indices.at(position));
        for (int byte = 0; byte < bytesPerIndex; ++byte)
            out[position * bytesPerIndex + byte] = static_cast<char>((value >> (8 * byte)) & 0xFFu);
    }
    return count;
}

int ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(
    int bytesPerIndex, const QByteArray& in, QVector<int>& out)
{
    if (bytesPerIndex < 1 || bytesPerIndex > 4)
        return 0;
    const int count = in.size() / bytesPerIndex;
    out.reserve(out.size() + count);
    const int bits = 8 * bytesPerIndex;
    for (int position = 0; position < count; ++position) {
        quint32 value = 0;
        for (int byte = 0; byte < bytesPerIndex; ++byte)
            value |= static_cast<quint32>(static_cast<quint8>(in.at(position * bytesPerIndex + byte)))
                << (8 * byte);
        if (bits < 32 && (value & (1u << (bits - 1))) != 0)
            value |= ~((1u << bits) - 1u); // sign-extend
        out.append(static_cast<int>(value));
    }
    return count;
}
