#pragma once

#include "datacommon/enums/ZInterfaceEnums.h"
#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"

#include <QString>

#include <array>

class TalvoBLEDriver;

// The interface type a Bluetooth serial device's name tells (words searched
// in a fixed order, ignoring case); 0 when none is found.
ZData::InterfaceType::Enum IfaceTypeFromBluetoothName(const QString& name);

// Collects the sensor IDs on the ports of a four-port wireless device (type
// 1057) through its driver, so that the device can be matched to an
// interface of the experiment before an interface is made for it. The map is
// complete when the answer for port 2 is the latest one received. Receives
// the driver's events on the driver's reading thread while the main thread
// waits in AcquireChannelMap; the fields are plain values read after it.
class TalvoBLEDriverSensorIDAcquirer : public ITalvoBLEDriverEvents
{
public:
    static constexpr int sChannels = 4;

    TalvoBLEDriverSensorIDAcquirer() = default;
    virtual ~TalvoBLEDriverSensorIDAcquirer();
    TalvoBLEDriverSensorIDAcquirer(const TalvoBLEDriverSensorIDAcquirer&) = delete;
    TalvoBLEDriverSensorIDAcquirer& operator=(const TalvoBLEDriverSensorIDAcquirer&) = delete;

    // Stores the driver; for a type-1057 device the map gets four ports, the
    // built-in sensor on port 3, and the acquirer hears the driver's events.
    void SetDriver(TalvoBLEDriver* driver);
    // Asks for the sensor IDs and waits up to a second; false without driver.
    bool AcquireChannelMap(TalvoBLEDriver* driver);
    // Stops hearing the driver; whether there was one.
    bool ReleaseDriver();

    bool GetChannelMapAcquired() const { return mChannelMapAcquired; }
    int GetNumChannels() const { return mChannelCount; }
    // -1 outside the map.
    int GetChannelSensorID(int channel) const;

    // ITalvoBLEDriverEvents
    void OnRecvSensorID(int channel, int sensorId) override;

private:
    bool mChannelMapAcquired = false;
    int mCompletingChannel = 0;
    int mChannelCount = 0;
    std::array<int, sChannels> mSensorIDs {};
    TalvoBLEDriver* mDriver = nullptr;
};
