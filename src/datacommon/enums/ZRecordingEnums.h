#pragma once

#include <QString>

// How a recording collects, triggers and frames its data, and why runs are
// deleted. Hardware and the data model exchange these numbers, so they are
// fixed. The frame-mode name table is indexed by the value, filled during
// static initialisation and read-only afterwards.
namespace ZData {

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

    // The names written to experiment files, indexed by the value.
    static const QString names[6];
    // The name of a value; any other value gives BadValueName().
    static QString Name(int value);
};

// The test a trigger applies to its source measurement's values. Immediate
// applies no value test; it is what a hardware trigger is given while the
// trigger is inactive.
struct TriggerMode
{
    enum Enum : int {
        None = 0,
        Immediate = 1,
        PositiveEdge = 2, // rises to or above the level
        NegativeEdge = 3, // falls to or below the level
        IsAbove = 4, // at or above the level
        IsBelow = 5, // at or below the level
        Equals = 6
    };

    // The names written to experiment files, indexed by the value.
    static const QString names[7];
    // The name of a value; any other value gives BadValueName().
    static QString Name(int value);
};

// The name saved for an enumeration value outside its table.
QString BadValueName();

struct FrameMode
{
    enum Enum : int { Off = 0, CompleteFrame = 1, AsDataIsAvailable = 2 };

    static const QString names[3];
};

// Why a run's data sets are deleted. Measurements hand it on to their
// subclasses; the other values belong to the callers that delete runs.
struct DeleteRunReason
{
    enum Enum : int {
        UndoHarvest = 0,
        UserDeletedRun = 1,
        UndoRecording = 3,
        FailedRecordingStart = 4,
        RunListUpdate = 5,
        CalibrationRunsRemoved = 6,
        ForcedIdle = 7
    };
};

} // namespace ZData
