#include "doubles/ConditionSources.h"
#include "support/ZEventSpy.h"

#include "base/numeric/ZDoubleHelper.h"
#include "experimentcontrol/api/ConditionEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ZCondition.h"
#include "experimentcontrol/conditions/ZRecoverableConditionDataSourceListener.h"

#include <gtest/gtest.h>

namespace ZConditionTestNs {

using Error = ExperimentControls::Error;
using Mode = ZData::TriggerMode;
using Unit = ZData::UnitType;

class ZConditionTest : public ::testing::Test
{
protected:
    ConditionSources mSources;
    ZCondition mCondition { ExperimentUID::Null };
    LvTest::ZEventSpy<Conditions::ICondition&, Conditions::ZConditionEventArgs&> mChanged {
        mCondition.Changed
    };
};

TEST_F(ZConditionTest, SettersAnnounceOnlyRealChanges)
{
    EXPECT_EQ(mCondition.SetActive(false), Error::Ok);
    EXPECT_EQ(mCondition.SetBehavior(Mode::None), Error::Ok);
    EXPECT_EQ(mCondition.SetKeepPreTriggeredData(false), Error::Ok);
    EXPECT_EQ(mCondition.SetDataLength(Conditions::ConditionBuffers()), Error::Ok);
    EXPECT_EQ(mChanged.Count(), 0);
    mCondition.SetActive(true);
    mCondition.SetOneShot(true);
    mCondition.SetBehavior(Mode::IsBelow);
    mCondition.SetKeepPreTriggeredData(true);
    mCondition.SetDataLength(
        Conditions::ConditionBuffers(ZDuration(2.0, Unit::Seconds), ZDuration(2000.0, Unit::Milliseconds)));
    EXPECT_EQ(mChanged.Count(), 5);
    EXPECT_FALSE(mChanged.Last().args.mFlag);
    // The same lengths in another unit are no change.
    mCondition.SetDataLength(
        Conditions::ConditionBuffers(ZDuration(2000.0, Unit::Milliseconds), ZDuration(2.0, Unit::Seconds)));
    EXPECT_EQ(mChanged.Count(), 5);
}

TEST_F(ZConditionTest, AThresholdComparesByItsNumberAlone)
{
    mCondition.SetValueThreshold(ZPhysicalQuantity(10.0, Unit::Seconds));
    ASSERT_EQ(mChanged.Count(), 1);
    // Equal within 1e-9 but in another unit: nothing, not even the unit.
    mCondition.SetValueThreshold(ZPhysicalQuantity(10.0 + 1e-10, Unit::Hertz));
    EXPECT_EQ(mChanged.Count(), 1);
    EXPECT_EQ(mCondition.GetValueThreshold().GetUnit(), Unit::Seconds);
    // NaN is a change every time.
    mCondition.SetValueThreshold(ZPhysicalQuantity(ZDoubleHelper::Nan, Unit::Seconds));
    mCondition.SetValueThreshold(ZPhysicalQuantity(ZDoubleHelper::Nan, Unit::Seconds));
    EXPECT_EQ(mChanged.Count(), 3);
    mCondition.SetValueOffset(ZPhysicalQuantity(1.0, Unit::Unitless));
    mCondition.SetValueOffset(ZPhysicalQuantity(1.0, Unit::Unitless));
    EXPECT_EQ(mChanged.Count(), 4);
}

TEST_F(ZConditionTest, TheDataSourceMustBeAKnownMeasurement)
{
    FakeDataMeasurement& measurement = mSources.Add(Unit::Meters);
    FakeDataMeasurement& constant = mSources.Add();
    constant.mType = ZData::DataSourceType::Enum(3000);
    EXPECT_EQ(mCondition.SetDataSource(ExperimentUID(QUuid::createUuid())), Error::ItemDoesNotExist);
    EXPECT_EQ(mCondition.SetDataSource(constant.mID), Error::InvalidParameterValue);
    EXPECT_TRUE(mCondition.GetDataSource().isNull());
    EXPECT_EQ(mChanged.Count(), 0);
    EXPECT_EQ(mCondition.SetDataSource(measurement.mID), Error::Ok);
    EXPECT_EQ(mCondition.GetDataSource(), measurement.mID);
    EXPECT_EQ(mCondition.GetThresholdUnit(), Unit::Meters);
    EXPECT_EQ(mCondition.SetDataSource(ExperimentUID::Null), Error::Ok);
    EXPECT_EQ(mCondition.GetThresholdUnit(), Unit::Unitless);
}

TEST_F(ZConditionTest, DeletingTheMeasurementAndUndoingBringsTheConditionBack)
{
    FakeDataMeasurement& measurement = mSources.Add();
    mCondition.SetDataSource(measurement.mID);
    mCondition.SetActive(true);
    mCondition.SetBehavior(Mode::PositiveEdge);
    mCondition.SetValueThreshold(ZPhysicalQuantity(3.5, Unit::Meters));
    mCondition.SetDataLength(
        Conditions::ConditionBuffers(ZDuration(2.0, Unit::Seconds), ZDuration(5.0, Unit::Seconds)));

    mSources.Delete(measurement);
    EXPECT_TRUE(mCondition.GetDataSource().isNull());
    EXPECT_FALSE(mCondition.GetActive());
    EXPECT_EQ(mCondition.GetRecoverableListenerCount(), 1);

    mSources.Undelete(measurement);
    EXPECT_EQ(mCondition.GetDataSource(), measurement.mID);
    EXPECT_TRUE(mCondition.GetActive());
    EXPECT_EQ(mCondition.GetBehavior(), Mode::PositiveEdge);
    EXPECT_EQ(mCondition.GetValueThreshold().ToDouble(), 3.5);
    EXPECT_EQ(mCondition.GetValueThreshold().GetUnit(), Unit::Unitless);
    // Both lengths are the saved pre-trigger length.
    EXPECT_EQ(mCondition.GetDataLength(),
        Conditions::ConditionBuffers(ZDuration(2.0, Unit::Seconds), ZDuration(2.0, Unit::Seconds)));
    EXPECT_EQ(mCondition.GetRecoverableListenerCount(), 0);

    // It follows a second deletion too.
    mSources.Delete(measurement);
    EXPECT_TRUE(mCondition.GetDataSource().isNull());
}

TEST_F(ZConditionTest, UndoingTwoDeletionsRestoresThemInTurn)
{
    FakeDataMeasurement& first = mSources.Add();
    FakeDataMeasurement& second = mSources.Add();
    mCondition.SetDataSource(first.mID);
    mSources.Delete(first);
    mCondition.SetDataSource(second.mID);
    mSources.Delete(second);
    ASSERT_EQ(mCondition.GetRecoverableListenerCount(), 2);
    // Only the top listener listens: the first's undo does nothing yet.
    EXPECT_FALSE(mCondition.GetTopRecoverableListener() == nullptr);

    mSources.Undelete(second);
    EXPECT_EQ(mCondition.GetDataSource(), second.mID);
    ASSERT_EQ(mCondition.GetRecoverableListenerCount(), 1);
    EXPECT_TRUE(mCondition.GetTopRecoverableListener()->GetEnabled());

    mSources.Undelete(first);
    EXPECT_EQ(mCondition.GetDataSource(), first.mID);
    EXPECT_EQ(mCondition.GetRecoverableListenerCount(), 0);
}

TEST_F(ZConditionTest, ADeletionForGoodEndsTheWatch)
{
    FakeDataMeasurement& measurement = mSources.Add();
    mCondition.SetDataSource(measurement.mID);
    mSources.Delete(measurement);
    ASSERT_EQ(mCondition.GetRecoverableListenerCount(), 1);
    // The recoverable deletion is made final.
    mSources.Repository().mDeleted.remove(measurement.mID);
    ZData::ZDataSourceDeletedEventArgs forGood(&measurement, false);
    measurement.DataSourceDeletedEvent.Fire(measurement, forGood);
    EXPECT_FALSE(mCondition.GetTopRecoverableListener()->GetEnabled());
    EXPECT_TRUE(mCondition.GetTopRecoverableListener()->GetDataSource().isNull());
    mSources.Undelete(measurement);
    EXPECT_TRUE(mCondition.GetDataSource().isNull());
}

TEST_F(ZConditionTest, BundlesThatReachNoSensorOrCalculationAreRefused)
{
    EXPECT_EQ(mCondition.AddGatedDataSource(nullptr), Error::Ignored);
    EXPECT_EQ(mCondition.SetSwitchingDataSource(nullptr, 2), Error::Ignored);
    EXPECT_TRUE(mCondition.GetDataSources().isEmpty());
    ZData::IDataBundle* bundle = nullptr;
    unsigned int input = 0;
    mCondition.GetSwitchingDataSource(bundle, input);
    EXPECT_EQ(bundle, nullptr);
    EXPECT_EQ(input, 1u);
}

TEST_F(ZConditionTest, ACloneTakesTheSettingsButKeepsItsSwitchingInput)
{
    FakeDataMeasurement& measurement = mSources.Add();
    ZCondition source(ExperimentUID::Null);
    source.SetDataSource(measurement.mID);
    source.SetActive(true);
    source.SetOneShot(true);
    source.SetBehavior(Mode::Equals);
    source.SetValueThreshold(ZPhysicalQuantity(4.0, Unit::Meters));
    source.SetValueOffset(ZPhysicalQuantity(1.0, Unit::Meters));
    source.SetKeepPreTriggeredData(true);
    source.SetSamplingRate(SamplingRate(50.0, Unit::Hertz));
    mCondition.Clone(source);
    EXPECT_EQ(mChanged.Count(), 0);
    EXPECT_EQ(mCondition.GetDataSource(), measurement.mID);
    EXPECT_TRUE(mCondition.GetActive());
    EXPECT_TRUE(mCondition.GetOneShot());
    EXPECT_EQ(mCondition.GetBehavior(), Mode::Equals);
    EXPECT_EQ(mCondition.GetValueThreshold().ToDouble(), 4.0);
    EXPECT_EQ(mCondition.GetValueOffset().ToDouble(), 1.0);
    EXPECT_TRUE(mCondition.GetKeepPreTriggeredData());
    EXPECT_EQ(mCondition.GetSamplingRate().ToDouble(), 50.0);
    ZData::IDataBundle* bundle = nullptr;
    unsigned int input = 0;
    mCondition.GetSwitchingDataSource(bundle, input);
    EXPECT_EQ(input, 1u);
    // The clone follows the measurement's deletion too.
    mSources.Delete(measurement);
    EXPECT_TRUE(mCondition.GetDataSource().isNull());
}

TEST_F(ZConditionTest, TheBaseConditionPassesEveryValueAndTriggersWithTheTime)
{
    EXPECT_TRUE(mCondition.Test(ZDataValue(-5.0)));
    EXPECT_TRUE(mCondition.CheckIntegrity());
    EXPECT_EQ(mCondition.BeginTriggerUpdate(), Error::Ignored);
    EXPECT_FALSE(mCondition.SetUseHardwareConditionTriggering(true));
    EXPECT_TRUE(mCondition.toJSON().isEmpty());
    LvTest::ZEventSpy triggered(mCondition.Triggered);
    mCondition.Trigger(2.25);
    ASSERT_EQ(triggered.Count(), 1);
    EXPECT_EQ(triggered.First().args.GetValue().GetNumber(), 2.25);
}

} // namespace ZConditionTestNs
