#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcSymbolLookup.h"

#include <QUuid>

#include <map>
#include <string>

namespace LvTest {

// Scope tables, constants and measurements for the parser driver: each scope
// has a table of its own (lookups fall back to the global one), measurements
// are kept under their bracketed names with their units and runs.
class FakeCalcSymbolLookup : public ZCalcParserLib::ICalcSymbolLookup
{
public:
    struct Measurement
    {
        symbol* sym = nullptr;
        std::map<std::string, int> units; // unit name -> unit number
        int defaultUnit = -1;
        std::map<std::string, ExperimentUID> runs; // run name -> data set
        std::map<QUuid, std::pair<int, int>> groups; // data set -> group, number
    };

    // A measurement "[name]" standing for a new data source.
    Measurement& AddMeasurement(const char* name)
    {
        const std::string bracketed = std::string("[") + name + "]";
        symbol* sym = mRepository.AddSymbol(ZCalcSymbolContainer::CreateSymbol(bracketed.c_str()));
        sym->symbolType = ZCalcParserLib::kSymbolSensorMeasurement;
        sym->scope = ZCalcParserLib::kScopeRepository;
        sym->isDataSourceSymbol = 1;
        sym->dataSourceId = ExperimentUID(QUuid::createUuid());
        Measurement& measurement = mMeasurements[bracketed];
        measurement.sym = sym;
        return measurement;
    }
    symbol* AddConstant(const char* name, double value)
    {
        symbol* sym = mConstants.AddSymbol(ZCalcSymbolContainer::CreateSymbol(name));
        sym->symbolType = ZCalcParserLib::kSymbolValue;
        sym->scope = ZCalcParserLib::kScopeRepository;
        sym->value = value;
        return sym;
    }
    symbol* AddScopeSymbol(const char* name, ZCalcParserLib::ScopeType scope, ZCalcParserLib::SymbolType type)
    {
        symbol* sym = Table(scope).AddSymbol(ZCalcSymbolContainer::CreateSymbol(name));
        sym->symbolType = type;
        sym->scope = scope;
        return sym;
    }
    ZCalcSymbolContainer& Table(ZCalcParserLib::ScopeType scope) { return mScopes[scope]; }

    symbol* FindSymbol(const char* name, ZCalcParserLib::ScopeType scope) override
    {
        using namespace ZCalcParserLib;
        if (symbol* found = Table(scope).Lookup(name))
            return found;
        if (scope == kScopeLocal) {
            if (symbol* found = Table(kScopeCalculator).Lookup(name))
                return found;
        }
        return scope != kScopeGlobal && scope != kScopeSandbox ? Table(kScopeGlobal).Lookup(name) : nullptr;
    }
    symbol* AddSymbol(const char* name, ZCalcParserLib::ScopeType scope) override
    {
        ++addedSymbols;
        bool created = false;
        symbol* sym = Table(scope).Lookup(name, true, created);
        if (created)
            sym->scope = scope;
        return sym;
    }
    symbol* FindExperimentalConstant(const char* name) override { return mConstants.Lookup(name); }
    symbol* FindAsMeasurement(const char* name) override
    {
        return FindMeasurement((std::string("[") + name + "]").c_str());
    }
    symbol* FindMeasurement(const char* bracketedName) override
    {
        const auto found = mMeasurements.find(bracketedName);
        return found != mMeasurements.end() ? found->second.sym : nullptr;
    }
    symbol* FindDataSource(const ExperimentUID& id) override
    {
        for (auto& entry : mMeasurements) {
            if (entry.second.sym->dataSourceId == id)
                return entry.second.sym;
        }
        return nullptr;
    }
    int FindMeasurementUnitID(symbol* measurement, const char* unitName) override
    {
        const Measurement* found = Of(measurement);
        const auto unit = found ? found->units.find(unitName) : std::map<std::string, int>::const_iterator();
        return found && unit != found->units.end() ? unit->second : -1;
    }
    int FindMeasurementDefaultUnitID(symbol* measurement) override
    {
        const Measurement* found = Of(measurement);
        return found ? found->defaultUnit : -1;
    }
    ExperimentUID FindMeasurementRunID(symbol* measurement, const char* runName) override
    {
        const Measurement* found = Of(measurement);
        if (!found)
            return ExperimentUID();
        const auto run = found->runs.find(runName);
        return run != found->runs.end() ? run->second : ExperimentUID();
    }
    bool GetDataSetGroupNumberFromID(
        symbol* dataSourceSymbol, const ExperimentUID& setId, int& group, int& number) override
    {
        const Measurement* found = Of(dataSourceSymbol);
        const auto entry
            = found ? found->groups.find(setId) : std::map<QUuid, std::pair<int, int>>::const_iterator();
        if (!found || entry == found->groups.end())
            return false;
        group = entry->second.first;
        number = entry->second.second;
        return true;
    }

    int addedSymbols = 0;

private:
    const Measurement* Of(symbol* sym) const
    {
        for (const auto& entry : mMeasurements) {
            if (entry.second.sym == sym)
                return &entry.second;
        }
        return nullptr;
    }

    std::map<int, ZCalcSymbolContainer> mScopes;
    ZCalcSymbolContainer mConstants;
    ZCalcSymbolContainer mRepository;
    std::map<std::string, Measurement> mMeasurements;
};

} // namespace LvTest
