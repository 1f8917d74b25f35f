#pragma once

#include "base/application/ExperimentUID.h"

#include <cstdint>

struct symbol;

namespace ZCalcParserLib {

enum ScopeType : int32_t;

// What the parser driver asks of the scope containers and the repository's
// data-source symbols while it reads a text: names by scope, constants and
// measurements, units and runs of a measurement reference. The container
// manager answers these; the driver does not own the object behind it.
class ICalcSymbolLookup
{
public:
    virtual ~ICalcSymbolLookup() = default;

    // A symbol of the scope's container (with its fixed fallback towards the
    // global scope); null when none.
    virtual symbol* FindSymbol(const char* name, ScopeType scope) = 0;
    // A new undefined symbol of that name in the scope's container (or the
    // one it holds already); null when the scope has no container.
    virtual symbol* AddSymbol(const char* name, ScopeType scope) = 0;
    // Repository symbols: a constant by name, a measurement by its plain name
    // or by its bracketed name, a data source by identity; null when none.
    virtual symbol* FindExperimentalConstant(const char* name) = 0;
    virtual symbol* FindAsMeasurement(const char* name) = 0;
    virtual symbol* FindMeasurement(const char* bracketedName) = 0;
    virtual symbol* FindDataSource(const ExperimentUID& id) = 0;
    // The unit (a ZData::UnitType value) a measurement offers under the name,
    // and the measurement's default unit; -1 when none.
    virtual int FindMeasurementUnitID(symbol* measurement, const char* unitName) = 0;
    virtual int FindMeasurementDefaultUnitID(symbol* measurement) = 0;
    // The data set of a measurement's run by the run's name; the null set
    // when none.
    virtual ExperimentUID FindMeasurementRunID(symbol* measurement, const char* runName) = 0;
    // The data-set group and group number of a set of the symbol's data
    // source; false when the source holds no such set.
    virtual bool GetDataSetGroupNumberFromID(
        symbol* dataSourceSymbol, const ExperimentUID& setId, int& group, int& number)
        = 0;
};

} // namespace ZCalcParserLib
