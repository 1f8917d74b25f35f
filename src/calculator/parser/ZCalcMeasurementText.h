#pragma once

#include "base/application/ExperimentUID.h"

#include <functional>

// The bracketed measurement reference as users type it:
// "[" name [" (" unit ")"] [", " run] "]".
namespace ZCalcMeasurementText {

// Splits a reference text (brackets included) into its name (bracketed),
// unit and run. True when the text has a unit or run part; the outputs are
// then new[] texts owned by the caller (unit and run null when absent) and
// left alone otherwise. isMeasurementName tells whether a bracketed text
// names a measurement: a name that itself ends in a parenthesised part then
// wins over reading that part as a unit.
bool ParseMeasurementString(const char* text, char** name, char** unit, char** run,
    const std::function<bool(const char*)>& isMeasurementName = {});

} // namespace ZCalcMeasurementText

// The identity written as a 38-character braced UUID text at the start of
// text; the null identity when those characters do not form one.
ExperimentUID StringToExperimentUID(const char* text);
