// A display trigger on a real repository: the engine's recording applies
// it, it is carried out in software on the run's frame control, fires on
// the recorded values and, one-shot, ends the recording.
#include "datarepository/RunDataTestSupport.h"
#include "datarepository/doubles/TestBundleOwner.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/bundles/ZFrameControl.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/triggers/ZSoftTrigger.h"
#include "experimentcontrol/triggers/ZTriggerInTheBox.h"
#include "experimentcontrol/triggers/ZTriggerManager.h"

#include <gtest/gtest.h>

namespace SoftTriggerRunTestNs {

using Error = ExperimentControls::Error;
using State = ExperimentControls::State;

class SoftTriggerRunTest : public LvTest::RunDataFixture
{
protected:
    void SetUp() override
    {
        LvTest::RunDataFixture::SetUp();
        mEngine = ZExperimentControl::Instance();
        mEngine->Startup();
        mEngine->CreateSettings(1, false);
        mEngine->SetCurrentSettings(1);
    }
    void TearDown() override
    {
        if (mBundle != nullptr)
            Repository().ReleaseBundleInterface(mBundle);
        mEngine->Shutdown();
        Namespaces::ZNumberedObjectID::Reset();
    }

    // A display's bundle of the measurement's current data.
    ZData::IDataBundle* Bundle()
    {
        mBundle = Repository().CreateDataBundle(ZData::BundleType::TwoInput, &mOwner);
        const ZDataToken token
            = Repository().GetDataToken(mMeasurement->GetDataSourceEUID(), ZData::NullSetID);
        mBundle->ConnectInputToData(0, token);
        mBundle->ConnectInputToData(1, token);
        return mBundle;
    }

    ZExperimentControl* mEngine = nullptr;
    TestBundleOwner mOwner;
    ZData::IDataBundle* mBundle = nullptr;
};

TEST_F(SoftTriggerRunTest, ARecordingCarriesTheTriggerOutInSoftwareAndAOneShotEndsIt)
{
    Conditions::ICondition* created = nullptr;
    ASSERT_EQ(mEngine->CreateTrigger(created, ExperimentControls::TriggerBehavior::Scope), Error::Ok);
    auto& trigger = *static_cast<ZTriggerManager*>(created);
    ASSERT_EQ(trigger.SetSwitchingDataSource(Bundle(), 1), Error::Ok);
    trigger.SetBehavior(ZData::TriggerMode::IsAbove);
    trigger.SetValueThreshold(ZPhysicalQuantity(15.0, ZData::UnitType::Unitless));
    trigger.SetOneShot(true);
    trigger.SetActive(true);
    // Idle: nothing is carried out yet.
    EXPECT_EQ(trigger.GetSoftTrigger(), nullptr);
    EXPECT_EQ(ZTriggerManager::GetDataSourceType(mBundle), 2);

    Namespaces::ZNumberedObjectID run;
    ASSERT_TRUE(mEngine->StartRecording(run));
    ZSoftTrigger* soft = trigger.GetSoftTrigger();
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(trigger.GetFrameControl(run.GetValue()), nullptr);
    EXPECT_EQ(soft->GetFrameControl(), trigger.GetFrameControl(run.GetValue()));
    EXPECT_EQ(soft->GetFrameControl()->GetTriggerCondition(), soft);
    LvTest::ZEventSpy fired(soft->Triggered);

    // Values ten times their time: 0, 5, 10, 15, 20.
    mHardware.SendBlock(LvTest::Ramp(0.0, 0.5, 5));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return fired.Count() >= 1; }));
    EXPECT_DOUBLE_EQ(fired.At(0).args.GetValue().ToDouble(), 1.5);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return mEngine->GetIsIdle(); }));
    // Back in Idle the software trigger is gone and the frame control free.
    EXPECT_EQ(trigger.GetSoftTrigger(), nullptr);
    ASSERT_NE(trigger.GetFrameControl(run.GetValue()), nullptr);
    EXPECT_EQ(trigger.GetFrameControl(run.GetValue())->GetTriggerCondition(), nullptr);
}

// While monitoring, a display trigger on a hub measurement is carried out by
// the interface; an experiment trigger on the same measurement shares it.
TEST_F(SoftTriggerRunTest, MonitoringSharesTheHardwareTriggerOfOneHubMeasurement)
{
    Conditions::ICondition* created = nullptr;
    mEngine->CreateTrigger(created, ExperimentControls::TriggerBehavior::Scope);
    auto& display = *static_cast<ZTriggerManager*>(created);
    mEngine->CreateTrigger(created, ExperimentControls::TriggerBehavior::Experiment);
    auto& experiment = *static_cast<ZTriggerManager*>(created);
    ZData::IDataBundle* bundle = Bundle();
    ASSERT_EQ(display.SetSwitchingDataSource(bundle, 1), Error::Ok);
    ASSERT_EQ(experiment.SetSwitchingDataSource(bundle, 1), Error::Ok);
    display.SetBehavior(ZData::TriggerMode::PositiveEdge);
    display.SetValueThreshold(ZPhysicalQuantity(2.0, ZData::UnitType::Unitless));
    display.SetActive(true);

    ASSERT_TRUE(mEngine->StartMonitoring());
    ASSERT_EQ(mEngine->GetState(), State::Monitoring);
    ZTriggerInTheBox* hardware = ZTriggerManager::GetHardTrigger();
    ASSERT_NE(hardware, nullptr);
    EXPECT_EQ(hardware->GetManager(), &display);
    EXPECT_EQ(ZTriggerManager::GetHardTriggerRefCount(), 2);
    EXPECT_EQ(display.GetSoftTrigger(), nullptr);
    EXPECT_EQ(experiment.GetSoftTrigger(), nullptr);
    FakeFrameMode& hub = Hub().mTriggerState;
    EXPECT_EQ(hub.mSource, &mHardware);
    EXPECT_EQ(hub.mMode, ZData::TriggerMode::PositiveEdge);
    EXPECT_EQ(hub.mLevel, 2.0);

    // Settings reach the interface at once; lengths are negotiated among
    // the set's triggers: the longest frame holds until a longer one comes.
    const auto lengths = [](double pre, double post) {
        return Conditions::ConditionBuffers(
            ZDuration(pre, ZData::UnitType::Seconds), ZDuration(post, ZData::UnitType::Seconds));
    };
    EXPECT_EQ(display.SetDataLength(lengths(1.0, 2.0)), Error::Ok);
    EXPECT_EQ(hub.mPreTriggerSize, 1.0);
    EXPECT_EQ(hub.mPostTriggerSize, 2.0);
    EXPECT_EQ(experiment.SetDataLength(lengths(0.5, 0.5)), Error::Ignored);
    EXPECT_EQ(experiment.SetDataLength(lengths(2.0, 2.0)), Error::Ok);
    EXPECT_EQ(display.SetDataLength(lengths(1.0, 1.0)), Error::Ignored);
    EXPECT_EQ(hub.mPostTriggerSize, 2.0);
    // An update pauses the hub's sampling and ends with it sampling.
    ASSERT_EQ(display.BeginTriggerUpdate(), Error::Ok);
    EXPECT_FALSE(Hub().mSampling);
    EXPECT_EQ(display.BeginTriggerUpdate(), Error::Ignored);
    ASSERT_EQ(display.EndTriggerUpdate(), Error::Ok);
    EXPECT_TRUE(Hub().mSampling);

    // Back in Idle the hub's trigger is switched off.
    mEngine->StopActivity();
    EXPECT_EQ(ZTriggerManager::GetHardTrigger(), nullptr);
    EXPECT_EQ(hub.mMode, ZData::TriggerMode::None);
    EXPECT_EQ(hub.mSource, nullptr);
}

} // namespace SoftTriggerRunTestNs
