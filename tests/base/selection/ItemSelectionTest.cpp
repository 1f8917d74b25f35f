#include "base/selection/ZItemSelectionManager.h"

#include "doubles/SelectableItemDoubles.h"

#include <QByteArray>
#include <QRect>
#include <QVector>

#include <gtest/gtest.h>

namespace ItemSelectionTestNs {

using LvTest::FakeItemsOwner;

// Ten items in a row and a manager; Click is a press and a release, the way
// the journal reports a click.
class ItemSelectionTest : public ::testing::Test
{
protected:
    bool Press(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool primary = true)
    {
        return mManager.OnItemTouched(mOwner.At(index), true, primary, modifiers, &mOwner);
    }
    bool Release(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return mManager.OnItemTouched(mOwner.At(index), false, true, modifiers, &mOwner);
    }
    bool Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const bool pressed = Press(index, modifiers);
        const bool released = Release(index, modifiers);
        return pressed || released;
    }
    QVector<int> Range() const
    {
        int first = -1;
        int last = -1;
        bool rangeOnly = false;
        if (!mManager.HasValidRangeSelection(first, last, rangeOnly))
            return {};
        return { first, last };
    }

    FakeItemsOwner mOwner { 10 };
    ZItemSelectionManager mManager;
};

} // namespace ItemSelectionTestNs

using ItemSelectionTestNs::ItemSelectionTest;
using LvTest::FakeItemsOwner;

TEST_F(ItemSelectionTest, ShiftExtendsFromAnchorAndControlSplitsTheRange)
{
    EXPECT_TRUE(Click(3));
    EXPECT_TRUE(Click(6, Qt::ShiftModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3, 4, 5, 6 }));
    EXPECT_EQ(Range(), (QVector<int> { 3, 6 }));
    EXPECT_TRUE(mManager.HasOnlyValidRangeSelection());
    EXPECT_EQ(mManager.GetSelectedCount(), 4);
    EXPECT_EQ(mManager.GetAnchorIndex(), 3);
    EXPECT_EQ(mManager.GetCurrentIndex(), 6);
    EXPECT_EQ(mManager.GetCurrentItem(), mOwner.At(6));

    EXPECT_TRUE(Click(5, Qt::ControlModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3, 4, 6 }));
    EXPECT_EQ(Range(), (QVector<int> { 3, 4 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 3);
    EXPECT_FALSE(mManager.HasOnlyValidRangeSelection());
    EXPECT_EQ(mManager.GetSelectionIndices(&mOwner), (QVector<int> { 3, 4, 6 }));

    // Shift from the new anchor (5) makes the selection exactly 5 to 8.
    EXPECT_TRUE(Click(8, Qt::ShiftModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 5, 6, 7, 8 }));
    EXPECT_EQ(mManager.GetSelectionIndices(&mOwner), (QVector<int> { 5, 6, 7, 8 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 4);
}

TEST_F(ItemSelectionTest, ControlClickTogglesAndJoinsSelectedNeighbours)
{
    Click(2);
    EXPECT_TRUE(Click(4, Qt::ControlModifier));
    EXPECT_TRUE(mManager.IsRangeSelectionInvalid());
    EXPECT_TRUE(Click(3, Qt::ControlModifier));
    EXPECT_EQ(Range(), (QVector<int> { 2, 4 }));
    EXPECT_TRUE(mManager.HasOnlyValidRangeSelection());
    EXPECT_EQ(mManager.GetAnchorIndex(), 3);

    // Deselecting the current item picks the range's first item as current.
    EXPECT_TRUE(Click(3, Qt::ControlModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 2, 4 }));
    EXPECT_EQ(mManager.GetCurrentIndex(), 2);
    EXPECT_EQ(mManager.GetSelectedCount(), 2);
}

TEST_F(ItemSelectionTest, ControlClickOnTheOnlySelectedItemLeavesNothingSelected)
{
    Click(4);
    EXPECT_TRUE(Click(4, Qt::ControlModifier));
    EXPECT_TRUE(mOwner.SelectedIndices().isEmpty());
    EXPECT_EQ(mManager.GetSelectedCount(), 0);
    EXPECT_EQ(mManager.GetCurrentItem(), nullptr);
    EXPECT_EQ(mManager.GetAnchorIndex(), 4);
}

TEST_F(ItemSelectionTest, PressOnASelectedItemKeepsTheSelectionUntilRelease)
{
    Click(2);
    Click(5, Qt::ShiftModifier);
    EXPECT_FALSE(Press(3));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 2, 3, 4, 5 }));
    EXPECT_TRUE(Release(3));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 1);
    EXPECT_TRUE(mManager.IsRangeSelectionInvalid());
    EXPECT_EQ(mManager.GetAnchorIndex(), 3);

    // A release without a press on an unselected item does nothing.
    EXPECT_FALSE(Release(7));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3 }));
}

TEST_F(ItemSelectionTest, SecondaryButtonSelectsAnUnselectedItemAloneAndKeepsASelectedOne)
{
    Click(1);
    Click(4, Qt::ShiftModifier);
    EXPECT_FALSE(Press(2, Qt::NoModifier, false));
    EXPECT_FALSE(Press(2, Qt::ShiftModifier, false));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 1, 2, 3, 4 }));

    EXPECT_TRUE(Press(8, Qt::NoModifier, false));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 8 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 1);
    EXPECT_EQ(mManager.GetCurrentIndex(), 8);
    EXPECT_EQ(mManager.GetAnchorIndex(), 8);
}

TEST_F(ItemSelectionTest, ShiftAndControlAddsARangeToARangeOnlySelection)
{
    Click(2);
    Click(4, Qt::ShiftModifier);
    // On the current item nothing happens.
    EXPECT_FALSE(Click(4, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_TRUE(Click(7, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(Range(), (QVector<int> { 2, 7 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 6);
    EXPECT_EQ(mManager.GetCurrentIndex(), 7);
}

TEST_F(ItemSelectionTest, ShiftWithNothingSelectedStartsAtTheAnchorLimitedToTheList)
{
    Click(9);
    Click(9, Qt::ControlModifier); // nothing selected, anchor 9
    mOwner.Remove(9);
    mOwner.Remove(8);
    mOwner.Remove(7);
    EXPECT_TRUE(Click(5, Qt::ShiftModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 5, 6 }));
    EXPECT_EQ(mManager.GetAnchorIndex(), 6);

    ZItemSelectionManager fresh;
    FakeItemsOwner owner(4);
    EXPECT_TRUE(fresh.OnItemTouched(owner.At(0), true, true, Qt::ShiftModifier, &owner));
    EXPECT_EQ(owner.SelectedIndices(), (QVector<int> { 0 }));
    EXPECT_EQ(fresh.GetSelectedCount(), 1);
}

// Shift-clicking the anchor item after it was deselected selects it alone;
// the change is reported.
TEST_F(ItemSelectionTest, ShiftOnTheUnselectedAnchorAmongSeveralReportsTheChange)
{
    Click(3);
    Click(6, Qt::ShiftModifier);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(mOwner.SelectedIndices(), (QVector<int> { 4, 5, 6 }));
    ASSERT_EQ(mManager.GetAnchorIndex(), 3);

    EXPECT_TRUE(Press(3, Qt::ShiftModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 1);
    EXPECT_EQ(mManager.GetCurrentIndex(), 3);
}

// With one item selected away from the anchor, Shift selects the range and the
// other item stays selected: the count and the indices must include it.
TEST_F(ItemSelectionTest, ShiftRangeCountsAnItemStillSelectedOutsideIt)
{
    Click(3);
    Click(7, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(mOwner.SelectedIndices(), (QVector<int> { 7 }));
    ASSERT_EQ(mManager.GetAnchorIndex(), 3);

    EXPECT_TRUE(Click(5, Qt::ShiftModifier));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 3, 4, 5, 7 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 4);
    EXPECT_FALSE(mManager.HasOnlyValidRangeSelection());
    EXPECT_EQ(mManager.GetSelectionIndices(&mOwner), (QVector<int> { 3, 4, 5, 7 }));
}

TEST_F(ItemSelectionTest, RubberBandSelectsExactlyTheItemsItTouches)
{
    Click(7);
    // Item i spans x = 20 i .. 20 i + 9; this band touches items 2 and 3.
    EXPECT_TRUE(
        mManager.SelectItemsByRect(QRect(QPoint(45, 2), QPoint(62, 4)), Qt::ControlModifier, &mOwner));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 2, 3 }));
    EXPECT_EQ(mManager.GetSelectedCount(), 2);
    EXPECT_EQ(mManager.GetCurrentIndex(), 2);
    EXPECT_EQ(mManager.GetAnchorIndex(), 2);
    EXPECT_EQ(Range(), (QVector<int> { 2, 3 }));

    // The same band again changes nothing; one in a gap clears the selection.
    EXPECT_FALSE(mManager.SelectItemsByRect(QRect(QPoint(45, 2), QPoint(62, 4)), Qt::NoModifier, &mOwner));
    EXPECT_TRUE(mManager.SelectItemsByRect(QRect(QPoint(11, 0), QPoint(18, 9)), Qt::NoModifier, &mOwner));
    EXPECT_TRUE(mOwner.SelectedIndices().isEmpty());
    EXPECT_EQ(mManager.GetSelectedCount(), 0);
    EXPECT_EQ(mManager.GetCurrentItem(), nullptr);
}

TEST_F(ItemSelectionTest, RubberBandIgnoresAnInvertedRectangleAndResetsOnAnEmptyList)
{
    Click(4);
    EXPECT_FALSE(mManager.SelectItemsByRect(QRect(QPoint(200, 0), QPoint(0, 9)), Qt::NoModifier, &mOwner));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 4 }));

    FakeItemsOwner empty(0);
    EXPECT_FALSE(mManager.SelectItemsByRect(QRect(0, 0, 100, 100), Qt::NoModifier, &empty));
    EXPECT_EQ(mManager.GetCurrentIndex(), -1);
    EXPECT_EQ(mManager.GetCurrentItem(), nullptr);
}

TEST_F(ItemSelectionTest, UnknownItemsAndMissingOwnersChangeNothing)
{
    Click(4);
    LvTest::FakeSelectableItem stranger { QRect() };
    EXPECT_FALSE(mManager.OnItemTouched(&stranger, true, true, Qt::NoModifier, &mOwner));
    EXPECT_FALSE(mManager.OnItemTouched(&stranger, true, true, Qt::ControlModifier, &mOwner));
    EXPECT_FALSE(mManager.OnItemTouched(nullptr, true, true, Qt::NoModifier, &mOwner));
    EXPECT_FALSE(mManager.OnItemTouched(mOwner.At(2), true, true, Qt::NoModifier, nullptr));
    EXPECT_FALSE(mManager.SelectItem(&stranger, &mOwner, true, true));
    EXPECT_EQ(mOwner.SelectedIndices(), (QVector<int> { 4 }));
    EXPECT_FALSE(stranger.mSelected);
    EXPECT_EQ(mManager.GetCurrentIndex(), 4);
}

TEST(ItemSelectionRangeTest, SplitKeepsTheLargerPartOfAtLeastTwoItems)
{
    struct Case
    {
        int first;
        int last;
        int at;
        int keptFirst;
        int keptLast;
    };
    const Case cases[] = {
        { 3, 9, 5, 6, 9 },
        { 3, 6, 5, 3, 4 },
        { 4, 6, 5, -1, -1 },
        { 3, 4, 3, -1, -1 },
        { 0, 9, 0, 1, 9 },
        { 0, 9, 9, 0, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.first << ", " << c.last << "] at " << c.at);
        FakeItemsOwner owner(10);
        ZItemSelectionManager manager;
        manager.SetRangeSelection(c.first, c.last, owner.At(c.last), &owner, true);
        EXPECT_TRUE(manager.SplitRangeSelection(c.at));
        int first = -1;
        int last = -1;
        bool rangeOnly = false;
        manager.HasValidRangeSelection(first, last, rangeOnly);
        EXPECT_EQ(first, c.keptFirst);
        EXPECT_EQ(last, c.keptLast);
    }

    FakeItemsOwner owner(10);
    ZItemSelectionManager manager;
    manager.SetRangeSelection(3, 6, owner.At(6), &owner, true);
    EXPECT_FALSE(manager.SplitRangeSelection(7));
    EXPECT_FALSE(manager.SetRangeSelection(4, 4, owner.At(4), &owner, true));
    EXPECT_TRUE(manager.IndexInsideRangeSelection(3));
    EXPECT_TRUE(manager.IndexInsideRangeSelection(6));
    EXPECT_FALSE(manager.IndexInsideRangeSelection(7));
}

TEST(ItemSelectionBookkeepingTest, RebuildCountsSelectedItemsAndRangesTheFirstRun)
{
    FakeItemsOwner owner(10);
    ZItemSelectionManager manager;
    EXPECT_FALSE(manager.RebuildSelectionInfo(&owner));

    owner.Select({ 1, 2, 3, 6, 8, 9 });
    EXPECT_TRUE(manager.OnItemsRestored(&owner));
    EXPECT_EQ(manager.GetSelectedCount(), 6);
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    EXPECT_EQ(manager.GetCurrentItem(), owner.At(1));
    int first = -1;
    int last = -1;
    bool rangeOnly = true;
    ASSERT_TRUE(manager.HasValidRangeSelection(first, last, rangeOnly));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(rangeOnly);
    EXPECT_EQ(manager.GetSelectionIndices(&owner), (QVector<int> { 1, 2, 3, 6, 8, 9 }));
}

TEST(ItemSelectionBookkeepingTest, MovingTheOnlySelectedItemFollowsItOtherMovesRebuild)
{
    FakeItemsOwner owner(10);
    ZItemSelectionManager manager;
    manager.SelectItem(owner.At(2), &owner, true, true);
    owner.Move(2, 5);
    EXPECT_TRUE(manager.OnItemMoved(owner.At(5), 2, 5, &owner));
    EXPECT_EQ(manager.GetCurrentIndex(), 5);

    owner.Select({ 6 });
    owner.Move(0, 9);
    EXPECT_FALSE(manager.OnItemMoved(owner.At(9), 0, 9, &owner));
    EXPECT_EQ(manager.GetSelectedCount(), 2);
    EXPECT_EQ(manager.GetCurrentIndex(), 4);
    EXPECT_EQ(manager.GetSelectionIndices(&owner), (QVector<int> { 4, 5 }));
}

TEST(ItemSelectionBookkeepingTest, DeletingTheCurrentItemSplitsTheRangeAndDropsTheCount)
{
    FakeItemsOwner owner(10);
    ZItemSelectionManager manager;
    manager.SetRangeSelection(3, 6, owner.At(6), &owner, true);
    EXPECT_FALSE(manager.OnDeleteItem(owner.At(4)));
    EXPECT_EQ(manager.GetSelectedCount(), 4);

    EXPECT_TRUE(manager.OnDeleteItem(owner.At(6)));
    owner.Remove(6);
    EXPECT_EQ(manager.GetSelectedCount(), 3);
    EXPECT_EQ(manager.GetCurrentItem(), nullptr);
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    EXPECT_TRUE(manager.HasOnlyValidRangeSelection());
    EXPECT_EQ(manager.GetSelectionIndices(&owner), (QVector<int> { 3, 4, 5 }));

    EXPECT_TRUE(manager.OnDeleteAllItems());
    EXPECT_EQ(manager.GetSelectedCount(), 0);
    EXPECT_FALSE(manager.OnDeleteAllItems());
}

// After the current item of two was deleted, the remaining selected item is
// no longer current; a plain click elsewhere must still deselect it.
TEST(ItemSelectionBookkeepingTest, PlainClickAfterDeletingTheCurrentItemLeavesOneSelected)
{
    FakeItemsOwner owner(10);
    ZItemSelectionManager manager;
    auto click = [&](int index, Qt::KeyboardModifiers modifiers) {
        manager.OnItemTouched(owner.At(index), true, true, modifiers, &owner);
        manager.OnItemTouched(owner.At(index), false, true, modifiers, &owner);
    };
    click(2, Qt::NoModifier);
    click(5, Qt::ControlModifier);
    ASSERT_TRUE(manager.OnDeleteItem(owner.At(5)));
    owner.Remove(5);
    ASSERT_EQ(manager.GetSelectedCount(), 1);

    click(6, Qt::NoModifier);
    EXPECT_EQ(owner.SelectedIndices(), (QVector<int> { 6 }));
    EXPECT_EQ(manager.GetSelectedCount(), 1);
    EXPECT_EQ(manager.GetCurrentItem(), owner.At(6));
}

TEST(ItemSelectionBookkeepingTest, ClearingWithAndWithoutDeselectingTheItems)
{
    FakeItemsOwner owner(6);
    ZItemSelectionManager manager;
    EXPECT_FALSE(manager.ClearSelections(true, &owner));
    EXPECT_FALSE(manager.ClearAllSelections(&owner));
    EXPECT_FALSE(manager.ClearRangeSelection(&owner));

    manager.SetRangeSelection(1, 3, owner.At(3), &owner, true);
    EXPECT_TRUE(manager.ClearSelections(false, &owner));
    EXPECT_EQ(owner.SelectedIndices(), (QVector<int> { 1, 2, 3 }));
    EXPECT_EQ(manager.GetSelectedCount(), 0);
    EXPECT_EQ(manager.GetAnchorIndex(), 1);

    manager.RebuildSelectionInfo(&owner);
    EXPECT_TRUE(manager.ClearSelections(true, &owner));
    EXPECT_TRUE(owner.SelectedIndices().isEmpty());
    EXPECT_TRUE(manager.IsRangeSelectionInvalid());
}

namespace ItemSelectionTestNs {

// Applies moves (remove at from, insert at to) to the names 0 .. count - 1.
QVector<int> ApplyMoves(QVector<int> names, const QVector<int>& moves)
{
    for (int pair = 0; pair + 1 < moves.size(); pair += 2) {
        const int name = names.takeAt(moves[pair]);
        names.insert(moves[pair + 1], name);
    }
    return names;
}

QVector<int> Names(int count)
{
    QVector<int> names;
    for (int name = 0; name < count; ++name)
        names.append(name);
    return names;
}

} // namespace ItemSelectionTestNs

TEST(ItemSelectionMoveTest, MovesPlaceTheSelectionBeforeTheDropItemAndReversedMovesUndoThem)
{
    using ItemSelectionTestNs::ApplyMoves;
    using ItemSelectionTestNs::Names;
    struct Case
    {
        QVector<int> selected;
        int drop;
        QVector<int> moves;
        QVector<int> order;
    };
    const Case cases[] = {
        { { 2, 5 }, 7, { 2, 6, 4, 6 }, { 0, 1, 3, 4, 6, 2, 5, 7, 8, 9 } },
        { { 8, 9 }, 3, { 8, 3, 9, 4 }, { 0, 1, 2, 8, 9, 3, 4, 5, 6, 7 } },
        { { 1, 5 }, 3, { 1, 2, 5, 3 }, { 0, 2, 1, 5, 3, 4, 6, 7, 8, 9 } },
        { { 0, 4, 9 }, 4, { 0, 3, 9, 5 }, { 1, 2, 3, 0, 4, 9, 5, 6, 7, 8 } },
        { { 7 }, 0, { 7, 0 }, { 7, 0, 1, 2, 3, 4, 5, 6, 8, 9 } },
        { { 0, 1 }, 10, { 0, 9, 0, 9 }, { 2, 3, 4, 5, 6, 7, 8, 9, 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop at " << c.drop << ", first selected " << c.selected.first());
        const QVector<int> moves
            = ZItemSelectionManager::DetermineMoveInstructions(c.selected, c.drop, false);
        EXPECT_EQ(moves, c.moves);
        const QVector<int> moved = ApplyMoves(Names(10), moves);
        EXPECT_EQ(moved, c.order);

        const QVector<int> undo = ZItemSelectionManager::DetermineMoveInstructions(c.selected, c.drop, true);
        EXPECT_EQ(ApplyMoves(moved, undo), Names(10));
    }
    EXPECT_EQ(
        ZItemSelectionManager::DetermineMoveInstructions({ 8, 9 }, 3, true), (QVector<int> { 4, 9, 3, 8 }));
    EXPECT_TRUE(ZItemSelectionManager::DetermineMoveInstructions({ 3 }, 3, false).isEmpty());
    EXPECT_TRUE(ZItemSelectionManager::DetermineMoveInstructions({}, 3, false).isEmpty());
}

TEST(ItemSelectionMoveTest, DestinationOfASingleMovedItem)
{
    struct Case
    {
        int from;
        int drop;
        int destination;
    };
    const Case cases[] = { { 2, 7, 6 }, { 8, 3, 3 }, { 0, 1, 0 }, { 5, 5, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.drop);
        EXPECT_EQ(ZItemSelectionManager::DetermineDestinationIndex(c.from, c.drop), c.destination);
    }
}

// Drag data keeps every index with four bytes each; one byte each only keeps
// indices up to 127.
TEST(ItemSelectionDragDataTest, IndicesRoundTripThroughTheirByteForm)
{
    const QVector<int> indices { 0, 1, 127, 128, 200, 255, 256, 70000, 2147483647, -1 };
    QByteArray bytes;
    EXPECT_EQ(ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(
                  ZItemSelectionManager::sDragBytesPerIndex, indices, bytes),
        indices.size());
    EXPECT_EQ(bytes.size(), 4 * indices.size());
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000000001000000")); // little-endian
    QVector<int> back;
    EXPECT_EQ(ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(4, bytes, back), indices.size());
    EXPECT_EQ(back, indices);

    QByteArray narrow;
    EXPECT_EQ(ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(1, { 1, 200 }, narrow), 2);
    EXPECT_EQ(narrow.size(), 2);
    QVector<int> narrowBack;
    ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(1, narrow, narrowBack);
    EXPECT_EQ(narrowBack, (QVector<int> { 1, -56 }));

    QByteArray twoBytes;
    ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(2, { 300, 40000 }, twoBytes);
    QVector<int> twoBack;
    ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(2, twoBytes, twoBack);
    EXPECT_EQ(twoBack, (QVector<int> { 300, 40000 - 65536 }));
}

TEST(ItemSelectionDragDataTest, EmptyShortOrUnsupportedDataGivesNothing)
{
    QByteArray bytes("keep");
    EXPECT_EQ(ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(4, {}, bytes), 0);
    EXPECT_EQ(ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(0, { 1 }, bytes), 0);
    EXPECT_EQ(ZItemSelectionManager::ConvertSelectionIndicesToQByteArray(5, { 1 }, bytes), 0);
    EXPECT_EQ(bytes, QByteArray("keep"));

    QVector<int> out { 42 };
    EXPECT_EQ(ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(4, QByteArray(), out), 0);
    EXPECT_EQ(ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(0, QByteArray("abcd"), out), 0);
    // A trailing partial index is dropped; results are appended.
    EXPECT_EQ(
        ZItemSelectionManager::ConvertQByteArrayToSelectionIndices(4, QByteArray::fromHex("0700000001"), out),
        1);
    EXPECT_EQ(out, (QVector<int> { 42, 7 }));
}
