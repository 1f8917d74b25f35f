#pragma once

#include "../hwresource/DatasheetManagerTestAccess.h"
#include "../hwresource/LibraryFolder.h"
#include "doubles/SimulatedInterface.h"
#include "hub/HubTestScope.h"

#include "hwresource/DatasheetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace InterfaceTestLibraryNs {

// Interfaces: a wired interface with two plug-detecting sensor ports and a
// signal-generator port (type 4), and an older interface with display
// order, two digital ports, an analog port named by its qualifier and an
// analog output (type 9). Sensors: two one-input probes (5000 with a factory
// calibration), a two-input gate timer that measures gate 1 to gate 2, a
// sensor without library entry (7000, its datasheet only in the sensor),
// the adapters, the custom-timer sensor and a photogate probe.
const char* const kLibrary = R"(
<Sensors>
  <Sensor ID="5000" Tag="Probe" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Raw" Type="RawAnalog" DataSize="2" Internal="1"/>
    <Measurement ID="1" NameTag="Potential" Type="FactoryCal" Inputs="0" Params="0,0,1,1" Visible="1"/>
  </Sensor>
  <Sensor ID="5001" Tag="Other" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Count" Type="RawDigital" DataSize="1" Visible="1"/>
  </Sensor>
  <Sensor ID="5100" Tag="Gate" NumInputs="2" IsPhotogateTimer="1">
    <Measurement ID="0" NameTag="GateTime" TimerTest="B0B1" Visible="1"/>
  </Sensor>
  <Sensor ID="1128" Tag="Adapter" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Levels" Type="RawDigital" DataSize="2"/>
  </Sensor>
  <Sensor ID="1129" Tag="Adapter" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Levels" Type="RawDigital" DataSize="2"/>
  </Sensor>
  <Sensor ID="266" Tag="Portiva" DefaultRate="10Hz">
    <Measurement ID="0" NameTag="Levels" Type="RawDigital" DataSize="2"/>
  </Sensor>
  <Sensor ID="21000" Tag="Timers"/>
  <Sensor ID="22016" Tag="Photogate"/>
</Sensors>
<Interfaces>
  <Interface ID="4" NameTag="Gravon" MutuallyExclusive="1">
    <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="1" NameTag="SensorPort" Ordinal="1"/>
    <Channel ID="1" Type="Kestrom" PlugDetect="1" ChannelIDTag="2" NameTag="SensorPort" Ordinal="2"/>
    <Channel ID="2" Type="Output" ChannelIDTag="Out" NameTag="OutputPort" OrdinalPos="3" OutputType="1"/>
  </Interface>
  <Interface ID="9" NameTag="Older" HasSensorDisplayOrder="1">
    <Channel ID="0" Type="KVDigital" ChannelIDTag="D1" NameTag="DigitalPort" Ordinal="1" SensorDisplayOrder="1"/>
    <Channel ID="1" Type="KVDigital" ChannelIDTag="D2" NameTag="DigitalPort" Ordinal="2" SensorDisplayOrder="0"/>
    <Channel ID="2" Type="KVAnalog" ChannelQualifier="Qual" NameTag="AnalogPort" SensorDisplayOrder="2"/>
    <Channel ID="3" Type="kestrom" ChannelQualifier="" NameTag="AnalogOutput"/>
  </Interface>
</Interfaces>
<Outputs>
  <Output ID="1" NameTag="SignalGenerator">
    <Amplitude Min="0.5" Max="10" Step="0.01"/>
    <VoltageLimit Min="0" Max="10"/>
    <Waveform Waveforms="Sine,Square,Bogus,DC" Default="Square"/>
  </Output>
</Outputs>
<SensorGroups>
  <Group ID="7" SensorIDs="22016-22016"/>
  <Group ID="16" SensorIDs="5100-5100"/>
</SensorGroups>
)";

const char* const kStrings = "[SensorStrings]\n"
                             "Probe=Probe\n"
                             "Other=Other\n"
                             "Gate=Gate\n"
                             "Adapter=Adapter\n"
                             "Portiva=Portiva\n"
                             "Timers=Timers\n"
                             "Photogate=Photogate\n"
                             "SensorPort=Port %1\n"
                             "OutputPort=Output\n"
                             "DigitalPort=Digital %1\n"
                             "AnalogPort=Analog\n"
                             "AnalogOutput=Analog Output\n"
                             "SignalGenerator=Signal Generator\n"
                             "[MeasurementStrings]\n"
                             "Qual=Q\n"
                             "Raw=Raw\n"
                             "Potential=Potential\n"
                             "Count=Count\n"
                             "GateTime=Gate time\n"
                             "Levels=Levels\n"
                             "[InterfaceStrings]\n"
                             "Gravon=Gravon\n"
                             "Older=Older\n"
                             "IfChanJoin=%1:%2\n"
                             "DAPortJoin=%1-%2\n"
                             "MultiChanJoin=%1, %2\n"
                             "NoChannelID=Unconnected %1\n";

} // namespace InterfaceTestLibraryNs

// A started hub over the test library: wired (type 4) and older (type 9)
// interfaces are simulated interfaces built from their entries; the digital
// adapters' interface and the digital-timer interface are the real ones.
class InterfaceHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DatasheetManagerTestAccess::Reset();
        mFolder.WriteLibrary(InterfaceTestLibraryNs::kLibrary);
        mFolder.WriteStrings(QStringLiteral("enu"), InterfaceTestLibraryNs::kStrings);
        DatasheetManager::instance()->SummarizeSensors();
        mScope = std::make_unique<HubTestScope>();
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::Kestrom, &SimulatedInterface::Make);
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::TS7, &SimulatedInterface::Make);
        TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::KestromDigital, nullptr);
    }
    // Later tests of the process find the library as empty as it began.
    void TearDown() override
    {
        mScope.reset();
        DatasheetManagerTestAccess::Reset();
    }

    TalvoHardware& Hub() { return mScope->Hub(); }
    SimulatedInterface* Add(int type)
    {
        return dynamic_cast<SimulatedInterface*>(
            Hub().AddInterface(ZData::InterfaceType::Enum(type), ZData::InterfaceSubType::NoSubType));
    }

    LvTest::LibraryFolder mFolder;
    std::unique_ptr<HubTestScope> mScope;
};
