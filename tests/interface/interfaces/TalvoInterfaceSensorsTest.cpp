// Sensors on an interface's ports: detection through the real hub, the
// hub's lists a detected sensor comes from, the events in their fixed
// orders, and sensors added, removed and restored by hand.

#include "interfaces/InterfaceTestLibrary.h"

#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

namespace TalvoInterfaceSensorsTestNs {

QString SensorText(const char* name, Drovek::SensorEventArgs& args)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(args.mSensor->GetSensorID());
}

// The hub's sensor and measurement events in one journal, each as its name
// and the sensor ID or measurement name.
class HubEvents : public LvTest::ZEventJournal<QString>
{
public:
    explicit HubEvents(TalvoHardware& hub)
    {
        WatchSensor(hub.SensorAdded, "added");
        WatchSensor(hub.SensorRemoved, "removed");
        WatchSensor(hub.SensorConnected, "connected");
        WatchSensor(hub.SensorDisconnected, "disconnected");
        WatchSensor(hub.SensorChannelIDNameChanged, "renamed");
        Watch(hub.MeasurementAdded, [](Drovek::IDrovek&, Drovek::MeasurementAddedEventArgs& args) {
            return QStringLiteral("measurement added ") + args.mMeasurement->GetName();
        });
        Watch(hub.MeasurementRemoved, [](Drovek::IDrovek&, Drovek::MeasurementRemovedEventArgs& args) {
            return QStringLiteral("measurement removed %1 %2")
                .arg(args.mMeasurement->GetName())
                .arg(args.mKeep);
        });
        Watch(hub.MeasurementRestored, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
            return QStringLiteral("measurement restored ") + args.mMeasurement->GetName();
        });
    }

private:
    void WatchSensor(ZEvent<Drovek::IDrovek&, Drovek::SensorEventArgs&>& event, const char* name)
    {
        Watch(event,
            [name](Drovek::IDrovek&, Drovek::SensorEventArgs& args) { return SensorText(name, args); });
    }
};

// The recorded events, joined for a readable comparison.
std::string Take(HubEvents& events)
{
    return QStringList(events.TakeAll()).join(QStringLiteral(" | ")).toStdString();
}

TalvoSensor* SensorOn(SimulatedInterface* hardwareInterface, int channel)
{
    return hardwareInterface->GetChannel(channel)->GetTalvoSensor();
}

} // namespace TalvoInterfaceSensorsTestNs

using TalvoInterfaceSensorsTestNs::HubEvents;
using TalvoInterfaceSensorsTestNs::SensorOn;
using TalvoInterfaceSensorsTestNs::Take;

TEST_F(InterfaceHubTest, ADetectedSensorIsBuiltWithItsFactoryCalibrationAndAnnounced)
{
    SimulatedInterface* wired = Add(4);
    wired->mFactoryCal.insert(0, { 0.0, 0.0, 2.0, 4.0 });
    HubEvents events(Hub());

    ASSERT_TRUE(wired->Plug(0, 5000));
    TalvoSensor* sensor = SensorOn(wired, 0);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(Take(events), "added 5000 | measurement added Potential | connected 5000");
    EXPECT_EQ(sensor->GetInterface(), wired);
    EXPECT_EQ(sensor->GetInputChannels(), Drovek::InterfaceChannelCollection({ wired->GetChannel(0) }));
    EXPECT_TRUE(sensor->IsSensorConnected());
    EXPECT_EQ(wired->GetSensors(), Drovek::SensorCollection({ sensor }));
    const TalvoMeasurementMacro* calibrated = sensor->FindMeasurement(1)->GetMacro();
    EXPECT_EQ(calibrated->GetParam(2), 2.0);
    EXPECT_EQ(calibrated->GetParam(3), 4.0);

    // The same sensor again is only reconnected.
    ASSERT_TRUE(wired->Plug(0, 5000));
    EXPECT_EQ(SensorOn(wired, 0), sensor);
    EXPECT_EQ(Take(events), "connected 5000");

    // Unplugged without data: gone, with its measurements.
    ASSERT_TRUE(wired->Unplug(0));
    EXPECT_EQ(SensorOn(wired, 0), nullptr);
    EXPECT_EQ(Take(events),
        "disconnected 5000 | measurement removed Raw 0 | measurement removed Potential 0 | removed 5000");
}

TEST_F(InterfaceHubTest, AnUnpluggedSensorThatHoldsDataStaysOnItsPort)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5001));
    TalvoSensor* sensor = SensorOn(wired, 0);
    sensor->SetNotRemovable(true);
    HubEvents events(Hub());
    EXPECT_FALSE(wired->Unplug(0));
    EXPECT_EQ(SensorOn(wired, 0), sensor);
    EXPECT_EQ(Take(events), "disconnected 5001");
    EXPECT_FALSE(sensor->IsSensorConnected());
}

TEST_F(InterfaceHubTest, ASensorSetUpByHandIsTakenWhenItsSensorIsPlugged)
{
    SimulatedInterface* wired = Add(4);
    Drovek::ISensor* waiting = Hub().AddUnconnectedSensor(5000);
    ASSERT_NE(waiting, nullptr);
    HubEvents events(Hub());
    ASSERT_TRUE(wired->Plug(1, 5000));
    EXPECT_EQ(SensorOn(wired, 1), waiting);
    EXPECT_EQ(waiting->GetInterface(), wired);
    EXPECT_TRUE(Hub().GetUnconnectedSensors().isEmpty());
    EXPECT_EQ(Take(events), "connected 5000 | renamed 5000");
}

TEST_F(InterfaceHubTest, ADisconnectedSensorComesBackOnTheDetectedPort)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    TalvoSensor* sensor = SensorOn(wired, 0);
    sensor->SetMarkedDisconnected(true);
    HubEvents events(Hub());

    ASSERT_TRUE(wired->Plug(1, 5000));
    EXPECT_EQ(SensorOn(wired, 1), sensor);
    EXPECT_EQ(SensorOn(wired, 0), nullptr);
    EXPECT_FALSE(sensor->IsSensorMarkedAsDisconnected());
    EXPECT_EQ(sensor->GetInputChannels(), Drovek::InterfaceChannelCollection({ wired->GetChannel(1) }));
    EXPECT_EQ(Take(events), "removed 5000 | added 5000 | connected 5000 | renamed 5000");
}

TEST_F(InterfaceHubTest, ASensorInTheWayOfADetectedOneMovesOff)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    TalvoSensor* removable = SensorOn(wired, 0);
    HubEvents events(Hub());

    // Without data it goes undoably to the removed list.
    ASSERT_TRUE(wired->Plug(0, 5001));
    EXPECT_TRUE(Hub().IsOnRemovedList(removable));
    EXPECT_EQ(SensorOn(wired, 0)->GetSensorID(), 5001);
    EXPECT_EQ(Take(events).substr(0, 91),
        "measurement removed Raw 1 | measurement removed Potential 1 | removed 5000 | added 5001 | m");

    // One that holds data waits on the unconnected list.
    TalvoSensor* kept = SensorOn(wired, 0);
    kept->SetNotRemovable(true);
    ASSERT_TRUE(wired->Plug(0, 5000));
    EXPECT_TRUE(Hub().GetUnconnectedSensors().contains(kept));
    EXPECT_EQ(kept->GetInterface(), nullptr);
    EXPECT_EQ(Take(events).substr(0, 53), "renamed 5001 | disconnected 5001 | renamed 5001 | add");
}

TEST_F(InterfaceHubTest, WhileAFileOpensListenersMayRefuseADetectedSensor)
{
    SimulatedInterface* wired = Add(4);
    Hub().SetOpenFileConfiguration(true, false);
    bool answer = false;
    LvTest::ZEventSpy query(
        Hub().CanAddAutoDetectedSensor, [&answer](Drovek::IDrovek&, Drovek::SensorQueryEventArgs& args) {
            args.mAnswer = answer;
            return args.mSensor->GetSensorID();
        });
    HubEvents events(Hub());

    EXPECT_FALSE(wired->Plug(0, 5000));
    EXPECT_TRUE(wired->mQueried);
    EXPECT_EQ(SensorOn(wired, 0), nullptr);
    // The refused sensor is destroyed unannounced.
    EXPECT_EQ(Take(events).find("added"), std::string::npos);

    answer = true;
    EXPECT_TRUE(wired->Plug(0, 5000));
    EXPECT_TRUE(wired->mQueried);
    EXPECT_NE(SensorOn(wired, 0), nullptr);
    EXPECT_EQ(query.Count(), 2);
    Hub().ClearOpenSaveFileConfiguration();
}

TEST_F(InterfaceHubTest, ASensorUnknownToTheLibraryIsBuiltFromItsOwnMemory)
{
    SimulatedInterface* wired = Add(4);
    wired->mStoredDatasheets.insert(0, QStringLiteral(R"(<Sensor ID="7000" Name="Own" DefaultRate="5Hz">
        <Measurement ID="0" Name="Level" Type="RawDigital" DataSize="1" Visible="1"/></Sensor>)"));
    ASSERT_TRUE(wired->Plug(0, 7000));
    ASSERT_NE(SensorOn(wired, 0), nullptr);
    EXPECT_EQ(SensorOn(wired, 0)->GetSensorID(), 7000);

    // Neither the library nor the sensor knows it; bad ports and IDs; refusals.
    HubEvents events(Hub());
    EXPECT_FALSE(wired->Plug(1, 7001));
    EXPECT_FALSE(wired->OnAutoDetectSensorAdded(3, 5000, wired->mQueried, false, true));
    EXPECT_FALSE(wired->OnAutoDetectSensorAdded(-1, 5000, wired->mQueried, false, true));
    EXPECT_FALSE(wired->Plug(1, 0));
    wired->mRefused.insert(5000);
    EXPECT_FALSE(wired->Plug(1, 5000));
    LvTest::ZEventSpy unsupported(
        Hub().SensorSupportQuery, [](Drovek::IDrovek&, Drovek::SensorSupportQueryEventArgs& args) {
            args.mSupported = false;
            return args.mSensorID;
        });
    EXPECT_FALSE(wired->Plug(1, 5001));
    EXPECT_EQ(SensorOn(wired, 1), nullptr);
    EXPECT_TRUE(events.IsEmpty());
    EXPECT_FALSE(wired->OnAutoDetectSensorRemoved(1));
}

TEST_F(InterfaceHubTest, SensorsAreListedInDisplayOrderAndCountedByPort)
{
    SimulatedInterface* older = Add(9);
    Drovek::ISensor* first = older->AddSensor(older->GetChannel(0), 5000, false);
    Drovek::ISensor* second = older->AddSensor(older->GetChannel(1), 5001, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(older->GetSensors(), Drovek::SensorCollection({ second, first }));
    EXPECT_EQ(older->GetSensorIndex(dynamic_cast<TalvoSensor*>(second)), 1);
    EXPECT_EQ(older->GetSensorIndex(nullptr), -1);

    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(1, 5001));
    ASSERT_TRUE(wired->Plug(0, 5000));
    EXPECT_EQ(wired->GetSensors(), Drovek::SensorCollection({ SensorOn(wired, 0), SensorOn(wired, 1) }));
    EXPECT_EQ(wired->GetSensorChannel(SensorOn(wired, 1)), wired->GetChannel(1));
}

TEST_F(InterfaceHubTest, ATwoInputSensorAddedByHandTakesTwoDigitalPorts)
{
    SimulatedInterface* older = Add(9);
    HubEvents events(Hub());
    auto* gate = dynamic_cast<TalvoSensor*>(older->AddSensor(older->GetChannel(0), 5100, false));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetInputChannels(),
        Drovek::InterfaceChannelCollection({ older->GetChannel(0), older->GetChannel(1) }));
    EXPECT_EQ(older->GetChannel(1)->GetSensorInputIndex(), 1);
    EXPECT_EQ(older->GetSensors(), Drovek::SensorCollection({ gate }));
    EXPECT_EQ(Take(events), "added 5100 | measurement added Gate time | renamed 5100");
    EXPECT_TRUE(older->HasEnoughChannels(5000, { older->GetChannel(2) }));
    EXPECT_FALSE(older->HasEnoughChannels(5100, { older->GetChannel(0) }));

    // The second port must be a digital one; the last port has no second.
    EXPECT_EQ(older->AddSensor(older->GetChannel(1), 5100, false), nullptr);
    EXPECT_EQ(older->AddSensor(older->GetChannel(3), 5100, false), nullptr);
    EXPECT_EQ(older->FindTwoPortChannels(5100, older->GetChannel(3)),
        Drovek::InterfaceChannelCollection({ older->GetChannel(3) }));
    EXPECT_EQ(older->AddSensor(older->GetChannel(0), 9999, false), nullptr);
}

TEST_F(InterfaceHubTest, AProbeAddedByHandOnlyMarksItsPort)
{
    SimulatedInterface* older = Add(9);
    HubEvents events(Hub());
    LvTest::ZEventSpy probes(Hub().ProbeChanged);
    EXPECT_EQ(older->AddSensor(older->GetChannel(0), 22016, false), nullptr);
    EXPECT_EQ(older->GetChannel(0)->GetDigitalProbeID(), 22016);
    EXPECT_EQ(older->GetChannel(0)->GetSensor(), nullptr);
    EXPECT_EQ(probes.Count(), 1);
    EXPECT_TRUE(events.IsEmpty());
}

TEST_F(InterfaceHubTest, AddingByHandReusesADisconnectedSensorUnlessAFileOpens)
{
    SimulatedInterface* older = Add(9);
    Drovek::ISensor* waiting = Hub().AddUnconnectedSensor(5000);
    EXPECT_EQ(older->AddSensor(older->GetChannel(0), 5000, false), waiting);
    EXPECT_FALSE(waiting->IsSensorMarkedAsDisconnected());

    Drovek::ISensor* again = Hub().AddUnconnectedSensor(5001);
    Drovek::ISensor* opened = older->AddSensor({ older->GetChannel(1) }, 5001, false, true);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, again);

    // Sensor ID 0 only clears the port, undoably.
    EXPECT_EQ(older->AddSensor(older->GetChannel(0), 0, false), nullptr);
    EXPECT_EQ(older->GetChannel(0)->GetSensor(), nullptr);
    EXPECT_TRUE(Hub().IsOnRemovedList(dynamic_cast<TalvoSensor*>(waiting)));
}

TEST_F(InterfaceHubTest, ARemovedSensorIsRestoredWithItsMeasurements)
{
    SimulatedInterface* older = Add(9);
    auto* gate = dynamic_cast<TalvoSensor*>(older->AddSensor(older->GetChannel(0), 5100, false));
    older->GetChannel(1)->SetDigitalProbeID(22016);
    const Drovek::InterfaceChannelCollection ports = Hub().FindSensorChannel(gate);
    HubEvents events(Hub());

    ASSERT_TRUE(older->RemoveSensor(older->GetChannel(0), true, false, older->GetChannel(1)));
    EXPECT_EQ(older->GetChannel(0)->GetSensor(), nullptr);
    EXPECT_EQ(older->GetChannel(1)->GetSensor(), nullptr);
    EXPECT_EQ(older->GetChannel(1)->GetDigitalProbeID(), 0);
    EXPECT_TRUE(Hub().IsOnRemovedList(gate));
    EXPECT_EQ(Take(events), "measurement removed Gate time 1 | removed 5100 | renamed 5100");

    ASSERT_TRUE(older->RestoreSensor(gate, ports));
    EXPECT_EQ(older->GetChannel(1)->GetSensor(), gate);
    EXPECT_FALSE(Hub().IsOnRemovedList(gate));
    EXPECT_EQ(Take(events), "measurement restored Gate time | measurement restored Gate time | renamed 5100");
    EXPECT_FALSE(older->RestoreSensor(nullptr, ports));
    EXPECT_FALSE(older->RemoveSensor(older->GetChannel(3), true, false, nullptr));
}

TEST_F(InterfaceHubTest, ASensorRemovedToTheUnconnectedListKeepsItsMeasurements)
{
    SimulatedInterface* older = Add(9);
    Drovek::ISensor* sensor = older->AddSensor(older->GetChannel(2), 5000, false);
    HubEvents events(Hub());
    ASSERT_TRUE(older->RemoveSensor(older->GetChannel(2), false, true, nullptr));
    EXPECT_TRUE(Hub().GetUnconnectedSensors().contains(sensor));
    EXPECT_EQ(Take(events), "renamed 5000 | removed 5000 | renamed 5000");
    EXPECT_EQ(dynamic_cast<TalvoSensor*>(sensor)->TalvoMeasurements().size(), 2);
}

TEST_F(InterfaceHubTest, MutuallyExclusiveSensorsTurnEachOtherOff)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->AreSensorsMutuallyExclusive());
    ASSERT_TRUE(wired->Plug(0, 5000));
    ASSERT_TRUE(wired->Plug(1, 5001));
    TalvoSensor* first = SensorOn(wired, 0);
    TalvoSensor* second = SensorOn(wired, 1);
    SimulatedInterface* other = Add(4);
    ASSERT_TRUE(other->Plug(0, 5000));

    second->SetSensorTurnedOn(false);
    EXPECT_TRUE(first->IsSensorTurnedOn());
    second->SetSensorTurnedOn(true);
    EXPECT_FALSE(first->IsSensorTurnedOn());
    EXPECT_TRUE(SensorOn(other, 0)->IsSensorTurnedOn());
    SensorOn(other, 0)->SetSensorTurnedOn(false);
    SensorOn(other, 0)->SetSensorTurnedOn(true);
    EXPECT_TRUE(second->IsSensorTurnedOn());
}

TEST_F(InterfaceHubTest, ThePreferredColourReachesTheVisibleMeasurements)
{
    SimulatedInterface* wired = Add(4);
    ZColor color;
    EXPECT_FALSE(wired->GetPreferredMeasurementColor(color));
    ASSERT_TRUE(wired->Plug(0, 5000));
    wired->SetPreferredMeasurementColor(ZColor(0xFF112233u));
    EXPECT_TRUE(wired->GetPreferredMeasurementColor(color));
    TalvoSensor* sensor = SensorOn(wired, 0);
    EXPECT_TRUE(sensor->FindMeasurement(1)->HasColorPreference());
    EXPECT_EQ(sensor->FindMeasurement(1)->GetPreferredColor().GetARGB(), 0xFF112233u);
    EXPECT_FALSE(sensor->FindMeasurement(0)->HasColorPreference());
}
