#include "hub/HubTestScope.h"

#include "doubles/TestDatasheetLibrary.h"
#include "support/ZEventSpy.h"

#include "base/timers/ZSystemUtility.h"
#include "base/timers/ZTimer.h"
#include "base/timers/ZTimerElapsedEventArgs.h"
#include "interface/hub/TalvoHardware.h"

#include <gtest/gtest.h>

namespace TalvoHardwarePollingTestNs {

// Fires a timer's elapsed event as its interval passing would.
void Fire(ZTimer* timer)
{
    ASSERT_NE(timer, nullptr);
    timer->OnTimerEvent();
}

int CountOf(const QStringList& journal, const QString& entry)
{
    return int(journal.count(entry));
}

} // namespace TalvoHardwarePollingTestNs

using TalvoHardwarePollingTestNs::CountOf;
using TalvoHardwarePollingTestNs::Fire;

TEST(TalvoHardwarePolling, StartPollingArmsTheThreeTimersAtTheirPeriods)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    EXPECT_FALSE(hub.IsDrovekPolling());
    hub.StartPolling();
    ASSERT_NE(hub.ConnectionTimer(), nullptr);
    EXPECT_EQ(hub.ConnectionTimer()->GetInterval(), 1000);
    EXPECT_EQ(hub.DataTimer()->GetInterval(), 50);
    EXPECT_EQ(hub.OnBoardTimer()->GetInterval(), 1000);
    EXPECT_TRUE(hub.ConnectionTimer()->IsRunning());
    EXPECT_TRUE(hub.DataTimer()->IsRunning());
    EXPECT_TRUE(hub.IsDrovekPolling());

    ZTimer* connection = hub.ConnectionTimer();
    hub.StopPolling();
    EXPECT_FALSE(hub.IsDrovekPolling());
    hub.StartPolling(); // re-arms the same timers
    EXPECT_EQ(hub.ConnectionTimer(), connection);
    EXPECT_TRUE(hub.IsDrovekPolling());
}

TEST(TalvoHardwarePolling, ConnectionsSettleThreePollsAfterTheLastArrival)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    hub.StartPolling();
    LvTest::ZEventSpy settled(hub.ConnectionsSettled);
    Fire(hub.ConnectionTimer());
    Fire(hub.ConnectionTimer());
    hub.OnDeviceAdded(static_cast<UsbDriver*>(nullptr)); // an arrival restarts the count
    Fire(hub.ConnectionTimer());
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(settled.Count(), 0);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(settled.Count(), 1);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(settled.Count(), 1); // once
    hub.ResetDrovek();
    for (int poll = 0; poll < 3; ++poll)
        Fire(hub.ConnectionTimer());
    EXPECT_EQ(settled.Count(), 2);
}

TEST(TalvoHardwarePolling, ConnectionPollPollsEveryInterfaceAndKeepsThemAlive)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    scope.AddScripted(3, "a");
    scope.AddScripted(5, "b");
    hub.StartPolling();
    scope.TakeJournal();
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(scope.TakeJournal(),
        QStringList({ "a KeepAlive", "b KeepAlive", "a PollForConnections", "b PollForConnections" }));
    scope.Advance(14999);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(CountOf(scope.TakeJournal(), "a KeepAlive"), 0);
    scope.Advance(1);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(CountOf(scope.TakeJournal(), "a KeepAlive"), 1); // every 15 s in the foreground

    hub.StartSampling(false);
    scope.TakeJournal();
    Fire(hub.ConnectionTimer());
    EXPECT_TRUE(scope.TakeJournal().isEmpty()); // no connection poll while sampling
}

TEST(TalvoHardwarePolling, DataTickPollsInterfacesOnlyWhileSampling)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    scope.AddScripted(3, "a");
    hub.StartPolling();
    scope.TakeJournal();
    Fire(hub.DataTimer());
    EXPECT_TRUE(scope.TakeJournal().isEmpty());
    EXPECT_EQ(hub.StartSampling(false), 0);
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PreStartSampling", "a StartSampling fffe" }));
    Fire(hub.DataTimer());
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PollForData" }));
}

TEST(TalvoHardwarePolling, StoppingARecordingTakesInWhatTheDevicesDeliveredFirst)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ScriptedInterface* a = scope.AddScripted(3, "a");
    hub.StartSampling(false);
    scope.TakeJournal();
    hub.StopSampling(true, false);
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PollForData", "a StopSampling" }));

    // Other stops, and a stop from inside a data tick, poll nothing more.
    hub.StartSampling(false);
    scope.TakeJournal();
    hub.StopSampling(false, false);
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a StopSampling" }));
    hub.StartSampling(false);
    a->mOnPollForData = [&]() { hub.StopSampling(true, false); };
    hub.StartPolling();
    scope.TakeJournal();
    Fire(hub.DataTimer());
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PollForData", "a StopSampling" }));
    a->mOnPollForData = nullptr;
}

TEST(TalvoHardwarePolling, ATickThatArrivesDuringAnotherIsDropped)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    ScriptedInterface* a = scope.AddScripted(3, "a");
    hub.StartPolling();
    hub.StartSampling(false);
    int nested = 0;
    a->mOnPollForData = [&]() {
        ++nested;
        Fire(hub.ConnectionTimer());
        Fire(hub.DataTimer());
    };
    scope.TakeJournal();
    Fire(hub.DataTimer());
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PollForData" }));
    a->mOnPollForData = nullptr;
    Fire(hub.DataTimer()); // the busy flag is clear again
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a PollForData" }));
}

TEST(TalvoHardwarePolling, OnBoardInterfaceIsAddedOnceWhenSupported)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    hub.StartPolling();
    Fire(hub.OnBoardTimer());
    EXPECT_TRUE(hub.GetInterfaces().isEmpty()); // refused unless a listener allows it
    EXPECT_FALSE(hub.OnBoardTimer()->IsRunning());

    LvTest::ZEventSpy allow(
        hub.InterfaceSupportQuery, [](Drovek::IDrovek&, Drovek::InterfaceSupportQueryEventArgs& args) {
            args.mSupported = true;
            return args.mInterfaceType;
        });
    hub.StartPolling();
    Fire(hub.OnBoardTimer());
    Fire(hub.OnBoardTimer());
    ASSERT_EQ(hub.GetInterfaces().size(), 1);
    EXPECT_EQ(hub.GetInterfaces().first()->GetInterfaceType(), 23);
}

TEST(TalvoHardwarePolling, SleepSlowsPollingAndResumeRestoresIt)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    scope.AddScripted(3, "a");
    hub.StartPolling();
    hub.StartSampling(false);
    scope.TakeJournal();

    hub.Sleep();
    hub.Sleep(); // twice is once
    EXPECT_FALSE(hub.IsSampling());
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a StopSampling", "a Sleep", "a KeepAlive" }));
    EXPECT_EQ(scope.Scanner().mSleeps, 1);
    EXPECT_TRUE(hub.IsInBackground());
    EXPECT_TRUE(hub.IsActiveInBackground());
    EXPECT_EQ(hub.ConnectionTimer()->GetInterval(), 240000);
    EXPECT_TRUE(hub.ConnectionTimer()->IsRunning());
    EXPECT_FALSE(hub.DataTimer()->IsRunning());

    // Links are kept alive every 240 s in the background.
    scope.Advance(239999);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(CountOf(scope.TakeJournal(), "a KeepAlive"), 0);
    scope.Advance(1);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(CountOf(scope.TakeJournal(), "a KeepAlive"), 1);

    hub.Resume();
    EXPECT_EQ(scope.TakeJournal(), QStringList({ "a Resume" }));
    EXPECT_EQ(scope.Scanner().mResumes, 1);
    EXPECT_FALSE(hub.IsInBackground());
    EXPECT_EQ(hub.ConnectionTimer()->GetInterval(), 1000);
    EXPECT_TRUE(hub.DataTimer()->IsRunning());
    hub.Resume(); // nothing without a sleep
    EXPECT_TRUE(scope.TakeJournal().isEmpty());
}

TEST(TalvoHardwarePolling, BackgroundActivityEndsAfterItsDeadline)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    scope.AddScripted(3, "a");
    hub.StartPolling();
    LvTest::ZEventSpy finished(hub.BackgroundActivityFinished);
    hub.Sleep();
    scope.Advance(3300000);
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(finished.Count(), 0);
    scope.Advance(1);
    scope.TakeJournal();
    Fire(hub.ConnectionTimer());
    EXPECT_EQ(finished.Count(), 1);
    EXPECT_FALSE(hub.IsDrovekPolling());
    EXPECT_TRUE(hub.IsInBackground());
    EXPECT_FALSE(hub.IsActiveInBackground());
    // Idle in the background: no keep-alive any more.
    EXPECT_EQ(CountOf(scope.TakeJournal(), "a KeepAlive"), 0);

    hub.Resume();
    EXPECT_TRUE(hub.IsDrovekPolling());
    EXPECT_EQ(finished.Count(), 1);
}

TEST(TalvoHardwarePolling, WirelessClocksAreResynchronisedAfter301Seconds)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    auto* wireless = static_cast<ScriptedWirelessInterface*>(scope.AddScripted(1100, "w"));
    LvTest::ZEventSpy done(hub.BLETimeSyncDone);
    const QDateTime now
        = QDateTime::fromMSecsSinceEpoch(qint64(ZSystemUtility::GetWallClockMilliseconds()), Qt::UTC);
    wireless->mLastSync = now.addSecs(-300);
    hub.PollForConnections();
    EXPECT_EQ(wireless->mSyncRequests, 0);
    wireless->mLastSync = now.addSecs(-301);
    hub.PollForConnections();
    EXPECT_EQ(wireless->mSyncRequests, 1);
    wireless->mLastSync = now;
    hub.PollForConnections(); // still synchronising
    EXPECT_EQ(done.Count(), 0);
    wireless->mSynchronizing = false;
    hub.PollForConnections();
    EXPECT_EQ(done.Count(), 1);
    hub.PollForConnections();
    EXPECT_EQ(done.Count(), 1);
}

TEST(TalvoHardwarePolling, AtMostTwoRadioConnectedDevicesGetAnInterfacePerPoll)
{
    // New wireless devices are taken only for types the library describes.
    TestDatasheetLibrary library(R"(<Interfaces><Interface ID="1100"/><Interface ID="1101"/>
        <Interface ID="1102"/><Interface ID="1103"/></Interfaces>)");
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    for (int index = 0; index < 4; ++index) {
        BLEDeviceInfo device;
        device.mName = QStringLiteral("10%1-000").arg(index);
        device.mInterfaceType = 1100 + index;
        device.mConnected = index != 3; // the last one is not connected at the radio level
        scope.Scanner().mDevices.append(device);
    }
    hub.PollForConnections();
    ASSERT_EQ(hub.GetInterfaces().size(), 2);
    EXPECT_EQ(hub.GetInterfaces().at(0)->GetInterfaceType(), 1100);
    EXPECT_EQ(hub.GetInterfaces().at(1)->GetInterfaceType(), 1101);
    // The devices now have drivers attached.
    for (BLEDeviceInfo& device : scope.Scanner().mDevices)
        device.mInUse = device.mInterfaceType < 1102;
    hub.PollForConnections();
    ASSERT_EQ(hub.GetInterfaces().size(), 3);
    EXPECT_EQ(hub.GetInterfaces().at(2)->GetInterfaceType(), 1102);
}

class TalvoHardwareBurst : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInterface = mScope.AddScripted(3, "a");
        for (BurstSensor* sensor : { &mFirst, &mSecond }) {
            mInterface->mSensors.append(sensor);
            sensor->mInterface = mInterface;
        }
        mFirst.mMeasurements = { &mFirstValue };
        mSecond.mMeasurements = { &mSecondValue };
        mFirstValue.mName = "first";
        mFirstValue.mSensor = &mFirst;
        mSecondValue.mName = "second";
        mSecondValue.mSensor = &mSecond;
        mSecondValue.mEUID = ExperimentUID(QUuid::createUuid());
        mJournal.Watch(Hub().BurstDone, [](int value) { return QStringLiteral("BurstDone %1").arg(value); });
        for (QueuedMeasurement* measurement : { &mFirstValue, &mSecondValue }) {
            mJournal.Watch(
                measurement->TriggerFired, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
                    return "TriggerFired " + args.mMeasurement->GetName();
                });
            mJournal.Watch(
                measurement->TriggerFrameDone, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
                    return "TriggerFrameDone " + args.mMeasurement->GetName();
                });
        }
    }
    void TearDown() override { mInterface->mSensors.clear(); }

    TalvoHardware& Hub() { return mScope.Hub(); }

    HubTestScope mScope;
    ScriptedInterface* mInterface = nullptr;
    BurstSensor mFirst;
    BurstSensor mSecond;
    QueuedMeasurement mFirstValue;
    QueuedMeasurement mSecondValue;
    LvTest::ZEventJournal<QString> mJournal;
};

TEST_F(TalvoHardwareBurst, OneShotBurstEndsSamplingOnceEverySensorFinished)
{
    TalvoHardware& hub = Hub();
    hub.TriggerState().SetOneShot(true);
    hub.StartSampling(false);
    hub.PollForData();
    EXPECT_TRUE(mJournal.IsEmpty());

    hub.TriggerState().SetTriggered(true);
    hub.PollForData();
    EXPECT_EQ(mJournal.Entries(), QStringList({ "TriggerFired first", "TriggerFired second" }));
    EXPECT_EQ(mFirstValue.mTriggers, 1);
    mFirst.mFrameComplete = true;
    hub.PollForData();
    hub.PollForData(); // the second sensor's frame is still open
    EXPECT_EQ(mJournal.Count(), 2);
    EXPECT_EQ(mFirstValue.mTriggers, 1); // the trigger is handled once

    mSecond.mFrameComplete = true;
    mScope.TakeJournal();
    hub.PollForData();
    EXPECT_EQ(mJournal.Entries().mid(2),
        QStringList({ "TriggerFrameDone first", "TriggerFrameDone second", "BurstDone 0" }));
    EXPECT_FALSE(hub.IsSampling());
    EXPECT_EQ(mScope.TakeJournal(), QStringList({ "a PollForData", "a StopSampling" }));
}

TEST_F(TalvoHardwareBurst, RepeatingBurstStopsAndStartsAgain)
{
    TalvoHardware& hub = Hub();
    hub.StartSampling(false);
    hub.TriggerState().SetTriggered(true);
    mFirst.mFrameComplete = true;
    mSecond.mTakesPart = false; // not enabled and on: it does not hold the burst
    mScope.TakeJournal();
    hub.PollForData();
    EXPECT_TRUE(hub.IsSampling());
    EXPECT_FALSE(hub.TriggerState().IsRestarting());
    EXPECT_FALSE(hub.TriggerState().IsTriggered()); // the new start re-arms the trigger
    EXPECT_EQ(mScope.TakeJournal(),
        QStringList({ "a PollForData", "a StopSampling", "a PreStartSampling", "a StartSampling fffe" }));
    EXPECT_EQ(mJournal.Entries().count("BurstDone 0"), 1);
}

TEST_F(TalvoHardwareBurst, RecordOnceReportsEveryTickOnceTheMeasurementHasData)
{
    TalvoHardware& hub = Hub();
    LvTest::ZEventSpy received(hub.RecordOnceDataReceived,
        [](Drovek::IDrovek&, Drovek::InterfaceEventArgs& args) { return args.mInterface; });
    hub.SetRecordOnceMeasurement(mSecondValue.GetEUID());
    hub.StartSampling(false);
    hub.PollForData();
    EXPECT_EQ(received.Count(), 0);
    mSecondValue.mReceivedData = true;
    hub.PollForData();
    hub.PollForData();
    EXPECT_EQ(received.Records(), QList<Drovek::IInterface*>({ mInterface, mInterface }));
    hub.ClearRecordOnceMeasurement();
    hub.PollForData();
    EXPECT_EQ(received.Count(), 2);
}
