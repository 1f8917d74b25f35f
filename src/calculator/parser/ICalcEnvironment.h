#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/CalcEnumerations.h"

#include <QString>

struct symbol;

namespace ZCalcParserLib {

// What the validator and the expression writer ask of the rest of the
// system: data sets, data-source types and unit and run names from the
// repository, model-range traits of other calculations, the application's
// calculator texts, value formats and layout. The calculation manager
// implements it and registers itself while it exists; without one the
// questions get neutral answers (no data sets, no run names, no texts;
// unit names from the unit-name hook of the data model).
class ICalcEnvironment
{
public:
    virtual ~ICalcEnvironment() = default;

    // The number of data sets of a data source and whether they follow the
    // runs; false when there is no such source.
    virtual bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) = 0;
    // The data-source type code (100 an experimental constant); -1 for none.
    virtual int GetDataSourceType(const ExperimentUID& source) = 0;
    // Model-range traits of the calculation that defines a symbol; false
    // when no calculation defines it.
    virtual bool GetModelRangeTraits(symbol* sym, bool& withoutStep, bool& unbounded) = 0;
    // The name of a unit the source offers; false when the repository holds
    // the source and it offers no such unit. For a source not in the
    // repository, the unit's localized name.
    virtual bool GetUnitName(const ExperimentUID& source, int unit, QString& name) = 0;
    // The name of the source's data set of that group and number; false when
    // there is none.
    virtual bool GetRunName(const ExperimentUID& source, int group, int number, QString& name) = 0;
    virtual QString GetResourceString(CalcStringResourceID id) = 0;
    // The value in the source's number format; empty when it has none.
    virtual QString FormatCalculationValue(const ExperimentUID& source, double value) = 0;
    // The data-source symbol the parser's data-source manager holds for a
    // source; null when it holds none.
    virtual symbol* GetDataSourceSymbol(const ExperimentUID& source)
    {
        (void)source;
        return nullptr;
    }

    static ICalcEnvironment* Instance() { return sInstance; }
    static void Register(ICalcEnvironment* environment) { sInstance = environment; }

private:
    static inline ICalcEnvironment* sInstance = nullptr;
};

} // namespace ZCalcParserLib
