#include "wireless/WirelessTestScope.h"

#include "base/timers/ZSystemUtility.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/wireless/BLEInterface.h"
#include "support/SpinUntil.h"

#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

namespace WirelessTestScopeNs {

quint64 gNowMs = 1000000;

quint64 TickNow()
{
    return gNowMs;
}

quint64 WallNowMicroseconds()
{
    return (quint64(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch()) + gNowMs) * 1000;
}

const char* const sSensors = R"(
  <Sensor ID="9001" Tag="SimTemp" Version="1.00" NumInputs="1" Model="SIM-T" DefaultRate="10Hz" MaxRate="100000Hz" MinRate="3600s" SupportsTrigger="1" MaxBurstSamples="250">
   <Measurement ID="0" NameTag="RawCounts" Type="RawDigital" DataSize="2" Internal="1" Visible="0"/>
   <Measurement ID="1" NameTag="Temperature" Type="LinearConv" Inputs="0" Params="0.01,0" Visible="1"/>
   <Measurement ID="2" NameTag="Calibrated" Type="FactoryCal" Inputs="0" Params="0,0,100,1" Visible="1" OffsetZero="1"/>
   <Measurement ID="3" NameTag="Depth" Type="LinearConv" Inputs="0" Params="-0.01,0" Visible="1"/>
  </Sensor>)";

const char* const sInterfaces = R"(
  <Interface ID="1025" NameTag="WirelessTemperature" SupportsLogging="1">
   <Channel ID="0" Type="Wireless" SensorID="9001" ChannelIDTag="T" NameTag="SensorPort" Ordinal="1"/>
  </Interface>
  <Interface ID="1024" NameTag="WirelessAdapter">
   <Channel ID="0" Type="Kestrom" PlugDetect="1" ChannelIDTag="A" NameTag="SensorPort" Ordinal="1"/>
   <Channel ID="1" Type="Kestrom" PlugDetect="1" ChannelIDTag="B" NameTag="SensorPort" Ordinal="2"/>
   <Channel ID="2" Type="Kestrom" PlugDetect="1" ChannelIDTag="C" NameTag="SensorPort" Ordinal="3"/>
  </Interface>)";

} // namespace WirelessTestScopeNs

WirelessTestScope::WirelessTestScope(const QByteArray& extraSensors, const QByteArray& extraInterfaces)
    : mLibrary(QByteArray(" <Sensors>") + WirelessTestScopeNs::sSensors + extraSensors
        + "\n </Sensors>\n <Interfaces>" + WirelessTestScopeNs::sInterfaces + extraInterfaces
        + "\n </Interfaces>\n <SensorGroups>\n  <Group ID=\"4\" SensorIDs=\"9001\"/>\n </SensorGroups>")
{
    mMainQueue.AdoptThread(QThread::currentThread());
    WirelessTestScopeNs::gNowMs = 1000000;
    TalvoHardware::SetTickClock(&WirelessTestScopeNs::TickNow);
    ZSystemUtility::SetWallClockSource(&WirelessTestScopeNs::WallNowMicroseconds);
    mScanner = new SimBLEScanner;
    IBLEScanner::SetInstance(mScanner);
    mDevice = std::make_unique<SimTalvoDevice>(QStringLiteral("Temp 000-001>1"));
    mDevice->mInfoTxSize = 20;
    mDevice->mInfoRxSize = 20;
    mDevice->mDeviceId = 40512;
    mDevice->mNames[0] = QStringLiteral("Temp");
    mDevice->mNames[1] = QStringLiteral("040-512>1");
    mDevice->mSensorIds = { 9001, 0, 0, 0 };
    Drovek::StartDrovek(true);
}

WirelessTestScope::~WirelessTestScope()
{
    Drovek::StopDrovek();
    IBLEScanner::SetInstance(nullptr);
    ZSystemUtility::SetWallClockSource(nullptr);
    TalvoHardware::SetTickClock(nullptr);
}

TalvoHardware& WirelessTestScope::Hub()
{
    return *TalvoHardware::Instance();
}

BLEInterface* WirelessTestScope::AddDevice(SimTalvoDevice& device)
{
    SimBLEDevice* link = mScanner->Advertise(device);
    if (link == nullptr)
        return nullptr;
    Drovek::IInterface* made = Hub().AddInterfaceIfNotExists(ZData::InterfaceType::Enum(link->mInterfaceType),
        ZData::InterfaceSubType::Enum(link->mInterfaceSubType), link->mName, true, false);
    return dynamic_cast<BLEInterface*>(made);
}

bool WirelessTestScope::Connect(BLEInterface& wireless, const QString& name)
{
    if (!wireless.ConnectToHardware(name))
        return false;
    if (!LvTest::SpinUntil([&]() { return !wireless.IsConnecting(); }))
        return false;
    Hub().PollForConnections();
    return wireless.IsConnectedToHardware();
}

void WirelessTestScope::Advance(quint64 milliseconds)
{
    WirelessTestScopeNs::gNowMs += milliseconds;
}

quint64 WirelessTestScope::Now() const
{
    return WirelessTestScopeNs::gNowMs;
}

QVector<int> WirelessTestScope::TakeCommands()
{
    const QVector<int> all = mDevice->Commands();
    const QVector<int> fresh = all.mid(mSeenCommands);
    mSeenCommands = all.size();
    return fresh;
}

QVector<WirelessTestScope::CommandWrite> WirelessTestScope::TakeCommandWrites(
    int command, SimTalvoDevice* device)
{
    SimTalvoDevice& model = device != nullptr ? *device : *mDevice;
    QVector<CommandWrite> found;
    const QVector<SimTalvoDevice::HostWrite> writes = model.Writes();
    int& seen = mSeenWrites[{ &model, command }];
    const QVector<SimTalvoDevice::HostWrite> fresh = writes.mid(seen);
    seen = writes.size();
    for (const SimTalvoDevice::HostWrite& write : fresh) {
        if ((write.mCharacteristicId & 0xFF) != 2 || write.mBytes.isEmpty())
            continue;
        if (static_cast<unsigned char>(write.mBytes.at(0)) != command)
            continue;
        found.append(CommandWrite { (write.mCharacteristicId >> 8) & 0xFF, write.mBytes.mid(1) });
    }
    return found;
}
