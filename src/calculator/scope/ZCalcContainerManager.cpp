#include "calculator/scope/ZCalcContainerManager.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"

#include <QByteArray>

namespace ZCalcContainerManagerNs {

// The symbol type of a measurement known by identity only, by its source type.
ZCalcParserLib::SymbolType SymbolTypeOfSource(int type)
{
    using namespace ZCalcParserLib;
    switch (type) {
    case 1000:
        return kSymbolSensorMeasurement;
    case 1001:
        return kSymbolUserEntered;
    case 1002:
        return kSymbolTimeMeasurement;
    case 1005:
        return kSymbolModelRange;
    case 1007:
        return kSymbolCalculation;
    default:
        return kSymbolOtherMeasurement;
    }
}

} // namespace ZCalcContainerManagerNs

ZCalcContainerManager::ZCalcContainerManager(ZCalcParser* parser)
    : mParser(parser)
{
    mDataSourceManager = new ZCalcDataSourceManager(parser);
}

ZCalcContainerManager::~ZCalcContainerManager()
{
    delete mDataSourceManager;
}

// ---------------------------------------------------------------- containers

ZCalcScopeContainer** ZCalcContainerManager::Slot(ZCalcParserLib::ScopeType scope)
{
    using namespace ZCalcParserLib;
    switch (scope) {
    case kScopeLocal:
        return &mLocalContainer;
    case kScopeCalculator:
        return &mCalculatorContainer;
    case kScopeGlobal:
        return &mGlobalContainer;
    case kScopeScratch:
        return &mScratchContainer;
    case kScopeSandbox:
        return &mSandboxContainer;
    default:
        return nullptr;
    }
}

ZCalcScopeContainer* const* ZCalcContainerManager::Slot(ZCalcParserLib::ScopeType scope) const
{
    return const_cast<ZCalcContainerManager*>(this)->Slot(scope);
}

ZCalcScopeContainer* ZCalcContainerManager::GetCalculationContainer(ZCalcParserLib::ScopeType scope) const
{
    ZCalcScopeContainer* const* slot = Slot(scope);
    return slot != nullptr ? *slot : nullptr;
}

void ZCalcContainerManager::SetCalculationContainer(ZCalcScopeContainer* container)
{
    if (container == nullptr)
        return;
    if (ZCalcScopeContainer** slot = Slot(container->GetScopeType()))
        *slot = container;
    container->SetOwner(mParser);
}

void ZCalcContainerManager::UnassignCalculationContainer(ZCalcParserLib::ScopeType scope)
{
    if (ZCalcScopeContainer** slot = Slot(scope))
        *slot = nullptr;
}

ZCalcScopeContainer* ZCalcContainerManager::CreateCalculationContainer(
    ZCalcParserLib::ScopeType scope, bool createsDataSources)
{
    ZCalcScopeContainer** slot = Slot(scope);
    if (slot == nullptr)
        return nullptr;
    if (*slot == nullptr) {
        *slot = new ZCalcScopeContainer(scope, createsDataSources);
        (*slot)->SetOwner(mParser);
    }
    return *slot;
}

void ZCalcContainerManager::FreeCalculationContainer(ZCalcParserLib::ScopeType scope)
{
    ZCalcScopeContainer** slot = Slot(scope);
    if (slot == nullptr || *slot == nullptr)
        return;
    (*slot)->NotifyContainersOfInvalidSymbols(this);
    delete *slot;
    *slot = nullptr;
}

// ---------------------------------------------------------------- symbols

symbol* ZCalcContainerManager::FindSymbol(const char* name, ZCalcParserLib::ScopeType scope)
{
    using namespace ZCalcParserLib;
    if (name == nullptr)
        return nullptr;
    ZCalcScopeContainer* order[3] = { nullptr, nullptr, nullptr };
    switch (scope) {
    case kScopeLocal:
        order[0] = mLocalContainer;
        order[1] = mCalculatorContainer;
        order[2] = mGlobalContainer;
        break;
    case kScopeCalculator:
        order[0] = mCalculatorContainer;
        order[1] = mGlobalContainer;
        break;
    case kScopeGlobal:
        order[0] = mGlobalContainer;
        break;
    case kScopeScratch:
        if (mScratchContainer == nullptr)
            return nullptr;
        order[0] = mScratchContainer;
        order[1] = mGlobalContainer;
        break;
    case kScopeSandbox:
        if (mSandboxContainer == nullptr)
            return nullptr;
        order[0] = mSandboxContainer;
        order[1] = mGlobalContainer;
        break;
    default:
        return nullptr;
    }
    for (ZCalcScopeContainer* container : order) {
        if (container == nullptr)
            continue;
        if (symbol* found = container->LookupSymbol(name))
            return found;
    }
    return nullptr;
}

symbol* ZCalcContainerManager::AddSymbol(const char* name, ZCalcParserLib::ScopeType scope)
{
    ZCalcScopeContainer* container = GetCalculationContainer(scope);
    return container != nullptr && name != nullptr ? container->AddNewSymbol(name) : nullptr;
}

symbol* ZCalcContainerManager::FindExperimentalConstant(const char* name)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindExperimentalConstant(name) : nullptr;
}

symbol* ZCalcContainerManager::FindAsMeasurement(const char* name)
{
    if (name == nullptr || mDataSourceManager == nullptr)
        return nullptr;
    const QByteArray bracketed = QByteArray("[") + name + "]";
    return FindMeasurement(bracketed.constData());
}

symbol* ZCalcContainerManager::FindMeasurement(const char* bracketedName)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindMeasurement(bracketedName) : nullptr;
}

symbol* ZCalcContainerManager::FindDataSource(const ExperimentUID& id)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindDataSource(id) : nullptr;
}

int ZCalcContainerManager::FindMeasurementUnitID(symbol* measurement, const char* unitName)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindMeasurementUnitID(measurement, unitName)
                                         : -1;
}

int ZCalcContainerManager::FindMeasurementDefaultUnitID(symbol* measurement)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindMeasurementDefaultUnitID(measurement) : -1;
}

ExperimentUID ZCalcContainerManager::FindMeasurementRunID(symbol* measurement, const char* runName)
{
    return mDataSourceManager != nullptr ? mDataSourceManager->FindMeasurementRunID(measurement, runName)
                                         : ExperimentUID();
}

bool ZCalcContainerManager::GetDataSetGroupNumberFromID(
    symbol* dataSourceSymbol, const ExperimentUID& setId, int& group, int& number)
{
    if (mDataSourceManager == nullptr || dataSourceSymbol == nullptr)
        return false;
    unsigned found = 0;
    if (!mDataSourceManager->GetDataSetGroupNumberFromID(
            true, dataSourceSymbol->dataSourceId, setId, group, found))
        return false;
    number = static_cast<int>(found);
    return true;
}

bool ZCalcContainerManager::AddDataMeasurement(const QString& name, const ExperimentUID& id)
{
    if (mDataSourceManager == nullptr)
        return false;
    ZData::DataSourceType::Enum type = ZData::DataSourceType::Enum(0);
    const ZCalcParserLib::SymbolType symbolType = ZCalcExpressionHelper::GetDataSourceType(id, type)
        ? ZCalcContainerManagerNs::SymbolTypeOfSource(type)
        : ZCalcParserLib::kSymbolOtherMeasurement;
    return mDataSourceManager->AddDataMeasurement(name, id, nullptr, symbolType, false);
}

// ---------------------------------------------------------------- notices

int ZCalcContainerManager::ContainersHearing(symbol* sym, ZCalcScopeContainer* out[3]) const
{
    using namespace ZCalcParserLib;
    const ScopeType scope = sym->counterpart != nullptr ? sym->counterpart->scope : kScopeNone;
    ZCalcScopeContainer* order[3] = { nullptr, nullptr, nullptr };
    switch (scope) {
    case kScopeNone:
    case kScopeGlobal:
        order[0] = mGlobalContainer;
        order[1] = mCalculatorContainer;
        order[2] = mLocalContainer;
        break;
    case kScopeLocal:
        order[0] = mLocalContainer;
        break;
    case kScopeCalculator:
        order[0] = mCalculatorContainer;
        order[1] = mLocalContainer;
        break;
    case kScopeScratch:
        order[0] = mScratchContainer;
        break;
    case kScopeSandbox:
        order[0] = mSandboxContainer;
        break;
    default:
        break;
    }
    int count = 0;
    for (ZCalcScopeContainer* container : order) {
        if (container != nullptr)
            out[count++] = container;
    }
    return count;
}

void ZCalcContainerManager::OnDataSourceInvalidated(symbol* sym, bool recoverable)
{
    if (sym == nullptr)
        return;
    const ZCalcParserLib::SymbolType saved = sym->symbolType;
    sym->symbolType = ZCalcParserLib::kSymbolInvalidating;
    ZCalcScopeContainer* containers[3];
    const int count = ContainersHearing(sym, containers);
    for (int i = 0; i < count; ++i)
        containers[i]->InvalidateDataSymbol(sym, recoverable);
    sym->symbolType = saved;
}

void ZCalcContainerManager::OnDataSourceRecovered(symbol* sym)
{
    if (sym == nullptr)
        return;
    ZCalcScopeContainer* containers[3];
    const int count = ContainersHearing(sym, containers);
    for (int i = 0; i < count; ++i)
        containers[i]->SymbolModified(sym, ZCalcScopeContainer::kModificationSourceRecovered, nullptr);
}

void ZCalcContainerManager::OnSymbolToBeEradicated(symbol* sym)
{
    if (sym == nullptr)
        return;
    ZCalcScopeContainer* containers[3];
    const int count = ContainersHearing(sym, containers);
    for (int i = 0; i < count; ++i)
        containers[i]->EradicateDataSymbol(sym);
}

void ZCalcContainerManager::OnSymbolToBeInvalidated(symbol* sym, ZCalcParserLib::ScopeType scope)
{
    using namespace ZCalcParserLib;
    if (sym == nullptr)
        return;
    ZCalcScopeContainer* order[2] = { nullptr, nullptr };
    if (scope == kScopeGlobal) {
        order[0] = mCalculatorContainer;
        order[1] = mLocalContainer;
    } else if (scope == kScopeCalculator) {
        order[0] = mLocalContainer;
    }
    for (ZCalcScopeContainer* container : order) {
        if (container != nullptr)
            container->InvalidateDataSymbol(sym, false);
    }
}
