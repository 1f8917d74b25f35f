// Which measurements of a sensor are shown and valid: the timing
// configuration from the datasheet, measurements switched on and off, timer
// measurements by their probes, and a sensor moved to other ports.

#include "doubles/TestDatasheetLibrary.h"
#include "hub/HubTestScope.h"

#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <memory>

namespace TalvoSensorAvailabilityTestNs {

// A gate timer: the gate time belongs to timing configurations 0 and 1, the
// speed to configuration 1 only; the count belongs to none of them.
const char* const kLibrary = R"(<Sensors>
  <Sensor ID="6000" Tag="Gate" Name="Gate" Version="1.00" NumInputs="1" Model="G-1" DefaultRate="10Hz" MaxRate="1000Hz" MinRate="3600s">
    <Measurement ID="0" Name="GateTime" Type="RawDigital" DataSize="2" Internal="1" UKTimingMask="0x3" MeasType="Time"/>
    <Measurement ID="1" Name="Speed" Type="LinearConv" Inputs="0" Params="1,0" Visible="1" UKTimingMask="0x2" MeasType="Speed"/>
    <Measurement ID="2" Name="Count" Type="LinearConv" Inputs="0" Params="1,0" Visible="1"/>
  </Sensor>
</Sensors>)";

std::unique_ptr<TalvoSensor> Gate()
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    EXPECT_TRUE(DatasheetManager::instance()->GetDatasheet(6000, element));
    auto sensor = std::make_unique<TalvoSensor>();
    sensor->BuildFromDatasheet(element);
    return sensor;
}

// The hub's measurement events, each as its name and measurement name.
class MeasurementJournal : public LvTest::ZEventJournal<QString>
{
public:
    explicit MeasurementJournal(TalvoHardware& hub)
    {
        Watch(hub.MeasurementAdded, [](Drovek::IDrovek&, Drovek::MeasurementAddedEventArgs& args) {
            return QStringLiteral("added %1 %2").arg(args.mMeasurement->GetName()).arg(args.mRestore);
        });
        Watch(hub.MeasurementRemoved, [](Drovek::IDrovek&, Drovek::MeasurementRemovedEventArgs& args) {
            return QStringLiteral("removed %1 %2").arg(args.mMeasurement->GetName()).arg(args.mKeep);
        });
        Watch(hub.MeasurementRestored, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
            return QStringLiteral("restored ") + args.mMeasurement->GetName();
        });
        Watch(hub.MeasurementValid, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
            return QStringLiteral("valid ") + args.mMeasurement->GetName();
        });
        Watch(hub.MeasurementInvalid, [](Drovek::IDrovek&, Drovek::MeasurementEventArgs& args) {
            return QStringLiteral("invalid ") + args.mMeasurement->GetName();
        });
    }
    std::string Take() { return QStringList(TakeAll()).join(QStringLiteral(" | ")).toStdString(); }
};

} // namespace TalvoSensorAvailabilityTestNs

using TalvoSensorAvailabilityTestNs::Gate;
using TalvoSensorAvailabilityTestNs::MeasurementJournal;

TEST(TalvoSensorAvailability, TheTimingConfigurationShowsAndHidesTimerMeasurements)
{
    TestDatasheetLibrary library(TalvoSensorAvailabilityTestNs::kLibrary);
    HubTestScope scope;
    std::unique_ptr<TalvoSensor> gate = Gate();
    ASSERT_EQ(gate->TalvoMeasurements().size(), 3);
    EXPECT_EQ(gate->GetUKTimingConfigurationType(), ZData::UKTimingConfigurationType::None);
    MeasurementJournal journal(scope.Hub());

    using Mask = ZData::UKTimingConfigurationEnableMeasurementMask;
    gate->SetUKTimingConfiguration(ZData::UKTimingConfigurationType::Enum(1), Mask::Enum(Mask::Time));
    EXPECT_EQ(journal.Take(), "added GateTime 0");
    EXPECT_FALSE(gate->TalvoMeasurements().at(0)->IsInternal());
    EXPECT_EQ(gate->GetUKTimingConfigurationType(), 1);

    // Configuration 0 has no speed: hidden, also while a file opens.
    scope.Hub().SetOpenFileConfiguration(true, false);
    gate->SetUKTimingConfiguration(ZData::UKTimingConfigurationType::Enum(0), Mask::Enum(Mask::Time));
    EXPECT_EQ(journal.Take(), "removed Speed 0");
    EXPECT_TRUE(gate->TalvoMeasurements().at(1)->IsInternal());
    EXPECT_FALSE(gate->TalvoMeasurements().at(1)->IsVisible());

    // Shown again while a file opens: quietly.
    gate->SetUKTimingConfiguration(
        ZData::UKTimingConfigurationType::Enum(1), Mask::Enum(Mask::Time | Mask::SpeedOrVelocity));
    EXPECT_EQ(journal.Take(), "");
    EXPECT_TRUE(gate->TalvoMeasurements().at(1)->IsVisible());
    EXPECT_FALSE(gate->TalvoMeasurements().at(2)->IsInternal());
    scope.Hub().ClearOpenSaveFileConfiguration();
}

TEST(TalvoSensorAvailability, MeasurementsSwitchedOnAndOffRaiseTheirEvents)
{
    TestDatasheetLibrary library(TalvoSensorAvailabilityTestNs::kLibrary);
    HubTestScope scope;
    std::unique_ptr<TalvoSensor> gate = Gate();
    TalvoMeasurement* count = gate->TalvoMeasurements().at(2);
    const int id = count->GetMeasurementID();
    MeasurementJournal journal(scope.Hub());

    struct Case
    {
        bool enabled, visible, restore, keep;
        const char* events;
        bool internalAfter;
    };
    const Case cases[] = {
        { true, false, false, false, "", true }, // hidden, quietly
        { true, true, false, false, "added Count 1", false }, // back from hidden
        { true, true, false, false, "", false }, // already shown
        { false, false, false, true, "removed Count 1", true },
        { true, true, true, false, "restored Count", false },
    };
    for (const Case& entry : cases) {
        EXPECT_TRUE(gate->ConfigureSensorMeasurmentEnabled(
            id, entry.enabled, entry.visible, entry.restore, entry.keep));
        EXPECT_EQ(journal.Take(), entry.events);
        EXPECT_EQ(count->IsInternal(), entry.internalAfter);
        EXPECT_EQ(count->IsEnabled(), entry.enabled);
    }
    EXPECT_FALSE(gate->ConfigureSensorMeasurmentEnabled(99, true, true, false, false));
}

TEST(TalvoSensorAvailability, TimerMeasurementsFollowTheProbesAndMoveWithTheSensor)
{
    TestDatasheetLibrary library(TalvoSensorAvailabilityTestNs::kLibrary);
    HubTestScope scope;
    std::unique_ptr<TalvoSensor> gate = Gate();
    TalvoInterfaceChannel probePort;
    TalvoInterfaceChannel plainPort;
    TalvoInterfaceChannel spare;
    probePort.BindSensor(gate.get(), 0);
    plainPort.BindSensor(gate.get(), 1);
    probePort.SetDigitalProbeID(22016);
    gate->SetInputChannels({ &probePort, &plainPort });
    MeasurementJournal journal(scope.Hub());

    // The probe's port reports nothing connected: every measurement is out.
    gate->UpdateTimerMeasurementValidity();
    EXPECT_EQ(journal.Take(), "invalid Speed | invalid Count");
    EXPECT_FALSE(gate->TalvoMeasurements().at(0)->IsValid());

    // The probe moves to a spare port with the sensor.
    Drovek::InterfaceChannelCollection from { &probePort };
    Drovek::InterfaceChannelCollection to { &spare };
    ASSERT_TRUE(gate->ReassignInputChannels(from, to));
    EXPECT_EQ(gate->GetInputChannels(), Drovek::InterfaceChannelCollection({ &spare, &plainPort }));
    EXPECT_EQ(spare.GetSensor(), gate.get());
    EXPECT_EQ(spare.GetDigitalProbeID(), 22016);
    EXPECT_EQ(probePort.GetSensor(), nullptr);
    EXPECT_EQ(probePort.GetDigitalProbeID(), 0);
    journal.Take();

    // Without a probe, no port counts against the measurements.
    spare.SetDigitalProbeID(0);
    gate->UpdateTimerMeasurementValidity();
    EXPECT_EQ(journal.Take(), "valid Speed | valid Count");

    Drovek::InterfaceChannelCollection empty;
    EXPECT_FALSE(gate->ReassignInputChannels(empty, empty));
    Drovek::InterfaceChannelCollection two { &spare, &plainPort };
    EXPECT_FALSE(gate->ReassignInputChannels(from, two));
}
