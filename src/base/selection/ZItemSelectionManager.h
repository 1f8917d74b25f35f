#pragma once

#include <QByteArray>
#include <QRect>
#include <QVector>
#include <Qt>

class ISelectableItem;
class ISelectableItemsOwner;

// Keeps the selection of an ordered list of selectable items owned by an
// ISelectableItemsOwner (the journal's snapshot thumbnails): single, added
// (Control), range (Shift) and rubber-band selection, the deferred reduction
// of a multiple selection on release, bookkeeping when items move, are
// deleted or restored, and the move instructions of drag-and-drop and its
// undo. Each item keeps its own selected state; the manager keeps only a
// summary: the selected count, the current item, the anchor and one
// contiguous range. Main thread only.
//
// A range exists when its last index is greater than its first, so it spans
// at least two items. The selection is "range-only" when a range exists and
// the selected count equals its length.
class ZItemSelectionManager
{
public:
    // Bytes per index in drag data; four keep every index of a long list.
    static constexpr int sDragBytesPerIndex = 4;

    ZItemSelectionManager() = default;

    int GetSelectedCount() const { return mSelectedCount; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    ISelectableItem* GetCurrentItem() const { return mCurrentItem; }
    int GetAnchorIndex() const { return mAnchorIndex; }

    // Queries. For a range-only selection the range's indices, otherwise the
    // indices of every selected item of the owner, ascending.
    QVector<int> GetSelectionIndices(ISelectableItemsOwner* owner) const;
    bool HasOnlyValidRangeSelection() const;
    // True when a range exists; then fills the three outputs.
    bool HasValidRangeSelection(int& first, int& last, bool& rangeOnly) const;
    bool IsRangeSelectionInvalid() const;
    bool IndexInsideRangeSelection(int index) const;

    // Pointer input. press is false on a release; primaryButton is false for
    // a double click or another button. True when the selection changed.
    bool OnItemTouched(ISelectableItem* item, bool press, bool primaryButton, Qt::KeyboardModifiers modifiers,
        ISelectableItemsOwner* owner);
    // The rubber band: selects exactly the items whose rectangles intersect
    // rect. The modifiers do not change the result.
    bool SelectItemsByRect(const QRect& rect, Qt::KeyboardModifiers modifiers, ISelectableItemsOwner* owner);

    // Bookkeeping.
    bool ClearSelections(bool deselectItems, ISelectableItemsOwner* owner);
    bool ClearAllSelections(ISelectableItemsOwner* owner);
    // Count 0, no range, no current item; the anchor stays.
    void ClearSelectionInfo();
    bool ClearRangeSelection(ISelectableItemsOwner* owner);
    bool OnItemMoved(ISelectableItem* item, int from, int to, ISelectableItemsOwner* owner);
    bool RebuildSelectionInfo(ISelectableItemsOwner* owner);
    bool OnItemsRestored(ISelectableItemsOwner* owner) { return RebuildSelectionInfo(owner); }
    // Call before the item leaves the list; only the current item matters.
    bool OnDeleteItem(ISelectableItem* item);
    bool OnDeleteAllItems();

    // Building blocks.
    bool SelectItem(ISelectableItem* item, ISelectableItemsOwner* owner, bool single, bool setAnchor);
    bool SelectItem(int index, ISelectableItem* item, bool single, bool setAnchor);
    bool DeselectItem(
        int index, ISelectableItem* item, ISelectableItemsOwner* owner, bool clearAll, bool setAnchor);
    bool DeselectItemInRangeSelection(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool SetRangeSelection(
        int from, int to, ISelectableItem* item, ISelectableItemsOwner* owner, bool select);
    bool AddRangeSelection(int from, int to, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool MergeRangeSelection(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool SplitRangeSelection(int index);
    bool PickSelectedItemAsCurrent(ISelectableItemsOwner* owner);

    // Moves (remove at from, insert at to) that, applied in turn, place the
    // selected items, in their order, directly before the item at dropIndex:
    // from, to, from, to ... With reversed, the inverse moves for undo, last
    // move first.
    static QVector<int> DetermineMoveInstructions(const QVector<int>& selected, int dropIndex, bool reversed);
    // Where a single item moved from `from` lands when dropped before dropIndex.
    static int DetermineDestinationIndex(int from, int dropIndex);

    // Drag data: each index as bytesPerIndex (1 to 4) little-endian bytes,
    // read back sign-extended. Both return the number of indices, 0 (and
    // leave the output alone) for no indices or an unsupported width.
    static int ConvertSelectionIndicesToQByteArray(
        int bytesPerIndex, const QVector<int>& indices, QByteArray& out);
    static int ConvertQByteArrayToSelectionIndices(
        int bytesPerIndex, const QByteArray& in, QVector<int>& out);

private:
    bool HasValidRange() const { return mRangeLast > mRangeFirst; }
    void ResetRange();
    bool SelectAlone(int index, ISelectableItem* item);
    bool AddToSelection(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    void DeselectOtherItems(ISelectableItem* keep, ISelectableItemsOwner* owner);
    void ClearRangeOrAll(ISelectableItemsOwner* owner);
    bool TouchWithControl(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool TouchWithShift(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool TouchWithShiftAndControl(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    bool TouchWithoutModifiers(int index, ISelectableItem* item, ISelectableItemsOwner* owner);
    void LimitAnchor(ISelectableItemsOwner* owner);

    int mSelectedCount = 0;
    int mRangeFirst = -1;
    int mRangeLast = -1;
    int mAnchorIndex = 0; // the item from which Shift extends
    int mCurrentIndex = -1;
    ISelectableItem* mCurrentItem = nullptr;
};
