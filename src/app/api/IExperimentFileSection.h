#pragma once

#include "base/xml/ISavable.h"

// The owner of one section of the experiment file whose library the shell
// does not link: the audio and video device enumerator, the calculation
// manager and the page tools. Whoever brings such an owner up registers it
// here and removes it before it goes. While a kind has no owner the document
// writes an empty element for it and skips it when reading, and a new
// experiment has nothing of it to reset. Main thread only.
class IExperimentFileSection : public ISavable
{
public:
    enum Kind { AVDeviceEnumerator = 0, CalculationManager, PageToolManager, KindCount };

    // Empties the owner's part of the experiment for a new one.
    virtual void ResetForNewExperiment() = 0;
    // Runs once every section of an opened file has been read.
    virtual void AfterOpen() { }

    static IExperimentFileSection* Owner(Kind kind)
    {
        return kind >= 0 && kind < KindCount ? sOwners[kind] : nullptr;
    }
    static void SetOwner(Kind kind, IExperimentFileSection* owner)
    {
        if (kind >= 0 && kind < KindCount)
            sOwners[kind] = owner;
    }

private:
    static inline IExperimentFileSection* sOwners[KindCount] = {};
};
