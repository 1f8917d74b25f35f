#include "datarepository/selections/ZSelectionManager.h"

#include "datarepository/selections/ZSelectionEventArgs.h"
#include "datarepository/selections/ZSelectionScope.h"
#include "datarepository/selections/ZSelectionThread.h"
#include "doubles/FakeRepository.h"
#include "doubles/LockedDataRead.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomDocument>
#include <QDomElement>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace SelectionManagerTestNs {

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

ZDataToken NewToken()
{
    return ZDataToken(NewID(), NewID(), ZData::DataSourceType::Enum(1000), ZData::UnitType::NoUnit);
}

// Tokens match by source and data set.
class TokenRepository : public FakeRepository
{
public:
    bool CompareTokens(const ZDataToken& a, const ZDataToken& b, ZData::MatchCriteria::Enum) const override
    {
        return a.GetDataSourceID() == b.GetDataSourceID() && a.GetDataSetID() == b.GetDataSetID();
    }
};

struct Range
{
    unsigned int begin;
    unsigned int end;
    bool operator==(const Range& other) const { return begin == other.begin && end == other.end; }
};

Range OrderedRange(const ZSelection& selection)
{
    Range range { 0, 0 };
    selection.GetOrderedIndexRange(range.begin, range.end);
    return range;
}

class SelectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { mMainQueue.AdoptThread(QThread::currentThread()); }

    // A user selection with an index range in a set of its own.
    ExperimentUID IndexSelection(unsigned int begin, unsigned int end)
    {
        const ExperimentUID id = manager.CreateSelection(token, scopeID);
        ZSelection selection = manager.GetSelection(id);
        selection.SetIndexRange(begin, end);
        manager.UpdateSelection(selection, false, true, result);
        return id;
    }

    _ThreadWithMessageQueueQT mMainQueue;
    TokenRepository repository;
    ZSelectionManager manager;
    ZDataToken token = NewToken();
    ExperimentUID scopeID = NewID();
    ZSelectionResult result;
};

TEST_F(SelectionManagerTest, RegistersItselfAndCreatesASetPerSelection)
{
    EXPECT_EQ(ISelectionManager::sInstance, &manager);
    manager.CreateSelectionScope(scopeID);
    EXPECT_TRUE(manager.SelectionScopeExists(scopeID));
    EXPECT_FALSE(manager.DataHasSelections(token, scopeID));

    const ExperimentUID first = manager.CreateSelection(token, scopeID);
    const ExperimentUID second = manager.CreateSelection(token, scopeID);
    ASSERT_NE(manager.FindSelectionSet(first), nullptr);
    EXPECT_NE(manager.FindSelectionSet(first), manager.FindSelectionSet(second));
    EXPECT_TRUE(manager.GetSelection(first).IsActive());
    EXPECT_EQ(manager.GetSelection(first).GetSelectionType(), ZSelection::NoRange);
    EXPECT_EQ(manager.GetSelectionScopeIDFromSelectionID(first), scopeID);
    EXPECT_EQ(manager.GetSelectionSetList(token, scopeID).size(), 2);
    EXPECT_TRUE(manager.GetSelectionSetList(token, NewID()).isEmpty());
    EXPECT_EQ(ZSelectionManager::GetSelectionIDFromSelectionSet(manager.FindSelectionSet(first)), first);
}

TEST_F(SelectionManagerTest, CreateSelectionSetRegistersAnEmptyEntryWhenTheScopeHasNoSetForTheToken)
{
    const ExperimentUID setID = NewID();
    EXPECT_EQ(manager.CreateSelectionSet(setID, token, scopeID), nullptr);
    EXPECT_EQ(manager.GetSelectionScopeIDFromSelectionID(setID), scopeID);
    EXPECT_EQ(manager.GetSelectionSet(setID), nullptr);

    // The last match in EUID order wins: a real set sorts after the lowest EUID.
    const ExperimentUID lowest("{00000000-0000-0000-0000-000000000001}");
    const ZDataToken other = NewToken();
    EXPECT_EQ(manager.CreateSelectionSet(lowest, other, scopeID), nullptr);
    const ExperimentUID id = manager.CreateSelection(other, scopeID);
    EXPECT_EQ(manager.CreateSelectionSet(NewID(), other, scopeID), manager.FindSelectionSet(id));
    EXPECT_EQ(manager.GetSelectionSetList(other, scopeID).size(), 2); // the empty entry included
}

TEST_F(SelectionManagerTest, UpdatesAndDeletionsReachTheScope)
{
    manager.CreateSelectionScope(scopeID);
    ZSelectionScope* scope = manager.FindSelectionScope(scopeID);
    ASSERT_NE(scope, nullptr);
    LvTest::ZEventSpy updated(scope->SelectionUpdatedEvent);
    LvTest::ZEventSpy removed(scope->SelectionRemovedEvent);

    const ExperimentUID id = IndexSelection(2, 4);
    EXPECT_EQ(updated.Count(), 1);
    ZSelectionSet* set = manager.FindSelectionSet(id);
    ASSERT_NE(set, nullptr);
    LvTest::ZEventSpy setRemoved(set->SelectionRemovedEvent);

    manager.DeleteSelection(id);
    EXPECT_EQ(setRemoved.Count(), 1);
    EXPECT_EQ(removed.Count(), 1);
    EXPECT_EQ(manager.FindSelectionSet(id), nullptr);
}

TEST_F(SelectionManagerTest, IndexRangesFollowDeletedPointsAndComeBackOnUndeletion)
{
    const ExperimentUID id = IndexSelection(1, 3);
    ZSelectionSet* set = manager.FindSelectionSet(id);
    ASSERT_NE(set, nullptr);
    ZSelection a(NewID(), token), b(NewID(), token), c(NewID(), token);
    a.SetIndexRange(4, 9);
    b.SetIndexRange(6, 7);
    c.SetIndexRange(8, 12);
    for (const ZSelection& s : { a, b, c })
        set->AddSelection(s, false);

    ExperimentUID transaction;
    manager.AdjustSelectionsForDataDeletion(transaction, token, token.GetDataSetID(), 5, 7, id);
    EXPECT_FALSE(transaction.isNull());
    ZSelectionList after;
    set->GetListOfAllSelections(after);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(OrderedRange(after.at(0)), (Range { 1, 3 }));
    EXPECT_EQ(OrderedRange(set->GetSelection(a.GetID())), (Range { 4, 4 }));
    EXPECT_FALSE(set->ContainsSelection(b.GetID()));
    EXPECT_EQ(OrderedRange(set->GetSelection(c.GetID())), (Range { 5, 9 }));

    manager.RecoverSelectionsForDataUndeletion(transaction);
    EXPECT_EQ(OrderedRange(set->GetSelection(a.GetID())), (Range { 4, 9 }));
    EXPECT_EQ(OrderedRange(set->GetSelection(b.GetID())), (Range { 6, 7 }));
    EXPECT_EQ(OrderedRange(set->GetSelection(c.GetID())), (Range { 8, 12 }));

    ExperimentUID nothing = NewID();
    manager.AdjustSelectionsForDataDeletion(nothing, token, token.GetDataSetID(), 7, 5, id);
    EXPECT_TRUE(nothing.isNull());
}

TEST_F(SelectionManagerTest, SavesTheScopeThatSortsLastAndResetKeepsScopes)
{
    const ExperimentUID low("{00000000-0000-0000-0000-000000000001}");
    const ExperimentUID high("{ffffffff-0000-0000-0000-000000000001}");
    manager.CreateSelectionScope(high);
    manager.CreateSelectionScope(low);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("SelectionManager"));
    manager.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("SelectionScopeID")), high.toString());

    const ExperimentUID id = manager.CreateSelection(token, low);
    manager.Reset();
    EXPECT_EQ(manager.FindSelectionSet(id), nullptr);
    EXPECT_TRUE(manager.SelectionScopeExists(low));
}

// ---- The selection thread ------------------------------------------------------------------------

class SelectionThreadTest : public SelectionManagerTest
{
protected:
    // x runs 0, 1, ... n - 1; y = 10 x.
    void Fill(unsigned int n)
    {
        QVector<ZDataValue> xs, ys;
        for (unsigned int i = 0; i < n; ++i) {
            xs.append(ZDataValue(double(i)));
            ys.append(ZDataValue(10.0 * i));
        }
        xRead.Replace(xs);
        yRead.Replace(ys);
    }

    // Selects x in [x0, x1] and y in [y0, y1]; answers the target's result.
    ZSelectionResult Run(double x0, double x1, double y0, double y1)
    {
        return RunOn(manager, x0, x1, y0, y1);
    }

    // The same with the selections made on the given manager.
    ZSelectionResult RunOn(ZSelectionManager& on, double x0, double x1, double y0, double y1)
    {
        const ExperimentUID sourceID = on.CreateSelection(token, scopeID);
        const ExperimentUID targetID = on.CreateSelection(token, scopeID);
        ZSelection source = on.GetSelection(sourceID);
        source.SetDataRange(ZDataValue(x0), ZDataValue(x1));
        ZSelection target = on.GetSelection(targetID);
        target.SetDataRange(ZDataValue(y0), ZDataValue(y1));
        ZSelectionSet* targetSet = on.FindSelectionSet(targetID);
        LvTest::ZEventSpy<ISelectionSet&, ZData::ZSelectionUpdatedEventArgs&, ZSelectionResult> results(
            targetSet->SelectionUpdatedEvent,
            [](ISelectionSet&, ZData::ZSelectionUpdatedEventArgs& args) { return args.mResult; });
        on.UpdateSelections(source, target, &xRead, &yRead);
        EXPECT_TRUE(LvTest::SpinUntil([&] { return results.Count() > 0; }));
        thread = targetSet->GetSelectionThread();
        return results.Count() > 0 ? results.At(0) : ZSelectionResult();
    }

    QVector<Range> Derived() const
    {
        QVector<Range> ranges;
        for (const ZSelection& selection : thread->GetDerivedSelections())
            ranges.append(OrderedRange(selection));
        return ranges;
    }

    LockedDataRead xRead;
    LockedDataRead yRead;
    ZSelectionThread* thread = nullptr;
};

TEST_F(SelectionThreadTest, AValueRangeBecomesIndexRangesWithCountEndsAndMidpoint)
{
    Fill(10);
    const ZSelectionResult found = Run(2.0, 4.0, -1000.0, 1000.0);
    EXPECT_EQ(found.mCount, 3);
    EXPECT_EQ(found.mFirstIndex, 2);
    EXPECT_EQ(found.mLastIndex, 4);
    EXPECT_EQ(found.mMidpointIndex, 3);
    EXPECT_DOUBLE_EQ(found.mMidpointY.GetNumber(), 30.0);
    EXPECT_EQ(Derived(), QVector<Range>({ { 2, 4 } }));
}

TEST_F(SelectionThreadTest, APointOutsideTheYRangeSplitsTheRun)
{
    Fill(10);
    // The point at x = 3 lies outside the y range.
    QVector<ZDataValue> ys;
    for (unsigned int i = 0; i < 10; ++i)
        ys.append(ZDataValue(i == 3 ? 500.0 : 10.0 * i));
    yRead.Replace(ys);
    const ZSelectionResult found = Run(2.0, 4.0, 0.0, 100.0);
    EXPECT_EQ(found.mCount, 2);
    EXPECT_EQ(found.mMidpointIndex, 4); // fewer than three points: the last one
    EXPECT_EQ(Derived(), QVector<Range>({ { 2, 2 }, { 4, 4 } }));
}

TEST_F(SelectionThreadTest, IndexesPastTheFirstBlockAreTrueIndexesAndRunsJoinAcrossBlocks)
{
    Fill(25000);
    const ZSelectionResult found = Run(9990.0, 15000.0, -1e9, 1e9);
    EXPECT_EQ(found.mFirstIndex, 9990);
    EXPECT_EQ(found.mLastIndex, 15000);
    EXPECT_EQ(found.mCount, 5011);
    EXPECT_EQ(Derived(), QVector<Range>({ { 9990, 15000 } }));
}

// One process may hold several managers (the fixture's is made first here):
// a selection thread asks and updates the manager that owns its set.
TEST_F(SelectionThreadTest, EachManagersThreadsWorkForThatManager)
{
    Fill(10);
    ZSelectionManager second;
    const ZSelectionResult found = RunOn(second, 2.0, 4.0, -1000.0, 1000.0);
    EXPECT_EQ(found.mCount, 3);
    EXPECT_EQ(found.mMidpointIndex, 3);
    EXPECT_EQ(Derived(), QVector<Range>({ { 2, 4 } }));

    const ZSelectionResult own = Run(5.0, 6.0, -1000.0, 1000.0);
    EXPECT_EQ(own.mCount, 2);
    EXPECT_EQ(Derived(), QVector<Range>({ { 5, 6 } }));
}

} // namespace SelectionManagerTestNs
