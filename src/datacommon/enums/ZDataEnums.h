#pragma once

#include <QString>

// The small enumerations shared by the data model (repository, data sources,
// data sets, bundles, adapters) and the hardware side. Their numbers are
// written to experiment files, carried in drag-and-drop data and compared all
// over the program, so every value here is fixed. Each enumeration is a nested
// Enum in a scope named after it, with its static predicates and, for several,
// a name table indexed by the value (filled during static initialisation,
// read-only afterwards). Callers index a name table only below its length.
namespace ZData {

// The kind of a data source; every kind reports one fixed code.
struct DataSourceType
{
    enum Enum : int {
        ExperimentalConstant = 100,
        ImmediateCalculation = 101,
        VideoFile = 200,
        Audio = 201, // inside the media range; no data source reports it
        VideoSnapshot = 202,
        SensorMeasurement = 1000,
        UserEnteredData = 1001,
        Time = 1002,
        ClockTimer = 1003,
        DataTimer = 1004,
        ModelRange = 1005,
        Index = 1006,
        Calculation = 1007,
        Frequency = 1008,
        VideoAnalysis = 1009,
        Snapshot = 1010,
        Configurable = 1011,
        Wavelength = 1012,
        SenseAndControl = 1013,
        RunParameterMeasurement = 1014,
        TrialParameterMeasurement = 1015,
        RunParameterCalculation = 1016,
        TrialParameterCalculation = 1017,
        CrossRun = 1018
    };

    static constexpr bool IsDataMeasurement(Enum t) { return t >= 1000 && t <= 1017; }
    static constexpr bool SupportsIDataMeasurement(Enum t)
    {
        return t == VideoFile || t == VideoSnapshot || IsDataMeasurement(t);
    }
    static constexpr bool IsSensorMeasurement(Enum t) { return t == SensorMeasurement; }
    static constexpr bool IsUserEnteredDataMeasurement(Enum t) { return t == UserEnteredData; }
    static constexpr bool IsTimeBasedMeasurement(Enum t) { return t == Time; }
    static constexpr bool IsWavelengthMeasurement(Enum t) { return t == Wavelength; }
    static constexpr bool IsIndependentMeasurementType(Enum t)
    {
        return t == Time || t == Index || t == Frequency || t == Wavelength;
    }
    static constexpr bool IsCalculation(Enum t)
    {
        return t == ImmediateCalculation || t == Calculation || IsParameterBasedCalculation(t);
    }
    static constexpr bool IsCalculationDerived(Enum t) { return IsCalculation(t) || t == ModelRange; }
    static constexpr bool IsConstant(Enum t)
    {
        return t == ExperimentalConstant || t == ImmediateCalculation;
    }
    static constexpr bool IsMedia(Enum t) { return t >= 200 && t <= 202; }
    static constexpr bool IsParameterBasedMeasurement(Enum t)
    {
        return t == RunParameterMeasurement || t == TrialParameterMeasurement;
    }
    static constexpr bool IsParameterBasedCalculation(Enum t)
    {
        return t == RunParameterCalculation || t == TrialParameterCalculation;
    }
    static constexpr bool IsRunParameterDataSource(Enum t)
    {
        return t == RunParameterMeasurement || t == RunParameterCalculation;
    }
    static constexpr bool IsTrialParameterDataSource(Enum t)
    {
        return t == TrialParameterMeasurement || t == TrialParameterCalculation;
    }
    static constexpr bool IsDataParameterDataSource(Enum t) { return t >= 1014 && t <= 1017; }
};

namespace DataParameter {

// The group a data set belongs to; stored with saved data sets.
struct DataGroup
{
    enum Enum : int {
        Run = 1,
        UserEnteredData = 2,
        Model = 3,
        ImmediateCalculation = 4,
        ExperimentalConstants = 5,
        CurveFitGroup = 6,
        NaturalIndependent = 7,
        FFTSnapshot = 8,
        ScopeSnapshot = 9,
        MixedDataCalculation = 10,
        HistogramSnapshot = 11,
        Prediction = 12, // drawn by the user
        ParameterAggregate = 13, // aggregate sets of run and trial parameters
        CrossRunMean = 14,
        CrossRunStandardDeviation = 15,
        CalibrationRun = 0x600, // runs taken during calibration; never saved
        ExplanatoryVideo = 0x700,
        VideoSnapshot = 0x701,
        Trial = 0x800,
        RunControlParameter = 0x801,
        Other = 0xFFE,
        NoGroup = 0xFFF,
        UserDefined = 0x1000
    };

    // The group's name, or "InvalidDataGroupEnum" for a value without one.
    static QString GetDataGroupName(Enum group);

    static constexpr bool IsRunLike(Enum g)
    {
        return g == Run || g == CrossRunMean || g == CrossRunStandardDeviation;
    }
    static constexpr bool IsSnapshotData(Enum g)
    {
        return g == FFTSnapshot || g == ScopeSnapshot || g == HistogramSnapshot;
    }
    // Renaming or deleting one set of these groups applies to every set of the group.
    static constexpr bool RenameAllSetsInGroup(Enum g) { return IsSnapshotData(g) || g == Prediction; }
    static constexpr bool DeleteAllSetsInGroup(Enum g) { return IsSnapshotData(g) || g == Prediction; }
};

// Bits describing a run or trial parameter.
struct Attribute
{
    enum Enum : unsigned int {
        None = 0,
        UserParameter = 0x001, // defined by the user
        ReadOnly = 0x100, // only a forced set changes it
        Hidden = 0x200, // not shown to the user
        Numeric = 0x400 // every value is a number
    };
};

} // namespace DataParameter

namespace CurveFit {

// The model families of the curve fit.
enum Func : int {
    POLYNOMIAL = 0,
    POWER = 1,
    INVERSE = 2,
    INVERSE_SQUARE = 3,
    INVERSE_NTH = 4,
    EXPONENTIAL = 5,
    EXPONENTIAL_BASE_10 = 6,
    EXPONENTIAL_NATURAL = 7,
    INVERSE_EXPONENTIAL = 8,
    LOG = 9,
    LOG_BASE_10 = 10,
    LOG_NATURAL = 11,
    SINE = 12,
    GAUSSIAN = 13,
    GAUSSIAN_NORMALIZED = 14,
    SINE_DAMPED = 15,
    USER = 16,
    COSINE_SQUARED = 17,
    COSINE_HYPERBOLIC = 18
};

// Indexed by Func; COSINE_HYPERBOLIC has an empty entry.
extern const QString funcNames[19];

} // namespace CurveFit

struct ZAlignmentMode
{
    enum Enum : int { Undefined = 0, Index = 1, Time_Interleaved = 2, Time_Interpolated = 3 };

    static const QString names[4];

    static constexpr bool IsTimeBased(Enum m) { return m == Time_Interleaved || m == Time_Interpolated; }
};

// Result codes of data-set, storage and input operations; 0 is success.
struct DataError
{
    enum Enum : int {
        NoError = 0,
        UnitializedStorage = 1,
        InvalidIndex = 2,
        DataIsReadOnly = 3,
        StorageBufferError = 4,
        ValueNotFound = 5,
        InputIndexInvalid = 6,
        InputValueOutOfRange = 7,
        NoDataConnection = 8,
        FileSystemError = 9,
        InvalidOperation = 10,
        UndefinedResult = 11,
        InvalidValue = 12,
        StorageBufferOverflow = 13,
        TransactionIDNotFound = 14
    };

    static const QString names[18];
};

// What a data set's data-changed notification reports.
struct DataValueChangeAction
{
    enum Enum : int {
        Undefined = 0,
        Appended = 1,
        Inserted = 2,
        Modified = 3,
        Deleted = 4,
        Attribute_Selection = 5,
        Attribute_Exclusion = 6,
        Attribute_Preview = 7,
        FrameComplete = 8
    };

    static const QString names[9];

    static constexpr bool IsAttributeChange(Enum a)
    {
        return a == Attribute_Selection || a == Attribute_Exclusion || a == Attribute_Preview;
    }
};

// What a bundle's data-changed notification reports.
struct BundleDataChangeAction
{
    enum Enum : int {
        Undefined = 0,
        MeasurementDataChanged = 1,
        UnitChanged = 2,
        AlignmentModeChanged = 3,
        InputAddedRemoved = 4,
        InputChangedDataConnection = 5,
        AdapterChanged = 6,
        FrameModeChanged = 7,
        UserRequested = 8,
        BundleOpened = 9,
        CurveFitComplete = 10
    };

    static const QString names[13];
};

struct FrameMode
{
    enum Enum : int { Off = 0, CompleteFrame = 1, AsDataIsAvailable = 2 };

    static const QString names[3];
};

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

// Which parts of two data tokens must agree when they are compared; the
// bits combine. MatchGenericType counts only without MatchSource, and
// MatchRunNumber only without MatchDataSet.
struct MatchCriteria
{
    enum Enum : int {
        MatchNothing = 0x00,
        MatchGenericType = 0x01,
        MatchRunNumber = 0x02,
        MatchSource = 0x10,
        MatchDataSet = 0x20,
        MatchUnit = 0x40
    };
};

// The kind of independent variable an independent measurement stands for.
struct IndependentMeasurementType
{
    enum Enum : int { None = 0, ElapsedTime = 1, DateTime = 2, Index = 3, Wavelength = 4 };
};

// Flags that select a measurement's data sets. AllButAuto selects every set
// but the automatic one, Auto selects that one; ExcludeRunParameterReference,
// together with AllButAuto, also leaves out the run-parameter reference set.
// All (13) selects every set.
struct DataSetFilter
{
    enum Enum : int {
        AllButAuto = 0x1,
        Reserved4 = 0x4,
        Auto = 0x8,
        All = 0xD,
        ExcludeRunParameterReference = 0x1000
    };
};

// Which physical constant an experimental constant stands for; 0 for a
// constant that is not a system constant.
struct ConfiguredSystemConstantType
{
    enum Enum : int {
        None = 0,
        SpeedOfLight = 3,
        StandardGravity = 4,
        GravitationalConstant = 5,
        ElementaryCharge = 6,
        PlanckConstant = 7,
        BoltzmannConstant = 8,
        MolarGasConstant = 9,
        AvogadroConstant = 10,
        MagneticConstant = 11,
        ElectricConstant = 12,
        ElectronMass = 13,
        ProtonMass = 14,
        NeutronMass = 15
    };
};

// A read-filter mode word keeps trial filter modes in bits 0 to 3, run filter
// modes in bits 4 to 7 and flags allowed with either in bits 28 to 31.
struct DataReadFilter
{
    static constexpr bool IsTrialFilterModeOnly(unsigned int mode) { return (mode & 0x0FFFFFF0u) == 0; }
    static constexpr bool IsRunFilterModeOnly(unsigned int mode) { return (mode & 0x0FFFFF0Fu) == 0; }
};

// The value each storage reports for its kind.
struct DataStorageType
{
    enum Enum : int {
        DataCache = 0,
        IntervalCache = 1,
        ModelRangeCache = 2,
        IndexCache = 4,
        EvaluationCache = 5,
        ReferenceCache = 6,
        StringCache = 7,
        ParameterReferenceCache = 8
    };

    // The buffer caches and the run and parameter reference caches.
    static constexpr bool IsActualStorageType(Enum t)
    {
        return t == DataCache || t == StringCache || t == ParameterReferenceCache;
    }
};

// The kind of a link in a bundle input's adapter chain.
struct DataAdapterType
{
    enum Enum : int {
        DataSet = 1000,
        Constant = 1001,
        Selection = 1002,
        UnitConverter = 1003,
        DataInput = 1004,
        QuickCalc = 1006,
        Offset = 1007,
        ConditionTester = 1008,
        SoftTrigger = 1009,
        Smooth = 1010,
        Frame = 1011,
        XOffset = 1012,
        PreviewFixedValue = 1013,
        PreviewFixedLength = 1014,
        PreviewSlidingWindow = 1015,
        PreviewFixedStringValue = 1016,
        DateTimeOffset = 1017
    };

    static constexpr bool IsPreviewAdapter(Enum t)
    {
        return t >= PreviewFixedValue && t <= PreviewFixedStringValue;
    }
};

// How a recording collects its data.
struct RecordingMode
{
    enum Enum : int {
        None = 0,
        Continuous = 1,
        Manual = 2,
        FastMonitor = 3,
        PreStart = 4,
        CreateEmptyRun = 5
    };

    // Modes whose samples stay preview data until the user keeps them.
    static constexpr bool IsPreviewMode(Enum m) { return m == Manual || m == PreStart; }
};

// Why a run's data sets are deleted. Measurements hand it on to their
// subclasses; the other values belong to the callers that delete runs.
struct DeleteRunReason
{
    enum Enum : int { UserDeletedRun = 1 };
};

// What the independent values of a data set are. Time sets take a time-zero
// offset and can be replayed; other codes pass through unchanged.
struct IndependentVariableType
{
    enum Enum : int { None = 0, Time = 1 };
};

// The kind of buffer storage a measurement keeps its dependent values in.
struct BufferStorageType
{
    enum Enum : int { Text = -1, Numeric = 1 };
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

// The test a trigger applies to its source measurement's values.
struct TriggerMode
{
    enum Enum : int { None = 0, RisesAbove = 2, FallsBelow = 3, ValueAbove = 4, ValueBelow = 5 };
};

} // namespace ZData
