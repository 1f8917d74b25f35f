#include "calculator/scope/ZCalcDataSourceManager.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "calculator/ZCalculatorLog.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/bridge/IImportRepository.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcScopedExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datarepository/adapters/ZUnitConverter.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/api/ZRepositoryEventArgs.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/parameters/ZDataSummary.h"
#include "datarepository/repository/ZDataRepository.h"

#include <QByteArray>
#include <QStringList>

#include <cmath>
#include <limits>

namespace ZCalcDataSourceManagerNs {

using Self = ZCalcDataSourceManager;
using AddedHandler = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZDataSourceEventArgs&>;
using RemovedHandler = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZDataSourceDeletedEventArgs&>;
using RecoveredHandler
    = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZDataSourceUndeletedEventArgs&>;
using ReplacedHandler
    = ZTwoArgDelegate<Self, Self, ZData::IRepository&, ZData::ZDataSourceReplacedEventArgs&>;
using NameHandler = ZTwoArgDelegate<Self, Self, ZData::IDataSource&, ZData::ZNameChangedEventArgs&>;
using QualifierHandler = ZOneArgDelegate<Self, Self, ZData::IDataSource&>;
using UnitHandler = ZTwoArgDelegate<Self, Self, ZData::IDataSource&, ZData::ZUnitChangedEventArgs&>;
using FormatHandler
    = ZTwoArgDelegate<Self, Self, ZData::IDataSource&, ZData::ZNumberFormatterChangedEventArgs&>;
using ValueHandler
    = ZTwoArgDelegate<Self, Self, ZData::ISingleValueDataSource&, ZData::ZSingleValueChangedEventArgs&>;
using SetNameHandler = ZTwoArgDelegate<Self, Self, ZData::IDataInfo&, ZData::ZDataSetNameChangedEventArgs&>;

QByteArray Bracketed(const QString& name)
{
    return QByteArray("[") + name.toUtf8() + "]";
}

double NumberOf(const ZDataValue& value)
{
    return value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber();
}

} // namespace ZCalcDataSourceManagerNs

ZCalcDataSourceManager::ZCalcDataSourceManager(ZCalcParser* parser)
    : mParser(parser)
{
    namespace Ns = ZCalcDataSourceManagerNs;
    if (ZData::IRepository* repository = ZData::Repository()) {
        repository->DataSourceAdded.AddDelegate(
            Ns::AddedHandler(this, &ZCalcDataSourceManager::OnDataSourceAdded));
        repository->DataSourceRemoved.AddDelegate(
            Ns::RemovedHandler(this, &ZCalcDataSourceManager::OnDataSourceRemoved));
        repository->DataSourceRecovered.AddDelegate(
            Ns::RecoveredHandler(this, &ZCalcDataSourceManager::OnDataSourceRecovered));
        repository->DataSourceReplaced.AddDelegate(
            Ns::ReplacedHandler(this, &ZCalcDataSourceManager::OnDataSourceReplaced));
    }
    AddExistingMeasurements();
}

ZCalcDataSourceManager::~ZCalcDataSourceManager()
{
    namespace Ns = ZCalcDataSourceManagerNs;
    if (ZData::IRepository* repository = ZData::Repository()) {
        repository->DataSourceAdded.RemoveDelegate(
            Ns::AddedHandler(this, &ZCalcDataSourceManager::OnDataSourceAdded));
        repository->DataSourceRemoved.RemoveDelegate(
            Ns::RemovedHandler(this, &ZCalcDataSourceManager::OnDataSourceRemoved));
        repository->DataSourceRecovered.RemoveDelegate(
            Ns::RecoveredHandler(this, &ZCalcDataSourceManager::OnDataSourceRecovered));
        repository->DataSourceReplaced.RemoveDelegate(
            Ns::ReplacedHandler(this, &ZCalcDataSourceManager::OnDataSourceReplaced));
    }
    ClearDataSetNameChangeMonitors();
    for (symbol* sym = mSymbolTable.NextSymbol(nullptr); sym != nullptr; sym = mSymbolTable.NextSymbol(sym)) {
        RemoveDataSourceEventHandlers(sym->dataSourceId);
        const auto mapped = mMappedSymbols.find(sym->dataSourceId);
        if (mapped != mMappedSymbols.end() && mapped->second == sym)
            mMappedSymbols.erase(mapped);
    }
    RemoveMappedSymbols();
    ClearDeletedSymbols(true);
    // The table's and the retired symbols are freed with their containers;
    // scoped counterparts must not point at them any more.
    for (symbol* sym = mSymbolTable.NextSymbol(nullptr); sym != nullptr; sym = mSymbolTable.NextSymbol(sym)) {
        if (sym->counterpart != nullptr && sym->counterpart->counterpart == sym)
            sym->counterpart->counterpart = nullptr;
        sym->counterpart = nullptr;
    }
    for (int i = 0; i < mRetiredSymbols.GetSymbolCount(); ++i)
        DestroyDataSourceSymbol(mRetiredSymbols[i]);
    mRetiredSymbols.ClearSymbols();
}

void ZCalcDataSourceManager::DestroyDataSourceSymbol(symbol* sym)
{
    if (sym == nullptr)
        return;
    if (sym->counterpart != nullptr && sym->counterpart->counterpart == sym)
        sym->counterpart->counterpart = nullptr;
    sym->counterpart = nullptr;
    ZCalcSymbolContainer::DestroySymbol(sym);
}

void ZCalcDataSourceManager::AddExistingMeasurements()
{
    ZDataRepository* repository = ZDataRepository::Instance();
    if (repository == nullptr)
        return;
    ZDataSummaryDefinition definition;
    definition.AddChildGroup(ZDataSummaryType::DataSource);
    ZDataSummary root;
    repository->GetDataSummaryList(root, definition, DataSummaryFilter::NotInternal,
        ZData::DataSetFilter::AllButAuto, ZData::GenericMeasurementType::Enum(-1), ZData::UnitType::Enum(-1),
        QList<ZData::GenericMeasurementType::Enum>());
    for (int i = 0; i < root.GetChildCount(); ++i) {
        ZDataSummary* child = root.GetChildAtIndex(i);
        if (child != nullptr && child->GetSummaryType() == ZDataSummaryType::DataSource
            && child->GetDataSource() != nullptr)
            AddDataSource(child->GetDataSource(), false);
    }
}

void ZCalcDataSourceManager::RefreshDataSourceSymbols()
{
    RemoveAllDataSources();
    AddExistingMeasurements();
}

void ZCalcDataSourceManager::RemoveAllDataSources()
{
    ZCalcContainerManager* containers = mParser != nullptr ? mParser->GetContainerManager() : nullptr;
    QVector<symbol*> table;
    for (symbol* sym = mSymbolTable.NextSymbol(nullptr); sym != nullptr; sym = mSymbolTable.NextSymbol(sym))
        table.append(sym);
    for (symbol* sym : table) {
        const auto mapped = mMappedSymbols.find(sym->dataSourceId);
        if (mapped != mMappedSymbols.end() && mapped->second == sym)
            mMappedSymbols.erase(mapped);
        RemoveDataSourceEventHandlers(sym->dataSourceId);
        if (containers != nullptr)
            containers->OnSymbolToBeEradicated(sym);
        if (sym->counterpart != nullptr && sym->counterpart->counterpart == sym)
            sym->counterpart->counterpart = nullptr;
        sym->counterpart = nullptr;
        mSymbolTable.DeleteSymbol(sym, true);
    }
    for (int i = 0; i < mRetiredSymbols.GetSymbolCount(); ++i) {
        if (containers != nullptr)
            containers->OnSymbolToBeEradicated(mRetiredSymbols[i]);
        DestroyDataSourceSymbol(mRetiredSymbols[i]);
    }
    mRetiredSymbols.ClearSymbols();
    for (const auto& entry : mMappedSymbols) {
        RemoveDataSourceEventHandlers(entry.first);
        if (containers != nullptr)
            containers->OnSymbolToBeEradicated(entry.second);
    }
    RemoveMappedSymbols();
    // Kept for an undelete, they may point at scoped symbols that the
    // containers free next: they go now, while those are still there.
    for (symbol* sym : qAsConst(mDeletedSymbols)) {
        if (containers != nullptr)
            containers->OnSymbolToBeEradicated(sym);
    }
    ClearDeletedSymbols(true);
}

// ---------------------------------------------------------------- lookups

symbol* ZCalcDataSourceManager::FindMeasurement(const char* bracketedName)
{
    return bracketedName != nullptr ? mSymbolTable.Lookup(bracketedName) : nullptr;
}

symbol* ZCalcDataSourceManager::FindExperimentalConstant(const char* bracketedName)
{
    symbol* sym = FindMeasurement(bracketedName);
    return sym != nullptr && sym->symbolType == ZCalcParserLib::kSymbolValue ? sym : nullptr;
}

symbol* ZCalcDataSourceManager::FindDataSource(const ExperimentUID& id)
{
    if (!id.isNull()) {
        const auto mapped = mMappedSymbols.find(id);
        if (mapped != mMappedSymbols.end())
            return mapped->second;
    }
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source
        = repository != nullptr && !id.isNull() ? repository->GetDataSource(id) : nullptr;
    if (source == nullptr)
        return nullptr;
    return mSymbolTable.Lookup(
        ZCalcDataSourceManagerNs::Bracketed(source->GetQualifiedLongName()).constData());
}

symbol* ZCalcDataSourceManager::GetDataSourceSymbol(const QString& name, bool create, bool& created)
{
    created = false;
    return mSymbolTable.Lookup(ZCalcDataSourceManagerNs::Bracketed(name).constData(), create, created);
}

symbol* ZCalcDataSourceManager::GetDataSourceSymbol(ZData::IDataSource& source, bool create, bool& created)
{
    created = false;
    const ExperimentUID id = source.GetDataSourceEUID();
    const auto mapped = mMappedSymbols.find(id);
    if (mapped != mMappedSymbols.end())
        return mapped->second;
    const QString name = source.GetQualifiedLongName();
    symbol* found = GetDataSourceSymbol(name, create, created);
    if (found != nullptr && !created && found->dataSourceId != id && create) {
        symbol* copy
            = ZCalcSymbolContainer::CreateSymbol(ZCalcDataSourceManagerNs::Bracketed(name).constData());
        CopySymbolInfo(copy, found);
        copy->dataSourceId = id;
        return copy;
    }
    return found;
}

symbol* ZCalcDataSourceManager::FindRepositorySymbolOfLocalSymbol(symbol* local)
{
    if (local == nullptr)
        return nullptr;
    if (!local->dataSourceId.isNull()) {
        const auto mapped = mMappedSymbols.find(local->dataSourceId);
        if (mapped != mMappedSymbols.end())
            return mapped->second;
    }
    if (local->name == nullptr)
        return nullptr;
    const QByteArray bracketed = QByteArray("[") + QByteArray(local->name) + QByteArray("]");
    return mSymbolTable.Lookup(bracketed.constData());
}

bool ZCalcDataSourceManager::AssociateScopedSymbolWithDataSymbol(symbol* local)
{
    symbol* data = FindRepositorySymbolOfLocalSymbol(local);
    if (data == nullptr)
        return false;
    data->counterpart = local;
    local->counterpart = data;
    return true;
}

ZCalcParserLib::ScopeType ZCalcDataSourceManager::GetScopeOfSymbol(symbol* sym)
{
    using namespace ZCalcParserLib;
    if (sym == nullptr)
        return kScopeNone;
    if (sym->scope != kScopeNone)
        return sym->scope;
    for (ZCalcScopeContainer* container : Containers({ kScopeLocal, kScopeCalculator, kScopeGlobal })) {
        if (sym->name != nullptr && container->LookupSymbol(sym->name) == sym)
            return container->GetScopeType();
    }
    return kScopeNone;
}

QList<ZCalcScopeContainer*> ZCalcDataSourceManager::Containers(
    std::initializer_list<ZCalcParserLib::ScopeType> scopes) const
{
    QList<ZCalcScopeContainer*> found;
    ZCalcContainerManager* manager = mParser != nullptr ? mParser->GetContainerManager() : nullptr;
    if (manager == nullptr)
        return found;
    for (ZCalcParserLib::ScopeType scope : scopes) {
        if (ZCalcScopeContainer* container = manager->GetCalculationContainer(scope))
            found.append(container);
    }
    return found;
}

// ---------------------------------------------------------------- adding

bool ZCalcDataSourceManager::AddDataSource(ZData::IDataSource* source, bool undeleted)
{
    using namespace ZCalcParserLib;
    using Type = ZData::DataSourceType;
    if (source == nullptr)
        return false;
    const QString name = source->GetQualifiedLongName();
    const ExperimentUID id = source->GetDataSourceEUID();
    const Type::Enum type = source->GetDataSourceType();
    bool added = false;
    if (Type::IsDataMeasurement(type)) {
        SymbolType symbolType = kSymbolOtherMeasurement;
        if (type == Type::SensorMeasurement)
            symbolType = kSymbolSensorMeasurement;
        else if (type == Type::UserEnteredData)
            symbolType = kSymbolUserEntered;
        else if (type == Type::Time)
            symbolType = kSymbolTimeMeasurement;
        else if (type == Type::ModelRange)
            symbolType = kSymbolModelRange;
        else if (type == Type::Calculation)
            symbolType = kSymbolCalculation;
        else if (Type::IsRunParameterDataSource(type))
            symbolType = kSymbolRunParameter;
        else if (Type::IsTrialParameterDataSource(type))
            symbolType = kSymbolTrialParameter;
        added = AddDataMeasurement(name, id, source, symbolType, undeleted);
    } else if (Type::IsConstant(type)) {
        added = AddSingleValueDataSource(name, id, source);
    }
    if (added)
        AddDataSourceEventHandlers(source);
    return added;
}

bool ZCalcDataSourceManager::AddDataMeasurement(const QString& name, const ExperimentUID& id,
    ZData::IDataSource* source, ZCalcParserLib::SymbolType type, bool undeleted)
{
    symbol* sym = FindRecoverOrCreateDataSourceSymbol(ZCalcDataSourceManagerNs::Bracketed(name), id, source);
    if (sym == nullptr)
        return false;
    sym->symbolType = type;
    sym->scope = ZCalcParserLib::kScopeRepository;
    sym->value = 0.0;
    sym->dataSourceId = id;
    sym->isDataSourceSymbol = 1;
    if (sym->counterpart == nullptr) {
        if (symbol* local = FindLocalSymbolOfRepositorySymbol(sym, source)) {
            sym->counterpart = local;
            local->counterpart = sym;
        }
    }
    if (type != ZCalcParserLib::kSymbolCalculation && undeleted && mParser != nullptr) {
        if (ZCalcContainerManager* manager = mParser->GetContainerManager())
            manager->OnDataSourceRecovered(sym);
    }
    CarefullyAddMappedSymbol(id, sym);
    return true;
}

bool ZCalcDataSourceManager::AddSingleValueDataSource(
    const QString& name, const ExperimentUID& id, ZData::IDataSource* source)
{
    symbol* sym = FindRecoverOrCreateDataSourceSymbol(ZCalcDataSourceManagerNs::Bracketed(name), id, nullptr);
    if (sym == nullptr)
        return false;
    double value = 0.0;
    ZData::IRepository* repository = ZData::Repository();
    auto* single = dynamic_cast<ZData::ISingleValueDataSource*>(
        repository != nullptr ? repository->GetDataSource(id) : nullptr);
    ZDataValue read;
    if (single != nullptr && single->GetDataValue(read) == ZData::DataError::NoError)
        value = ZCalcDataSourceManagerNs::NumberOf(read);
    sym->value = value;
    sym->symbolType = ZCalcParserLib::kSymbolValue;
    sym->scope = ZCalcParserLib::kScopeRepository;
    sym->dataSourceId = id;
    sym->isDataSourceSymbol = 1;
    if (sym->counterpart == nullptr) {
        if (symbol* local = FindLocalSymbolOfRepositorySymbol(sym, source)) {
            sym->counterpart = local;
            local->counterpart = sym;
        }
    }
    CarefullyAddMappedSymbol(id, sym);
    return true;
}

symbol* ZCalcDataSourceManager::FindRecoverOrCreateDataSourceSymbol(
    const QByteArray& bracketed, const ExperimentUID& id, ZData::IDataSource*)
{
    bool created = false;
    symbol* sym = mSymbolTable.Lookup(bracketed.constData());
    if (sym == nullptr) {
        if (symbol* deleted = RemoveDeletedSymbol(bracketed.constData(), id)) {
            sym = mSymbolTable.AddSymbol(deleted);
        } else {
            sym = mSymbolTable.Lookup(bracketed.constData(), true, created);
        }
    } else if (sym->dataSourceId != id) {
        if (symbol* deleted = RemoveDeletedSymbol(bracketed.constData(), id))
            return deleted;
    }
    if (sym == nullptr)
        return nullptr;
    if (created || sym->dataSourceId == id)
        return sym;
    const auto mapped = mMappedSymbols.find(id);
    if (mapped != mMappedSymbols.end())
        return mapped->second;
    return ZCalcSymbolContainer::CreateSymbol(bracketed.constData());
}

symbol* ZCalcDataSourceManager::FindLocalSymbolOfRepositorySymbol(symbol* sym, ZData::IDataSource* source)
{
    using namespace ZCalcParserLib;
    if (source == nullptr || sym == nullptr || sym->counterpart != nullptr)
        return nullptr;
    const bool calculated = (sym->symbolType == kSymbolValue
                                && source->GetDataSourceType() == ZData::DataSourceType::ImmediateCalculation)
        || sym->symbolType == kSymbolModelRange || sym->symbolType == kSymbolCalculation;
    if (!calculated)
        return nullptr;
    ZData::ICommonCalculationSource* side = ZCalcExpressionHelper::GetCalculationSide(source);
    ZCalculationSupport::ICalculationExpression* expression
        = side != nullptr ? side->GetCalculationExpression() : nullptr;
    auto* access = dynamic_cast<ZCalcParserLib::ICalculationExpressionAccess*>(expression);
    return access != nullptr ? access->GetExpressionAssignmentSymbol() : nullptr;
}

void ZCalcDataSourceManager::CarefullyAddMappedSymbol(const ExperimentUID& id, symbol* sym)
{
    const auto mapped = mMappedSymbols.find(id);
    if (mapped != mMappedSymbols.end() && mapped->second != sym) {
        symbol* older = mapped->second;
        if (mSymbolTable.Lookup(older->name) == older)
            mSymbolTable.DeleteSymbol(older, true);
        else if (!mRetiredSymbols.ContainsSymbol(older) && !mDeletedSymbols.contains(older))
            DestroyDataSourceSymbol(older);
    }
    mMappedSymbols[id] = sym;
}

// ---------------------------------------------------------------- removing

symbol* ZCalcDataSourceManager::RemoveDataSourceSymbol(const ExperimentUID& id, bool& notInTable)
{
    symbol* mapped = nullptr;
    const auto entry = mMappedSymbols.find(id);
    if (entry != mMappedSymbols.end()) {
        mapped = entry->second;
        mMappedSymbols.erase(entry);
    }
    symbol* table = mSymbolTable.RemoveSymbol(id);
    notInTable = false;
    if (mapped != nullptr && mapped->name != nullptr) {
        if (table == nullptr && mSymbolTable.Lookup(mapped->name) != nullptr) {
            notInTable = true;
            return mapped;
        }
        for (const auto& other : mMappedSymbols) {
            if (other.second->name != nullptr && qstrcmp(other.second->name, mapped->name) == 0
                && mSymbolTable.Lookup(mapped->name) == nullptr) {
                mSymbolTable.AddSymbol(other.second);
                break;
            }
        }
    }
    if (mapped != nullptr && table != nullptr && mapped != table) {
        DestroyDataSourceSymbol(mapped);
        return table;
    }
    if (table == nullptr) {
        notInTable = true;
        return mapped;
    }
    return table;
}

symbol* ZCalcDataSourceManager::RemoveDataSourceSymbol(
    const ExperimentUID& id, const QString& name, bool& notInTable)
{
    if (symbol* sym = RemoveDataSourceSymbol(id, notInTable))
        return sym;
    const QByteArray bracketed = ZCalcDataSourceManagerNs::Bracketed(name);
    symbol* sym = mSymbolTable.Lookup(bracketed.constData());
    if (sym == nullptr)
        return nullptr;
    if (sym->dataSourceId == id)
        return mSymbolTable.RemoveSymbol(sym);
    DestroyDataSourceSymbol(RemoveDeletedSymbol(bracketed.constData(), id));
    return nullptr;
}

void ZCalcDataSourceManager::AddDeletedSymbol(symbol* sym)
{
    if (sym == nullptr)
        return;
    for (const symbol* deleted : qAsConst(mDeletedSymbols)) {
        if (deleted->dataSourceId == sym->dataSourceId && qstrcmp(deleted->name, sym->name) == 0)
            return;
    }
    mDeletedSymbols.append(sym);
}

symbol* ZCalcDataSourceManager::RemoveDeletedSymbol(const char* bracketed, const ExperimentUID& id)
{
    for (int i = 0; i < mDeletedSymbols.size(); ++i) {
        symbol* sym = mDeletedSymbols.at(i);
        if (sym->dataSourceId == id && qstrcmp(sym->name, bracketed) == 0) {
            mDeletedSymbols.removeAt(i);
            return sym;
        }
    }
    return nullptr;
}

void ZCalcDataSourceManager::ClearDeletedSymbols(bool destroy)
{
    if (destroy) {
        for (symbol* sym : qAsConst(mDeletedSymbols))
            DestroyDataSourceSymbol(sym);
    }
    mDeletedSymbols.clear();
}

void ZCalcDataSourceManager::RemoveMappedSymbols()
{
    for (const auto& entry : mMappedSymbols) {
        symbol* sym = entry.second;
        // A mapped symbol may also be the table's; the table frees those.
        if (sym->name != nullptr && mSymbolTable.Lookup(sym->name) == sym)
            mSymbolTable.DeleteSymbol(sym, true);
        else if (!mRetiredSymbols.ContainsSymbol(sym) && !mDeletedSymbols.contains(sym))
            DestroyDataSourceSymbol(sym);
    }
    mMappedSymbols.clear();
}

// ---------------------------------------------------------------- repository events

void ZCalcDataSourceManager::OnDataSourceAdded(ZData::IRepository&, ZData::ZDataSourceEventArgs& args)
{
    AddDataSource(args.mSource, false);
}

void ZCalcDataSourceManager::OnDataSourceRecovered(
    ZData::IRepository&, ZData::ZDataSourceUndeletedEventArgs& args)
{
    AddDataSource(args.mSource, true);
}

void ZCalcDataSourceManager::OnDataSourceRemoved(
    ZData::IRepository&, ZData::ZDataSourceDeletedEventArgs& args)
{
    ZData::IDataSource* source = args.mSource;
    if (source == nullptr)
        return;
    const ExperimentUID id = source->GetDataSourceEUID();
    bool notInTable = false;
    symbol* sym = RemoveDataSourceSymbol(id, source->GetQualifiedLongName(), notInTable);
    RemoveDataSourceEventHandlers(source);
    if (sym == nullptr || sym->dataSourceId != id)
        return;
    if (mParser != nullptr) {
        if (ZCalcContainerManager* manager = mParser->GetContainerManager())
            manager->OnDataSourceInvalidated(sym, args.mRecoverable);
    }
    if (args.mRecoverable) {
        // Kept for recovery also when it stood outside the table (its name
        // was another source's): calculations still point at it, and the
        // undelete takes it back.
        AddDeletedSymbol(sym);
        return;
    }
    (void)notInTable;
    if (sym->counterpart != nullptr && sym->counterpart->counterpart == sym)
        sym->counterpart->counterpart = nullptr;
    sym->counterpart = nullptr;
    // Only its own entry: the name may already belong to another source.
    if (sym->name != nullptr && mSymbolTable.Lookup(sym->name) == sym)
        mSymbolTable.RemoveSymbol(sym);
    mRetiredSymbols.AddSymbol(sym);
}

void ZCalcDataSourceManager::OnDataSourceReplaced(
    ZData::IRepository&, ZData::ZDataSourceReplacedEventArgs& args)
{
    const auto replaced = mMappedSymbols.find(args.mReplacedID);
    const auto replacing = mMappedSymbols.find(args.mReplacingID);
    if (replaced == mMappedSymbols.end() || replacing == mMappedSymbols.end())
        return;
    symbol* oldSymbol = replaced->second;
    symbol* newSymbol = replacing->second;
    using namespace ZCalcParserLib;
    for (ZCalcScopeContainer* container : Containers({ kScopeGlobal, kScopeCalculator, kScopeLocal }))
        container->SwitchDataSymbol(oldSymbol, newSymbol);
}

// ---------------------------------------------------------------- source events

void ZCalcDataSourceManager::AddDataSourceEventHandlers(ZData::IDataSource* source)
{
    namespace Ns = ZCalcDataSourceManagerNs;
    if (source == nullptr)
        return;
    source->NameChangedEvent.AddDelegate(Ns::NameHandler(this, &ZCalcDataSourceManager::OnNameChanged));
    source->QualifierNameChangedEvent.AddDelegate(
        Ns::QualifierHandler(this, &ZCalcDataSourceManager::OnQualifierNameChanged));
    source->BaseUnitChangedEvent.AddDelegate(
        Ns::UnitHandler(this, &ZCalcDataSourceManager::OnBaseUnitChanged));
    const ZData::DataSourceType::Enum type = source->GetDataSourceType();
    if (ZData::DataSourceType::IsConstant(type)) {
        if (type == ZData::DataSourceType::ImmediateCalculation)
            source->NumberFormatterChangedEvent.AddDelegate(
                Ns::FormatHandler(this, &ZCalcDataSourceManager::OnNumberFormatterChanged));
        if (auto* single = dynamic_cast<ZData::ISingleValueDataSource*>(source))
            single->DataValueChangedEvent.AddDelegate(
                Ns::ValueHandler(this, &ZCalcDataSourceManager::OnSingleValueChanged));
    }
}

void ZCalcDataSourceManager::RemoveDataSourceEventHandlers(ZData::IDataSource* source)
{
    namespace Ns = ZCalcDataSourceManagerNs;
    if (source == nullptr)
        return;
    source->NameChangedEvent.RemoveDelegate(Ns::NameHandler(this, &ZCalcDataSourceManager::OnNameChanged));
    source->QualifierNameChangedEvent.RemoveDelegate(
        Ns::QualifierHandler(this, &ZCalcDataSourceManager::OnQualifierNameChanged));
    source->BaseUnitChangedEvent.RemoveDelegate(
        Ns::UnitHandler(this, &ZCalcDataSourceManager::OnBaseUnitChanged));
    source->NumberFormatterChangedEvent.RemoveDelegate(
        Ns::FormatHandler(this, &ZCalcDataSourceManager::OnNumberFormatterChanged));
    if (auto* single = dynamic_cast<ZData::ISingleValueDataSource*>(source))
        single->DataValueChangedEvent.RemoveDelegate(
            Ns::ValueHandler(this, &ZCalcDataSourceManager::OnSingleValueChanged));
}

void ZCalcDataSourceManager::RemoveDataSourceEventHandlers(const ExperimentUID& id)
{
    ZData::IRepository* repository = ZData::Repository();
    if (repository != nullptr && !id.isNull())
        RemoveDataSourceEventHandlers(repository->GetDataSource(id));
}

void ZCalcDataSourceManager::OnNameChanged(ZData::IDataSource& source, ZData::ZNameChangedEventArgs& args)
{
    if (args.mKind == ZData::ZNameChangedEventArgs::LongName)
        HandleNameChanged(source, args.mPrevious);
}

void ZCalcDataSourceManager::OnQualifierNameChanged(ZData::IDataSource& source)
{
    HandleNameChanged(source, QString());
}

void ZCalcDataSourceManager::OnBaseUnitChanged(ZData::IDataSource& source, ZData::ZUnitChangedEventArgs&)
{
    symbol* sym
        = mSymbolTable.Lookup(ZCalcDataSourceManagerNs::Bracketed(source.GetQualifiedLongName()).constData());
    if (sym == nullptr || sym->counterpart == nullptr)
        return;
    const QList<ZCalcScopeContainer*> containers = Containers({ ZCalcParserLib::kScopeCalculator });
    if (containers.isEmpty())
        return;
    bool isDefinition = false;
    const int index = containers.first()->GetAssignmentExpressionIndex(sym->counterpart, true, isDefinition);
    if (index >= 0) {
        containers.first()->AddToDirtyList(index, false);
        containers.first()->NotifyDirtyListeners();
    }
}

void ZCalcDataSourceManager::OnNumberFormatterChanged(
    ZData::IDataSource& source, ZData::ZNumberFormatterChangedEventArgs&)
{
    symbol* sym
        = mSymbolTable.Lookup(ZCalcDataSourceManagerNs::Bracketed(source.GetQualifiedLongName()).constData());
    symbol* local = sym != nullptr ? sym->counterpart : nullptr;
    if (local == nullptr)
        return;
    const QList<ZCalcScopeContainer*> containers = Containers({ local->scope });
    if (containers.isEmpty())
        return;
    const int index = containers.first()->GetDataSourceExpressionIndex(source.GetDataSourceEUID());
    if (index < 0)
        return;
    if (ZCalcScopedExpression* slot = containers.first()->GetScopedExpression(index))
        slot->ClearStrings();
    containers.first()->AddToDirtyList(index, true);
}

void ZCalcDataSourceManager::OnSingleValueChanged(
    ZData::ISingleValueDataSource& source, ZData::ZSingleValueChangedEventArgs& args)
{
    symbol* sym = mSymbolTable.Lookup(ZCalcDataSourceManagerNs::Bracketed(source.GetLongName()).constData());
    if (sym == nullptr)
        return;
    sym->value = ZCalcDataSourceManagerNs::NumberOf(args.mNewValue);
    if (mParser == nullptr)
        return;
    using namespace ZCalcParserLib;
    for (ZCalcScopeContainer* container : Containers({ kScopeLocal, kScopeCalculator, kScopeGlobal }))
        container->SymbolModified(sym, ZCalcScopeContainer::kModificationValueChanged, nullptr);
}

void ZCalcDataSourceManager::OnDataSetNameChanged(
    ZData::IDataInfo& info, ZData::ZDataSetNameChangedEventArgs&)
{
    if (mParser == nullptr)
        return;
    const ZDataToken token = info.GetDataToken();
    using namespace ZCalcParserLib;
    for (ZCalcScopeContainer* container : Containers({ kScopeLocal, kScopeCalculator, kScopeGlobal }))
        container->OnDataSetNameChanged(token.GetDataSourceID(), token.GetDataSetID());
}

// ---------------------------------------------------------------- renames

symbol* ZCalcDataSourceManager::GetContainedSymbol(
    ZCalcScopeContainer* container, const QString& name, bool create, bool& created)
{
    created = false;
    if (container == nullptr)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    if (symbol* found = container->LookupSymbol(utf8.constData()))
        return found;
    if (!create)
        return nullptr;
    symbol* added = container->AddNewSymbol(utf8.constData());
    if (added != nullptr) {
        created = true;
        added->flags = static_cast<uint32_t>(ZCalcParserLib::NameRequiresDelimiter(utf8.constData()));
    }
    return added;
}

void ZCalcDataSourceManager::CopySymbolInfo(symbol* to, const symbol* from)
{
    if (to == nullptr || from == nullptr)
        return;
    to->symbolType = from->symbolType;
    to->scope = from->scope;
    to->value = from->value;
    to->isDataSourceSymbol = from->isDataSourceSymbol;
    to->definition = from->definition;
    to->dataSourceId = from->dataSourceId;
    to->counterpart = from->counterpart;
}

void ZCalcDataSourceManager::HandleNameChanged(ZData::IDataSource& source, const QString& oldName)
{
    using namespace ZCalcParserLib;
    const ExperimentUID id = source.GetDataSourceEUID();
    bool notInTable = false;
    symbol* oldSymbol = oldName.isEmpty() ? RemoveDataSourceSymbol(id, notInTable)
                                          : RemoveDataSourceSymbol(id, oldName, notInTable);
    if (oldSymbol == nullptr)
        return;
    const QString newName = source.GetQualifiedLongName();
    symbol* local = oldSymbol->counterpart;
    const ScopeType scope = GetScopeOfSymbol(local);
    const QList<ZCalcScopeContainer*> found
        = scope != kScopeNone ? Containers({ scope }) : QList<ZCalcScopeContainer*>();
    ZCalcScopeContainer* container = found.isEmpty() ? nullptr : found.first();
    bool created = false;
    symbol* newSymbol = GetDataSourceSymbol(source, true, created);
    bool localCreated = false;
    symbol* newLocal = GetContainedSymbol(container, newName, true, localCreated);
    bool restoring = false;
    bool memento = false;
    if (container != nullptr && newLocal != nullptr) {
        if (container->MatchesScopedSymbolMemento(local, newName)) {
            restoring = true;
        } else if (!localCreated && newLocal->symbolType == kSymbolUndefined && local != nullptr) {
            memento = container->PushScopedSymbolMemento(local, newLocal);
            newLocal->symbolType = local->symbolType;
            newLocal->dataSourceId = local->dataSourceId;
        }
    }
    if (newSymbol == nullptr) {
        if (notInTable)
            mSymbolTable.DeleteSymbol(oldSymbol, true);
        else
            AddDeletedSymbol(oldSymbol);
        return;
    }
    const bool depends = newLocal != nullptr && local != nullptr
        && ZCalcNodeHelper::SymbolDependsOnSymbol(newLocal, local, true);
    ReplaceRepositorySymbol(oldSymbol, newSymbol);
    if (depends) {
        ZCalcNodeHelper::RemoveSymbolDependency(newLocal, local);
        ReplaceScopedSymbol(scope, local, newLocal, true, restoring);
        ZCalcNodeHelper::AddSymbolDependency(newLocal, local);
    } else if (newLocal != nullptr && local != nullptr && newLocal != local) {
        ReplaceScopedSymbol(scope, local, newLocal, localCreated, restoring);
        newLocal->dataSourceId = local->dataSourceId;
        if (newLocal->dependencies != local->dependencies) {
            ZCalcNodeHelper::DestroySymbolList(newLocal->dependencies);
            newLocal->dependencies = ZCalcNodeHelper::CloneSymbolList(local->dependencies);
        }
    }
    mMappedSymbols[newSymbol->dataSourceId] = newSymbol;
    newSymbol->counterpart = newLocal;
    if (newLocal != nullptr)
        newLocal->counterpart = newSymbol;
    if (local != nullptr && local != newLocal && local->counterpart == oldSymbol)
        local->counterpart = nullptr;
    oldSymbol->counterpart = nullptr;
    if (!mRetiredSymbols.ContainsSymbol(oldSymbol))
        mRetiredSymbols.AddSymbol(oldSymbol);
    if (memento && container != nullptr)
        container->RecomputeRecentMementoExpressions(local, newLocal);
}

void ZCalcDataSourceManager::ReplaceRepositorySymbol(symbol* oldSymbol, symbol* newSymbol)
{
    using namespace ZCalcParserLib;
    if (oldSymbol == nullptr || newSymbol == nullptr)
        return;
    CopySymbolInfo(newSymbol, oldSymbol);
    for (ZCalcScopeContainer* container : Containers({ kScopeLocal, kScopeCalculator, kScopeGlobal }))
        container->ReplaceSymbol(oldSymbol, newSymbol, false, false);
}

void ZCalcDataSourceManager::ReplaceScopedSymbol(
    ZCalcParserLib::ScopeType scope, symbol* local, symbol* newLocal, bool copyInfo, bool restoring)
{
    using namespace ZCalcParserLib;
    if (local == nullptr || newLocal == nullptr)
        return;
    if (copyInfo) {
        symbol* counterpart = newLocal->counterpart;
        CopySymbolInfo(newLocal, local);
        newLocal->counterpart = counterpart;
    }
    QList<ZCalcScopeContainer*> containers;
    if (scope == kScopeGlobal)
        containers = Containers({ kScopeGlobal, kScopeCalculator, kScopeLocal });
    else if (scope == kScopeCalculator)
        containers = Containers({ kScopeCalculator, kScopeLocal });
    else if (scope == kScopeLocal)
        containers = Containers({ kScopeLocal });
    for (ZCalcScopeContainer* container : containers)
        container->ReplaceSymbol(local, newLocal, restoring, false);
    if (restoring) {
        const QList<ZCalcScopeContainer*> own = Containers({ scope });
        if (!own.isEmpty())
            own.first()->PopScopedSymbolMemento(local, newLocal);
    }
}

// ---------------------------------------------------------------- data-set name monitors

ZData::IDataInfo* ZCalcDataSourceManager::GetDataSourceSetInfo(
    const ExperimentUID& sourceId, const ExperimentUID& dataSetId)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository != nullptr ? repository->GetDataMeasurement(sourceId) : nullptr;
    return measurement != nullptr ? measurement->GetDataInfo(dataSetId) : nullptr;
}

int ZCalcDataSourceManager::FindDataSetNameChangeMonitor(
    const ExperimentUID& sourceId, const ExperimentUID& dataSetId) const
{
    for (size_t i = 0; i < mNameChangeMonitors.size(); ++i) {
        if (mNameChangeMonitors[i]->sourceId == sourceId && mNameChangeMonitors[i]->dataSetId == dataSetId)
            return static_cast<int>(i);
    }
    return -1;
}

void ZCalcDataSourceManager::IncrementDataSetNameChangeMonitor(
    const ExperimentUID& sourceId, const ExperimentUID& dataSetId)
{
    const int index = FindDataSetNameChangeMonitor(sourceId, dataSetId);
    if (index >= 0) {
        ++mNameChangeMonitors[size_t(index)]->count;
        return;
    }
    ZData::IDataInfo* info = GetDataSourceSetInfo(sourceId, dataSetId);
    if (info == nullptr)
        return;
    auto monitor = std::make_unique<DataSetNameChangeMonitor>();
    monitor->sourceId = sourceId;
    monitor->dataSetId = dataSetId;
    monitor->count = 1;
    mNameChangeMonitors.push_back(std::move(monitor));
    info->NameChanged.AddDelegate(
        ZCalcDataSourceManagerNs::SetNameHandler(this, &ZCalcDataSourceManager::OnDataSetNameChanged));
}

bool ZCalcDataSourceManager::DecrementDataSetNameChangeMonitor(
    const ExperimentUID& sourceId, const ExperimentUID& dataSetId)
{
    const int index = FindDataSetNameChangeMonitor(sourceId, dataSetId);
    if (index < 0)
        return false;
    if (--mNameChangeMonitors[size_t(index)]->count > 0)
        return false;
    mNameChangeMonitors.erase(mNameChangeMonitors.begin() + index);
    if (ZData::IDataInfo* info = GetDataSourceSetInfo(sourceId, dataSetId))
        info->NameChanged.RemoveDelegate(
            ZCalcDataSourceManagerNs::SetNameHandler(this, &ZCalcDataSourceManager::OnDataSetNameChanged));
    return true;
}

void ZCalcDataSourceManager::ClearDataSetNameChangeMonitors()
{
    for (const auto& monitor : mNameChangeMonitors) {
        if (ZData::IDataInfo* info = GetDataSourceSetInfo(monitor->sourceId, monitor->dataSetId))
            info->NameChanged.RemoveDelegate(ZCalcDataSourceManagerNs::SetNameHandler(
                this, &ZCalcDataSourceManager::OnDataSetNameChanged));
    }
    mNameChangeMonitors.clear();
}

// ---------------------------------------------------------------- queries

int ZCalcDataSourceManager::FindMeasurementUnitID(symbol* sym, const char* unitName)
{
    if (sym == nullptr || unitName == nullptr)
        return -1;
    const QString text = QString::fromUtf8(unitName);
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source
        = repository != nullptr ? repository->GetDataSource(sym->dataSourceId) : nullptr;
    if (source != nullptr) {
        QList<ZData::UnitInfo> units;
        source->GetListOfValidUnits(units);
        for (const ZData::UnitInfo& unit : qAsConst(units)) {
            if (unit.name == text)
                return unit.unitType;
        }
        return -1;
    }
    for (ZCalcParserLib::IImportRepository* import :
        ZCalcParserLib::IImportRepository::GetImportRepositories()) {
        ZData::UnitType::Enum unit = ZData::UnitType::NoUnit;
        if (import->GetUnitIDFromName(sym->dataSourceId, text, unit))
            return unit;
    }
    return -1;
}

ExperimentUID ZCalcDataSourceManager::FindMeasurementRunID(symbol* sym, const char* runName)
{
    if (sym == nullptr || runName == nullptr)
        return ZData::NullSetID;
    const QString text = QString::fromUtf8(runName);
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository != nullptr ? repository->GetDataMeasurement(sym->dataSourceId) : nullptr;
    if (measurement != nullptr) {
        QList<ZData::IDataInfo*> sets;
        measurement->GetDataSetList(sets, ZData::DataSetFilter::Enum(13));
        for (ZData::IDataInfo* info : qAsConst(sets)) {
            if (info != nullptr && info->GetName() == text)
                return info->GetDataToken().GetDataSetID();
        }
        if (!sets.isEmpty())
            return ZData::NullSetID;
    }
    for (ZCalcParserLib::IImportRepository* import :
        ZCalcParserLib::IImportRepository::GetImportRepositories()) {
        ExperimentUID set;
        if (import->GetDataSetIDFromName(sym->dataSourceId, text, set))
            return set;
    }
    return ZData::NullSetID;
}

int ZCalcDataSourceManager::FindMeasurementDefaultUnitID(symbol* sym)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source
        = sym != nullptr && repository != nullptr ? repository->GetDataSource(sym->dataSourceId) : nullptr;
    return source != nullptr ? source->GetDefaultUnit() : -1;
}

ZData::DataSourceType::Enum ZCalcDataSourceManager::GetDataSourceType(symbol* sym)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source
        = sym != nullptr && repository != nullptr ? repository->GetDataSource(sym->dataSourceId) : nullptr;
    return source != nullptr ? source->GetDataSourceType() : ZData::DataSourceType::Enum(0);
}

bool ZCalcDataSourceManager::GetDataSetGroupNumberFromID(bool useImports, const ExperimentUID& sourceId,
    const ExperimentUID& dataSetId, int& group, unsigned& number)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository != nullptr ? repository->GetDataMeasurement(sourceId) : nullptr;
    if (measurement != nullptr) {
        if (ZData::IDataInfo* info = measurement->GetDataInfo(dataSetId)) {
            group = info->GetDataGroup();
            number = info->GetDataGroupNumber();
            return true;
        }
    }
    if ((measurement != nullptr && measurement->GetNumberOfDataSets(ZData::DataSetFilter::Enum(13)) > 0)
        || !useImports)
        return false;
    for (ZCalcParserLib::IImportRepository* import :
        ZCalcParserLib::IImportRepository::GetImportRepositories()) {
        ZData::DataParameter::DataGroup::Enum found = ZData::DataParameter::DataGroup::Enum(0);
        if (import->GetDataSetGroupNumberFromID(sourceId, dataSetId, found, number)) {
            group = found;
            return true;
        }
    }
    return false;
}

bool ZCalcDataSourceManager::UnitConvertDataSourceValue(
    const ExperimentUID& sourceId, ZData::UnitType::Enum unit, ZDataValue& value)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source = repository != nullptr ? repository->GetDataSource(sourceId) : nullptr;
    if (source == nullptr)
        return false;
    ZUnitConverter converter;
    if (converter.SetInUnit(source->GetBaseUnit()) != 0 || converter.SetOutUnit(unit) != 0)
        return false;
    converter.ConvertDataValueOut(value);
    return true;
}

// ---------------------------------------------------------------- report

QStringList ZCalcDataSourceManager::SymbolReportLines() const
{
    const auto line = [](int k, const symbol* sym) {
        return QStringLiteral("%1: %2 ( stype = %3, ftype = %4, value = %5 ) ID = %6")
            .arg(k)
            .arg(QString::fromUtf8(sym->name))
            .arg(int(sym->symbolType))
            .arg(static_cast<int32_t>(reinterpret_cast<intptr_t>(sym->definition)))
            .arg(sym->value, 0, 'g')
            .arg(sym->dataSourceId.toString());
    };
    QStringList lines;
    lines << QStringLiteral("# Mapped symbols found = %1").arg(mMappedSymbols.size());
    int k = 0;
    for (const auto& entry : mMappedSymbols) {
        const symbol* sym = entry.second;
        if (sym->name == nullptr)
            continue;
        const symbol* inTable = const_cast<ZCalcSymbolContainer&>(mSymbolTable).Lookup(sym->name);
        const bool same = inTable != nullptr && inTable->dataSourceId == sym->dataSourceId;
        lines << (same ? QString() : QStringLiteral("*")) + line(k++, sym);
    }
    lines << QStringLiteral("# Deleted symbols found = %1").arg(mDeletedSymbols.size());
    for (int i = 0; i < mDeletedSymbols.size(); ++i)
        lines << line(i, mDeletedSymbols.at(i));
    return lines;
}

void ZCalcDataSourceManager::ReportSymbols(bool all)
{
    if (!all) {
        mSymbolTable.ListSymbols(0);
        return;
    }
    for (const QString& line : SymbolReportLines())
        qCDebug(lcCalculator).noquote() << line;
}
