#include "RunDataTestSupport.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/IRepositoryTrialControl.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/sources/ZSensorMeasurement.h"

#include <gtest/gtest.h>

namespace DataRepositoryRunReferenceTestNs {

// A sensor measurement's run reference set: one point per run, in trial
// order, that follows runs moved between trials and the set's trial filter.
class RunReferenceTest : public LvTest::RunDataFixture
{
protected:
    void SetUp() override
    {
        RunDataFixture::SetUp();
        ZData::IRepositoryTrialControl& trials = Repository();
        trials.AddTrial(1, QStringLiteral("Cold"));
        trials.AddTrial(2, QStringLiteral("Warm"));
        trials.SetCurrentTrial(1);
        RecordThreeRuns();
        mMeasurement->CreateReferenceDataSet(ZData::DataParameter::DataGroup::Run,
            ZDataMeasurement::RunParameterReferenceNumber, ExperimentUID());
        mReference = mMeasurement->GetDataSet(ZData::RunParamReferenceDataSetID);
        ASSERT_NE(mReference, nullptr);
    }
    QVector<double> Independents()
    {
        QVector<double> values;
        for (unsigned int i = 0; i < mReference->GetDataSize(); ++i) {
            ZDataValue value;
            mReference->GetIndependentValueAtIndex(i, value);
            values.append(value.GetNumber());
        }
        return values;
    }

    ZDataSet* mReference = nullptr;
};

TEST_F(RunReferenceTest, FollowsRunsMovedBetweenTrials)
{
    // Trial 2 has no runs yet: a preset reference at 0.
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 3, 0 }));
    // Asking again changes nothing.
    mMeasurement->CreateReferenceDataSet(
        ZData::DataParameter::DataGroup::Run, ZDataMeasurement::RunParameterReferenceNumber, ExperimentUID());
    EXPECT_EQ(mMeasurement->GetDataSet(ZData::RunParamReferenceDataSetID), mReference);

    ZData::IRepositoryTrialControl& trials = Repository();
    ASSERT_EQ(trials.MoveRunToTrial(1, 2), 0);
    EXPECT_EQ(Independents(), (QVector<double> { 2, 3, 1 }));
}

TEST_F(RunReferenceTest, FilterChangesRefillTheReferenceButNeverARun)
{
    mReference->SetDataFilter(1, { 2 });
    EXPECT_EQ(Independents(), (QVector<double> { 0 }));
    mReference->ClearDataFilter();
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 3, 0 }));

    ZDataSet* run = mMeasurement->GetDataSet(RunID(1));
    ASSERT_NE(run, nullptr);
    const unsigned int recorded = run->GetDataSize();
    run->SetDataFilter(1, { 2 });
    EXPECT_EQ(run->GetDataSize(), recorded);
}

TEST_F(RunReferenceTest, RefreshesAfterHeldSetEventsAreDelivered)
{
    mMeasurement->SuspendEventFiring();
    LvTest::TestExperimentEngine engine(Repository());
    engine.RecordRun(4, QStringLiteral("Run 4"), mHardware, { LvTest::Ramp(0.0, 0.5, 2) });
    mMeasurement->ResumeEventFiring();
    EXPECT_EQ(Independents(), (QVector<double> { 1, 2, 3, 4, 0 }));
}

} // namespace DataRepositoryRunReferenceTestNs
