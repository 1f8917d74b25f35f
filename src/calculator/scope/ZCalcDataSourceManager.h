#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventHandlerHost.h"
#include "calculator/engine/CalcEnumerations.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/ZCalcSymbolContainer.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class ZCalcParser;
class ZCalcScopeContainer;
class ZDataValue;

namespace ZData {
class IDataInfo;
class IDataSource;
class IRepository;
class ISingleValueDataSource;
class ZDataSourceEventArgs;
class ZDataSourceDeletedEventArgs;
class ZDataSourceUndeletedEventArgs;
class ZDataSourceReplacedEventArgs;
class ZNameChangedEventArgs;
class ZUnitChangedEventArgs;
class ZNumberFormatterChangedEventArgs;
class ZSingleValueChangedEventArgs;
class ZDataSetNameChangedEventArgs;
namespace DataParameter {
struct DataGroup;
}
} // namespace ZData

// The repository's measurements and constants as calculator symbols, each
// named by its bracketed qualified long name ("[Temperature]"), kept in step
// with the repository's source events and each source's name, unit, format
// and value events. Symbols of deleted sources are kept so that an undeleted
// source gets its old symbol back; two sources wanting the same name keep
// apart symbols (the second is free-standing: mapped by identity, not in the
// table). Answers the parser's questions about the source behind a symbol.
// Main thread (the handlers run where the repository raises its events).
class ZCalcDataSourceManager : public ZEventHandlerHost
{
public:
    // Subscribes to the repository and adds a symbol for every measurement
    // and constant it holds.
    explicit ZCalcDataSourceManager(ZCalcParser* parser);
    ~ZCalcDataSourceManager() override;
    ZCalcDataSourceManager(const ZCalcDataSourceManager&) = delete;
    ZCalcDataSourceManager& operator=(const ZCalcDataSourceManager&) = delete;

    void AddExistingMeasurements();
    // Forgets every data-source symbol and adds them again from the repository.
    void RefreshDataSourceSymbols();
    void RemoveAllDataSources();

    // ---- Lookups ----
    symbol* FindMeasurement(const char* bracketedName);
    symbol* FindExperimentalConstant(const char* bracketedName);
    symbol* FindDataSource(const ExperimentUID& id);
    symbol* GetDataSourceSymbol(const QString& name, bool create, bool& created);
    symbol* GetDataSourceSymbol(ZData::IDataSource& source, bool create, bool& created);
    symbol* FindRepositorySymbolOfLocalSymbol(symbol* local);
    // Links the scoped symbol with the data-source symbol of the same source
    // as counterparts; false when there is none.
    bool AssociateScopedSymbolWithDataSymbol(symbol* local);
    ZCalcParserLib::ScopeType GetScopeOfSymbol(symbol* sym);
    ZCalcSymbolContainer& GetSymbolTable() { return mSymbolTable; }
    int NumMappedSymbols() const { return static_cast<int>(mMappedSymbols.size()); }
    int NumDeletedSymbols() const { return mDeletedSymbols.size(); }
    int NumRetiredSymbols() const { return mRetiredSymbols.GetSymbolCount(); }

    // ---- Data-set name-change monitors ----
    void IncrementDataSetNameChangeMonitor(const ExperimentUID& sourceId, const ExperimentUID& dataSetId);
    // True when the monitor went.
    bool DecrementDataSetNameChangeMonitor(const ExperimentUID& sourceId, const ExperimentUID& dataSetId);
    int FindDataSetNameChangeMonitor(const ExperimentUID& sourceId, const ExperimentUID& dataSetId) const;
    void ClearDataSetNameChangeMonitors();

    // ---- Queries about the source behind a symbol (the repository first,
    // then the import repositories in registration order) ----
    int FindMeasurementUnitID(symbol* sym, const char* unitName);
    ExperimentUID FindMeasurementRunID(symbol* sym, const char* runName);
    int FindMeasurementDefaultUnitID(symbol* sym);
    ZData::DataSourceType::Enum GetDataSourceType(symbol* sym);
    bool GetDataSetGroupNumberFromID(bool useImports, const ExperimentUID& sourceId,
        const ExperimentUID& dataSetId, int& group, unsigned& number);
    bool UnitConvertDataSourceValue(
        const ExperimentUID& sourceId, ZData::UnitType::Enum unit, ZDataValue& value);

    // Writes the symbols to the debug output (all: mapped and deleted ones).
    void ReportSymbols(bool all);
    // The report's lines (ReportSymbols(true) writes them).
    QStringList SymbolReportLines() const;

    // A measurement symbol for a source (null for one known by identity
    // only); true when a symbol was made.
    bool AddDataMeasurement(const QString& name, const ExperimentUID& id, ZData::IDataSource* source,
        ZCalcParserLib::SymbolType type, bool undeleted);

    // ---- Repository and source events ----
    void OnDataSourceAdded(ZData::IRepository& repository, ZData::ZDataSourceEventArgs& args);
    void OnDataSourceRemoved(ZData::IRepository& repository, ZData::ZDataSourceDeletedEventArgs& args);
    void OnDataSourceRecovered(ZData::IRepository& repository, ZData::ZDataSourceUndeletedEventArgs& args);
    void OnDataSourceReplaced(ZData::IRepository& repository, ZData::ZDataSourceReplacedEventArgs& args);
    void OnNameChanged(ZData::IDataSource& source, ZData::ZNameChangedEventArgs& args);
    void OnQualifierNameChanged(ZData::IDataSource& source);
    void OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs& args);
    void OnNumberFormatterChanged(ZData::IDataSource& source, ZData::ZNumberFormatterChangedEventArgs& args);
    void OnSingleValueChanged(
        ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args);
    void OnDataSetNameChanged(ZData::IDataInfo& info, ZData::ZDataSetNameChangedEventArgs& args);

private:
    struct DataSetNameChangeMonitor
    {
        ExperimentUID sourceId;
        ExperimentUID dataSetId;
        int32_t count = 0;
    };

    bool AddDataSource(ZData::IDataSource* source, bool undeleted);
    bool AddSingleValueDataSource(const QString& name, const ExperimentUID& id, ZData::IDataSource* source);
    symbol* FindRecoverOrCreateDataSourceSymbol(
        const QByteArray& bracketed, const ExperimentUID& id, ZData::IDataSource* source);
    symbol* FindLocalSymbolOfRepositorySymbol(symbol* sym, ZData::IDataSource* source);
    void CarefullyAddMappedSymbol(const ExperimentUID& id, symbol* sym);
    symbol* RemoveDataSourceSymbol(const ExperimentUID& id, bool& notInTable);
    symbol* RemoveDataSourceSymbol(const ExperimentUID& id, const QString& name, bool& notInTable);
    void AddDeletedSymbol(symbol* sym);
    symbol* RemoveDeletedSymbol(const char* bracketed, const ExperimentUID& id);
    void ClearDeletedSymbols(bool destroy);
    void RemoveMappedSymbols();
    void HandleNameChanged(ZData::IDataSource& source, const QString& oldName);
    symbol* GetContainedSymbol(
        ZCalcScopeContainer* container, const QString& name, bool create, bool& created);
    void ReplaceRepositorySymbol(symbol* oldSymbol, symbol* newSymbol);
    void ReplaceScopedSymbol(
        ZCalcParserLib::ScopeType scope, symbol* local, symbol* newLocal, bool copyInfo, bool restoring);
    static void CopySymbolInfo(symbol* to, const symbol* from);
    void AddDataSourceEventHandlers(ZData::IDataSource* source);
    void RemoveDataSourceEventHandlers(ZData::IDataSource* source);
    void RemoveDataSourceEventHandlers(const ExperimentUID& id);
    ZData::IDataInfo* GetDataSourceSetInfo(const ExperimentUID& sourceId, const ExperimentUID& dataSetId);
    // The parser's containers of these scopes that exist, in that order.
    QList<ZCalcScopeContainer*> Containers(std::initializer_list<ZCalcParserLib::ScopeType> scopes) const;
    void DestroyDataSourceSymbol(symbol* sym);

    ZCalcParser* mParser;
    ZCalcSymbolContainer mSymbolTable;
    ZCalcSymbolArray mRetiredSymbols; // owned; freed by RemoveAllDataSources
    std::map<ExperimentUID, symbol*> mMappedSymbols;
    QList<symbol*> mDeletedSymbols; // owned
    std::vector<std::unique_ptr<DataSetNameChangeMonitor>> mNameChangeMonitors;
};
