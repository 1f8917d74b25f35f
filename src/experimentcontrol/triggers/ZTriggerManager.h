#pragma once

#include <QList>

namespace Conditions {
class ICondition;
}

// The engine's entry to the triggers that frame the displays' data. No
// trigger can be created yet, so there is nothing to apply, reset, release
// or list; the engine calls these at its state changes and resets so that
// the triggers take part once they exist.
class ZTriggerManager
{
public:
    ZTriggerManager() = delete;

    // Arms the triggers of the run when an activity starts.
    static void ApplyTriggers(unsigned int run);
    // Disarms them when the activity ends.
    static void ResetTriggers();
    // Destroys every trigger (a new experiment or shut-down).
    static void ReleaseTriggers();
    // The triggers created for the settings set.
    static QList<Conditions::ICondition*> GetTriggers(unsigned int settingsID);
};
