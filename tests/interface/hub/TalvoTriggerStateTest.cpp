#include "hub/HubTestScope.h"

#include "interface/hub/TalvoTriggerState.h"
#include "interface/sensors/TalvoMeasurement.h"

#include <gtest/gtest.h>

TEST(TalvoTriggerState, SettersRestartSamplingOnlyWhileTheHubSamples)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    scope.AddScripted(3, "a");
    Drovek::IFrameMode& frameMode = *hub.GetTriggerState();
    TalvoTriggerState& state = hub.TriggerState();

    scope.TakeJournal();
    EXPECT_TRUE(frameMode.SetLevel(2.5));
    EXPECT_TRUE(scope.TakeJournal().isEmpty());
    EXPECT_EQ(state.GetLevel(), 2.5);

    hub.StartSampling(false);
    scope.TakeJournal();
    EXPECT_TRUE(frameMode.SetMode(ZData::TriggerMode::Enum(2), nullptr, true, 1.0, 0.5, 2.0));
    EXPECT_EQ(
        scope.TakeJournal(), QStringList({ "a StopSampling", "a PreStartSampling", "a StartSampling fffe" }));
    EXPECT_FALSE(state.IsRestarting());
    EXPECT_TRUE(state.IsOneShot());
    EXPECT_EQ(state.GetPostTriggerSize(), 2.0);

    Drovek::SensorCollection none;
    EXPECT_FALSE(frameMode.SetMode(ZData::TriggerMode::Enum(3), nullptr, false, 0.0, 0.0, 1.0, none, 0.1));
    EXPECT_EQ(state.GetMode(), 3);
    EXPECT_TRUE(hub.IsSampling());

    frameMode.SetFastMonitor(true);
    EXPECT_TRUE(frameMode.IsFastMonitor());
    EXPECT_EQ(state.HardReset(), 0);
    EXPECT_FALSE(frameMode.IsFastMonitor());
    EXPECT_EQ(state.GetMode(), 0);
    EXPECT_FALSE(state.IsOneShot());
}

TEST(TalvoTriggerState, OnlyTheHubsOwnMeasurementsAreSourcesAndResetsKeepTheSettings)
{
    HubTestScope scope;
    TalvoTriggerState& state = scope.Hub().TriggerState();
    FakeMeasurement foreign;
    EXPECT_TRUE(state.SetSource(&foreign));
    EXPECT_EQ(state.GetSource(), nullptr);
    TalvoMeasurement own;
    state.SetMode(ZData::TriggerMode::Enum(2), &own, true, 1.5, 0.1, 0.4);
    state.SetTriggered(true);
    state.SetRelativeTimes(true);
    state.SetArmed(true);
    state.Reset();
    EXPECT_TRUE(state.IsArmed());
    EXPECT_FALSE(state.IsTriggered());
    EXPECT_FALSE(state.IsRelativeTimes());
    EXPECT_EQ(state.GetSource(), &own);
    EXPECT_EQ(state.GetLevel(), 1.5);
    EXPECT_EQ(state.GetPostTriggerSize(), 0.4);
    state.SetUsingHardwareTrigger(true);
    state.HardReset();
    EXPECT_EQ(state.GetSource(), nullptr);
    EXPECT_FALSE(state.IsUsingHardwareTrigger());
    EXPECT_FALSE(state.IsOneShot());
    EXPECT_FALSE(state.IsArmed());
}
