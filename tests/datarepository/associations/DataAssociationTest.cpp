#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/api/ZDataSourceEventArgs.h"
#include "datarepository/doubles/RecordingAssociationContainer.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/sources/ZDataAssociation.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace DataAssociationTestNs {

using Group = ZData::DataParameter::DataGroup;
using IndependentTestSets::AddBufferedSet;

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

class DataAssociationTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
        mMeasurement = std::make_unique<FollowedTestMeasurement>();
        mRun1 = AddBufferedSet(*mMeasurement, NewID(), 1, { 0.0, 0.1 });
        mRun2 = AddBufferedSet(*mMeasurement, NewID(), 2, { 0.0, 0.2 });
    }
    void TearDown() override
    {
        mAssociation.reset();
        mMeasurement.reset();
        LvTest::StorageStagingFixture::TearDown();
    }

    ZDataAssociation& Bind(const ExperimentUID& specific = ZData::NullSetID)
    {
        mAssociation = std::make_unique<ZDataAssociation>(&mContainer);
        mAssociation->SetSpecificDataSetID(specific);
        mAssociation->SetMeasurement(mMeasurement.get());
        return *mAssociation;
    }
    static void Change(ZDataSet* set, bool live)
    {
        ZData::ZDataChangedEventArgs args(0, 0, ZData::DataValueChangeAction::Modified, live);
        set->DataSetValuesChanged.Fire(*set, args);
    }
    static void FrameStart(ZDataSet* set) { set->DataSetFrameBegin.Fire(*set); }
    static void FrameEnd(ZDataSet* set) { set->DataSetFrameEnd.Fire(*set); }

    RecordingAssociationContainer mContainer;
    std::unique_ptr<FollowedTestMeasurement> mMeasurement;
    std::unique_ptr<ZDataAssociation> mAssociation;
    ZDataSet* mRun1 = nullptr;
    ZDataSet* mRun2 = nullptr;
};

TEST_F(DataAssociationTest, BindingFollowsEverySetAndASecondBindChangesNothing)
{
    ZDataAssociation& association = Bind();
    EXPECT_EQ(association.GetDataMeasurement(), mMeasurement.get());
    EXPECT_EQ(association.GetActualMeasurement(), mMeasurement.get());
    Change(mRun1, false);
    Change(mRun2, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:1", "changed:2" }));
    EXPECT_EQ(mContainer.mReporters.first(), &association);

    FollowedTestMeasurement other;
    association.SetMeasurement(&other);
    EXPECT_EQ(association.GetDataMeasurement(), mMeasurement.get());
    mContainer.mCalls.clear();
    Change(mRun1, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:1" })) << "subscriptions were not doubled";
}

TEST_F(DataAssociationTest, ClearingForgetsTheSpecificSetSoRebindingFollowsAll)
{
    ZDataAssociation& association = Bind(mRun1->GetDataSetID());
    association.SetSpecificRunNumber(4);
    association.ClearMeasurement();
    EXPECT_EQ(association.GetDataMeasurement(), nullptr);
    EXPECT_EQ(association.GetSpecificDataSetID(), ZData::NullSetID);
    EXPECT_EQ(association.GetSpecificRunNumber(), 4u);
    Change(mRun1, false);
    EXPECT_TRUE(mContainer.mCalls.isEmpty());

    association.SetMeasurement(mMeasurement.get());
    Change(mRun1, false);
    Change(mRun2, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:1", "changed:2" }));
}

TEST_F(DataAssociationTest, SpecificSetMovesTheConnections)
{
    ZDataAssociation& association = Bind(mRun1->GetDataSetID());
    EXPECT_EQ(association.GetSpecificDataSet(), mRun1);
    Change(mRun2, false);
    EXPECT_TRUE(mContainer.mCalls.isEmpty());

    association.SetSpecificDataSetID(mRun1->GetDataSetID());
    Change(mRun1, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:1" }))
        << "same identifier leaves subscriptions alone";

    association.SetSpecificDataSetID(mRun2->GetDataSetID());
    mContainer.mCalls.clear();
    Change(mRun1, false);
    Change(mRun2, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:2" }));

    association.SetSpecificDataSetID(ZData::NullSetID);
    mContainer.mCalls.clear();
    Change(mRun1, false);
    Change(mRun2, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "changed:1", "changed:2" }));
    EXPECT_EQ(association.GetSpecificDataSet(), nullptr);
}

TEST_F(DataAssociationTest, NewSetOfTheSpecificRunReplacesTheSpecificSet)
{
    struct Case
    {
        unsigned int runNumber;
        unsigned int newNumber;
        const char* expected;
        bool replaced;
    };
    const Case cases[] = {
        { 5, 5, "replaced:5", true },
        { 5, 6, nullptr, false },
        { 0, 5, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runNumber << " / " << c.newNumber);
        mContainer.mCalls.clear();
        ZDataAssociation& association = Bind(mRun1->GetDataSetID());
        association.SetSpecificRunNumber(c.runNumber);
        ZDataSet* added = AddBufferedSet(*mMeasurement, NewID(), c.newNumber, { 1.0 });
        EXPECT_EQ(mContainer.mCalls, c.expected ? QStringList({ c.expected }) : QStringList());
        EXPECT_EQ(association.GetSpecificDataSet(), c.replaced ? added : mRun1);
        mContainer.mCalls.clear();
        Change(added, false);
        EXPECT_EQ(mContainer.mCalls.size(), c.replaced ? 1 : 0) << "connected only when it replaced";
        mMeasurement->DeleteDataSetFromList(added->GetDataSetID(), false);
    }
}

TEST_F(DataAssociationTest, AddedAndUndeletedSetsAreConnected)
{
    Bind();
    ZDataSet* added = AddBufferedSet(*mMeasurement, NewID(), 3, { 1.0 });
    Change(added, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "added:3", "changed:3" }));

    mContainer.mCalls.clear();
    const ExperimentUID id = added->GetDataSetID();
    mMeasurement->DeleteDataSetFromList(id, true);
    Change(added, false);
    mMeasurement->RecoverDeletedDataSet(id);
    Change(added, false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "deleted:3", "undeleted:3", "changed:3" }));
}

TEST_F(DataAssociationTest, EveryDeletionIsReportedEvenOfAnUnfollowedSet)
{
    Bind(mRun1->GetDataSetID());
    mMeasurement->DeleteDataSetFromList(mRun2->GetDataSetID(), false);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "deleted:2" }));
    mContainer.mCalls.clear();
    ZDataSet* other = AddBufferedSet(*mMeasurement, NewID(), 9, { 1.0 });
    mMeasurement->DeleteDataSetFromList(other->GetDataSetID(), true);
    mMeasurement->RecoverDeletedDataSet(other->GetDataSetID());
    EXPECT_EQ(mContainer.mCalls, QStringList({ "deleted:9" }))
        << "an undeleted set outside the pin is not followed";
}

TEST_F(DataAssociationTest, CollectedChangesPassOnlyWhenFollowed)
{
    struct Case
    {
        bool follow;
        bool live;
        bool passes;
    };
    const Case cases[]
        = { { false, false, true }, { false, true, false }, { true, true, true }, { true, false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << c.follow << " live " << c.live);
        mContainer.mCalls.clear();
        ZDataAssociation& association = Bind();
        association.mFollowCollectedData = c.follow;
        Change(mRun1, c.live);
        EXPECT_EQ(mContainer.mCalls.size(), c.passes ? 1 : 0);
    }
}

TEST_F(DataAssociationTest, FramesOfOtherSetsLeaveTheFrameFlagAlone)
{
    ZDataAssociation& association = Bind(mRun1->GetDataSetID());
    // A set outside the pin that is still connected (it was followed before).
    association.ConnectToDataSet(mRun2->GetDataSetID());
    FrameStart(mRun2);
    EXPECT_TRUE(association.mFrameComplete);
    EXPECT_TRUE(mContainer.mCalls.isEmpty());

    FrameStart(mRun1);
    EXPECT_FALSE(association.mFrameComplete);
    FrameEnd(mRun2);
    EXPECT_FALSE(association.mFrameComplete);
    FrameEnd(mRun1);
    EXPECT_TRUE(association.mFrameComplete);
    EXPECT_EQ(mContainer.mCalls, QStringList({ "frameStarted:1", "frameEnded:1" }));

    mContainer.mCalls.clear();
    ZData::ZDataChangedEventArgs cleared(0, 1, ZData::DataValueChangeAction::Deleted);
    mRun2->DataSetCleared.Fire(*mRun2, cleared);
    mRun1->ClearAllData();
    EXPECT_EQ(mContainer.mCalls, QStringList({ "cleared:1" }));
}

TEST_F(DataAssociationTest, SourceEventsPassUnfilteredAndStopAfterClearing)
{
    ZDataAssociation& association = Bind(mRun1->GetDataSetID());
    ZData::ZUnitChangedEventArgs unit(ZData::UnitType::NoUnit, ZData::UnitType::NoUnit, false);
    mMeasurement->RaiseBaseUnitChangedEvent(unit);
    mMeasurement->RaiseDefaultUnitChangedEvent(unit);
    ZData::ZDataSourceDeletedEventArgs deleted(mMeasurement.get(), true);
    ZData::ZDataSetsTrackRunsChangedEventArgs tracks(true);
    mMeasurement->RaiseDataSetsTrackRunsChangedEvent(tracks);
    ZData::ZDataSetSingletonValueChangedEventArgs singleton(
        mRun2->GetDataSetID(), mRun2->GetDataGroup(), 2, mRun2, nullptr);
    mMeasurement->DataSetSingletonValueChangedEvent.Fire(*mMeasurement, singleton);
    mMeasurement->RaiseSourceDeletedEvent(deleted);
    EXPECT_EQ(mContainer.mCalls,
        QStringList({ "baseUnit", "defaultUnit", "trackRuns", "singleton", "sourceDeleted" }));

    association.ClearMeasurement();
    mContainer.mCalls.clear();
    mMeasurement->RaiseBaseUnitChangedEvent(unit);
    mMeasurement->RaiseDataSetsTrackRunsChangedEvent(tracks);
    mMeasurement->RaiseSourceDeletedEvent(deleted);
    EXPECT_TRUE(mContainer.mCalls.isEmpty());
}

TEST_F(DataAssociationTest, UnboundAssociationAnswersNothing)
{
    ZDataAssociation association(&mContainer);
    EXPECT_EQ(association.GetSpecificDataSet(), nullptr);
    EXPECT_TRUE(association.GetDataSetIDList(ZData::DataSetFilter::All).isEmpty());
    EXPECT_EQ(association.GetDataSet(mRun1->GetDataSetID()), nullptr);
    association.ConnectToAllDataSets();
    association.SetSpecificDataSetID(mRun1->GetDataSetID());
    Change(mRun1, false);
    EXPECT_TRUE(mContainer.mCalls.isEmpty());
}

TEST_F(DataAssociationTest, DestroyingTheAssociationDropsEverySubscription)
{
    Bind();
    mAssociation.reset();
    Change(mRun1, false);
    FrameStart(mRun1);
    AddBufferedSet(*mMeasurement, NewID(), 3, { 1.0 });
    EXPECT_TRUE(mContainer.mCalls.isEmpty());
}

} // namespace DataAssociationTestNs
