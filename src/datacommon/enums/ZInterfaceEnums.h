#pragma once

#include <QString>

// Kinds of interface hardware and photogate timing configurations, as the
// hardware reports them; the numbers are fixed by the devices. Name tables
// are indexed by the value, filled during static initialisation and
// read-only afterwards; callers index them only below their length.
namespace ZData {

// Kinds of interface hardware. Wireless sensors and interfaces use 1024 to
// 1279 (high bits 0x400); 24 is a further wireless sensor.
struct InterfaceType
{
    enum Enum : int {
        NoInterface = 0,
        DigitalAdapter = 1,
        AnalogAdapter = 2,
        Tamsor = 3,
        Gravon = 4,
        Vantrek = 5,
        HXR = 6,
        FulgoLink = 7,
        FulgoVesk = 8,
        TS7 = 9,
        TS5 = 10,
        DigitalFunctionGenerator = 11,
        OceanOptics = 12,
        Ostrel = 13,
        Computer = 14,
        DigitalInterface = 15,
        FulgoLinkAir = 16,
        Pellion2 = 17,
        WirelessHeartRate = 24,
        FirstWireless = 1024,
        Pellion3 = 1024,
        Kinecart = 1029,
        WirelessDravin = 1057,
        WirelessGM = 1064,
        LastWireless = 1279
    };

    // Indexed by the interface types below 18.
    static const QString names[18];

    static constexpr bool IsWirelessSensorInterface6(Enum t)
    {
        return t >= FirstWireless && t <= LastWireless;
    }
    static constexpr bool IsWirelessSensorInterface(Enum t)
    {
        return t == WirelessHeartRate || IsWirelessSensorInterface6(t);
    }
    static constexpr bool IsConfigurableWirelessSensorInterface(Enum t)
    {
        return t == Pellion3 || t == WirelessDravin;
    }
    static constexpr bool IsNonConfigurableWirelessSensorInterface(Enum t)
    {
        return IsWirelessSensorInterface(t) && !IsConfigurableWirelessSensorInterface(t);
    }
    static constexpr bool InterfacePrefersMatching(Enum t) { return t == Kinecart || t == WirelessDravin; }
    static constexpr bool InterfaceDisdainsCommonSamplingRate(Enum t) { return t == WirelessGM; }
    // Takes a sensor identifier, not an interface type.
    static constexpr bool InterfaceSensorPrefersNotToLogRemoteData(int sensorId) { return sensorId == 2086; }
};

struct InterfaceSubType
{
    enum Enum : int { NoSubType = 0, RedKinecart = 1, BlueKinecart = 2 };

    static const QString names[3];
};

// A photogate timer's timing configuration: configurations 0 to 31, 32 when
// none is chosen.
struct UKTimingConfigurationType
{
    enum Enum : int { First = 0, Last = 31, None = 32 };
};

// Which measurements a timing configuration shows, as bits.
struct UKTimingConfigurationEnableMeasurementMask
{
    enum Enum : int { None = 0, Time = 1, SpeedOrVelocity = 2, Acceleration = 4 };
};

} // namespace ZData
