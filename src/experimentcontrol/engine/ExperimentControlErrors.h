#pragma once

#include "experimentcontrol/api/ExperimentControlEnums.h"

namespace ExperimentControls {

// The engine's error report: one debug line "Experiment control error: ",
// the code's name, " in ", the reporting module, ", line " and the line. It
// raises no event and changes no state; the caller decides how to go on.
void FireErrorEvent(Error::Enum code, const char* file, int line);

} // namespace ExperimentControls
