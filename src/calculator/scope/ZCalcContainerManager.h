#pragma once

#include "calculator/engine/CalcEnumerations.h"
#include "calculator/parser/ICalcSymbolLookup.h"

#include <QString>

class ZCalcDataSourceManager;
class ZCalcParser;
class ZCalcScopeContainer;

// The scope containers of one parser, by scope type (local, calculator,
// global, scratch, sandbox), and the parser's data-source symbols. Answers
// the parser's name lookups with a fixed fallback towards the global scope,
// and routes notices about data-source symbols to the containers whose
// expressions may use them. Main thread.
class ZCalcContainerManager : public ZCalcParserLib::ICalcSymbolLookup
{
public:
    // Creates the data-source symbols at once (they follow the repository's
    // sources from then on).
    explicit ZCalcContainerManager(ZCalcParser* parser);
    // Deletes the data-source symbols; the containers are left alone (their
    // owner frees them first through FreeCalculationContainer).
    ~ZCalcContainerManager() override;
    ZCalcContainerManager(const ZCalcContainerManager&) = delete;
    ZCalcContainerManager& operator=(const ZCalcContainerManager&) = delete;

    ZCalcParser* GetParser() const { return mParser; }
    ZCalcDataSourceManager* GetDataSourceManager() const { return mDataSourceManager; }

    // ---- Containers (scopes 0, 1, 2, 3 and 5; any other gives null or
    // does nothing) ----
    ZCalcScopeContainer* GetCalculationContainer(ZCalcParserLib::ScopeType scope) const;
    // Stores the container under its own scope and gives it the parser as
    // owner; an earlier container of that scope is not freed.
    void SetCalculationContainer(ZCalcScopeContainer* container);
    void UnassignCalculationContainer(ZCalcParserLib::ScopeType scope);
    // The scope's container, made when the slot is empty.
    ZCalcScopeContainer* CreateCalculationContainer(ZCalcParserLib::ScopeType scope, bool createsDataSources);
    // Lets the other containers forget the container's symbols, then deletes it.
    void FreeCalculationContainer(ZCalcParserLib::ScopeType scope);

    // ---- ICalcSymbolLookup ----
    symbol* FindSymbol(const char* name, ZCalcParserLib::ScopeType scope) override;
    symbol* AddSymbol(const char* name, ZCalcParserLib::ScopeType scope) override;
    symbol* FindExperimentalConstant(const char* name) override;
    symbol* FindAsMeasurement(const char* name) override;
    symbol* FindMeasurement(const char* bracketedName) override;
    symbol* FindDataSource(const ExperimentUID& id) override;
    int FindMeasurementUnitID(symbol* measurement, const char* unitName) override;
    int FindMeasurementDefaultUnitID(symbol* measurement) override;
    ExperimentUID FindMeasurementRunID(symbol* measurement, const char* runName) override;
    bool GetDataSetGroupNumberFromID(
        symbol* dataSourceSymbol, const ExperimentUID& setId, int& group, int& number) override;

    void ReportAllSymbols() { }
    // A measurement symbol for a data source the repository may not hold yet
    // (an import in progress); false without data-source symbols.
    bool AddDataMeasurement(const QString& name, const ExperimentUID& id);

    // ---- Notices about data-source symbols (null symbols are ignored) ----
    // The source was deleted (recoverable: the deletion can be undone). The
    // symbol reads as kSymbolInvalidating while the containers hear of it.
    void OnDataSourceInvalidated(symbol* sym, bool recoverable);
    void OnDataSourceRecovered(symbol* sym);
    void OnSymbolToBeEradicated(symbol* sym);
    // A container of scope `scope` is about to be freed and reports one of
    // its symbols.
    void OnSymbolToBeInvalidated(symbol* sym, ZCalcParserLib::ScopeType scope);

private:
    ZCalcScopeContainer** Slot(ZCalcParserLib::ScopeType scope);
    ZCalcScopeContainer* const* Slot(ZCalcParserLib::ScopeType scope) const;
    // The containers that may use a data-source symbol, by its counterpart.
    int ContainersHearing(symbol* sym, ZCalcScopeContainer* out[3]) const;

    ZCalcParser* mParser;
    ZCalcScopeContainer* mGlobalContainer = nullptr;
    ZCalcScopeContainer* mCalculatorContainer = nullptr;
    ZCalcScopeContainer* mLocalContainer = nullptr;
    ZCalcScopeContainer* mScratchContainer = nullptr;
    ZCalcScopeContainer* mSandboxContainer = nullptr;
    ZCalcDataSourceManager* mDataSourceManager = nullptr; // owned
};
