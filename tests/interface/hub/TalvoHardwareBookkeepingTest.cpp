// The hub's undoable edits of sensors and interfaces with their events in
// order, the qualifier strings that tell interfaces apart, and the choice
// and switch of the interface family.

#include "interfaces/InterfaceTestLibrary.h"

#include "datarepository/repository/ZDataRepository.h"
#include "interface/api/IMeasurement.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

namespace TalvoHardwareBookkeepingTestNs {

// Sensor and interface events of the hub in one journal.
class HubJournal : public LvTest::ZEventJournal<QString>
{
public:
    explicit HubJournal(TalvoHardware& hub)
    {
        WatchSensor(hub.SensorAdded, "added");
        WatchSensor(hub.SensorRemoved, "removed");
        WatchSensor(hub.SensorRestored, "restored");
        WatchSensor(hub.SensorConnected, "connected");
        WatchSensor(hub.SensorDisconnected, "disconnected");
        WatchSensor(hub.SensorChannelIDNameChanged, "renamed");
        Watch(hub.MeasurementRemoved, [](Drovek::IDrovek&, Drovek::MeasurementRemovedEventArgs& args) {
            return QStringLiteral("measurement removed %1 %2")
                .arg(args.mMeasurement->GetName())
                .arg(args.mKeep);
        });
        Watch(hub.MeasurementRestored, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
            return QStringLiteral("measurement restored ") + args.mMeasurement->GetName();
        });
        Watch(hub.InterfaceAdded, [](Drovek::IDrovek&, Drovek::InterfaceEventArgs& args) {
            return QStringLiteral("interface added %1").arg(int(args.mInterface->GetInterfaceType()));
        });
        Watch(hub.InterfaceRemoved, [](Drovek::IDrovek&, Drovek::InterfaceRemovedEventArgs& args) {
            return QStringLiteral("interface removed %1 %2")
                .arg(int(args.mInterface->GetInterfaceType()))
                .arg(args.mKeep);
        });
    }

    std::string Take() { return QStringList(TakeAll()).join(QStringLiteral(" | ")).toStdString(); }

private:
    void WatchSensor(ZEvent<Drovek::IDrovek&, Drovek::SensorEventArgs&>& event, const char* name)
    {
        Watch(event, [name](Drovek::IDrovek&, Drovek::SensorEventArgs& args) {
            return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(args.mSensor->GetSensorID());
        });
    }
};

QStringList Qualifiers(TalvoHardware& hub)
{
    QStringList qualifiers;
    for (Drovek::IInterface* hardwareInterface : hub.GetInterfaces())
        qualifiers << hardwareInterface->GetQualifiedName();
    return qualifiers;
}

} // namespace TalvoHardwareBookkeepingTestNs

using TalvoHardwareBookkeepingTestNs::HubJournal;
using TalvoHardwareBookkeepingTestNs::Qualifiers;

// ---- Sensors ----

TEST_F(InterfaceHubTest, ASensorRemovedForUndoIsRestoredToItsPortAndThenDeletedForGood)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    Drovek::ISensor* sensor = wired->GetChannel(0)->GetSensor();
    const ExperimentUID id = sensor->GetEUID();
    HubJournal journal(Hub());

    ASSERT_TRUE(Hub().RemoveSensor(sensor, true, nullptr));
    EXPECT_EQ(journal.Take(),
        "measurement removed Raw 1 | measurement removed Potential 1 | removed 5000 | renamed 5000");
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), nullptr);
    EXPECT_TRUE(Hub().ValidateSensorExistence(id, sensor));
    EXPECT_EQ(Hub().GetSensor(id), nullptr);

    ASSERT_TRUE(Hub().RestoreSensor(sensor));
    EXPECT_EQ(journal.Take(), "measurement restored Potential | renamed 5000 | restored 5000");
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), sensor);
    EXPECT_EQ(Hub().GetSensor(id), sensor);
    EXPECT_FALSE(Hub().RestoreSensor(sensor)); // nothing left to undo

    ASSERT_TRUE(Hub().RemoveSensor(sensor, true, nullptr));
    journal.Take();
    EXPECT_FALSE(Hub().DeleteRemovedSensor(ExperimentUID(QUuid::createUuid())));
    EXPECT_TRUE(Hub().DeleteRemovedSensor(id));
    EXPECT_FALSE(Hub().ValidateSensorExistence(id, nullptr));
    EXPECT_FALSE(Hub().DeleteRemovedSensor(id));
}

TEST_F(InterfaceHubTest, ADisconnectedSensorKeepsItsMeasurementsAndReturnsConnected)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    auto* sensor = dynamic_cast<TalvoSensor*>(wired->GetChannel(0)->GetSensor());
    const Drovek::InterfaceChannelCollection ports = Hub().FindSensorChannel(sensor);
    HubJournal journal(Hub());

    ASSERT_TRUE(Hub().DisconnectSensor(sensor, true, nullptr));
    EXPECT_EQ(journal.Take(), "disconnected 5000 | renamed 5000 | removed 5000 | renamed 5000");
    EXPECT_TRUE(Hub().GetUnconnectedSensors().contains(sensor));
    EXPECT_TRUE(sensor->IsSensorMarkedAsDisconnected());
    EXPECT_EQ(sensor->TalvoMeasurements().size(), 2);

    ASSERT_TRUE(Hub().RestoreSensor(sensor, wired, ports));
    EXPECT_EQ(
        journal.Take(), "measurement restored Potential | renamed 5000 | restored 5000 | connected 5000");
    EXPECT_FALSE(Hub().GetUnconnectedSensors().contains(sensor));
    EXPECT_FALSE(sensor->IsSensorMarkedAsDisconnected());
    // The device reports it plugged in again: nothing to restore.
    EXPECT_FALSE(Hub().RestoreSensor(sensor, wired, ports));
}

TEST_F(InterfaceHubTest, UnconnectedSensorsAreRemovedRestoredAndDeleted)
{
    Drovek::ISensor* probe = Hub().AddUnconnectedSensor(5000);
    auto* adapter = dynamic_cast<TalvoSensor*>(Hub().AddUnconnectedSensor(1128));
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(adapter, nullptr);
    HubJournal journal(Hub());

    ASSERT_TRUE(Hub().RemoveSensor(adapter, true, nullptr));
    EXPECT_TRUE(adapter->IsRemoved());
    EXPECT_FALSE(Hub().GetUnconnectedSensors().contains(adapter));
    ASSERT_TRUE(Hub().RestoreSensor(adapter));
    EXPECT_FALSE(adapter->IsRemoved());
    EXPECT_TRUE(Hub().GetUnconnectedSensors().contains(adapter));
    journal.Take();

    ASSERT_TRUE(Hub().RemoveSensor(probe, true, nullptr));
    EXPECT_EQ(journal.Take(), "measurement removed Raw 1 | measurement removed Potential 1 | removed 5000");
    // Only on the removed list: keep leaves it, no keep deletes it.
    EXPECT_FALSE(Hub().RemoveSensor(probe, true, nullptr));
    EXPECT_TRUE(Hub().RemoveSensor(probe, false, nullptr));
    EXPECT_FALSE(Hub().RestoreSensor(nullptr));
    EXPECT_FALSE(Hub().RemoveSensor(nullptr, false, nullptr));
}

TEST_F(InterfaceHubTest, DuplicateSensorsAreCountedOverTheConnectedSensors)
{
    SimulatedInterface* first = Add(4);
    SimulatedInterface* second = Add(4);
    ASSERT_TRUE(first->Plug(0, 5000));
    EXPECT_FALSE(Hub().CheckForDuplicateSensors(5000));
    ASSERT_TRUE(first->Plug(1, 5000));
    EXPECT_TRUE(Hub().CheckForDuplicateSensors(5000));
    EXPECT_FALSE(Hub().CheckForDuplicateSensorInOtherInterface(5000));
    ASSERT_TRUE(second->Plug(0, 5000));
    EXPECT_TRUE(Hub().CheckForDuplicateSensorInOtherInterface(5000));
    EXPECT_FALSE(Hub().CheckForDuplicateSensors(5001));
}

TEST_F(InterfaceHubTest, SensorQueriesFollowTheHubsLists)
{
    EXPECT_TRUE(Hub().AllSensorsTurnedOff());
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    Drovek::ISensor* plugged = wired->GetChannel(0)->GetSensor();
    Drovek::ISensor* waiting = Hub().AddUnconnectedSensor(5001);
    EXPECT_FALSE(Hub().AllSensorsTurnedOff());
    EXPECT_EQ(Hub().GetSensorsEnabledAndOn(), Drovek::SensorCollection({ plugged }));
    plugged->SetSensorTurnedOn(false);
    EXPECT_TRUE(Hub().GetSensorsEnabledAndOn().isEmpty());
    EXPECT_TRUE(Hub().IsSensorInUnconnectedList(5001));
    EXPECT_FALSE(Hub().IsSensorInUnconnectedList(5000));
    EXPECT_TRUE(Hub().GetSamplingPeriods().isEmpty());
    // The free sensor port is the second one; the output port is never free.
    EXPECT_EQ(Hub().GetFreeInterfacePort(Drovek::ChannelType::Enum(3)), wired->GetChannel(1));
    EXPECT_TRUE(Hub().ValidateSensorExistence(waiting->GetEUID(), waiting));
    EXPECT_FALSE(Hub().ValidateSensorExistence(waiting->GetEUID(), plugged));
}

// ---- Interfaces ----

TEST_F(InterfaceHubTest, AnInterfaceRemovedWithItsSensorsComesBackWithThem)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    Drovek::ISensor* sensor = wired->GetChannel(0)->GetSensor();
    Drovek::SensorChannelMap map;
    map.insert(sensor, Hub().FindSensorChannel(sensor));
    HubJournal journal(Hub());

    Hub().RemoveInterface(wired, map, true);
    EXPECT_EQ(journal.Take(), "renamed 5000 | interface removed 4 1 | disconnected 5000");
    EXPECT_FALSE(Hub().GetInterfaces().contains(wired));
    EXPECT_TRUE(Hub().IsOnRemovedInterfaceList(wired));
    EXPECT_TRUE(Hub().GetUnconnectedSensors().contains(sensor));
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), nullptr);

    EXPECT_EQ(Hub().AddInterface(wired, map), wired);
    EXPECT_EQ(
        journal.Take(), "interface added 4 | measurement restored Potential | renamed 5000 | restored 5000");
    EXPECT_FALSE(Hub().IsOnRemovedInterfaceList(wired));
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), sensor);
    EXPECT_FALSE(Hub().GetUnconnectedSensors().contains(sensor));

    // An interface the hub does not hold: nothing happens.
    Hub().RemoveInterface(wired, true, false);
    journal.Take();
    Hub().RemoveInterface(wired, true, false);
    EXPECT_EQ(journal.Take(), "");
    delete wired;
}

TEST_F(InterfaceHubTest, WiredInterfacesAreLetteredInListOrder)
{
    SimulatedInterface* first = Add(4);
    EXPECT_EQ(Qualifiers(Hub()), QStringList({ "" }));
    SimulatedInterface* second = Add(9);
    EXPECT_EQ(Qualifiers(Hub()), QStringList({ "A", "B" }));
    Hub().RemoveInterface(second, true, false);
    EXPECT_EQ(Qualifiers(Hub()), QStringList({ "" }));
    Add(4);
    Add(4);
    EXPECT_EQ(Qualifiers(Hub()), QStringList({ "A", "B", "C" }));
    for (int count = 3; count < 28; ++count)
        Add(4);
    const QStringList letters = Qualifiers(Hub());
    EXPECT_EQ(letters.at(25), "Z");
    EXPECT_EQ(letters.at(26), "AA");
    EXPECT_EQ(letters.at(27), "AB");
    EXPECT_EQ(first->GetQualifiedName(), "A");
    delete second;
}

TEST_F(InterfaceHubTest, VirtualWirelessNamesCountFromOneToNineHundredNinetyNine)
{
    struct Case
    {
        int counter;
        const char* name;
        int next;
    };
    for (const Case& entry : { Case { 1, "xxx-001", 2 }, Case { 7, "xxx-007", 8 },
             Case { 123, "xxx-123", 124 }, Case { 999, "xxx-999", 1 } }) {
        Hub().SetVirtualWirelessNameCounter(entry.counter);
        EXPECT_EQ(Hub().GenerateNewVirtualWirelessQualifierString(false), entry.name);
        EXPECT_EQ(Hub().GetVirtualWirelessNameCounter(), entry.counter);
        EXPECT_EQ(Hub().GenerateNewVirtualWirelessQualifierString(true), entry.name);
        EXPECT_EQ(Hub().GetVirtualWirelessNameCounter(), entry.next);
    }
}

TEST_F(InterfaceHubTest, TheSupportQueryRefusesOnlyOnBoardSensorsByDefault)
{
    EXPECT_FALSE(Hub().QueryInterfaceSupported(ZData::InterfaceType::Enum(23)));
    EXPECT_TRUE(Hub().QueryInterfaceSupported(ZData::InterfaceType::Enum(4)));
}

// ---- Interface family ----

TEST_F(InterfaceHubTest, TheFamilyPredicatesFollowTheCurrentType)
{
    EXPECT_EQ(Hub().GetCurrentChannelType(), 3);
    Hub().SetCurrentInterface(ZData::InterfaceType::Enum(12));
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 12);
    Hub().SetCurrentInterface(ZData::InterfaceType::Enum(14));
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 12);
    Hub().SetCurrentInterface(ZData::InterfaceType::Enum(4));
    EXPECT_TRUE(Hub().KestromToKV(ZData::InterfaceType::Enum(9)));
    EXPECT_FALSE(Hub().KVToKestrom(ZData::InterfaceType::Enum(4)));
    Hub().SetCurrentInterface(ZData::InterfaceType::Enum(10));
    EXPECT_EQ(Hub().GetCurrentChannelType(), 2);
    EXPECT_TRUE(Hub().KVToKestrom(ZData::InterfaceType::Enum(1024)));
    EXPECT_FALSE(Hub().UnchangedKVInterface(ZData::InterfaceType::Enum(9)));
    Add(9);
    EXPECT_TRUE(Hub().UnchangedKVInterface(ZData::InterfaceType::Enum(9)));
    EXPECT_EQ(Hub().GetInterfaceCount(ZData::InterfaceType::Enum(9)), 1);
}

TEST_F(InterfaceHubTest, StartUpWithNothingPluggedInAddsTheOlderInterfaceUsedLast)
{
    Hub().AutoDetectInterface(3);
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 9);
    ASSERT_EQ(Hub().GetInterfaces().size(), 1);
    EXPECT_EQ(Hub().GetInterfaces().first()->GetInterfaceType(), 9);
}

TEST_F(InterfaceHubTest, StartUpWithBothFamiliesKeepsTheOneUsedLast)
{
    Add(4);
    Add(9);
    Hub().SetCurrentInterfaceType(ZData::InterfaceType::Enum(0));
    HubJournal journal(Hub());

    Hub().AutoDetectInterface(1);
    EXPECT_EQ(journal.Take(), "interface removed 9 1");
    ASSERT_EQ(Hub().GetInterfaces().size(), 1);
    EXPECT_EQ(Hub().GetInterfaces().first()->GetInterfaceType(), 4);
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 4);
}

TEST_F(InterfaceHubTest, StartUpWithOneOrTwoWiredInterfacesTakesTheirFamily)
{
    Add(5);
    Hub().SetCurrentInterfaceType(ZData::InterfaceType::Enum(0));
    Hub().AutoDetectInterface(2);
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 5);
    Add(4);
    Hub().AutoDetectInterface(2);
    EXPECT_EQ(Hub().GetCurrentInterfaceType(), 4);
    EXPECT_EQ(Hub().GetInterfaces().size(), 2);
}

TEST_F(InterfaceHubTest, ASwitchOfFamilyEmptiesTheHubOfItsInterfaces)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    Hub().AddUnconnectedSensor(5001);
    HubJournal journal(Hub());

    Hub().ResetTalvoInterfaces();
    EXPECT_TRUE(Hub().GetInterfaces().isEmpty());
    EXPECT_EQ(journal.Take(),
        "measurement removed Raw 0 | measurement removed Potential 0 | removed 5000 | renamed 5000 | "
        "interface removed 4 0 | interface removed 1 0");
    ASSERT_EQ(Hub().GetUnconnectedSensors().size(), 1);
    EXPECT_EQ(Hub().GetUnconnectedSensors().first()->GetSensorID(), 5001);
}

TEST_F(InterfaceHubTest, ANewExperimentKeepsOnlyTheOlderInterfaceOfTheCurrentFamily)
{
    SimulatedInterface* older = Add(9);
    older->AddSensor(older->GetChannel(2), 5000, false);
    Hub().AddUnconnectedSensor(5001);
    Hub().GenerateNewVirtualWirelessQualifierString(true);
    LvTest::ZEventSpy resets(Hub().HardwareReset);

    Hub().ResetDrovek();
    EXPECT_EQ(resets.Count(), 1);
    ASSERT_EQ(Hub().GetInterfaces().size(), 1);
    EXPECT_TRUE(Hub().GetInterfaces().first()->GetSensors().isEmpty());
    EXPECT_EQ(Hub().GetInterfaces().first()->GetInterfaceType(), 9);
    EXPECT_TRUE(Hub().GetSensors().isEmpty());
    EXPECT_EQ(Hub().GetVirtualWirelessNameCounter(), 1);
}

// ---- The repository follows the hub's sensor edits ----

TEST_F(InterfaceHubTest, TheRepositoryFollowsSensorsRemovedRestoredAndDeletedThroughTheHub)
{
    ZData::StartRepository();
    ZDataRepository* repository = ZDataRepository::Instance();
    ASSERT_NE(repository, nullptr);
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    auto* sensor = dynamic_cast<TalvoSensor*>(wired->GetChannel(0)->GetSensor());
    const ExperimentUID sensorID = sensor->GetEUID();
    const ExperimentUID potential = sensor->GetMeasurement(1)->GetEUID();
    ASSERT_NE(repository->FindDataSource(potential), nullptr);

    ASSERT_TRUE(Hub().RemoveSensor(sensor, true, nullptr));
    EXPECT_EQ(repository->FindDataSource(potential), nullptr);
    EXPECT_NE(repository->FindDeletedDataSource(potential), nullptr);

    ASSERT_TRUE(Hub().RestoreSensor(sensor));
    EXPECT_NE(repository->FindDataSource(potential), nullptr);
    EXPECT_EQ(repository->FindDeletedDataSource(potential), nullptr);

    // The undo step is dropped: the sensor goes for good; its deleted source
    // stays with the repository's own undo step.
    ASSERT_TRUE(Hub().RemoveSensor(sensor, true, nullptr));
    ASSERT_TRUE(Hub().DeleteRemovedSensor(sensorID));
    EXPECT_EQ(repository->FindDataSource(potential), nullptr);
    EXPECT_EQ(Hub().GetMeasurement(potential), nullptr);
    EXPECT_TRUE(Hub().GetSensors().isEmpty());
    ZData::StopRepository();
}

TEST_F(InterfaceHubTest, TheRepositoryFollowsAnInterfaceRemovedAndRestoredWithItsSensors)
{
    ZData::StartRepository();
    ZDataRepository* repository = ZDataRepository::Instance();
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 5000));
    Drovek::ISensor* sensor = wired->GetChannel(0)->GetSensor();
    const ExperimentUID potential = sensor->GetMeasurement(1)->GetEUID();
    Drovek::SensorChannelMap map;
    map.insert(sensor, Hub().FindSensorChannel(sensor));

    // The interface goes with its sensor, which keeps its data for the undo.
    Hub().RemoveInterface(wired, map, true);
    EXPECT_NE(repository->FindDataSource(potential), nullptr);
    ASSERT_EQ(Hub().AddInterface(wired, map), wired);
    EXPECT_NE(repository->FindDataSource(potential), nullptr);
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), sensor);

    // Removed for good with the sensor off the interface: the sources go.
    ASSERT_TRUE(Hub().RemoveSensor(sensor, false, nullptr));
    EXPECT_EQ(repository->FindDataSource(potential), nullptr);
    ZData::StopRepository();
}

TEST_F(InterfaceHubTest, ADigitalAdapterRemovedAndRestoredKeepsItsSlot)
{
    SimulatedInterface* wired = Add(4);
    ASSERT_TRUE(wired->Plug(0, 1128));
    ASSERT_TRUE(wired->Plug(1, 1129));
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(Hub().GetKestromDigitalInterface(false));
    ASSERT_NE(adapters, nullptr);
    auto* second = dynamic_cast<TalvoSensor*>(wired->GetChannel(1)->GetSensor());
    const int slot = adapters->GetAdapterIndex(second);
    ASSERT_GE(slot, 0);

    ASSERT_TRUE(Hub().RemoveSensor(second, true, nullptr));
    EXPECT_EQ(adapters->GetAdapterIndex(second), -1);
    ASSERT_TRUE(Hub().RestoreSensor(second));
    EXPECT_EQ(wired->GetChannel(1)->GetSensor(), second);
    EXPECT_EQ(adapters->GetAdapterIndex(second), slot);
}

TEST_F(InterfaceHubTest, DigitalAdaptersLeaveTheAdaptersInterfaceAndTheUnconnectedList)
{
    Drovek::ISensor* probe = Hub().AddUnconnectedSensor(5000);
    Drovek::ISensor* adapter = Hub().AddUnconnectedSensor(1128);
    ASSERT_NE(adapter, nullptr);
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(Hub().GetKestromDigitalInterface(false));
    ASSERT_NE(adapters, nullptr);
    auto* talvoAdapter = dynamic_cast<TalvoSensor*>(adapter);
    EXPECT_GE(adapters->GetAdapterIndex(talvoAdapter), 0);
    EXPECT_FALSE(Hub().RemoveDigitalAdapter(probe));

    Hub().RemoveDigitalAdaptersFromDisplacedList();
    EXPECT_EQ(Hub().GetUnconnectedSensors(), Drovek::SensorCollection({ probe }));
    EXPECT_EQ(adapters->GetAdapterIndex(talvoAdapter), -1);
    EXPECT_FALSE(Hub().RemoveDigitalAdapter(adapter));
    delete adapter; // no longer the hub's
}
