#include "datarepository/selections/ZSelectionSet.h"

#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/selections/ZSelectionScope.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

#include <gtest/gtest.h>

namespace SelectionSetTestNs {

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

const ZDataToken kToken(NewID(), NewID(), ZData::DataSourceType::Enum(1000), ZData::UnitType::NoUnit);

ZSelection IndexSelection(unsigned int begin, unsigned int end, bool active = true)
{
    ZSelection selection(NewID(), kToken);
    selection.SetIndexRange(begin, end);
    selection.SetActive(active);
    return selection;
}

ZSelection DataSelection(double begin, double end)
{
    ZSelection selection(NewID(), kToken);
    selection.SetDataRange(ZDataValue(begin), ZDataValue(end));
    return selection;
}

ZSelection InternalOf(const ZSelection& parent, unsigned int begin, unsigned int end)
{
    ZSelection internal = IndexSelection(begin, end);
    internal.SetInternal(true);
    internal.SetParentSelectionID(parent.GetID());
    return internal;
}

using SetSpy = LvTest::ZEventSpy<ISelectionSet&, ZData::ZSelectionEventArgs&, ZSelection>;
using SetUpdatedSpy = LvTest::ZEventSpy<ISelectionSet&, ZData::ZSelectionUpdatedEventArgs&, ZSelection>;

ZSelection SelectionOf(ISelectionSet&, ZData::ZSelectionEventArgs& args)
{
    return args.mSelection;
}

ZSelection UpdatedSelectionOf(ISelectionSet&, ZData::ZSelectionUpdatedEventArgs& args)
{
    return args.mSelection;
}

class SelectionSetTest : public ::testing::Test
{
protected:
    ZSelectionSet set { ZSelectionSetKey(kToken) };
    SetSpy added { set.SelectionAddedEvent, &SelectionOf };
    SetUpdatedSpy updated { set.SelectionUpdatedEvent, &UpdatedSelectionOf };
    SetSpy activation { set.SelectionActivationChangedEvent, &SelectionOf };
    SetSpy removed { set.SelectionRemovedEvent, &SelectionOf };
    ZSelectionResult none;
};

TEST_F(SelectionSetTest, AddingAKnownSelectionKeepsOneCopyAndInternalOnesAreNotAnnounced)
{
    const ZSelection user = IndexSelection(1, 3);
    EXPECT_TRUE(set.AddSelection(user, true));
    EXPECT_FALSE(set.AddSelection(user, true));
    EXPECT_TRUE(set.AddSelection(InternalOf(user, 1, 2), true));

    ZSelectionList all;
    set.GetListOfAllSelections(all);
    EXPECT_EQ(all.size(), 2);
    EXPECT_EQ(set.GetNumberOfSelectionsInSet(), 1u);
    ASSERT_EQ(added.Count(), 1);
    EXPECT_EQ(added.At(0).GetID(), user.GetID());
    EXPECT_EQ(set.GetSelectionID(), user.GetID());
}

TEST_F(SelectionSetTest, UpdatesAnnounceOnlyWhatChanged)
{
    ZSelection selection = IndexSelection(1, 3);
    set.UpdateSelection(selection, false, true, none); // not held: added
    EXPECT_EQ(added.Count(), 1);
    EXPECT_EQ(updated.Count(), 0);

    set.UpdateSelection(selection, false, true, none);
    EXPECT_EQ(updated.Count(), 0);
    set.UpdateSelection(selection, true, true, none);
    EXPECT_EQ(updated.Count(), 1);

    selection.SetExcluded(true);
    set.UpdateSelection(selection, false, true, none);
    EXPECT_EQ(updated.Count(), 1);
    EXPECT_TRUE(set.GetSelection(selection.GetID()).IsExcluded());

    selection.SetIndexRange(2, 5);
    selection.SetActive(false);
    set.UpdateSelection(selection, false, true, none);
    EXPECT_EQ(updated.Count(), 2);
    EXPECT_EQ(activation.Count(), 1);
}

TEST_F(SelectionSetTest, MarksABlockByTheActiveIndexRanges)
{
    QVector<ZDataValue> values(4, ZDataValue(1.0));
    values[0].SetFlags(values[0].GetFlags() | ZDataValue::Selected);

    // A lone value range has no index ranges yet: marks stay as they were.
    ZSelectionSet onlyValues { ZSelectionSetKey(kToken) };
    onlyValues.AddSelection(DataSelection(0.0, 5.0), false);
    QVector<ZDataValue> untouched = values;
    onlyValues.CheckDataRangeSelected(9, untouched, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(untouched.at(i).GetFlags(), values.at(i).GetFlags());

    set.AddSelection(IndexSelection(10, 12), false);
    set.CheckDataRangeSelected(9, values, false);
    const bool expected[] = { false, true, true, true };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((values.at(i).GetFlags() & ZDataValue::Selected) != 0, expected[i]);
    }
}

TEST_F(SelectionSetTest, ValueQuestions)
{
    ZDataValue excluded(2.0);
    excluded.SetFlags(excluded.GetFlags() | ZDataValue::Excluded);

    set.AddSelection(DataSelection(0.0, 10.0), false);
    EXPECT_FALSE(set.IsDataSelected(0, ZDataValue(2.0))); // value ranges never select here
    EXPECT_TRUE(set.IsDataWithinSelectedDataRange(ZDataValue(10.0)));

    ZSelection everything(NewID(), kToken);
    everything.SetInfiniteRange();
    set.AddSelection(everything, false);
    EXPECT_TRUE(set.IsDataSelected(ZSelection::kNoIndex, ZDataValue(-1e300)));
    EXPECT_FALSE(set.IsDataSelected(0, excluded));
    EXPECT_FALSE(set.IsDataSelected(0, ZDataValue()));

    // The first active selection decides: an index range answers false.
    ZSelectionSet indexFirst { ZSelectionSetKey(kToken) };
    indexFirst.AddSelection(IndexSelection(0, 5), false);
    indexFirst.AddSelection(DataSelection(0.0, 10.0), false);
    EXPECT_FALSE(indexFirst.IsDataWithinSelectedDataRange(ZDataValue(2.0)));
}

TEST_F(SelectionSetTest, SegmentsAndMatchingRanges)
{
    set.AddSelection(IndexSelection(0, 10, false), false);
    EXPECT_TRUE(set.IsDataWithinSameSelectionSegment(5, 7)); // a lone selection: flags not looked at
    EXPECT_FALSE(set.IsDataWithinSameSelectionSegment(5, ZSelection::kNoIndex));

    set.AddSelection(IndexSelection(20, 30), false);
    EXPECT_FALSE(set.IsDataWithinSameSelectionSegment(5, 7)); // now only active ranges count
    EXPECT_TRUE(set.IsDataWithinSameSelectionSegment(21, 29));
    EXPECT_FALSE(set.IsDataWithinSameSelectionSegment(10, 20));
    EXPECT_TRUE(set.IsDataIndexSelected(3)); // active or not

    const ZSelection range = DataSelection(1.0, 2.0);
    set.AddSelection(range, false);
    ZSelection sameValues = DataSelection(1.0, 2.0);
    EXPECT_TRUE(set.CheckForMatchingDataRange(sameValues));
    sameValues.SetActive(false);
    EXPECT_FALSE(set.CheckForMatchingDataRange(sameValues));
    EXPECT_FALSE(set.CheckForMatchingDataRange(DataSelection(2.0, 1.0)));
}

TEST_F(SelectionSetTest, RemovingAUserSelectionTakesItsInternalOnesAlongSilently)
{
    const ZSelection user = IndexSelection(0, 9);
    set.AddSelection(user, false);
    set.AddSelection(InternalOf(user, 1, 2), false);
    set.AddSelection(InternalOf(user, 4, 6), false);
    EXPECT_EQ(set.GetNumberOfSelectionsInSet(), 1u);

    set.RemoveSelection(user.GetID());
    ZSelectionList all;
    set.GetListOfAllSelections(all);
    EXPECT_TRUE(all.isEmpty());
    ASSERT_EQ(removed.Count(), 1);
    EXPECT_EQ(removed.At(0).GetID(), user.GetID());
}

TEST_F(SelectionSetTest, DestroyingASetAnnouncesEachSelectionAsRemoved)
{
    auto doomed = std::make_unique<ZSelectionSet>(ZSelectionSetKey(kToken));
    SetSpy gone(doomed->SelectionRemovedEvent, &SelectionOf);
    doomed->AddSelection(IndexSelection(0, 1), false);
    doomed->AddSelection(IndexSelection(2, 3), false);
    doomed.reset();
    EXPECT_EQ(gone.Count(), 2);
}

TEST_F(SelectionSetTest, SavesEverySelectionAndOpensThemBack)
{
    const ZSelection user = IndexSelection(3, 7);
    set.AddSelection(user, false);
    set.AddSelection(InternalOf(user, 4, 5), false);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Set"));
    document.appendChild(element);
    set.Save(element);
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("Selection")).size(), 2);

    ZSelectionSet opened { ZSelectionSetKey(kToken) };
    opened.Open(element);
    ZSelectionList all;
    opened.GetListOfAllSelections(all);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).GetID(), user.GetID());
    EXPECT_TRUE(all.at(1).IsInternal());
    EXPECT_EQ(added.Count(), 0);

    ZSelectionSetKey key(kToken);
    QDomElement keyElement = document.createElement(QStringLiteral("Key"));
    key.Save(keyElement);
    ZSelectionSetKey read;
    read.Open(keyElement);
    EXPECT_EQ(read.GetDataToken(), kToken);
}

TEST(SelectionScopeTest, ScopeEventsCarryTheRemovedSelectionTwice)
{
    ZSelectionScope scope(NewID());
    LvTest::ZEventSpy<ISelectionScope&, ZData::ZSelectionEventArgs&, QPair<ExperimentUID, ExperimentUID>>
        removed(scope.SelectionRemovedEvent, [](ISelectionScope&, ZData::ZSelectionEventArgs& args) {
            return qMakePair(args.mSelection.GetID(), args.mPreviousSelection.GetID());
        });
    const ZSelection selection = IndexSelection(0, 1);
    scope.NotifySelectionRemoved(selection);
    ASSERT_EQ(removed.Count(), 1);
    EXPECT_EQ(removed.At(0).first, selection.GetID());
    EXPECT_EQ(removed.At(0).second, selection.GetID());
    EXPECT_FALSE(scope.Contains(ZSelectionSetKey(kToken)));
}

} // namespace SelectionSetTestNs
