#include "doubles/ConditionSources.h"
#include "support/ZEventSpy.h"

#include "datarepository/UnitTestSupport.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"

#include <gtest/gtest.h>

namespace ZStartStopConditionTestNs {

using Error = ExperimentControls::Error;
using Mode = ZData::TriggerMode;
using Unit = ZData::UnitType;
namespace Units = LvTest::ShippedUnits;

class ZStartStopConditionTest : public ::testing::Test
{
protected:
    // Active, testing values of a unitless measurement of the fake
    // repository (which makes no bundles, so only the tester is built).
    void Arm(ZStartStopCondition& condition, Mode::Enum kind, double threshold, double offset = 0.0)
    {
        condition.SetDataSource(mMeasurement.mID);
        condition.SetBehavior(kind);
        condition.SetValueThreshold(ZPhysicalQuantity(threshold, Unit::Unitless));
        condition.SetValueOffset(ZPhysicalQuantity(offset, Unit::Unitless));
        condition.SetActive(true);
        condition.StartTesting();
    }

    ConditionSources mSources;
    FakeDataMeasurement& mMeasurement = mSources.Add();
    ZStartCondition mStart;
};

TEST_F(ZStartStopConditionTest, AlwaysOneShotAndMarkedStartOrStop)
{
    EXPECT_TRUE(mStart.GetOneShot());
    EXPECT_EQ(mStart.SetOneShot(false), Error::NotSupported);
    EXPECT_TRUE(mStart.GetOneShot());
    EXPECT_TRUE(mStart.IsStart());
    EXPECT_FALSE(ZStopCondition().IsStart());
    EXPECT_EQ(mStart.GetBundleOwnerDescription(), QStringLiteral("Start/Stop condition."));
    EXPECT_TRUE(mStart.SetUseHardwareConditionTriggering(true));
    EXPECT_TRUE(mStart.GetUseHardwareConditionTriggering());
}

TEST_F(ZStartStopConditionTest, TheOffsetIsTakenOffTheThreshold)
{
    Arm(mStart, Mode::IsAbove, 25.0, 5.0);
    EXPECT_FALSE(mStart.Test(ZDataValue(19.9)));
    EXPECT_TRUE(mStart.Test(ZDataValue(20.0)));
}

TEST_F(ZStartStopConditionTest, TheLevelIsConvertedToTheUnitTheDataArrivesIn)
{
    ASSERT_TRUE(LvTest::LoadShippedUnitTable());
    mMeasurement.mBaseUnit = Units::DegC;
    mMeasurement.mDefaultUnit = Units::DegF;
    Arm(mStart, Mode::IsAbove, 222.0, 10.0); // 212 °F
    EXPECT_FALSE(mStart.Test(ZDataValue(99.0)));
    EXPECT_TRUE(mStart.Test(ZDataValue(100.0)));
}

TEST_F(ZStartStopConditionTest, ANewDefaultUnitConvertsTheThresholdOnceButNotTheOffset)
{
    ASSERT_TRUE(LvTest::LoadShippedUnitTable());
    mMeasurement.mBaseUnit = Units::DegC;
    mMeasurement.mDefaultUnit = Units::DegC;
    mStart.SetDataSource(mMeasurement.mID);
    mStart.SetValueThreshold(ZPhysicalQuantity(100.0, Unit::Unitless));
    mStart.SetValueOffset(ZPhysicalQuantity(3.0, Unit::Unitless));
    mMeasurement.mDefaultUnit = Units::DegF;
    ZData::ZUnitChangedEventArgs args(Units::DegC, Units::DegF, false);
    mMeasurement.DefaultUnitChangedEvent.Fire(mMeasurement, args);
    EXPECT_NEAR(mStart.GetValueThreshold().ToDouble(), 212.0, 1e-9);
    EXPECT_EQ(mStart.GetValueOffset().ToDouble(), 3.0);
    EXPECT_EQ(mStart.GetThresholdUnit(), Units::DegF);
}

TEST_F(ZStartStopConditionTest, FiringEndsTheTesting)
{
    Arm(mStart, Mode::IsBelow, 1.0);
    LvTest::ZEventSpy triggered(mStart.Triggered);
    // The handlers see a condition that no longer tests.
    bool activeWhenTold = true;
    LvTest::ZEventSpy state(
        mStart.Triggered, [&](Conditions::ICondition& condition, Conditions::ZConditionTriggeredEventArgs&) {
            activeWhenTold = condition.GetActive();
            return true;
        });
    mStart.Trigger(4.0);
    ASSERT_EQ(triggered.Count(), 1);
    EXPECT_EQ(triggered.First().args.GetValue().GetNumber(), 4.0);
    EXPECT_FALSE(activeWhenTold);
    EXPECT_FALSE(mStart.GetActive());
    // Without a tester no value meets it any more.
    EXPECT_FALSE(mStart.Test(ZDataValue(0.0)));
}

TEST_F(ZStartStopConditionTest, ImmediateMeetsTheFirstValue)
{
    Arm(mStart, Mode::IsAbove, 1000.0);
    EXPECT_FALSE(mStart.Test(ZDataValue(5.0)));
    // Switching to Immediate drops the earlier kind's test.
    mStart.SetBehavior(Mode::Immediate);
    mStart.StartTesting();
    EXPECT_TRUE(mStart.Test(ZDataValue(5.0)));
}

TEST_F(ZStartStopConditionTest, AValueBeforeTestingStartsMeetsNothing)
{
    mStart.SetBehavior(Mode::IsAbove);
    EXPECT_FALSE(mStart.Test(ZDataValue(1e9)));
}

TEST_F(ZStartStopConditionTest, AnActiveSoftwareConditionNeedsAMeasurement)
{
    struct Case
    {
        const char* name;
        bool active;
        Mode::Enum kind;
        bool hardware;
        bool withSource;
        bool sound;
    };
    const Case cases[] = {
        { "inactive", false, Mode::IsAbove, false, false, true },
        { "active without a source", true, Mode::IsAbove, false, false, false },
        { "active with a source", true, Mode::IsAbove, false, true, true },
        { "tested by the hardware", true, Mode::IsAbove, true, false, true },
        { "immediate", true, Mode::Immediate, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZStopCondition condition;
        condition.SetActive(c.active);
        condition.SetBehavior(c.kind);
        condition.SetUseHardwareConditionTriggering(c.hardware);
        if (c.withSource)
            condition.SetDataSource(mMeasurement.mID);
        EXPECT_EQ(condition.CheckIntegrity(), c.sound);
    }
}

TEST_F(ZStartStopConditionTest, TheDataSourceMustBeAKnownMeasurement)
{
    FakeDataMeasurement& other = mSources.Add();
    other.mType = ZData::DataSourceType::Enum(3000);
    EXPECT_EQ(mStart.SetDataSource(ExperimentUID(QUuid::createUuid())), Error::ItemDoesNotExist);
    EXPECT_EQ(mStart.SetDataSource(other.mID), Error::InvalidParameterValue);
    EXPECT_EQ(mStart.SetDataSource(mMeasurement.mID), Error::Ok);
}

TEST_F(ZStartStopConditionTest, AReplacedMeasurementIsFollowed)
{
    FakeDataMeasurement& replacement = mSources.Add();
    mStart.SetDataSource(mMeasurement.mID);
    ZData::ZDataSourceReplacedEventArgs args(mMeasurement.mID, replacement.mID, false, QString());
    mSources.Repository().DataSourceReplaced.Fire(mSources.Repository(), args);
    EXPECT_EQ(mStart.GetDataSource(), replacement.mID);
}

TEST_F(ZStartStopConditionTest, ACloneTakesTheHardwareChoiceAndTheKind)
{
    ZStopCondition stop;
    stop.SetUseHardwareConditionTriggering(true);
    stop.SetBehavior(Mode::NegativeEdge);
    mStart.Clone(stop);
    EXPECT_TRUE(mStart.GetUseHardwareConditionTriggering());
    EXPECT_EQ(mStart.GetBehavior(), Mode::NegativeEdge);
    EXPECT_FALSE(mStart.IsStart());
}

} // namespace ZStartStopConditionTestNs
