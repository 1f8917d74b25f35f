#include "BundleEditTestSupport.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datarepository/adapters/ZSelectionAdapter.h"
#include "datarepository/bundles/ZUpdateAlignedDataAttributeTaskArgs.h"
#include "datarepository/selections/ZSelectionEventArgs.h"
#include "doubles/FakeSelectionManager.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace ZDataBundleSelectionsMoreTestNs {

using Error = ZData::DataError;
constexpr unsigned int kNoRow = 0xFFFFFFFFu;

// A test bundle whose effective alignment mode a test can choose.
class AlignModeBundle : public TestDataBundle
{
public:
    void ForceEffectiveAlignmentMode(ZData::ZAlignmentMode::Enum mode) { SetEffectiveAlignmentMode(mode); }
};

ZSelectionAdapter* SelAdapterOf(ZDataInput* input)
{
    return dynamic_cast<ZSelectionAdapter*>(input->FindDataAdapter(ZData::DataAdapterType::Selection, true));
}

ZSelection IndexSel(const ZDataToken& token, unsigned int first, unsigned int last, bool active = true)
{
    ZSelection selection(ExperimentUID(QUuid::createUuid()), token);
    selection.SetIndexRange(first, last);
    selection.SetActive(active);
    return selection;
}

class SelectionsMoreTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mBundle.reset(new AlignModeBundle());
    }
    AlignModeBundle& ModeBundle() { return static_cast<AlignModeBundle&>(Bundle()); }
    ZDataToken TokenOf(unsigned int input) { return Bundle().GetInput(input)->GetDataToken(); }
    // Runs the queued selection tasks.
    void RunTasks()
    {
        ASSERT_TRUE(LvTest::SpinUntil([&] { return Bundle().GetNumberOfBundleTasks() == 0; }, 10000));
    }
    QStringList SelectionLines()
    {
        QStringList lines;
        for (const QString& line : Bundle().Lines()) {
            if (line.startsWith(QLatin1String("selection")))
                lines.append(line);
        }
        return lines;
    }

    FakeSelectionManager mSelections;
    const ExperimentUID mScope { QUuid::createUuid() };
};

// ---- Creating selections ------------------------------------------------------------------------

TEST_F(SelectionsMoreTest, TheThreeAddFormsCreateAStoredSelectionOwnedByTheBundle)
{
    AddSensorInput({ 1, 2, 3, 4, 5 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    enum Form { Indexes, Values, Everything };
    const struct
    {
        const char* name;
        Form form;
        qint32 type;
    } cases[] = {
        { "index range", Indexes, ZSelection::IndexRange },
        { "data range", Values, ZSelection::DataRange },
        { "infinite range", Everything, ZSelection::InfiniteRange },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mSelections.managerUpdates.clear();
        ZSelection made = c.form == Indexes ? bundle.AddSelection(0, 3, 1)
            : c.form == Values              ? bundle.AddSelection(0, ZDataValue(4.0), ZDataValue(2.0))
                                            : bundle.AddSelection(0);
        EXPECT_EQ(made.GetSelectionType(), c.type);
        EXPECT_EQ(made.GetOwnerBundle(), &bundle);
        EXPECT_TRUE(made.IsActive());
        EXPECT_FALSE(made.GetID().isNull());
        // The input follows the new selection's set.
        EXPECT_TRUE(bundle.GetInput(0)->GetSelectionSet() == made.GetID());
        EXPECT_TRUE(mSelections.createdFor.last().first == bundle.GetPersistableDataTokenForInput(0u));
        EXPECT_TRUE(mSelections.createdFor.last().second == mScope);
        // Stored through the manager, replacing any copy with its EUID first.
        EXPECT_TRUE(mSelections.deletedForID.last() == made.GetID());
        ASSERT_EQ(mSelections.managerUpdates.size(), 1);
        EXPECT_TRUE(mSelections.managerUpdates.first().notify);
        EXPECT_FALSE(mSelections.managerUpdates.first().background);
        EXPECT_TRUE(mSelections.GetSelection(made.GetID()) == made);
        EXPECT_EQ(mSelections.GetSelection(made.GetID()).GetOwnerBundle(), &bundle);
        EXPECT_TRUE(bundle.IsSelectionInList(made));
        EXPECT_EQ(bundle.GetSelectionList(0).size(), 1);
        EXPECT_EQ(bundle.GetSelectionList(0).FindIndexOfItem(made.GetID()), 0);
    }
    ZSelection stranger = IndexSel(TokenOf(0), 0, 1);
    EXPECT_FALSE(bundle.IsSelectionInList(stranger));

    // An input index out of range: an empty selection without owner.
    const int created = mSelections.createdFor.size();
    const ZSelection none = bundle.AddSelection(4, 0, 1);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetOwnerBundle(), nullptr);
    EXPECT_TRUE(bundle.CreateSelection(4) == ZData::NullSelectionID);
    EXPECT_TRUE(bundle.GetSelectionList(4).isEmpty());
    EXPECT_EQ(mSelections.createdFor.size(), created);
}

TEST_F(SelectionsMoreTest, ConsumersAddAndListSelectionsThroughTheBundleInterface)
{
    AddSensorInput({ 1, 2, 3, 4, 5 });
    ZData::IDataBundle& face = Bundle();
    face.SetSelectionScopeID(mScope);
    ZDataValue begin(2.0);
    ZDataValue end(4.0);
    const ZSelection byValue = face.AddSelection(0, begin, end);
    const ZSelection byIndex = face.AddSelection(0, 1, 2);
    const ZSelection whole = face.AddSelection(0);
    EXPECT_EQ(byValue.GetSelectionType(), ZSelection::DataRange);
    EXPECT_EQ(byIndex.GetSelectionType(), ZSelection::IndexRange);
    EXPECT_EQ(whole.GetSelectionType(), ZSelection::InfiniteRange);
    // The interface copies the value range: the caller's values stay as they were.
    EXPECT_EQ(begin.ToDouble(), 2.0);
    EXPECT_EQ(end.ToDouble(), 4.0);
    EXPECT_TRUE(face.IsSelectionInList(whole));
    EXPECT_EQ(face.GetSelectionList(0).FindIndexOfItem(whole.GetID()), 0);
    ZSelection changed = whole;
    changed.SetActive(false);
    face.UpdateSelection(0, changed, false);
    EXPECT_FALSE(mSelections.GetSelection(whole.GetID()).IsActive());
    EXPECT_TRUE(face.GetSelectionList(7).isEmpty());
}

TEST_F(SelectionsMoreTest, WithoutAScopeNothingIsCreated)
{
    AddSensorInput({ 1, 2, 3 });
    TestDataBundle& bundle = Bundle();
    EXPECT_TRUE(bundle.CreateSelection(0) == ZData::NullSelectionID);
    const ZSelection made = bundle.AddSelection(0, 0, 2);
    EXPECT_TRUE(made.IsEmpty());
    EXPECT_EQ(made.GetOwnerBundle(), &bundle);
    EXPECT_TRUE(mSelections.createdFor.isEmpty());
    EXPECT_TRUE(mSelections.managerUpdates.isEmpty());
}

TEST_F(SelectionsMoreTest, SetSelectionStoresTheGivenSelectionAndCreatesOneWhenUnknown)
{
    AddSensorInput({ 1, 2, 3, 4 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);

    // Unknown EUID: a selection is created for the input first.
    ZSelection given = IndexSel(TokenOf(0), 1, 2);
    bundle.SetSelection(0, given);
    EXPECT_EQ(mSelections.createdFor.size(), 1);
    EXPECT_EQ(given.GetOwnerBundle(), &bundle);
    ASSERT_EQ(mSelections.managerUpdates.size(), 1);
    EXPECT_TRUE(mSelections.managerUpdates.last().selection == given);

    // Known EUID: stored again, nothing created.
    ZSelection known = bundle.AddSelection(0, 0, 0);
    known.SetIndexRange(2, 3);
    bundle.SetSelection(0, known);
    EXPECT_EQ(mSelections.createdFor.size(), 2);
    EXPECT_TRUE(mSelections.GetSelection(known.GetID()) == known);

    // An empty selection or an input out of range: nothing.
    const int updates = mSelections.managerUpdates.size();
    ZSelection empty(ExperimentUID(QUuid::createUuid()), TokenOf(0));
    bundle.SetSelection(0, empty);
    bundle.SetSelection(3, given);
    EXPECT_EQ(mSelections.managerUpdates.size(), updates);
}

TEST_F(SelectionsMoreTest, AnIndexSelectionIsTurnedIntoDataSetIndexesOnceWhenAligningByTime)
{
    AddSensorInput({ 1, 2, 3, 4, 5, 6 });
    AlignModeBundle& bundle = ModeBundle();
    bundle.SetSelectionScopeID(mScope);
    const struct
    {
        const char* name;
        ZData::ZAlignmentMode::Enum mode;
        bool active;
        bool alreadyConverted;
        bool converted;
    } cases[] = {
        { "time aligned", ZData::ZAlignmentMode::Time_Interpolated, true, false, true },
        { "index aligned", ZData::ZAlignmentMode::Index, true, false, false },
        { "inactive", ZData::ZAlignmentMode::Time_Interpolated, false, false, false },
        { "converted before", ZData::ZAlignmentMode::Time_Interpolated, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.ForceEffectiveAlignmentMode(c.mode);
        ZSelection selection = IndexSel(TokenOf(0), 4, 2, c.active);
        selection.SetIndexesConverted(c.alreadyConverted);
        bundle.UpdateSelection(0, selection, true);
        EXPECT_EQ(selection.GetIndexesConverted(), c.converted);
        unsigned int first = 0;
        unsigned int last = 0;
        selection.GetOrderedIndexRange(first, last);
        // Without a reference cache a row is its own data-set index.
        EXPECT_EQ(first, 2u);
        EXPECT_EQ(last, 4u);
        EXPECT_EQ(mSelections.managerUpdates.last().selection.GetIndexesConverted(), c.converted);
        EXPECT_TRUE(mSelections.managerUpdates.last().background);
        EXPECT_TRUE(mSelections.deletedForID.last() == selection.GetID());
    }
    // A selection of other data is left as it is.
    bundle.ForceEffectiveAlignmentMode(ZData::ZAlignmentMode::Time_Interpolated);
    LvTest::CachedBundleMeasurement* other = AddSensor({ 1, 2 });
    ZSelection foreign = IndexSel(other->Token(), 0, 1);
    bundle.UpdateSelection(0, foreign, false);
    EXPECT_FALSE(foreign.GetIndexesConverted());
}

TEST_F(SelectionsMoreTest, CombinedOrderedIndexes)
{
    const ZDataToken token;
    ZSelection values(ExperimentUID(QUuid::createUuid()), token);
    values.SetDataRange(ZDataValue(1.0), ZDataValue(2.0));
    const struct
    {
        const char* name;
        ZSelection a;
        ZSelection b;
        unsigned int first;
        unsigned int last;
    } cases[] = {
        { "index range alone", IndexSel(token, 7, 3), ZSelection(), 3, 7 },
        { "widened by the other", IndexSel(token, 3, 7), IndexSel(token, 9, 5), 3, 9 },
        { "the other inside", IndexSel(token, 2, 9), IndexSel(token, 4, 5), 2, 9 },
        { "not an index selection", values, IndexSel(token, 1, 2), kNoRow, kNoRow },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned int first = 0;
        unsigned int last = 0;
        Bundle().GetCombinedOrderedIndexes(first, last, c.a, c.b);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// ---- Events of the sets and of the scope ---------------------------------------------------------

TEST_F(SelectionsMoreTest, ASetEventAboutDataTwoInputsShowQueuesOneTaskPerInput)
{
    LvTest::CachedBundleMeasurement* sensor = AddSensorInput({ 1, 2, 3, 4 });
    ASSERT_GE(Bundle().AddDataInput(sensor->Token()), 0);
    AddSensorInput({ 7, 8, 9 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 1, 2);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    ASSERT_NE(set, nullptr);
    // The bundle follows the set it created a selection in.
    EXPECT_EQ(set->SelectionAddedEvent.GetDelegateCount(), 1);
    EXPECT_EQ(set->SelectionRemovedEvent.GetDelegateCount(), 1);

    ZData::ZSelectionEventArgs args(made, ZSelection::EMPTY_SELECTION);
    set->SelectionAddedEvent.Fire(*set, args);
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 2);
    EXPECT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_NE(SelAdapterOf(bundle.GetInput(1)), nullptr);
    EXPECT_EQ(SelAdapterOf(bundle.GetInput(2)), nullptr);
    // Consumers hear of it only from the task queue.
    EXPECT_TRUE(SelectionLines().isEmpty());
    RunTasks();
    EXPECT_EQ(SelectionLines(), QStringList({ "selectionAdded", "selectionAdded" }));
    EXPECT_TRUE(bundle.mRaisedSelections.last() == made);
}

TEST_F(SelectionsMoreTest, EachSetEventQueuesItsTaskOnlyForATypedSelection)
{
    enum Kind { Added, Updated, Activation, Deleted };
    const struct
    {
        const char* name;
        Kind kind;
        bool typed;
        bool active;
        int tasks;
        QStringList lines;
        bool adapter;
    } cases[] = {
        { "added", Added, true, true, 1, { "selectionAdded" }, true },
        { "added, inactive", Added, true, false, 0, {}, true },
        { "updated", Updated, true, true, 1, { "selectionUpdated" }, true },
        { "updated, inactive", Updated, true, false, 0, {}, false },
        { "updated, untyped", Updated, false, true, 0, {}, false },
        { "activated", Activation, true, true, 1, { "selectionActivated" }, false },
        { "deactivated", Activation, true, false, 1, { "selectionDeactivated" }, false },
        { "activation, untyped", Activation, false, true, 0, {}, false },
        { "deleted", Deleted, true, true, 1, { "selectionDeleted" }, false },
        { "deleted, inactive", Deleted, true, false, 0, {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.reset(new AlignModeBundle());
        AddSensorInput({ 1, 2, 3, 4 });
        TestDataBundle& bundle = Bundle();
        bundle.SetSelectionScopeID(mScope);
        // A set the bundle follows that holds no selection of the input yet.
        const ExperimentUID id = bundle.CreateSelection(0);
        FakeSelectionSet* set = mSelections.SetOf(id);
        ASSERT_NE(set, nullptr);
        set->selections.clear();
        ZSelection selection(id, TokenOf(0));
        if (c.typed)
            selection.SetIndexRange(1, 2);
        selection.SetActive(c.active);
        ZData::ZSelectionEventArgs args(selection, selection);
        ZSelectionResult result;
        result.mCount = 2;
        ZData::ZSelectionUpdatedEventArgs updated(selection, ZSelection::EMPTY_SELECTION, result);
        switch (c.kind) {
        case Added:
            set->SelectionAddedEvent.Fire(*set, args);
            break;
        case Updated:
            set->SelectionUpdatedEvent.Fire(*set, updated);
            break;
        case Activation:
            set->SelectionActivationChangedEvent.Fire(*set, args);
            break;
        case Deleted:
            set->SelectionRemovedEvent.Fire(*set, args);
            break;
        }
        EXPECT_EQ(bundle.GetNumberOfBundleTasks(), c.tasks);
        EXPECT_EQ(SelAdapterOf(bundle.GetInput(0)) != nullptr, c.adapter);
        RunTasks();
        EXPECT_EQ(SelectionLines(), c.lines);
        if (c.kind == Updated && c.tasks > 0) {
            ASSERT_EQ(bundle.mRaisedResultCounts.size(), 1);
            EXPECT_EQ(bundle.mRaisedResultCounts.first(), 2);
        }
    }
}

TEST_F(SelectionsMoreTest, AnUpdateOfAnIndexSelectionEmptiesTheBundleSelection)
{
    AddSensorInput({ 1, 2, 3 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ExperimentUID id = bundle.CreateSelection(0);
    FakeSelectionSet* set = mSelections.SetOf(id);
    ZSelection selection(id, TokenOf(0));
    selection.SetIndexRange(0, 1);
    ZData::ZSelectionUpdatedEventArgs updated(
        selection, ZSelection::EMPTY_SELECTION, ZSelectionResult::EMPTY_SELECTION_RESULT);
    set->SelectionUpdatedEvent.Fire(*set, updated);
    EXPECT_TRUE(bundle.GetBundleSelection().IsEmpty());
    EXPECT_TRUE(bundle.GetBundleSelection().GetID().isNull());
}

TEST_F(SelectionsMoreTest, RepeatedRemovalTasksOfTheSameRowsAreQueuedOnce)
{
    AddSensorInput({ 1, 2, 3, 4 });
    TestDataBundle& bundle = Bundle();
    const ZDataToken token = TokenOf(0);
    const ZSelection selection = IndexSel(token, 1, 2);
    const ZData::ZSelectionEventArgs args(selection, selection);
    for (int i = 0; i < 3; ++i)
        bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionRemovalEvent,
            new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 2, BundleSelectionEvent::Deleted, args));
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 1);
    // Other rows, another event, or kind 1 are queued.
    bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionRemovalEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 3, BundleSelectionEvent::Deleted, args));
    bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionRemovalEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 2, BundleSelectionEvent::Deactivated, args));
    bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 2, BundleSelectionEvent::Added, args));
    bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 2, BundleSelectionEvent::Added, args));
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 5);
    // A kind-1 task carrying a removal event raises nothing.
    bundle.AddBundleTask(ZDataBundle::BundleTask::RaiseSelectionEvent,
        new ZUpdateAlignedDataAttributeTaskArgs(token, 1, 2, BundleSelectionEvent::Deleted, args));
    RunTasks();
    EXPECT_EQ(SelectionLines(),
        QStringList({ "selectionDeleted", "selectionDeleted", "selectionDeactivated", "selectionAdded",
            "selectionAdded" }));
}

TEST_F(SelectionsMoreTest, TheBundleFollowsOnlyItsCurrentScope)
{
    AddSensorInput({ 1, 2, 3, 4 });
    TestDataBundle& bundle = Bundle();
    bundle.SetForceSelectionAdapters(true);
    bundle.SetSelectionScopeID(mScope);
    FakeSelectionScope* scope = mSelections.Scope(mScope);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->SelectionAddedEvent.GetDelegateCount(), 1);

    // Added in the scope: with forced adapters the input gets one.
    const ZSelection selection = IndexSel(TokenOf(0), 0, 1);
    ZData::ZSelectionEventArgs args(selection, ZSelection::EMPTY_SELECTION);
    scope->SelectionAddedEvent.Fire(*scope, args);
    EXPECT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 1);
    RunTasks();

    // Deleted in the scope, no set holds it and nothing else is selected:
    // the adapter goes and consumers hear of it at once, then again from the queue.
    ZData::ZSelectionEventArgs deleted(selection, selection);
    scope->SelectionRemovedEvent.Fire(*scope, deleted);
    EXPECT_EQ(SelAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_EQ(SelectionLines(), QStringList({ "selectionAdded", "selectionDeleted" }));
    RunTasks();
    EXPECT_EQ(SelectionLines(), QStringList({ "selectionAdded", "selectionDeleted", "selectionDeleted" }));

    // Another scope: the old one is no longer followed.
    const ExperimentUID other(QUuid::createUuid());
    bundle.SetSelectionScopeID(other);
    EXPECT_EQ(scope->SelectionAddedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(scope->SelectionRemovedEvent.GetDelegateCount(), 0);
    EXPECT_EQ(mSelections.Scope(other)->SelectionUpdatedEvent.GetDelegateCount(), 1);
    scope->SelectionAddedEvent.Fire(*scope, args);
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 0);
}

TEST_F(SelectionsMoreTest, ASetDeletionKeepsTheAdapterWhileSelectionsRemain)
{
    AddSensorInput({ 1, 2, 3, 4 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 1, 2);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    bundle.CheckForSelection(*bundle.GetInput(0));
    ASSERT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);

    // The set still holds a selection: the adapter stays.
    ZData::ZSelectionEventArgs args(made, made);
    set->SelectionRemovedEvent.Fire(*set, args);
    EXPECT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);
    // Emptied, but the scope still files the set for the data: it stays too.
    set->selections.clear();
    set->SelectionRemovedEvent.Fire(*set, args);
    EXPECT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);
    // Nothing left anywhere: it goes; the set event raises nothing at once.
    mSelections.DeleteSelection(made.GetID());
    FakeSelectionManager emptyManager;
    set->SelectionRemovedEvent.Fire(*set, args);
    EXPECT_EQ(SelAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_TRUE(SelectionLines().isEmpty());
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 1);
}

// ---- Source and data-set changes ------------------------------------------------------------------

TEST_F(SelectionsMoreTest, AChangeOfTheInputsDataChecksItsSelectionAdapter)
{
    AddSensorInput({ 1, 2, 3 });
    TestDataBundle& bundle = Bundle();
    bundle.SetForceSelectionAdapters(true);
    bundle.SetSelectionScopeID(mScope);
    EXPECT_EQ(SelAdapterOf(bundle.GetInput(0)), nullptr);
    // The scope gets selections of the input's data; the next change
    // notification gives the input its adapter.
    mSelections.AddTokenSet(TokenOf(0), mScope).indexRanges.append(qMakePair(0u, 0u));
    bundle.NotifyDataSetChanged(*bundle.GetInput(0), bundle.GetInput(0)->GetDataInfo());
    EXPECT_NE(SelAdapterOf(bundle.GetInput(0)), nullptr);
    EXPECT_TRUE(SelAdapterOf(bundle.GetInput(0))->GetSelectionScopeID() == mScope);
    // No selections any more: the next source notification takes it away.
    FakeSelectionManager emptyManager;
    emptyManager.CreateSelectionScope(mScope);
    bundle.NotifyDataSourceChanged(*bundle.GetInput(0), bundle.GetInput(0)->GetDataSource(), false, false);
    EXPECT_EQ(SelAdapterOf(bundle.GetInput(0)), nullptr);
}

// ---- Exclusion and deletion of selected data ------------------------------------------------------

TEST_F(SelectionsMoreTest, ExcludingTheSelectedDataMarksTheSelectionsAndIsUndoneAsOneStep)
{
    AddSensorInput({ 1, 2, 3, 4, 5, 6 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 1, 2);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    ZSelection internal = IndexSel(TokenOf(0), 5, 4);
    internal.SetInternal(true);
    ZSelection values(ExperimentUID(QUuid::createUuid()), TokenOf(0));
    values.SetDataRange(ZDataValue(1.0), ZDataValue(2.0));
    set->selections << values << internal;
    bundle.CheckForSelection(*bundle.GetInput(0));

    QVector<ZDataBundle::DataSetTransactionReversalRec> records;
    set->updates.clear();
    EXPECT_EQ(bundle.ExcludeSelectedDataForInput(*bundle.GetInput(0), records), Error::NoError);
    EXPECT_EQ(ExcludedRows(0), QVector<unsigned int>({ 1, 2, 4, 5 }));
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records.first().mDataToken == TokenOf(0));
    // Each excluded selection is stored again with its mark, silently.
    ASSERT_EQ(set->updates.size(), 2);
    for (const FakeSelectionSet::Update& update : set->updates) {
        EXPECT_TRUE(update.selection.IsExcluded());
        EXPECT_FALSE(update.notify);
    }
    EXPECT_FALSE(set->selections.at(set->selections.FindIndexOfItem(values.GetID())).IsExcluded());

    bundle.PushIncludeExcludeTransaction(records);
    EXPECT_EQ(bundle.ReverseLastIncludeExcludeTransaction(), Error::NoError);
    EXPECT_TRUE(ExcludedRows(0).isEmpty());

    // Without a selection adapter (no set reached) nothing happens.
    bundle.RemoveInputSelectionAdapter(*bundle.GetInput(0));
    records.clear();
    EXPECT_EQ(bundle.ExcludeSelectedDataForInput(*bundle.GetInput(0), records), Error::NoError);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(ExcludedRows(0).isEmpty());
}

TEST_F(SelectionsMoreTest, ExcludingStopsAtTheFirstFailingSelection)
{
    AddSensorInput({ 1, 2, 3, 4 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 0, 1);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    set->selections << IndexSel(TokenOf(0), 10, 12) << IndexSel(TokenOf(0), 3, 3);
    bundle.CheckForSelection(*bundle.GetInput(0));

    QVector<ZDataBundle::DataSetTransactionReversalRec> records;
    EXPECT_NE(bundle.ExcludeSelectedDataForInput(*bundle.GetInput(0), records), Error::NoError);
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(ExcludedRows(0), QVector<unsigned int>({ 0, 1 }));
}

TEST_F(SelectionsMoreTest, BatchPreparationsListTheSelectedRuns)
{
    AddSensorInput({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 1, 6);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    ZSelection internal = IndexSel(TokenOf(0), 9, 8);
    internal.SetInternal(true);
    set->selections << internal;
    bundle.CheckForSelection(*bundle.GetInput(0));
    QVector<ZDataBundle::DataSetTransactionReversalRec> records;
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(0), 2, 3, records), Error::NoError);
    ASSERT_EQ(bundle.ExcludeDataForInput(*bundle.GetInput(0), 6, 8, records), Error::NoError);

    using Info = ZData::ZInputBatchInfo;
    enum Kind { Selected, ExcludedSelected, OnlySelected };
    const struct
    {
        const char* name;
        Kind kind;
        bool internalOnly;
        QList<Info> expected;
    } cases[] = {
        { "selected", Selected, false, { Info(0, 1, 6, false), Info(0, 8, 9, false) } },
        { "selected, internal only", Selected, true, { Info(0, 8, 9, false) } },
        { "excluded selected", ExcludedSelected, false,
            { Info(0, 2, 3, false), Info(0, 6, 6, false), Info(0, 8, 8, false) } },
        { "excluded selected, internal only", ExcludedSelected, true, { Info(0, 8, 8, false) } },
        { "only selected", OnlySelected, false,
            { Info(0, 1, 1, false), Info(0, 4, 5, false), Info(0, 9, 9, false) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Info> list;
        ZDataInput* input = bundle.GetInput(0);
        const Error::Enum result = c.kind == Selected
            ? bundle.PrepareBatchInfoListToDeleteSelectedDataForInput(input, list, c.internalOnly)
            : c.kind == ExcludedSelected
            ? bundle.PrepareBatchInfoListToDeleteExcludedSelectedDataForInput(input, list, c.internalOnly)
            : bundle.PrepareBatchInfoListToDeleteOnlySelectedDataForInput(input, list, c.internalOnly);
        EXPECT_EQ(result, Error::NoError);
        EXPECT_EQ(list, c.expected);
    }

    // Deleting only the selected values, as one step, leaves the rest.
    QList<Info> list;
    ASSERT_EQ(bundle.PrepareBatchInfoListToDeleteOnlySelectedDataForInput(bundle.GetInput(0), list, false),
        Error::NoError);
    EXPECT_EQ(bundle.DeleteData(list), Error::NoError);
    EXPECT_EQ(Numbers(0), QVector<double>({ 0, 2, 3, 6, 7, 8 }));
}

TEST_F(SelectionsMoreTest, ARangeReadThatFailsEndsTheBatchScan)
{
    AddSensorInput({ 0, 1, 2, 3, 4, 5 });
    TestDataBundle& bundle = Bundle();
    bundle.SetSelectionScopeID(mScope);
    const ZSelection made = bundle.AddSelection(0, 0, 1);
    FakeSelectionSet* set = mSelections.SetOf(made.GetID());
    ZSelection values(ExperimentUID(QUuid::createUuid()), TokenOf(0));
    values.SetDataRange(ZDataValue(1.0), ZDataValue(2.0));
    set->selections << values << IndexSel(TokenOf(0), 4, 5) << IndexSel(TokenOf(0), 2, 2);
    bundle.CheckForSelection(*bundle.GetInput(0));
    bundle.GetInput(0)->AddUpstreamAdapter(new LvTest::FailingReadAdapter(4));

    QList<ZData::ZInputBatchInfo> list;
    EXPECT_NE(bundle.PrepareBatchInfoListToDeleteOnlySelectedDataForInput(bundle.GetInput(0), list, false),
        Error::NoError);
    // The first selection's run stays; a value selection has no rows and is passed over.
    EXPECT_EQ(list, QList<ZData::ZInputBatchInfo>({ ZData::ZInputBatchInfo(0, 0, 1, false) }));
}

} // namespace ZDataBundleSelectionsMoreTestNs
