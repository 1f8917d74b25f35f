#pragma once

// Unit codes and unit-format choices. Unit codes are saved with data sources
// and come from sensor datasheets, so every value is fixed.
namespace ZData {

// Unit codes: unit group × 256 + index of the unit in its group (index 0 is
// the group's base unit). The rows of the unit table come from the sensor
// datasheet library; the codes named here are the ones the program relies on.
struct UnitType
{
    enum Enum : int {
        NoUnit = -1,
        Unitless = 0,

        Seconds = 0x0100,
        Milliseconds = 0x0101,
        Microseconds = 0x0102,
        Minutes = 0x0103,
        Hours = 0x0104,
        Days = 0x0105,

        Meters = 0x0500,
        Centimeters = 0x0501,
        Millimeters = 0x0502,
        Inches = 0x0503,
        Feet = 0x0504,
        Kilometers = 0x0506,
        Micrometers = 0x0507,
        Nanometers = 0x0508,

        Newtons = 0x0600,
        PoundsForce = 0x0601,

        MetersPerSecondSquared = 0x0800,
        StandardGravity = 0x0801,
        FeetPerSecondSquared = 0x0802,
        CentimetersPerSecondSquared = 0x0803,
        MillimetersPerSecondSquared = 0x0804,
        MicrometersPerSecondSquared = 0x0805,
        InchesPerSecondSquared = 0x0806,
        NanometersPerSecondSquared = 0x0807,

        MetersPerSecond = 0x0900,
        FeetPerSecond = 0x0901,
        KilometersPerHour = 0x0902,
        MilesPerHour = 0x0903,
        Knots = 0x0904,
        CentimetersPerSecond = 0x0905,
        InchesPerSecond = 0x0906,
        MillimetersPerSecond = 0x0907,
        MicrometersPerSecond = 0x0908,
        NanometersPerSecond = 0x0909,

        Radians = 0x0A00,
        Degrees = 0x0A01,
        RadiansPerSecond = 0x0B00,
        DegreesPerSecond = 0x0B01,
        RadiansPerSecondSquared = 0x0C00,
        DegreesPerSecondSquared = 0x0C01,

        Hertz = 0x1F00,
        KiloHertz = 0x1F01,
        MegaHertz = 0x1F02,
        GigaHertz = 0x1F03,

        Kilograms = 0x2900,

        // Group 0x80: user-defined units, named by their text.
        CustomUnit = 0x8000,
        LastCustomUnit = 0x80FF
    };

    // True when bits 8 to 15 are 0x80; higher bits are ignored.
    static constexpr bool IsCustomUnitType(Enum u)
    {
        return ((static_cast<unsigned int>(u) >> 8) & 0xFFu) == 0x80u;
    }
};

// Which default unit a caller asks for; any other value means "the unit as given".
struct UnitFormat
{
    enum Enum : int { Metric = 0, USCustomary = 1 };
};

} // namespace ZData
