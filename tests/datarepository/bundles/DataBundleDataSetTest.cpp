#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace DataBundleDataSetTestNs {

// Two measurements recorded in the same runs 1 and 2: sets of one run share
// the run's identifier.
class DataBundleDataSetTest : public ::testing::Test
{
protected:
    DataBundleDataSetTest()
    {
        for (BundleMeasurement** m : { &mA, &mB, &mC }) {
            *m = new BundleMeasurement();
            mScope.Repository().Install(*m);
            (*m)->AddRunSet(1, 3, 0, mRun1);
            (*m)->AddRunSet(2, 3, 0, mRun2);
        }
    }
    ExperimentUID SetOf(unsigned int index)
    {
        ZData::IDataInfo* info = mBundle.GetInputDataInfo(index);
        return info ? info->GetDataSetID() : ExperimentUID(ZData::NullSetID);
    }

    RepositoryTestScope mScope;
    const ExperimentUID mRun1 { QUuid::createUuid() };
    const ExperimentUID mRun2 { QUuid::createUuid() };
    BundleMeasurement* mA = nullptr;
    BundleMeasurement* mB = nullptr;
    BundleMeasurement* mC = nullptr;
    TestDataBundle mBundle;
};

TEST_F(DataBundleDataSetTest, AFreshInputTakesTheLatestRunWhatEverTheOtherInputsShow)
{
    ASSERT_EQ(mBundle.AddDataInput(mA->Token(mRun1)), 0);
    EXPECT_EQ(SetOf(0), mRun1);
    ASSERT_EQ(mBundle.AddDataInput(mB->Token()), 1);
    EXPECT_EQ(SetOf(1), mRun2);
}

TEST_F(DataBundleDataSetTest, WithBestMatchTheSecondInputFollowsTheFirstInputsRun)
{
    mBundle.SetGenericTokenMode(3);
    ASSERT_EQ(mBundle.AddDataInput(mA->Token(mRun1)), 0);
    ASSERT_EQ(mBundle.AddDataInput(mB->Token()), 1);
    EXPECT_EQ(SetOf(1), mRun1);

    // With three inputs there is no best match: the latest run again.
    ASSERT_EQ(mBundle.AddDataInput(mC->Token()), 2);
    EXPECT_EQ(SetOf(2), mRun2);
}

TEST_F(DataBundleDataSetTest, BestMatchWithoutRunsUsesTheOnlySetOrTheSameGroupNumber)
{
    mBundle.SetGenericTokenMode(2);
    ASSERT_EQ(mBundle.AddDataInput(mA->Token(mRun1)), 0);

    auto* single = new BundleMeasurement(ZData::DataSourceType::UserEnteredData);
    single->mDataSetsTrackRuns = false;
    mScope.Repository().Install(single);
    ZDataSet* only = single->AddRunSet(7);
    ASSERT_EQ(mBundle.AddDataInput(single->Token()), 1);
    EXPECT_EQ(SetOf(1), only->GetDataSetID());

    // Several sets: the one numbered like the other input's run (1).
    mBundle.RemoveDataInput(1);
    auto* several = new BundleMeasurement(ZData::DataSourceType::UserEnteredData);
    several->mDataSetsTrackRuns = false;
    several->mDefaultDataGroup = ZData::DataParameter::DataGroup::Run;
    mScope.Repository().Install(several);
    ZDataSet* numberOne = several->AddRunSet(1);
    several->AddRunSet(4);
    ASSERT_EQ(mBundle.AddDataInput(several->Token()), 1);
    EXPECT_EQ(SetOf(1), numberOne->GetDataSetID());

    // No set with that number: nothing is chosen (bit 1 is off).
    mBundle.RemoveDataInput(1);
    auto* unmatched = new BundleMeasurement(ZData::DataSourceType::UserEnteredData);
    unmatched->mDataSetsTrackRuns = false;
    mScope.Repository().Install(unmatched);
    unmatched->AddRunSet(5);
    unmatched->AddRunSet(6);
    ASSERT_EQ(mBundle.AddDataInput(unmatched->Token()), 1);
    EXPECT_FALSE(mBundle.IsInputConnectedToData(1));
}

TEST_F(DataBundleDataSetTest, IndexAndFrequencyHaveFixedSetsWhateverTheMode)
{
    ASSERT_EQ(mBundle.AddDataInput(ZDataToken()), 0);
    BundleMeasurement index(ZData::DataSourceType::Index);
    BundleMeasurement frequency(ZData::DataSourceType::Frequency);
    for (unsigned int mode : { 0u, 1u, 3u, 7u }) {
        SCOPED_TRACE(mode);
        mBundle.SetGenericTokenMode(mode);
        EXPECT_EQ(
            mBundle.ChooseDataSetID(mBundle.GetInput(0), &index, ZData::NullSetID, false), ZData::IndexSetID);
        EXPECT_EQ(mBundle.ChooseDataSetID(mBundle.GetInput(0), &frequency, ZData::NullSetID, false),
            ZData::FrequencySetID);
    }
    // A requested set is kept as it is.
    EXPECT_EQ(mBundle.ChooseDataSetID(mBundle.GetInput(0), mA, mRun1, false), mRun1);
}

TEST_F(DataBundleDataSetTest, MovingAnInputToAnotherSourceKeepsItsRunOrTakesTheLatest)
{
    ASSERT_EQ(mBundle.AddDataInput(mA->Token(mRun1)), 0);
    ZDataInput* input = mBundle.GetInput(0);
    struct Case
    {
        const char* name;
        unsigned int mode;
        bool noLatest;
        bool otherHasRun1;
        bool expectRun1;
    };
    auto* other = new BundleMeasurement();
    mScope.Repository().Install(other);
    const ExperimentUID otherLatest(QUuid::createUuid());
    other->AddRunSet(2, 3, 0, otherLatest);
    // The source that has run 1: mB; the one that has not: other.
    const Case cases[] = {
        { "same run exists", 1, false, true, true },
        { "run missing: latest", 1, false, false, false },
        { "keep-current bit", 4, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBundle.SetGenericTokenMode(c.mode);
        ZData::IDataSource* target = c.otherHasRun1 ? static_cast<ZData::IDataSource*>(mB) : other;
        const ExperimentUID chosen = mBundle.ChooseDataSetID(input, target, ZData::NullSetID, c.noLatest);
        if (c.expectRun1)
            EXPECT_EQ(chosen, mRun1);
        else
            EXPECT_EQ(chosen, otherLatest);
    }
    // Mode 0: nothing is chosen for an input that already has a source.
    mBundle.SetGenericTokenMode(0);
    EXPECT_EQ(mBundle.ChooseDataSetID(input, mB, ZData::NullSetID, false), ZData::NullSetID);
    // Without a source of its own the latest bit is ignored when told so.
    ASSERT_EQ(mBundle.AddDataInput(ZDataToken()), 1);
    mBundle.SetGenericTokenMode(1);
    EXPECT_EQ(mBundle.ChooseDataSetID(mBundle.GetInput(1), mB, ZData::NullSetID, true), ZData::NullSetID);
    EXPECT_EQ(mBundle.ChooseDataSetID(mBundle.GetInput(1), mB, ZData::NullSetID, false), mRun2);
}

TEST_F(DataBundleDataSetTest, ANewerRunReachesTheInputAndTheNextInputTakesIt)
{
    ASSERT_EQ(mBundle.AddDataInput(mA->Token()), 0);
    EXPECT_EQ(SetOf(0), mRun2);
    mBundle.ClearLog();

    const ExperimentUID run3(QUuid::createUuid());
    mA->AddRunSet(3, 3, 0, run3);
    // The input reports the new set and, tracking the latest run, follows it.
    EXPECT_TRUE(mBundle.Lines().contains(QStringLiteral("dataSetAdded:0")));
    EXPECT_EQ(SetOf(0), run3);
    EXPECT_EQ(mBundle.GetLatestDataSetTrackingModeForInput(0), 3);

    ASSERT_EQ(mBundle.AddDataInput(mA->Token()), 1);
    EXPECT_EQ(SetOf(1), run3);
}

} // namespace DataBundleDataSetTestNs
