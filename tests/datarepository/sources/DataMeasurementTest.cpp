#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeSegmentStorage.h"
#include "doubles/TestDataMeasurement.h"
#include "support/ZEventSpy.h"

#include "base/application/ZStagingFolder.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/ZDataAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/IDataStorage.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace DataMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup;
using Filter = ZData::DataSetFilter;
using Face = ZData::IDataMeasurement;

constexpr unsigned int ReferenceNumber = ZDataMeasurement::RunParameterReferenceNumber;

// Identifiers whose order is known: Uid(1) < Uid(2) < ...
ExperimentUID Uid(unsigned int n)
{
    return ExperimentUID(QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
}

// Hears the measurement's data-set events and writes one line per event with
// the label the fixture gave the set: "added:L", "removed:L:recoverable",
// "removed:L:final", "recovered:L".
class SetEvents : public LvTest::ZEventJournal<QString>
{
public:
    SetEvents(Face& face, const QHash<ZDataSet*, QString>& labels)
    {
        const auto label = [&labels](ZDataSet* set) { return labels.value(set, QStringLiteral("?")); };
        Watch(face.DataSetAddedEvent,
            [label](Face&, ZData::ZDataSetAddedEventArgs& args) { return "added:" + label(args.mDataSet); });
        Watch(face.DataSetDeletedEvent, [label](Face&, ZData::ZDataSetDeletedEventArgs& args) {
            // The set must still be whole while its removal is announced.
            EXPECT_EQ(args.mDataSet->GetDataSetID(), args.mDataSetID);
            return "removed:" + label(args.mDataSet) + (args.mRecoverable ? ":recoverable" : ":final");
        });
        Watch(face.DataSetUndeletedEvent, [label](Face&, ZData::ZDataSetUndeletedEventArgs& args) {
            return "recovered:" + label(args.mDataSet);
        });
    }

    // The lines heard since the last call, joined by ", ".
    std::string Take() { return QStringList(TakeAll()).join(QStringLiteral(", ")).toStdString(); }
};

class DataMeasurementTest : public ::testing::Test
{
protected:
    // A set of the measurement holding `count` points; `destroyed` turns true
    // when the set (and so its storages) is destroyed. Not yet in the list.
    ZDataSet* MakeSet(const QString& label, ZData::DataParameter::DataGroup::Enum group, unsigned int number,
        const ExperimentUID& id, unsigned int count = 0,
        ZData::IndependentVariableType::Enum type = ZData::IndependentVariableType::Time)
    {
        auto* independent = new FakeSegmentStorage();
        auto* dependent = new FakeSegmentStorage();
        independent->Fill(count);
        dependent->Fill(count, 10.0);
        bool& destroyed = mDestroyed[label];
        destroyed = false;
        dependent->SetDestroyedFlag(&destroyed);
        mLabels.insert(id, label);
        auto* set = new ZDataSet(id, number, group, false, type, independent, dependent, &mMeasurement);
        mSetLabels.insert(set, label);
        return set;
    }
    ZDataSet* AddSet(const QString& label, ZData::DataParameter::DataGroup::Enum group, unsigned int number,
        const ExperimentUID& id, unsigned int count = 0)
    {
        ZDataSet* set = MakeSet(label, group, number, id, count);
        mMeasurement.AddDataSetToList(set);
        return set;
    }
    bool Destroyed(const QString& label) const { return mDestroyed.value(label); }

    QStringList Labels(const QList<ExperimentUID>& ids) const
    {
        QStringList labels;
        for (const ExperimentUID& id : ids)
            labels << mLabels.value(id, QStringLiteral("?"));
        return labels;
    }
    // The labels of the listed sets, joined by " ".
    std::string IDList(ZData::DataSetFilter::Enum filter)
    {
        QList<ExperimentUID> ids;
        mMeasurement.GetDataSetIDList(ids, filter);
        return Labels(ids).join(QLatin1Char(' ')).toStdString();
    }

    // Declared before the measurement: its sets report here until it is gone.
    QHash<QString, bool> mDestroyed;
    QHash<ExperimentUID, QString> mLabels;
    QHash<ZDataSet*, QString> mSetLabels;
    TestDataMeasurement mMeasurement;
    SetEvents mEvents { mMeasurement, mSetLabels };
};

// ---- Filters and ordered views ----

TEST_F(DataMeasurementTest, FiltersSelectTheAutomaticAndReferenceSetsAsDocumented)
{
    AddSet("run2", Group::Run, 2, Uid(1));
    AddSet("ref", Group::Run, ReferenceNumber, Uid(2));
    AddSet("auto", Group::NaturalIndependent, 0, ZData::AutoSetID);
    AddSet("run1", Group::Run, 1, Uid(4));
    AddSet("pred", Group::Prediction, 1, Uid(5));

    struct Case
    {
        int filter;
        unsigned int count;
        const char* ids;
        QList<unsigned int> runGroupNumbers;
        QVector<unsigned int> runNumbers;
    };
    const Case cases[] = {
        { Filter::AllButAuto, 4, "run1 run2 ref pred", { 1, 2, ReferenceNumber }, { 2, ReferenceNumber, 1 } },
        { Filter::Auto, 1, "auto", {}, {} },
        { Filter::All, 5, "run1 run2 ref auto pred", { 1, 2, ReferenceNumber }, { 2, ReferenceNumber, 1 } },
        // The reference exclusion applies to the per-group views, not to the count or the full list.
        { Filter::AllButAuto | Filter::ExcludeRunParameterReference, 4, "run1 run2 ref pred", { 1, 2 },
            { 2, 1 } },
        { Filter::Auto | Filter::ExcludeRunParameterReference, 1, "auto", {}, {} },
        { 0, 0, "", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto filter = ZData::DataSetFilter::Enum(c.filter);
        EXPECT_EQ(mMeasurement.GetNumberOfDataSets(filter), c.count);
        EXPECT_EQ(IDList(filter), c.ids);
        QList<unsigned int> numbers { 99 };
        mMeasurement.GetDataSetGroupNumberList(numbers, Group::Run, filter);
        EXPECT_EQ(numbers, c.runGroupNumbers);
        QVector<unsigned int> runs;
        mMeasurement.GetDataSetRunNumberList(runs, filter);
        EXPECT_EQ(runs, c.runNumbers);

        // The face answers the same list of sets, in the same order.
        QList<ZData::IDataInfo*> infos { nullptr };
        static_cast<Face&>(mMeasurement).GetDataSetList(infos, filter);
        QList<ExperimentUID> infoIDs;
        for (ZData::IDataInfo* info : infos)
            infoIDs << info->GetDataSetID();
        EXPECT_EQ(Labels(infoIDs).join(QLatin1Char(' ')).toStdString(), c.ids);
    }
}

TEST_F(DataMeasurementTest, LookupsTakeTheFirstSetInIdentifierOrderAndListsTheLast)
{
    // Two sets share group number 1; insertion order is the reverse of identifier order.
    ZDataSet* later = AddSet("later", Group::UserEnteredData, 1, Uid(9));
    ZDataSet* earlier = AddSet("earlier", Group::UserEnteredData, 1, Uid(3));
    later->SetName("same");
    earlier->SetName("same");
    AddSet("fft", Group::FFTSnapshot, 0, Uid(1));

    EXPECT_EQ(mMeasurement.GetDataInfo(Group::UserEnteredData, 1), static_cast<ZData::IDataInfo*>(earlier));
    EXPECT_EQ(mMeasurement.GetDataSet(Group::UserEnteredData, 1), earlier);
    const QString same("same");
    EXPECT_EQ(mMeasurement.GetDataSetByName(&same), earlier);
    EXPECT_EQ(mMeasurement.GetDataSetByName(nullptr), nullptr);
    // The grouped views keep one set per group and number: the later one.
    EXPECT_EQ(IDList(Filter::All), "later fft");
    EXPECT_EQ(mMeasurement.GetLatestDataSetID(Group::UserEnteredData), Uid(9));

    EXPECT_EQ(mMeasurement.GetDataSet(ZData::NullSetID), nullptr);
    EXPECT_EQ(mMeasurement.GetDataInfo(Uid(77)), nullptr);
    EXPECT_EQ(mMeasurement.GetData(Uid(77)), nullptr);
    EXPECT_EQ(mMeasurement.GetDataSet(Group::UserEnteredData, 2), nullptr);
}

TEST_F(DataMeasurementTest, LatestSetIsTheHighestNumberOfTheGroup)
{
    EXPECT_EQ(mMeasurement.GetLatestDataSetID(Group::Run), ZData::NullSetID);
    EXPECT_EQ(mMeasurement.GetLatestData(Group::Run), nullptr);

    AddSet("run1", Group::Run, 1, Uid(5));
    ZDataSet* run3 = AddSet("run3", Group::Run, 3, Uid(1));
    AddSet("run2", Group::Run, 2, Uid(3));
    // Neither the automatic set nor another group's set counts.
    AddSet("auto", Group::Run, 8, ZData::AutoSetID);
    AddSet("pred", Group::Prediction, 9, Uid(2));

    EXPECT_EQ(mMeasurement.GetLatestDataSetID(Group::Run), Uid(1));
    EXPECT_EQ(mMeasurement.GetLatestDataSetID(), Uid(1)); // the default group is Run
    EXPECT_EQ(mMeasurement.GetLatestData(Group::Run), static_cast<ZData::IDataRead*>(run3));
    EXPECT_EQ(mMeasurement.GetLatestDataSetID(Group::Prediction), Uid(2));
    EXPECT_EQ(mMeasurement.GetLatestDataSetID(Group::UserEnteredData), ZData::NullSetID);
}

TEST_F(DataMeasurementTest, RunNumberListMergesIntoNumbersAlreadyPresent)
{
    AddSet("run4", Group::Run, 4, Uid(1));
    AddSet("run2", Group::Run, 2, Uid(2));
    AddSet("ue", Group::UserEnteredData, 7, Uid(3));

    QVector<unsigned int> runs { 2, 9 };
    mMeasurement.GetDataSetRunNumberList(runs, Filter::AllButAuto);
    EXPECT_EQ(runs, QVector<unsigned int>({ 2, 9, 4 }));
}

TEST_F(DataMeasurementTest, HasDataWhenSomeSetHoldsValues)
{
    AddSet("empty", Group::Run, 1, Uid(1));
    EXPECT_FALSE(mMeasurement.HasData());
    AddSet("full", Group::Run, 2, Uid(2), 3);
    EXPECT_TRUE(mMeasurement.HasData());
    EXPECT_EQ(mMeasurement.GetData(Uid(2))->GetDataSize(), 3u);
    EXPECT_EQ(mMeasurement.GetDataEdit(Uid(2)), nullptr);
}

// ---- Deleting and recovering ----

TEST_F(DataMeasurementTest, DeletionKeepsOrDestroysTheSetWithItsEvent)
{
    AddSet("a", Group::Run, 1, Uid(1));
    AddSet("b", Group::Run, 2, Uid(2));
    EXPECT_EQ(mEvents.Take(), "added:a, added:b");

    mMeasurement.DeleteDataSet(Uid(1), true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(mEvents.Take(), "removed:a:recoverable");
    EXPECT_EQ(mMeasurement.GetDataSet(Uid(1)), nullptr);
    ASSERT_NE(mMeasurement.GetDeletedDataInfo(Uid(1)), nullptr);
    EXPECT_EQ(mMeasurement.GetDeletedDataInfo(Group::Run, 1), mMeasurement.GetDeletedDataInfo(Uid(1)));
    EXPECT_EQ(mMeasurement.FindIndexOfDeletedDataSet(Uid(1)), 0);
    EXPECT_FALSE(Destroyed("a"));

    mMeasurement.RecoverDataSet(Uid(1));
    EXPECT_EQ(mEvents.Take(), "recovered:a");
    EXPECT_NE(mMeasurement.GetDataSet(Uid(1)), nullptr);
    EXPECT_EQ(mMeasurement.GetDeletedDataInfo(Uid(1)), nullptr);

    // Deleted recoverably, then for good from the deleted list.
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    mMeasurement.DeleteDataSetFromList(Uid(1), false);
    EXPECT_EQ(mEvents.Take(), "removed:a:recoverable, removed:a:final");
    EXPECT_TRUE(Destroyed("a"));
    EXPECT_EQ(mMeasurement.FindIndexOfDeletedDataSet(Uid(1)), -1);

    // A live set deleted for good is destroyed after its event.
    mMeasurement.DeleteDataSetFromList(Uid(2), false);
    EXPECT_EQ(mEvents.Take(), "removed:b:final");
    EXPECT_TRUE(Destroyed("b"));

    // Unknown identifiers change nothing.
    mMeasurement.DeleteDataSetFromList(Uid(5), true);
    mMeasurement.DeleteDataSetFromList(Uid(5), false);
    mMeasurement.RecoverDeletedDataSet(Uid(5));
    EXPECT_EQ(mMeasurement.RemoveDataSetFromDeletedList(Uid(5)), nullptr);
    EXPECT_TRUE(mEvents.Take().empty());
}

TEST_F(DataMeasurementTest, DeletedListIsSearchedFromTheNewest)
{
    // Two kept sets of run 1 under different identifiers: the group lookup finds the newer.
    AddSet("old", Group::Run, 1, Uid(1));
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    AddSet("new", Group::Run, 1, Uid(2));
    mMeasurement.DeleteDataSetFromList(Uid(2), true);

    EXPECT_EQ(mMeasurement.GetDeletedDataInfo(Group::Run, 1)->GetDataSetID(), Uid(2));
    EXPECT_EQ(mMeasurement.FindIndexOfDeletedDataSet(Uid(2)), 1);
    ZDataSet* taken = mMeasurement.RemoveDataSetFromDeletedList(Uid(1));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(mMeasurement.FindIndexOfDeletedDataSet(Uid(2)), 0);
    delete taken;
    EXPECT_TRUE(Destroyed("old"));
}

TEST_F(DataMeasurementTest, RecoveryNeverOrphansTheSetWhenTheIdentifierIsTaken)
{
    AddSet("first", Group::Run, 1, Uid(1));
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    ZDataSet* second = AddSet("second", Group::Run, 1, Uid(1));
    mEvents.Take();

    mMeasurement.RecoverDataSet(Uid(1));
    EXPECT_TRUE(mEvents.Take().empty());
    EXPECT_EQ(mMeasurement.GetDataSet(Uid(1)), second);
    // The first set is still kept deleted, so it can go for good later.
    EXPECT_EQ(mMeasurement.FindIndexOfDeletedDataSet(Uid(1)), 0);
    mMeasurement.ClearDataSetList();
    EXPECT_TRUE(Destroyed("first"));
    EXPECT_TRUE(Destroyed("second"));
}

TEST_F(DataMeasurementTest, DeletingTheCurrentSetClearsIt)
{
    ZDataSet* set = AddSet("a", Group::Run, 1, Uid(1));
    mMeasurement.ResumeCollectingData(Uid(1), ZData::RecordingMode::Continuous);
    EXPECT_EQ(mMeasurement.GetCurrentDataSet(), set);
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    EXPECT_EQ(mMeasurement.GetCurrentDataSet(), nullptr);
}

TEST_F(DataMeasurementTest, ClearingDeletesKeptSetsNewestFirstThenEveryLiveSet)
{
    AddSet("k1", Group::Run, 5, Uid(1));
    AddSet("k2", Group::Run, 6, Uid(2));
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    mMeasurement.DeleteDataSetFromList(Uid(2), true);
    AddSet("pred", Group::Prediction, 1, Uid(3));
    AddSet("run2", Group::Run, 2, Uid(4));
    AddSet("auto", Group::Run, 1, ZData::AutoSetID);
    // Hidden from the grouped list by "run2b", which shares its group and number.
    AddSet("run2b", Group::Run, 2, Uid(8));
    mEvents.Take();

    mMeasurement.ClearDataSetList();
    EXPECT_EQ(mEvents.Take(),
        "removed:k2:final, removed:k1:final, removed:auto:final, removed:run2b:final, removed:pred:final, "
        "removed:run2:final");
    EXPECT_EQ(mMeasurement.GetNumberOfDataSets(Filter::All), 0u);
    for (const char* label : { "k1", "k2", "pred", "run2", "auto", "run2b" })
        EXPECT_TRUE(Destroyed(label)) << label;
}

TEST_F(DataMeasurementTest, AMeasurementGoesWithEverySetSharingAGroupAndNumber)
{
    // Three sets claim run 4; only the last shows in the grouped list.
    auto measurement = std::make_unique<TestDataMeasurement>();
    QHash<ZDataSet*, QString> labels;
    QHash<QString, bool> destroyed;
    for (unsigned int n : { 1u, 2u, 3u }) {
        const QString label = QStringLiteral("shared%1").arg(n);
        auto* dependent = new FakeSegmentStorage();
        dependent->SetDestroyedFlag(&destroyed[label]);
        auto* set = new ZDataSet(Uid(n), 4, Group::Run, false, ZData::IndependentVariableType::Time,
            new FakeSegmentStorage(), dependent, measurement.get());
        labels.insert(set, label);
        measurement->AddDataSetToList(set);
    }
    SetEvents events(*measurement, labels);

    // Each removal names its set by the set's own identifier.
    measurement.reset();
    EXPECT_EQ(events.Take(), "removed:shared3:final, removed:shared1:final, removed:shared2:final");
    for (const char* label : { "shared1", "shared2", "shared3" })
        EXPECT_TRUE(destroyed.value(label)) << label;
}

TEST_F(DataMeasurementTest, AddingAnotherSetUnderAHeldIdentifierDeletesTheOldOneForGood)
{
    ZDataSet* first = AddSet("first", Group::Run, 1, Uid(1));
    mMeasurement.AddDataSetToList(first); // the same set again replaces nothing
    EXPECT_FALSE(Destroyed("first"));
    ZDataSet* second = AddSet("second", Group::Run, 1, Uid(1));

    EXPECT_EQ(mEvents.Take(), "added:first, added:first, removed:first:final, added:second");
    EXPECT_TRUE(Destroyed("first"));
    EXPECT_EQ(mMeasurement.GetDataSet(Uid(1)), second);
    EXPECT_EQ(mMeasurement.GetNumberOfDataSets(Filter::All), 1u);
}

// ---- Suspended events ----

TEST_F(DataMeasurementTest, SuspendedEventsAreDeliveredInOrderAtResume)
{
    AddSet("old", Group::Run, 1, Uid(1));
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    mEvents.Take();

    mMeasurement.SuspendEventFiring();
    ZDataSet* a = MakeSet("a", Group::Run, 2, Uid(2));
    mMeasurement.AddDataSetToList(a);
    mMeasurement.AddDataSetToList(a); // the same set again: one notice
    mMeasurement.RecoverDataSet(Uid(1));
    AddSet("b", Group::Run, 3, Uid(3));
    mMeasurement.DeleteDataSetFromList(Uid(3), false);
    EXPECT_TRUE(mEvents.Take().empty());
    EXPECT_EQ(mMeasurement.GetNumberOfPendingActionItems(), 4);
    // The changes themselves are made at once; only their notices wait.
    EXPECT_EQ(mMeasurement.GetNumberOfDataSets(Filter::All), 2u);
    EXPECT_FALSE(Destroyed("b"));

    mMeasurement.ResumeEventFiring();
    EXPECT_EQ(mEvents.Take(), "added:a, recovered:old, added:b, removed:b:final");
    EXPECT_EQ(mMeasurement.mExecutedKinds, QList<int>({ 0, 2, 0, 1 }));
    EXPECT_TRUE(Destroyed("b"));
    EXPECT_EQ(mMeasurement.GetNumberOfPendingActionItems(), 0);

    // Running again: events are raised directly.
    mMeasurement.DeleteDataSetFromList(Uid(2), true);
    EXPECT_EQ(mEvents.Take(), "removed:a:recoverable");
}

TEST_F(DataMeasurementTest, RecoveryBeforeResumeUndoesTheQueuedDeletion)
{
    ZDataSet* set = AddSet("a", Group::Run, 1, Uid(1));
    mEvents.Take();

    mMeasurement.SuspendEventFiring();
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    mMeasurement.RecoverDeletedDataSet(Uid(1));
    EXPECT_EQ(mMeasurement.GetDataSet(Uid(1)), set);
    EXPECT_EQ(mMeasurement.GetDeletedDataInfo(Uid(1)), nullptr);
    EXPECT_EQ(mMeasurement.GetNumberOfPendingActionItems(), 0);

    mMeasurement.ResumeEventFiring();
    EXPECT_TRUE(mEvents.Take().empty());
    EXPECT_TRUE(mMeasurement.mExecutedKinds.isEmpty());
}

// A recoverable deletion followed by a final one, both while suspended: the
// final one is what listeners hear, and the set is destroyed.
TEST_F(DataMeasurementTest, FinalDeletionAfterQueuedRecoverableDeletionIsDeliveredAsFinal)
{
    AddSet("a", Group::Run, 1, Uid(1));
    mEvents.Take();

    mMeasurement.SuspendEventFiring();
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    mMeasurement.DeleteDataSetFromList(Uid(1), false);
    EXPECT_EQ(mMeasurement.GetNumberOfPendingActionItems(), 1);
    EXPECT_EQ(mMeasurement.GetDeletedDataInfo(Uid(1)), nullptr);
    // It can no longer be recovered.
    mMeasurement.RecoverDataSet(Uid(1));
    EXPECT_EQ(mMeasurement.GetDataSet(Uid(1)), nullptr);
    EXPECT_FALSE(Destroyed("a"));

    mMeasurement.ResumeEventFiring();
    EXPECT_EQ(mEvents.Take(), "removed:a:final");
    EXPECT_TRUE(Destroyed("a"));
}

TEST_F(DataMeasurementTest, QueuedDeletionsOfDifferentSetsUnderOneIdentifierStaySeparate)
{
    AddSet("first", Group::Run, 1, Uid(1));
    mEvents.Take();

    mMeasurement.SuspendEventFiring();
    mMeasurement.DeleteDataSetFromList(Uid(1), true);
    AddSet("second", Group::Run, 1, Uid(1));
    mMeasurement.DeleteDataSetFromList(Uid(1), false);
    mMeasurement.ResumeEventFiring();

    EXPECT_EQ(mEvents.Take(), "removed:first:recoverable, added:second, removed:second:final");
    EXPECT_TRUE(Destroyed("second"));
    EXPECT_FALSE(Destroyed("first"));
    EXPECT_NE(mMeasurement.GetDeletedDataInfo(Uid(1)), nullptr);
}

TEST_F(DataMeasurementTest, DroppedQueueDestroysSetsDeletedForGood)
{
    AddSet("gone", Group::Run, 1, Uid(1));
    AddSet("kept", Group::Run, 2, Uid(2));
    mEvents.Take();

    mMeasurement.SuspendEventFiring();
    mMeasurement.DeleteDataSetFromList(Uid(1), false);
    mMeasurement.DeleteDataSetFromList(Uid(2), true);
    mMeasurement.ClearPendingActionItemList();

    EXPECT_TRUE(Destroyed("gone"));
    EXPECT_FALSE(Destroyed("kept"));
    EXPECT_NE(mMeasurement.GetDeletedDataInfo(Uid(2)), nullptr);
    mMeasurement.ResumeEventFiring();
    EXPECT_TRUE(mEvents.Take().empty());
}

// Destroying a measurement whose events are still held back: every set it
// held, live, kept or queued for final deletion, is destroyed.
TEST(DataMeasurementLifetimeTest, DestructionWhileSuspendedLeavesNoSetBehind)
{
    bool liveGone = false, keptGone = false, finalGone = false;
    auto measurement = std::make_unique<TestDataMeasurement>();
    auto addSet = [&](const ExperimentUID& id, unsigned int number, bool* destroyed) {
        auto* dependent = new FakeSegmentStorage();
        dependent->SetDestroyedFlag(destroyed);
        measurement->AddDataSetToList(new ZDataSet(id, number, Group::Run, false,
            ZData::IndependentVariableType::Time, new FakeSegmentStorage(), dependent, measurement.get()));
    };
    addSet(Uid(1), 1, &liveGone);
    addSet(Uid(2), 2, &keptGone);
    addSet(Uid(3), 3, &finalGone);

    measurement->SuspendEventFiring();
    measurement->DeleteDataSetFromList(Uid(2), true);
    measurement->DeleteDataSetFromList(Uid(3), false);
    measurement.reset();

    EXPECT_TRUE(liveGone);
    EXPECT_TRUE(keptGone);
    EXPECT_TRUE(finalGone);
}

TEST_F(DataMeasurementTest, PendingItemEquality)
{
    auto added = [](const ExperimentUID& id) {
        return ZPendingActionItem(
            ZPendingActionItem::DataSetAdded, new ZData::ZDataSetAddedEventArgs(id, Group::Run, 1, nullptr));
    };
    ZPendingActionItem a1 = added(Uid(1));
    ZPendingActionItem a1again = added(Uid(1));
    ZPendingActionItem a2 = added(Uid(2));
    ZPendingActionItem d1(
        ZPendingActionItem::DataSetDeleted, new ZData::ZDataSetDeletedEventArgs(Uid(1), nullptr, true));
    ZPendingActionItem u1(
        ZPendingActionItem::DataSetUndeleted, new ZData::ZDataSetUndeletedEventArgs(Uid(1), nullptr));
    ZPendingActionItem u1again(
        ZPendingActionItem::DataSetUndeleted, new ZData::ZDataSetUndeletedEventArgs(Uid(1), nullptr));
    ZPendingActionItem custom(5, new ZEventArgs);
    ZPendingActionItem customAgain(5, new ZEventArgs);

    EXPECT_TRUE(mMeasurement.PendingActionItemsAreEqual(&a1, &a1again));
    EXPECT_TRUE(mMeasurement.PendingActionItemsAreEqual(&u1, &u1again));
    EXPECT_FALSE(mMeasurement.PendingActionItemsAreEqual(&a1, &a2));
    EXPECT_FALSE(mMeasurement.PendingActionItemsAreEqual(&a1, &d1));
    EXPECT_FALSE(mMeasurement.PendingActionItemsAreEqual(&custom, &customAgain));
    EXPECT_FALSE(mMeasurement.PendingActionItemsAreEqual(&a1, nullptr));
    EXPECT_FALSE(mMeasurement.PendingActionItemsAreEqual(nullptr, &a1));
}

TEST_F(DataMeasurementTest, SubclassItemsAreHandedBackInQueueOrder)
{
    mMeasurement.SuspendEventFiring();
    mMeasurement.AddPendingItemToList(5, new ZEventArgs);
    AddSet("a", Group::Run, 1, Uid(1));
    mMeasurement.AddPendingItemToList(5, new ZEventArgs);
    mMeasurement.ResumeEventFiring();

    EXPECT_EQ(mMeasurement.mSubclassKinds, QList<int>({ 5, 5 }));
    EXPECT_EQ(mEvents.Take(), "added:a");
    EXPECT_EQ(mMeasurement.mExecutedKinds, QList<int>({ 0 }));
}

// ---- Special sets, cross-run sets ----

TEST_F(DataMeasurementTest, SpecialSetGetsNameOffsetAndAnIdentifier)
{
    auto* independent = new FakeSegmentStorage();
    auto* dependent = new FakeSegmentStorage();
    const ExperimentUID id = mMeasurement.AddSpecialDataSet(Group::ScopeSnapshot, 3, ZData::NullSetID,
        QStringLiteral("Scope 3"), ZData::IndependentVariableType::Time, true, independent, dependent, 2.5);
    ASSERT_NE(id, ZData::NullSetID);
    ZDataSet* set = mMeasurement.GetDataSet(id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), QStringLiteral("Scope 3"));
    EXPECT_EQ(set->GetZeroOffsetValue(), 2.5);
    EXPECT_TRUE(set->IsReadOnly());
    EXPECT_EQ(set->GetDataGroup(), Group::ScopeSnapshot);
    EXPECT_EQ(set->GetDataGroupNumber(), 3u);
    EXPECT_EQ(mEvents.Take(), "added:?"); // the set was made by the measurement

    const ExperimentUID given = mMeasurement.AddSpecialDataSet(Group::FFTSnapshot, 1, Uid(4), QString(),
        ZData::IndependentVariableType::None, false, new FakeSegmentStorage(), new FakeSegmentStorage(), 0.0);
    EXPECT_EQ(given, Uid(4));
}

TEST_F(DataMeasurementTest, CrossRunDeviationSetAnnouncesNothing)
{
    mMeasurement.AddCrossRunDataSetToList(MakeSet("mean", Group::CrossRunMean, 10000000, Uid(1)));
    mMeasurement.AddCrossRunDataSetToList(MakeSet("sd", Group::CrossRunStandardDeviation, 10000001, Uid(2)));
    mMeasurement.AddCrossRunDataSetToList(nullptr);
    EXPECT_EQ(mEvents.Take(), "added:mean");
    EXPECT_EQ(mMeasurement.GetNumberOfDataSets(Filter::All), 2u);
}

// ---- Snapshot numbers ----

TEST_F(DataMeasurementTest, SnapshotNumbersCountPerKindGroupAndNumber)
{
    struct Step
    {
        Group::Enum snapshot;
        unsigned int run;
        unsigned int expected;
    };
    const Step steps[] = {
        { Group::ScopeSnapshot, 1, 1 },
        { Group::ScopeSnapshot, 1, 2 },
        { Group::ScopeSnapshot, 1, 3 },
        { Group::ScopeSnapshot, 2, 1 },
        { Group::FFTSnapshot, 1, 1 },
        { Group::FFTSnapshot, 1, 2 },
        { Group::Enum(7), 1, 1 },
        { Group::Enum(7), 1, 1 },
        { Group::ScopeSnapshot, 1, 4 },
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(mMeasurement.GetNextSnapshotNumber(Group::Run, step.run, step.snapshot), step.expected);
    }
}

// ---- Collecting and replay ----

TEST_F(DataMeasurementTest, CollectingOperationsTrackTheRecordingMode)
{
    ZDataSet* set = AddSet("a", Group::Run, 1, Uid(1));
    mMeasurement.StartCollectingData(Uid(1), Group::Run, 1, ZData::RecordingMode::Manual, 0, false, 10, true);
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::Manual);
    // The base never makes a set current on start, so nothing collects manually.
    EXPECT_FALSE(mMeasurement._IsCollectingManually());
    mMeasurement.StopCollectingData(10);
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::None);
    EXPECT_FALSE(mMeasurement.HasStopTime());

    mMeasurement.StartKeepingData(0, 0, ZData::RecordingMode::PreStart, 5);
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::PreStart);
    mMeasurement.StartCollectingRemoteData(Uid(1), Group::Run, 1, ZData::RecordingMode::Continuous);
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::Continuous);
    mMeasurement.StopCollectinRemoteData();
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::None);

    mMeasurement.ResumeCollectingData(Uid(1), ZData::RecordingMode::Manual);
    EXPECT_EQ(mMeasurement.GetCurrentDataSet(), set);
    EXPECT_EQ(mMeasurement.GetRecordingMode(), ZData::RecordingMode::Manual);
    ZDataValue value;
    EXPECT_EQ(mMeasurement.KeepCurrentDataValue(0, value), ZData::DataError::NoError);
}

TEST_F(DataMeasurementTest, ReplayStartsOnlyForATimeSetThatIsNotAPrediction)
{
    FakeDataReplayControl control;
    ZDataSet* run = AddSet("run", Group::Run, 1, Uid(1), 4);
    AddSet("pred", Group::Prediction, 1, Uid(2), 4);
    mMeasurement.AddDataSetToList(
        MakeSet("index", Group::Run, 2, Uid(3), 4, ZData::IndependentVariableType::None));

    for (const ExperimentUID& id : { Uid(2), Uid(3), Uid(9) }) {
        mMeasurement.StartDataReplay(id, &control);
        EXPECT_FALSE(mMeasurement.IsReplaying());
        EXPECT_EQ(mMeasurement.GetCurrentDataSet(), nullptr);
        EXPECT_EQ(mMeasurement.GetReplayDataSetID(), id);
    }
    // Not replaying: stopping changes nothing.
    mMeasurement.StopDataReplay();
    EXPECT_EQ(mMeasurement.GetReplayDataSetID(), Uid(9));

    mMeasurement.StartDataReplay(Uid(1), &control);
    EXPECT_TRUE(mMeasurement.IsReplaying());
    EXPECT_EQ(mMeasurement.GetCurrentDataSet(), run);
    EXPECT_TRUE(run->IsReplaying());

    mMeasurement.StopDataReplay();
    EXPECT_FALSE(mMeasurement.IsReplaying());
    EXPECT_FALSE(run->IsReplaying());
    EXPECT_EQ(mMeasurement.GetCurrentDataSet(), nullptr);
    EXPECT_EQ(mMeasurement.GetReplayDataSetID(), ZData::NullSetID);
}

// ---- Colours ----

TEST_F(DataMeasurementTest, PreferredColourRecoloursEverySet)
{
    const ZColor red(255, 0, 0);
    const ZColor blue(0, 0, 255);
    ZDataSet* a = AddSet("a", Group::Run, 1, Uid(1));
    ZDataSet* b = AddSet("b", Group::Run, 2, Uid(2));
    EXPECT_EQ(mMeasurement._GetNewDataSetColor(), ZColor());

    mMeasurement.SetPreferredColor(red);
    EXPECT_NE(a->GetDataSetColor(), red); // not in use yet
    mMeasurement.SetUsePreferredColor(true);
    EXPECT_EQ(a->GetDataSetColor(), red);
    EXPECT_EQ(b->GetDataSetColor(), red);
    EXPECT_TRUE(mMeasurement._GetUsePreferredColor());
    EXPECT_EQ(mMeasurement._GetNewDataSetColor(), red);

    mMeasurement.SetPreferredColor(blue);
    EXPECT_EQ(a->GetDataSetColor(), blue);
    mMeasurement.SetCustomColor(Uid(2), red);
    EXPECT_EQ(b->GetDataSetColor(), red);
    mMeasurement.SetCustomColor(Uid(7), red); // unknown: nothing

    // Out of use: each set takes a standard colour instead of the preferred one.
    mMeasurement.SetUsePreferredColor(false);
    EXPECT_NE(a->GetDataSetColor(), blue);

    mMeasurement.RestorePreferredColorUse(red);
    EXPECT_TRUE(mMeasurement.GetUsePreferredColor());
    EXPECT_EQ(a->GetDataSetColor(), red);

    ZDataSymbol symbol = b->GetDataSetSymbol();
    symbol.SetColor(blue);
    mMeasurement.RestorePreferredColorUse(QMap<ExperimentUID, ZDataSymbol> { { Uid(2), symbol } });
    EXPECT_FALSE(mMeasurement.GetUsePreferredColor());
    EXPECT_EQ(b->GetDataSetColor(), blue);
    EXPECT_EQ(a->GetDataSetColor(), red);
}

// ---- What the sets ask of their owner ----

TEST_F(DataMeasurementTest, SetsReachTheirOwnerThroughTheContainer)
{
    ZDataSet* set = AddSet("a", Group::Run, 1, Uid(1));
    EXPECT_EQ(set->GetDataMeasurement(), static_cast<Face*>(&mMeasurement));
    EXPECT_EQ(mMeasurement._GetDataSourceEUID(), mMeasurement.GetDataSourceEUID());
    EXPECT_EQ(set->GetDataToken().GetDataSetID(), Uid(1));
    EXPECT_EQ(set->GetDataToken().GetDataSourceID(), mMeasurement.GetDataSourceEUID());
    EXPECT_EQ(mMeasurement._GetNumberFormatter().GetNumericOutputFormatMode(), FixedDecimalsOutput);
    EXPECT_EQ(mMeasurement._GetNumberFormatter().GetFixedPrecision(), 2);
    EXPECT_FALSE(mMeasurement._IsSwitchingFromPreStartMode());

    mMeasurement._NotifyReceivedStopTime();
    EXPECT_TRUE(mMeasurement.HasReceivedStopTime());

    ZDataValue minimum(1.0), maximum(2.0);
    EXPECT_EQ(mMeasurement.GetDefaultDataRange(minimum, maximum), ZData::DataError::UndefinedResult);
}

TEST_F(DataMeasurementTest, FormatterChangesQuietlyInTheBase)
{
    LvTest::ZEventSpy heard(mMeasurement.NumberFormatterChangedEvent);
    ZNumberFormatter formatter;
    formatter.SetFixedPrecision(5);
    mMeasurement.ZDataMeasurement::SetNumberFormatter(formatter);
    EXPECT_EQ(mMeasurement.GetNumberFormatter().GetFixedPrecision(), 5);
    EXPECT_EQ(heard.Count(), 0);
}

// ---- Sets the measurement makes itself ----

// A measurement that stores numbers, so that it can make storages.
class NumericTestMeasurement : public TestDataMeasurement
{
public:
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
};

class MeasurementMadeSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStaging.IsValid());
        mStaging.Reset();
    }
    ZStagingFolder mStaging;
    NumericTestMeasurement mMeasurement;
    QHash<ZDataSet*, QString> mLabels;
    SetEvents mEvents { mMeasurement, mLabels };
};

TEST_F(MeasurementMadeSetsTest, StoragesKeepOnlyStartAndIntervalForRegularTime)
{
    struct Case
    {
        ZData::IndependentVariableType::Enum type;
        bool regular;
        ZData::DataStorageType::Enum expected;
    };
    const Case cases[] = {
        { ZData::IndependentVariableType::Time, true, ZData::DataStorageType::IntervalCache },
        { ZData::IndependentVariableType::Time, false, ZData::DataStorageType::DataCache },
        { ZData::IndependentVariableType::Enum(2), true, ZData::DataStorageType::DataCache },
    };
    for (const Case& c : cases) {
        IDataStorage* independent = nullptr;
        IDataStorage* dependent = nullptr;
        ASSERT_TRUE(mMeasurement.CreateDataStorage(c.type, &independent, &dependent, 0.5, c.regular));
        std::unique_ptr<IDataStorage> ownIndependent(independent), ownDependent(dependent);
        EXPECT_EQ(independent->GetStorageType(), c.expected);
        EXPECT_EQ(dependent->GetStorageType(), ZData::DataStorageType::DataCache);
    }
    // A kind that names no storage gets none, and no half pair either.
    IDataStorage* independent = reinterpret_cast<IDataStorage*>(1);
    IDataStorage* dependent = reinterpret_cast<IDataStorage*>(1);
    EXPECT_FALSE(mMeasurement.CreateDataStorage(ZData::IndependentVariableType::Time,
        ZData::BufferStorageType::Enum(0), &independent, &dependent, 0.5, false));
    EXPECT_EQ(independent, nullptr);
    EXPECT_EQ(dependent, nullptr);
}

TEST_F(MeasurementMadeSetsTest, PredictionSetsAreNamedByTheirPattern)
{
    struct Case
    {
        QString pattern;
        QString name;
    };
    const Case cases[] = { { QStringLiteral("Prediction %1"), QStringLiteral("Prediction 4") },
        { QStringLiteral("Drawn"), QStringLiteral("Drawn") } };
    for (const Case& c : cases) {
        ExperimentUID id = ZData::NullSetID;
        ZDataSet* set
            = mMeasurement.CreatePredictionDataSet(id, c.pattern, 4, ZData::IndependentVariableType::Time);
        ASSERT_NE(set, nullptr);
        EXPECT_NE(id, ZData::NullSetID);
        EXPECT_EQ(set->GetDataSetID(), id);
        EXPECT_EQ(set->GetName(), c.name);
        EXPECT_EQ(set->GetDataGroup(), Group::Prediction);
        EXPECT_FALSE(set->IsReadOnly());
        EXPECT_EQ(mMeasurement.GetDataSet(id), set);
    }
    ExperimentUID given = Uid(9);
    ASSERT_NE(mMeasurement.CreatePredictionDataSet(
                  given, QStringLiteral("P"), 1, ZData::IndependentVariableType::Time),
        nullptr);
    EXPECT_EQ(given, Uid(9));
}

TEST_F(MeasurementMadeSetsTest, CrossRunPairIsMadeOnceAndOnlyTheMeanIsAnnounced)
{
    mMeasurement.CreateCrossRunDataSet();
    mMeasurement.CreateCrossRunDataSet();
    EXPECT_EQ(mMeasurement.GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 2u);
    ASSERT_NE(mMeasurement.GetDataSet(Group::CrossRunMean, 10000000u), nullptr);
    ASSERT_NE(mMeasurement.GetDataSet(Group::CrossRunStandardDeviation, 10000001u), nullptr);
    EXPECT_EQ(mEvents.Take(), "added:?");
}

// Callers holding only the measurement face reach the set operations: the
// measurement answers each with its own.
TEST_F(MeasurementMadeSetsTest, TheFaceReachesTheMeasurementsSetOperations)
{
    Face& face = mMeasurement;
    EXPECT_EQ(face.GetBufferStorageType(), ZData::BufferStorageType::Numeric);
    face.CreateCrossRunDataSet();
    EXPECT_EQ(face.GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 2u);

    ExperimentUID id = ZData::NullSetID;
    ZDataSet* prediction
        = face.CreatePredictionDataSet(id, QStringLiteral("P%1"), 3, ZData::IndependentVariableType::Time);
    ASSERT_NE(prediction, nullptr);
    EXPECT_EQ(prediction->GetName(), QStringLiteral("P3"));

    // The root adapter over a set is the caller's; an unknown set has none.
    std::unique_ptr<ZDataAdapter> root(face.GetDataSetAdapter(id));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetDataInfo(), static_cast<ZData::IDataInfo*>(prediction));
    EXPECT_EQ(face.GetDataSetAdapter(QUuid::createUuid()), nullptr);

    ZDataValue minimum, maximum;
    EXPECT_EQ(face.GetDefaultDataRange(minimum, maximum), ZData::DataError::UndefinedResult);
    EXPECT_FALSE(face.GetCurrentDataSetState());
    EXPECT_FALSE(face.GetMeasurementStateFlag());
    EXPECT_EQ(face.GetAggregateDataSetOwner(), nullptr);
}

} // namespace DataMeasurementTestNs
