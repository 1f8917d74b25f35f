#pragma once

// Codes of the hardware layer that the hub's operations and events carry.
// Their numbers come from devices, datasheets and saved files, so each Enum
// is open: any int may be held; the names cover the values the program acts
// on.
namespace Drovek {

// What a port of an interface is for.
struct ChannelType
{
    enum Enum : int {
        Other = 0,
        OlderDigitalInput = 1,
        OlderAnalogInput = 2,
        SensorPort = 3,
        Output = 4,
        Video = 5,
        Sound = 6
    };
};

// How an output is switched: off, on, or on while sampling (automatic).
struct OutputEnabledType
{
    enum Enum : int { Off = 0, On = 1, Automatic = 2 };
};

// Waveforms of an output; the datasheet lists them by these names.
struct OutputWaveType
{
    enum Enum : int {
        None = 0,
        Sine = 1,
        Square = 2,
        Triangle = 3,
        RampUp = 4,
        RampDown = 5,
        PosSquare = 6,
        PosRampUp = 7,
        PosRampDown = 8,
        DC = 9,
        External = 10,
        ModSine = 11,
        ModTriangle = 12,
        ModRampUp = 13,
        ModRampDown = 14
    };
};

// Settings of an output that its datasheet may list with their ranges.
struct OutputParameter
{
    enum Enum : int {
        Waveform = 0,
        Frequency = 1,
        DCVoltage = 2,
        Amplitude = 3,
        Percent = 4,
        Offset = 5,
        VoltageLimit = 6,
        CurrentLimit = 7,
        SweepType = 8,
        SweepInitFreq = 9,
        SweepFinalFreq = 10,
        SweepDuration = 11,
        SweepStepFreq = 12,
        Phase = 13,
        DutyCycle = 14
    };
};

// Status values an interface reports for one of its outputs.
struct OutputStatus
{
    enum Enum : int { Overcurrent = 1 };
};

// Current-limit and sweep kinds of an output, numbered by its datasheet.
struct OutputCurrentLimitType
{
    enum Enum : int { None = 0 };
};

struct OutputSweepType
{
    enum Enum : int { None = 0 };
};

// Kind of an output device on an interface.
struct OutputDeviceType
{
    enum Enum : int { None = 0, ExpansionPortDigitalOutput = 5, CartFan = 7, CartMotor = 12 };
};

// Kind of an accessory on a wireless cart; 0 means the cart has none.
struct AccessoryDeviceType
{
    enum Enum : int {
        None = 0,
        Fan = 1,
        BallisticCart = 2,
        VectorAccessory = 3,
        Motor = 4,
        TriggerDropper = 5
    };
};

// Progress of a program sent to a programmable wireless device.
struct TalvocodeStatus
{
    enum Enum : int {
        Uploaded = 0,
        UploadFailed = 1,
        EmptyUploaded = 2,
        ProgramStarted = 3,
        ProgramStopped = 4,
        DeviceProgramEvent3 = 5,
        DeviceProgramEvent4 = 6
    };
};

// Display mode of a visual vector accessory; modes 0 to 4 have a full-scale
// value.
struct VisualVectorMode
{
    enum Enum : int { Off = 0 };
};

// How a ballistic cart's launcher is triggered.
struct BallisticLauncherTriggerType
{
    enum Enum : int { None = 0 };
};

// Result of writing dissolved-oxygen cap coefficients into a probe.
struct ODOCapCoeffErrorCode
{
    enum Enum : int {
        Success = 0,
        WriteFailed = -1,
        WrongSensor = -2,
        InvalidHexDigits = -3,
        WrongByteCount = -4,
        BadChecksum = -5,
        InvalidSerialDate = -6,
        InvalidNumbers = -7
    };
};

// Result of writing an ozone sensitivity into an air-quality sensor.
struct O3CalErrorCode
{
    enum Enum : int {
        Success = 0,
        WriteFailed = -1,
        OutOfRange = -3,
        WrongSensorOrChecksum = -5,
        InvalidDateCode = -6,
        WrongItemCount = -7
    };
};

// What happened to a measurement's polynomial calibration; the two IDs of
// the event depend on it.
struct PolynomialCalibrationChange
{
    enum Enum : int { Added = 0, Deleted = 1, Renamed = 2, Chosen = 3, StoredInSlot = 5 };
};

} // namespace Drovek
