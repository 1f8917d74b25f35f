#include "hub/HubTestScope.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

// Every event of the hub can be followed; subscribing in declared order
// leaves each with exactly its one handler.
TEST(TalvoHardwareEvents, EveryHubEventTakesASubscriber)
{
    HubTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::ZEventJournal<QString> journal;
    QStringList watched;
    QVector<int> counts;
#define WATCH(name)                                                                                          \
    journal.Watch(hub.name, [](auto&&...) { return QStringLiteral(#name); });                                \
    watched << QStringLiteral(#name);                                                                        \
    counts << hub.name.GetDelegateCount()
    WATCH(DataBuffersFlushed);
    WATCH(HardwareError);
    WATCH(HardwareReset);
    WATCH(ConnectionsSettled);
    WATCH(HardwareOpened);
    WATCH(BackgroundActivityFinished);
    WATCH(InterfaceSupportQuery);
    WATCH(SensorSupportQuery);
    WATCH(InterfaceAdded);
    WATCH(InterfaceRemoved);
    WATCH(InterfaceConnected);
    WATCH(InterfaceDisconnected);
    WATCH(InterfaceSubtypeChanged);
    WATCH(InterfaceNameChanged);
    WATCH(InterfaceMatchQuery);
    WATCH(InterfaceMatchComplete);
    WATCH(InterfaceMatchFailed);
    WATCH(TalvocodeStatusChanged);
    WATCH(SensorAdded);
    WATCH(UnconfiguredAdapterOpened);
    WATCH(SensorRemoved);
    WATCH(SensorRestored);
    WATCH(SensorConnected);
    WATCH(SensorDisconnected);
    WATCH(SensorTurnedOn);
    WATCH(SensorTurnedOff);
    WATCH(SensorNameChanged);
    WATCH(SensorChannelIDNameChanged);
    WATCH(InterfaceSensorsChanged);
    WATCH(SensorSamplePeriodChanged);
    WATCH(SensorConstantChanged);
    WATCH(SensorRangeConstantChanged);
    WATCH(ProbeChanged);
    WATCH(CanRemoveSensor);
    WATCH(CanAddAutoDetectedSensor);
    WATCH(InterfaceQuery);
    WATCH(CanKeepDisconnectedInterface);
    WATCH(CanRemoveOutput);
    WATCH(CanRemoveAccessory);
    WATCH(VideoSensorAdded);
    WATCH(VideoSensorRemoved);
    WATCH(VideoSensorRestored);
    WATCH(CanRemoveVideoSensor);
    WATCH(VideoSensorConnected);
    WATCH(VideoSensorDisconnected);
    WATCH(VideoSensorTurnedOn);
    WATCH(VideoSensorTurnedOff);
    WATCH(VideoSensorNameChanged);
    WATCH(MeasurementAdded);
    WATCH(MeasurementRemoved);
    WATCH(MeasurementRestored);
    WATCH(CustomTimerMeasurementResolved);
    WATCH(MeasurementDisconnected);
    WATCH(MeasurementValid);
    WATCH(MeasurementInvalid);
    WATCH(MeasurementNameChanged);
    WATCH(CanRemoveMeasurement);
    WATCH(BeginAddingMeasurements);
    WATCH(EndAddingMeasurements);
    WATCH(BeginRemovingMeasurements);
    WATCH(EndRemovingMeasurements);
    WATCH(VideoMeasurementAdded);
    WATCH(VideoMeasurementRemoved);
    WATCH(VideoMeasurementRestored);
    WATCH(ChannelPlugged);
    WATCH(ChannelUnplugged);
    WATCH(DigitalEvent);
    WATCH(DownloadLoggedDataQuery);
    WATCH(StartLoggedDataRun);
    WATCH(EndLoggedDataRun);
    WATCH(TriggerArmed);
    WATCH(BurstDataRead);
    WATCH(BurstDone);
    WATCH(BLETimeSyncDone);
    WATCH(ComputerInterfaceRemoved);
    WATCH(CustomTimersRestored);
    WATCH(CustomTimersRemoved);
    WATCH(CustomTimerChanged);
    WATCH(ExpansionPortActivated);
    WATCH(ExpansionPortOpened);
    WATCH(OutputAdded);
    WATCH(OutputRemoved);
    WATCH(AccessoryOutputDetected);
    WATCH(AccessoryOutputUndetected);
    WATCH(OutputEnabledChanged);
    WATCH(OutputNameChanged);
    WATCH(OutputQualifierChanged);
    WATCH(AccessoryAdded);
    WATCH(AccessoryRemoved);
    WATCH(AccessoryDetected);
    WATCH(AccessoryUndetected);
    WATCH(AccessoryQualifierChanged);
    WATCH(MeltTempCommand);
    WATCH(StressStrainUsageChanged);
    WATCH(RecordOnceDataReceived);
    WATCH(InterfaceStateChanged);
    WATCH(SensorCleared);
    WATCH(CustomTimerUpdated);
    WATCH(ChannelSwapped);
    WATCH(PolynomialCalibrationChanged);
    WATCH(BatteryStatusChanged);
    WATCH(ConnectAndHarvestDataQuery);
    WATCH(HarvestDataProgress);
#undef WATCH
    EXPECT_EQ(watched.size(), 103);
    EXPECT_EQ(counts, QVector<int>(counts.size(), 1));

    // The hub raises them to the subscribers with itself as sender.
    hub.ResetDrovek();
    for (int poll = 0; poll < 3; ++poll)
        hub.PollForConnections();
    hub.StopSampling(true, false);
    EXPECT_EQ(
        journal.Entries(), QStringList({ "HardwareReset", "ConnectionsSettled", "DataBuffersFlushed" }));
}
