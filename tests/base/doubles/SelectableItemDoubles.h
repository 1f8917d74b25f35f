#pragma once

#include "base/selection/ISelectableItem.h"
#include "base/selection/ISelectableItemsOwner.h"

#include <QRect>
#include <QString>
#include <QVector>

#include <initializer_list>
#include <memory>
#include <vector>

namespace LvTest {

// A list entry with a selected flag and a rectangle.
class FakeSelectableItem : public ISelectableItem
{
public:
    explicit FakeSelectableItem(QRect rect)
        : mRect(rect)
    { }

    bool IsSelected() const override { return mSelected; }
    bool SetSelected(bool selected) override
    {
        if (mSelected == selected)
            return false;
        mSelected = selected;
        return true;
    }
    QRect GetSelectionRect() const override { return mRect; }
    QObject* GetSelectableObject() override { return nullptr; }

    QRect mRect;
    bool mSelected = false;
};

// An ordered list of fake items laid out in one row, each 10 wide with a gap
// of 10 (item i spans x = 20 i to 20 i + 9). Answers null outside the list,
// as real owners must.
class FakeItemsOwner : public ISelectableItemsOwner
{
public:
    explicit FakeItemsOwner(int count)
    {
        for (int index = 0; index < count; ++index)
            mItems.push_back(std::make_unique<FakeSelectableItem>(QRect(20 * index, 0, 10, 10)));
    }

    int GetSelectableItemCount() const override { return static_cast<int>(mItems.size()); }
    int GetSelectableItemIndex(ISelectableItem* item) const override
    {
        for (size_t index = 0; index < mItems.size(); ++index) {
            if (mItems[index].get() == item)
                return static_cast<int>(index);
        }
        return -1;
    }
    ISelectableItem* GetSelectableItemAt(int index) const override { return At(index); }

    FakeSelectableItem* At(int index) const
    {
        if (index < 0 || index >= static_cast<int>(mItems.size()))
            return nullptr;
        return mItems[static_cast<size_t>(index)].get();
    }

    // Indices of the items that show as selected, ascending.
    QVector<int> SelectedIndices() const
    {
        QVector<int> indices;
        for (size_t index = 0; index < mItems.size(); ++index) {
            if (mItems[index]->mSelected)
                indices.append(static_cast<int>(index));
        }
        return indices;
    }

    void Select(std::initializer_list<int> indices)
    {
        for (int index : indices)
            At(index)->mSelected = true;
    }

    // Remove at from, insert at to, the way a drag moves one item.
    void Move(int from, int to)
    {
        auto item = std::move(mItems[static_cast<size_t>(from)]);
        mItems.erase(mItems.begin() + from);
        mItems.insert(mItems.begin() + to, std::move(item));
    }

    std::unique_ptr<FakeSelectableItem> Remove(int index)
    {
        auto item = std::move(mItems[static_cast<size_t>(index)]);
        mItems.erase(mItems.begin() + index);
        return item;
    }

    std::vector<std::unique_ptr<FakeSelectableItem>> mItems;
};

} // namespace LvTest
