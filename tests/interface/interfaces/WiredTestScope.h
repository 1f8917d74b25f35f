#pragma once

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromInterface.h"

#include "doubles/ScriptedUsbBus.h"
#include "doubles/SimKestromDevice.h"
#include "doubles/TestDatasheetLibrary.h"

#include <QThread>

#include <memory>

// A started hub with the real wired interfaces, a small sensor library in a
// temporary resource folder and a scripted USB bus watched by the libusb
// manager, which reports the simulated wired devices plugged into it to the
// hub. Stops everything when the scope ends.
//
// The library: sensor 9001 (2-byte raw counts, 0.01 per count and -0.01
// per count, 10 Hz, hardware trigger), a
// two-input sensor 9002, the wired multi-port interface (type 4) and the
// sensor-mask interface (type 16), each with four plug-detecting ports, the
// single-port adapter (type 3) and the handheld logger (type 5, two ports),
// the digital adapters 1129, 266 and 2055 (two, four and four inputs) and the custom
// timers' sensor 21000.
class WiredTestScope
{
public:
    WiredTestScope()
        : mLibrary(R"(
 <Sensors>
  <Sensor ID="9001" Tag="SimTemp" Version="1.00" NumInputs="1" Model="SIM-T" DefaultRate="10Hz" MaxRate="1000Hz" MinRate="3600s" SupportsTrigger="1">
   <Measurement ID="0" NameTag="RawCounts" Type="RawDigital" DataSize="2" Internal="1" Visible="0"/>
   <Measurement ID="1" NameTag="Temperature" Type="LinearConv" Inputs="0" Params="0.01,0" Visible="1"/>
   <Measurement ID="2" NameTag="Depth" Type="LinearConv" Inputs="0" Params="-0.01,0" Visible="1"/>
  </Sensor>
  <Sensor ID="9002" Tag="SimPair" Version="1.00" NumInputs="2" Model="SIM-P" DefaultRate="10Hz" MaxRate="1000Hz" MinRate="3600s">
   <Measurement ID="0" NameTag="RawCounts" Type="RawDigital" DataSize="2" Internal="1" Visible="0"/>
   <Measurement ID="1" NameTag="Position" Type="LinearConv" Inputs="0" Params="1,0" Visible="1"/>
  </Sensor>
  <Sensor ID="21000" Tag="Timers"/>
  <Sensor ID="1129" Tag="TwoInputAdapter" Version="1.00" NumInputs="1" Model="SIM-D2" DefaultRate="100Hz" MaxRate="1000Hz" MinRate="3600s">
   <Measurement ID="0" NameTag="Records" Type="RawDigital" DataSize="7" Internal="1" Visible="0"/>
  </Sensor>
  <Sensor ID="266" Tag="PhotogateTimerAdapter" Version="1.00" NumInputs="1" Model="SIM-PT" DefaultRate="100Hz" MaxRate="1000Hz" MinRate="3600s">
   <Measurement ID="0" NameTag="Records" Type="RawDigital" DataSize="1" Internal="1" Visible="0"/>
  </Sensor>
  <Sensor ID="2055" Tag="FourInputAdapter" Version="1.00" NumInputs="1" Model="SIM-D4" DefaultRate="100Hz" MaxRate="1000Hz" MinRate="3600s">
   <Measurement ID="0" NameTag="Entries" Type="RawDigital" DataSize="3" Internal="1" Visible="0"/>
  </Sensor>
 </Sensors>
 <Interfaces>
  <Interface ID="4" NameTag="Gravon">
   <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="1" NameTag="SensorPort" Ordinal="1"/>
   <Channel ID="1" Type="Kestrom" PlugDetect="1" ChannelIDTag="2" NameTag="SensorPort" Ordinal="2"/>
   <Channel ID="2" Type="Kestrom" PlugDetect="1" ChannelIDTag="3" NameTag="SensorPort" Ordinal="3"/>
   <Channel ID="3" Type="Kestrom" PlugDetect="1" ChannelIDTag="4" NameTag="SensorPort" Ordinal="4"/>
  </Interface>
  <Interface ID="3" NameTag="Tamsor">
   <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="1" NameTag="SensorPort" Ordinal="1"/>
  </Interface>
  <Interface ID="5" NameTag="Vantrek">
   <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="1" NameTag="SensorPort" Ordinal="1"/>
   <Channel ID="1" Type="Kestrom" PlugDetect="1" ChannelIDTag="2" NameTag="SensorPort" Ordinal="2"/>
  </Interface>
  <Interface ID="16" NameTag="FulgoLinkAir">
   <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="1" NameTag="SensorPort" Ordinal="1"/>
   <Channel ID="1" Type="Kestrom" PlugDetect="1" ChannelIDTag="2" NameTag="SensorPort" Ordinal="2"/>
   <Channel ID="2" Type="Kestrom" PlugDetect="1" ChannelIDTag="3" NameTag="SensorPort" Ordinal="3"/>
   <Channel ID="3" Type="Kestrom" PlugDetect="1" ChannelIDTag="4" NameTag="SensorPort" Ordinal="4"/>
  </Interface>
 </Interfaces>
 <SensorGroups>
  <Group ID="1" SensorIDs="9001,9002"/>
 </SensorGroups>)")
    {
        mMainQueue.AdoptThread(QThread::currentThread());
        auto bus = std::make_unique<LvTest::ScriptedUsbBus>();
        mBus = bus.get();
        mManager = std::make_unique<LibUsbDriverMgr>(std::move(bus));
        Drovek::StartDrovek(true);
    }
    ~WiredTestScope()
    {
        // Devices gone from the bus end any stream read at once and answer
        // nothing more while the interfaces let go of their drivers.
        for (const auto& device : mDevices)
            device->Usb()->Unplug();
        Drovek::StopDrovek();
        mManager.reset();
        mDevices.clear();
    }
    WiredTestScope(const WiredTestScope&) = delete;
    WiredTestScope& operator=(const WiredTestScope&) = delete;

    TalvoHardware& Hub() { return *TalvoHardware::Instance(); }

    // Plugs a simulated device into the bus; the next Scan reports it.
    LvTest::SimKestromDevice& Plug(int productID, bool commandEndpoints = false, int ports = 4)
    {
        mDevices.push_back(
            std::make_unique<LvTest::SimKestromDevice>(*mBus, productID, ports, commandEndpoints));
        return *mDevices.back();
    }
    // Takes the device off the bus; its transfers fail from now on.
    void Unplug(LvTest::SimKestromDevice& device) { mBus->Remove(device.Usb()); }
    // One scan of the bus: arrivals and removals reach the hub.
    void Scan()
    {
        mManager->SetScanningChecks(1);
        mManager->CheckDevices(&Hub());
    }
    // The wired interface of that type the hub holds; none when it has none.
    KestromInterface* Wired(int type)
    {
        QVector<TalvoInterface*> interfaces;
        Hub().GetAllInterfaces(interfaces);
        for (TalvoInterface* candidate : interfaces)
            if (candidate->GetInterfaceType() == type)
                return dynamic_cast<KestromInterface*>(candidate);
        return nullptr;
    }

private:
    TestDatasheetLibrary mLibrary;
    _ThreadWithMessageQueueQT mMainQueue;
    LvTest::ScriptedUsbBus* mBus = nullptr;
    std::unique_ptr<LibUsbDriverMgr> mManager;
    std::vector<std::unique_ptr<LvTest::SimKestromDevice>> mDevices;
};
