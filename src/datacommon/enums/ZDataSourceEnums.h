#pragma once

// Codes that data sources store and compare: the kind of a source, what its
// independent values are, how its values are stored, which system constant it
// stands for and which token parts must match. Their numbers come from files
// and other subsystems, so every value is fixed and each Enum is open: any int
// may be held.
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

// The kind of independent variable an independent measurement stands for.
struct IndependentMeasurementType
{
    enum Enum : int { None = 0, ElapsedTime = 1, DateTime = 2, Index = 3, Wavelength = 4 };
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

// What a source's values are.
struct DataType
{
    enum Enum : int { Numbers = 1, Text = 2, DecidedFromValues = 3 };
};

// Kind of quantity that a source measures; Custom means a user-named type.
struct GenericMeasurementType
{
    enum Enum : int { Unknown = 0, Custom = 1000 };
};

// Which of its names stands for a data source.
struct NamingConventionID
{
    enum Enum : int { GenericName = 0, ShortName = 1, LongName = 2, SymbolName = 3, MeasurementName = 4 };
};

// Flags that ask for qualifiers in a qualified name.
struct NamingQualifierMask
{
    enum Enum : int { None = 0, Symbol = 8 };
};

// Where a source's minimum and maximum uncertainty come from.
struct ErrorUncertaintyType
{
    enum Enum : int { Default = 0, Percent = 1, Specific = 2, DataSources = 3 };
};

} // namespace ZData

// Relationship kinds between data sources. The repository relies on two:
// a real sensor measurement lists its virtual copies as VirtualCopy with the
// related kind VirtualSensorMeasurement, and a source lists the sources that
// depend on it (and follow it into deletion and recovery) as Dependant. Other
// values belong to the callers that add them.
struct ZDataRelationshipType
{
    enum Enum : int { VirtualCopy = 0, Dependant = 2 };
};

struct ZRelatedDataSourceType
{
    enum Enum : int { VirtualSensorMeasurement = 2 };
};
