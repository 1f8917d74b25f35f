#pragma once

#include "datacommon/enums/ZRecordingEnums.h"

#include <QString>

namespace ExperimentControls {

// The engine's states. Recording, Playback and Monitoring only return to
// Idle; Waiting holds an armed recording until its start condition fires.
struct State
{
    enum Enum : int { Idle = 0, Waiting = 1, Recording = 2, Playback = 3, Monitoring = 4 };
};

// The result codes of the engine, its settings and its conditions, with the
// names the engine's error report prints.
struct Error
{
    enum Enum : int {
        Ok = 0,
        NotImplemented = 1,
        NotSupported = 2,
        InvalidParameterValue = 3,
        ItemDoesNotExist = 4,
        Ignored = 5,
        ValidInManualRecordingModeOnly = 6,
        InvalidCondition = 7,
        InvalidInCurrentMode = 8,
        StateTransitionIsInvalid = 9,
        CanChangeModeWhenIdleOnly = 10,
        CannotSwitchRunWhileRecording = 11,
        HasDisconnectedSensors = 12,
        HardwareError = 13,
        NoRunsExits = 14,
        NoCurrentRun = 15,
        SettingsIdAlreadyExists = 16,
        SettingsIdDoenNotExist = 17,
        BadStartCondition = 18,
        BadStopCondition = 19,
        TriggerDoesNotExist = 20
    };

    static inline const QString names[21]
        = { QStringLiteral("Ok"), QStringLiteral("NotImplemented"), QStringLiteral("NotSupported"),
              QStringLiteral("InvalidParameterValue"), QStringLiteral("ItemDoesNotExist"),
              QStringLiteral("Ignored"), QStringLiteral("ValidInManualRecordingModeOnly"),
              QStringLiteral("InvalidCondition"), QStringLiteral("InvalidInCurrentMode"),
              QStringLiteral("StateTransitionIsInvalid"), QStringLiteral("CanChangeModeWhenIdleOnly"),
              QStringLiteral("CannotSwitchRunWhileRecording"), QStringLiteral("HasDisconnectedSensors"),
              QStringLiteral("HardwareError"), QStringLiteral("NoRunsExits"), QStringLiteral("NoCurrentRun"),
              QStringLiteral("SettingsIdAlreadyExists"), QStringLiteral("SettingsIdDoenNotExist"),
              QStringLiteral("BadStartCondition"), QStringLiteral("BadStopCondition"),
              QStringLiteral("TriggerDoesNotExist") };

    // The name of a code; any other value (21, which the recording start
    // uses for a remote run without a group, included) gives BadValueName().
    static QString Name(int value)
    {
        if (value < 0 || value >= static_cast<int>(sizeof(names) / sizeof(names[0])))
            return ZData::BadValueName();
        return names[value];
    }
};

// The skip commands of playback.
struct Playback
{
    enum Enum : int {
        GotoBeginning = 0,
        StepBackward = 1,
        StepBackwardFast = 2,
        StepForward = 3,
        StepForwardFast = 4,
        GotoEnd = 5
    };
};

// What a page uses its settings set for. Only Record and Playback change
// the engine's behaviour; the others are stored.
struct ToolMode
{
    enum Enum : int { Undefined = -1, Record = 0, Playback = 1, Calibrate = 2, DataLogging = 3 };
};

// What a trigger frames: a display's frames (only these can be switched
// on, and they win when triggers of one set disagree), or the experiment's
// bundles directly.
struct TriggerBehavior
{
    enum Enum : int { Scope = 0, Experiment = 1 };
};

} // namespace ExperimentControls
