#pragma once

#include <QString>

// Codes of data sets: the group a set belongs to, parameter attributes, the
// filters that select a measurement's sets, the kind of storage behind a set
// and what a set's data-changed notification reports. Groups are saved with
// data sets, so every value here is fixed. Name tables are indexed by the
// value, filled during static initialisation and read-only afterwards.
namespace ZData {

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

} // namespace ZData
