#include "experimentcontrol/engine/ExperimentControlErrors.h"

#include "experimentcontrol/ZExperimentControlLog.h"

#include <QDebug>

void ExperimentControls::FireErrorEvent(Error::Enum code, const char* file, int line)
{
    qCDebug(lcExperimentControl) << "Experiment control error: " << Error::Name(code) << " in " << file
                                 << ", line " << line;
}
