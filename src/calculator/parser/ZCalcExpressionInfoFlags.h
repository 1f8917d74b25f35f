#pragma once

#include <cstdint>

// Tests over groups of bits of an expression's result record: its
// measurement flags (bits 0 to 7: measurements the expression owns, bit 4 of
// them: several; bits 16 to 23: measurements it uses) and its behavior flags
// (bit 0: assignment; bits 9 to 11: aggregate, independent data, smoothing;
// bit 12: writes a data set).
namespace ZCalcExpressionInfoFlags {

bool OwnsAnyMeasurement(uint64_t measurementFlags);
bool UsesAnyMeasurement(uint64_t measurementFlags);
bool OwnsASingleMeasurement(uint64_t measurementFlags);
bool RequiresHistory(uint64_t behaviorFlags);
bool WritesToDataSet(uint64_t behaviorFlags, uint64_t measurementFlags);
bool CreatesDataSource(uint64_t behaviorFlags, uint64_t measurementFlags);

} // namespace ZCalcExpressionInfoFlags
