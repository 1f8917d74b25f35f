#pragma once

class ISelectableItem;

// The owner of an ordered list of selectable items.
class ISelectableItemsOwner
{
public:
    virtual ~ISelectableItemsOwner() = default;

    virtual int GetSelectableItemCount() const = 0;
    // The item's position in the list, or -1 when it is not in the list.
    virtual int GetSelectableItemIndex(ISelectableItem* item) const = 0;
    // Null for any index outside the list: the selection manager relies on
    // that at -1 and at the count to stop walking.
    virtual ISelectableItem* GetSelectableItemAt(int index) const = 0;
};
