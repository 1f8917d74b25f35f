#include "calculator/manager/ZCalcManager.h"

#include "calculator/ZCalculatorLog.h"

#include "base/application/ZExperimentUIDManager.h"
#include "base/text/ZLocaleSettings.h"
#include "base/text/ZResourceManager.h"
#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/bridge/IImportRepository.h"
#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/curvefit/ZUserCurveFitExpression.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcTransactionInfo.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/scope/ZCalcContainerManager.h"
#include "calculator/scope/ZCalcDataSourceManager.h"
#include "calculator/scope/ZCalcScopeContainer.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/units/IUnitNameSource.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/interfaces/ICommonCalculationSource.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

// ---------------------------------------------------------------- free functions

namespace ZCalcParserLib {

ICalculationManager* CalculationManager()
{
    return ZCalcManager::Instance();
}

void StartCalculationManager()
{
    ZCalcManager::Start();
}

void StopCalculationManager()
{
    ZCalcManager::Stop();
}

} // namespace ZCalcParserLib

// ---------------------------------------------------------------- life

void ZCalcManager::Start()
{
    if (sInstance == nullptr) {
        auto* manager = new ZCalcManager();
        sInstance = manager;
    }
}

void ZCalcManager::Stop()
{
    ZCalcManager* manager = sInstance;
    sInstance = nullptr;
    delete manager;
}

ZCalcManager::ZCalcManager()
{
    ZCalcParserLib::ICalcEnvironment::Register(this);
    Initialize();
    if (ZData::IRepository* repository = ZData::Repository())
        repository->RegisterCalculationServices(this);
}

ZCalcManager::~ZCalcManager()
{
    if (ZData::IRepository* repository = ZData::Repository()) {
        if (repository->GetCalculationServices() == this)
            repository->UnregisterCalculationServices();
    }
    FreeResources(true);
    for (ZCalcParserLib::IImportRepository* import : qAsConst(mImportRepositories))
        ZCalcParserLib::IImportRepository::Unregister(import);
    mImportRepositories.clear();
    if (ZCalcParserLib::ICalcEnvironment::Instance() == this)
        ZCalcParserLib::ICalcEnvironment::Register(nullptr);
    ExpressionRestoredEvent.RemoveAllDelegates();
}

void ZCalcManager::Initialize()
{
    using namespace ZCalcParserLib;
    mAllowForeignFunctions = false;
    mParser = new ZCalcParser();
    mParser->SetFunctionInfo(&mFunctionInfo);
    ZCalcContainerManager* containers = mParser->PrepareContainerManager();
    mParser->SetUsesDecimalComma(
        ZLocaleSettings::sLocaleSettingsInstance.GetApplicationDecimalPoint() == QStringLiteral(","));
    mParser->SetUsesDegrees(false);
    // Only a reset enters the standard functions: at start-up the
    // application's language is not known yet.
    if (sInstance != nullptr) {
        mParser->AddStandardFunctions();
        mParser->SetFunctionDisabled(kFuncNeg, true);
    }
    if (containers != nullptr) {
        mGlobalContainer = containers->CreateCalculationContainer(kScopeGlobal, true);
        mCalculatorContainer = containers->CreateCalculationContainer(kScopeCalculator, true);
        AddSpecialSymbols(kScopeGlobal);
    }
    mParser->SetCurrentScope(kScopeCalculator);
    mSmoothingContainer = nullptr;
    mSandboxContainer = nullptr;
    mSandboxTargetScope = kScopeNone;
    mSavedCurrentScope = kScopeNone;
}

void ZCalcManager::FreeResources(bool releaseDataSources)
{
    using namespace ZCalcParserLib;
    ZCalcContainerManager* containers = mParser != nullptr ? mParser->GetContainerManager() : nullptr;
    // The calculations' trees go before the data-source symbols they point
    // at (a column assigned in the calculator is its source's symbol's
    // definition); the scoped symbols go after them, as the data-source
    // symbols unlink their scoped counterparts.
    if (mSmoothingContainer != nullptr)
        mSmoothingContainer->ClearExpressions(false);
    if (mParser != nullptr) {
        mParser->ClearParseState(true);
        for (ScopeType scope :
            { kScopeSandbox, kScopeScratch, kScopeLocal, kScopeCalculator, kScopeGlobal }) {
            if (ZCalcScopeContainer* container = mParser->GetCalculationScopeContainer(scope))
                container->ClearExpressions(false);
        }
    }
    if (releaseDataSources && containers != nullptr && containers->GetDataSourceManager() != nullptr)
        containers->GetDataSourceManager()->RemoveAllDataSources();
    // The smoothing calculations read the calculator's symbols' sources.
    delete mSmoothingContainer;
    mSmoothingContainer = nullptr;
    if (containers != nullptr) {
        // The sandbox and the other scopes go too: the container manager
        // leaves freeing its containers to its owner.
        for (ScopeType scope : { kScopeSandbox, kScopeScratch, kScopeLocal, kScopeCalculator, kScopeGlobal })
            containers->FreeCalculationContainer(scope);
    }
    mGlobalContainer = nullptr;
    mCalculatorContainer = nullptr;
    mSandboxContainer = nullptr;
    while (!mUserCurveFitExpressions.isEmpty())
        delete mUserCurveFitExpressions.takeFirst();
    delete mParser;
    mParser = nullptr;
}

void ZCalcManager::Reset()
{
    FreeResources(true);
    Initialize();
}

void ZCalcManager::AddSpecialSymbols(ZCalcParserLib::ScopeType scope)
{
    if (scope != ZCalcParserLib::kScopeGlobal || mGlobalContainer == nullptr)
        return;
    const struct
    {
        const char* name;
        double value;
    } constants[] = { { "\xCF\x80", 3.141592653589793 }, { "e", 2.718281828459045 } };
    for (const auto& constant : constants) {
        symbol* sym = mGlobalContainer->AddNewSymbol(constant.name);
        if (sym == nullptr)
            continue;
        sym->symbolType = ZCalcParserLib::kSymbolValue;
        sym->value = constant.value;
        sym->dataSourceId = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    }
}

// ---------------------------------------------------------------- parser and containers

ZCalcParserLib::ICalculationParserConfiguration* ZCalcManager::GetCalcParserConfiguration()
{
    return mParser;
}

ZCalcParserLib::ICalculationParser* ZCalcManager::GetCalcParser()
{
    return mParser;
}

ZCalcParserLib::ICalculationParserTester* ZCalcManager::GetCalcParserTester()
{
    return mParser;
}

ZCalcParserLib::ICalculationScopeContainer* ZCalcManager::GetCalcContainer(ZCalcParserLib::ScopeType scope)
{
    return mParser != nullptr ? mParser->GetCalculationScopeContainer(scope) : nullptr;
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcManager::GetCalcExpression(const ExperimentUID& sourceId)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* source = repository != nullptr ? repository->GetDataSource(sourceId) : nullptr;
    ZData::ICommonCalculationSource* side = ZCalcExpressionHelper::GetCalculationSide(source);
    return side != nullptr ? GetCalculationExpressionAccess(side->GetCalculationExpression()) : nullptr;
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcManager::GetCalcExpression(symbol* sym)
{
    if (sym == nullptr || mParser == nullptr)
        return nullptr;
    ZCalcScopeContainer* container = mParser->GetCalculationScopeContainer(sym->scope);
    if (container == nullptr)
        return nullptr;
    bool isDefinition = false;
    const int index = container->GetAssignmentExpressionIndex(sym, false, isDefinition);
    return index >= 0 ? container->GetExpressionAccess(index) : nullptr;
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcManager::GetCalculationExpressionAccess(
    ZCalculationSupport::ICalculationExpression* expression)
{
    return dynamic_cast<ZCalcParserLib::ICalculationExpressionAccess*>(expression);
}

bool ZCalcManager::RemoveCalcExpression(
    ZCalcParserLib::ICalculationExpressionAccess* expression, bool keepDataSource)
{
    if (expression == nullptr || mParser == nullptr)
        return false;
    ZCalcParserLib::ScopeType scope = ZCalcParserLib::kScopeNone;
    const int index = expression->GetExpressionIndex(scope);
    ZCalcScopeContainer* container = mParser->GetCalculationScopeContainer(scope);
    if (index < 0 || container == nullptr)
        return false;
    return container->RemoveExpression(index, keepDataSource, nullptr);
}

ZCalcParserLib::ICalculationTransactionInfo* ZCalcManager::CreateTransaction(
    ZCalcParserLib::PreferredSourceBehavior behavior)
{
    return new ZCalcTransactionInfo(behavior);
}

int ZCalcManager::ClassifyExpressionToken(
    const QString& text, ExperimentUID& sourceId, ZCalcParserLib::FuncType& function)
{
    if (mParser == nullptr || text.isEmpty())
        return 0;
    if (symbol* measurement = mParser->FindDataMeasurement(text)) {
        sourceId = measurement->dataSourceId;
        return 1;
    }
    const QByteArray utf8 = text.toUtf8();
    symbol* found = mParser->LookupFunction(utf8.constData());
    if (found != nullptr && found->symbolType == ZCalcParserLib::kSymbolFunction) {
        function = found->functionType;
        return 4;
    }
    return 0;
}

void ZCalcManager::GetSeparatorPreferences(bool& decimalComma, bool& argumentComma)
{
    const ZLocaleSettings& locale = ZLocaleSettings::sLocaleSettingsInstance;
    decimalComma = locale.GetApplicationDecimalPoint() == QStringLiteral(",");
    argumentComma = locale.GetApplicationArgumentSeparator() == QStringLiteral(",");
}

symbol* ZCalcManager::GetPreferredFunctionSymbol(ZCalcParserLib::FuncType function, symbol* sym)
{
    const unsigned short language = ZLocaleSettings::sLocaleSettingsInstance.GetApplicationLanguageID();
    if (sym != nullptr && sym->languageId == language)
        return sym;
    const char* name = mFunctionInfo.GetFunctionName(function);
    symbol* found = name != nullptr && mParser != nullptr ? mParser->LookupFunction(name) : nullptr;
    if (found != nullptr && !(sym != nullptr && found->languageId != language))
        return found;
    return sym;
}

// ---------------------------------------------------------------- sandbox

bool ZCalcManager::EditContainerExpressionsViaSandboxScope(
    ZCalcParserLib::ScopeType scope, bool copyExpressions, bool createsDataSources)
{
    ZCalcContainerManager* containers = mParser != nullptr ? mParser->GetContainerManager() : nullptr;
    if (mSandboxContainer != nullptr || containers == nullptr)
        return false;
    ZCalcScopeContainer* target = containers->GetCalculationContainer(scope);
    if (target == nullptr || scope == ZCalcParserLib::kScopeSandbox)
        return false;
    mSandboxContainer
        = containers->CreateCalculationContainer(ZCalcParserLib::kScopeSandbox, createsDataSources);
    if (mSandboxContainer == nullptr)
        return false;
    mSavedCurrentScope = mParser->GetCurrentScope();
    mParser->SetCurrentScope(ZCalcParserLib::kScopeSandbox);
    mSandboxTargetScope = scope;
    if (copyExpressions)
        mSandboxContainer->CloneFrom(target);
    return true;
}

bool ZCalcManager::ApplySandboxModifications(
    const QList<ExperimentUID>& sourceIds, QMap<int, ExperimentUID>& newSourceIds)
{
    if (mSandboxContainer == nullptr)
        return false;
    mParser->SetCurrentScope(mSavedCurrentScope);
    bool applied = false;
    if (ZCalcContainerManager* containers = mParser->GetContainerManager()) {
        ZCalcScopeContainer* target = containers->GetCalculationContainer(mSandboxTargetScope);
        applied = target != nullptr && mSandboxContainer->ApplyChangesTo(target, sourceIds, newSourceIds);
        containers->FreeCalculationContainer(ZCalcParserLib::kScopeSandbox);
    }
    mSandboxContainer = nullptr;
    mSandboxTargetScope = ZCalcParserLib::kScopeNone;
    return applied;
}

bool ZCalcManager::CancelSandboxModifications()
{
    if (mSandboxContainer == nullptr)
        return false;
    if (ZCalcContainerManager* containers = mParser->GetContainerManager())
        containers->FreeCalculationContainer(ZCalcParserLib::kScopeSandbox);
    mSandboxContainer = nullptr;
    mSandboxTargetScope = ZCalcParserLib::kScopeNone;
    mParser->SetCurrentScope(mSavedCurrentScope);
    return true;
}

// ---------------------------------------------------------------- saving and opening

void ZCalcManager::Save(QDomElement& element)
{
    using namespace ZCalcParserLib;
    if (mParser == nullptr)
        return;
    QDomDocument document = element.ownerDocument();
    for (ScopeType scope : { kScopeGlobal, kScopeCalculator, kScopeLocal }) {
        ZCalcScopeContainer* container = mParser->GetCalculationScopeContainer(scope);
        if (container == nullptr)
            continue;
        QDomElement child = document.createElement(QStringLiteral("Container"));
        container->Save(child);
        element.appendChild(child);
    }
}

void ZCalcManager::Open(QDomElement& element)
{
    if (mParser == nullptr)
        return;
    if (ZCalcDataSourceManager* symbols = mParser->GetDataSourceManager())
        symbols->RefreshDataSourceSymbols();
    // The section comes from a file: a scope named twice opens once (a
    // second element would wipe what the first opened).
    QList<int> opened;
    for (QDomElement child = element.firstChildElement(QStringLiteral("Container")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("Container"))) {
        bool ok = false;
        const int scope = child.attribute(QStringLiteral("Scope"), QStringLiteral("-1")).toInt(&ok);
        ZCalcScopeContainer* container = ok
            ? mParser->GetCalculationScopeContainer(static_cast<ZCalcParserLib::ScopeType>(scope))
            : nullptr;
        if (container == nullptr)
            continue;
        if (opened.contains(scope)) {
            qCWarning(lcCalculator) << "skipped a repeated calculation scope" << scope;
            continue;
        }
        opened.append(scope);
        container->FreeScopedResources(false);
        AddSpecialSymbols(container->GetScopeType());
        container->Open(child);
    }
}

// ---------------------------------------------------------------- smoothing calculations

ZCalcExpression* ZCalcManager::ConstructSmoothExpression(
    int span, const ExperimentUID& sourceId, int unit, const ExperimentUID& dataSetId)
{
    using namespace ZCalcParserLib;
    ZCalcDataSourceManager* symbols = mParser != nullptr ? mParser->GetDataSourceManager() : nullptr;
    if (symbols == nullptr)
        return nullptr;
    const char* name = mFunctionInfo.GetFunctionName(kFuncSmooth);
    symbol* smooth = name != nullptr ? mParser->LookupFunction(name) : nullptr;
    symbol* data = symbols->FindDataSource(sourceId);
    if (smooth == nullptr || data == nullptr)
        return nullptr;
    ZCalcNodeArray nodes;
    ASTNode* call = ZCalcNodeHelper::NewCalcNode(kNodeFunctionCall, &nodes);
    ASTNode* list = ZCalcNodeHelper::NewCalcNode(kNodeArgumentList, &nodes);
    ASTNode* number = ZCalcNodeHelper::NewCalcNode(kNodeNumber, &nodes);
    ASTNode* reference = ZCalcNodeHelper::NewCalcNode(kNodeReference, &nodes);
    ASTNode* qualifier = ZCalcNodeHelper::NewCalcNode(kNodeRunQualifier, &nodes);
    ASTNode* group = nullptr;
    if (!(dataSetId == ZData::NullSetID)) {
        ZData::IRepository* repository = ZData::Repository();
        ZData::IDataMeasurement* measurement
            = repository != nullptr ? repository->GetDataMeasurement(sourceId) : nullptr;
        ZData::IDataInfo* info = measurement != nullptr ? measurement->GetDataInfo(dataSetId) : nullptr;
        if (info == nullptr) {
            nodes.DestroyNodes();
            return nullptr;
        }
        group = ZCalcNodeHelper::NewCalcNode(kNodeDataGroupQualifier, &nodes);
        group->left.integer = info->GetDataGroup();
        group->right.integer = static_cast<int32_t>(info->GetDataGroupNumber());
    }
    call->left.sym = smooth;
    call->right.node = list;
    list->left.node = number;
    list->right.node = reference;
    number->left.number = span;
    number->right.text = nullptr;
    reference->left.sym = data;
    reference->right.node = qualifier;
    qualifier->left.integer = unit;
    qualifier->right.node = group;
    nodes.ClearNodes();
    return new ZCalcExpression(ExpressionConfigurationInfo(), call, kValidityIncomplete);
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcManager::StoreSmoothExpression(
    ZCalcExpression* expression, int index, const ExperimentUID& sourceId)
{
    ZCalcValidator validator;
    expression->ValidateExpression(validator, nullptr, true);
    int stored = -1;
    const int slot = index >= 0 ? index : mSmoothingContainer->NumExpressions();
    if (mSmoothingContainer->AssignExpression(slot, expression, nullptr, false, sourceId, nullptr, stored)
        != 0) {
        delete expression;
        return nullptr;
    }
    return mSmoothingContainer->GetExpressionAccess(stored);
}

ZCalcParserLib::ICalculationExpressionAccess* ZCalcManager::CreateSmoothedMeasurementExpression(
    int span, const ZDataToken& token, const ExperimentUID& sourceId)
{
    if (token.GetDataSourceID() == ZData::NullDataSourceID || mParser == nullptr)
        return nullptr;
    if (mSmoothingContainer == nullptr) {
        mSmoothingContainer = new ZCalcScopeContainer(ZCalcParserLib::kScopeLocal, true);
        mSmoothingContainer->SetOwner(mParser);
    }
    ZCalcExpression* expression
        = ConstructSmoothExpression(span, token.GetDataSourceID(), token.GetUnitType(), token.GetDataSetID());
    return expression != nullptr ? StoreSmoothExpression(expression, -1, sourceId) : nullptr;
}

void ZCalcManager::SetSmoothedMeasurementExpressionSpan(
    ZCalcParserLib::ICalculationExpressionAccess* expression, int span)
{
    if (expression == nullptr || mSmoothingContainer == nullptr)
        return;
    ZCalculationSupport::ICalculationExpression* calculation = expression->GetCalculationExpression();
    QList<ZExpressionDataDependencyInfo> inputs;
    if (calculation != nullptr)
        calculation->GetExpressionDataDependencies(inputs);
    if (inputs.isEmpty())
        return;
    const ExperimentUID id = expression->GetExpressionDataSourceID();
    const int index = mSmoothingContainer->GetDataSourceExpressionIndex(id);
    if (index < 0)
        return;
    ZCalcExpression* replacement = ConstructSmoothExpression(
        span, inputs.first().sourceId, inputs.first().unit, inputs.first().dataSetId);
    if (replacement != nullptr)
        StoreSmoothExpression(replacement, index, id);
}

void ZCalcManager::ReleaseSmoothedMeasurementExpression(
    ZCalcParserLib::ICalculationExpressionAccess* expression)
{
    if (expression == nullptr || mSmoothingContainer == nullptr)
        return;
    const int index
        = mSmoothingContainer->GetDataSourceExpressionIndex(expression->GetExpressionDataSourceID());
    if (index >= 0)
        mSmoothingContainer->RemoveExpression(index, false, nullptr);
}

// ---------------------------------------------------------------- texts and functions

void ZCalcManager::SetResourceString(ZCalcParserLib::CalcStringResourceID id, const QString& text)
{
    mResourceStrings.insert(id, text);
}

QString ZCalcManager::GetResourceString(ZCalcParserLib::CalcStringResourceID id)
{
    return mResourceStrings.value(id);
}

void ZCalcManager::AddStandardFunctionsToParser()
{
    if (mParser != nullptr)
        mParser->AddStandardFunctions();
}

void ZCalcManager::SpecifyFunctionDisabled(ZCalcParserLib::FuncType function, bool disabled)
{
    if (mParser != nullptr)
        mParser->SetFunctionDisabled(function, disabled);
}

void ZCalcManager::SetAllowForeignFunctionsInParser(bool allow, bool includeLegacy)
{
    if (allow == mAllowForeignFunctions)
        return;
    UpdateFunctionSymbolsForOtherLocales(allow, includeLegacy);
    mAllowForeignFunctions = allow;
}

void ZCalcManager::UpdateFunctionSymbolsForOtherLocales(bool add, bool includeLegacy)
{
    if (mParser == nullptr)
        return;
    const ZResourceManager& resources = ZResourceManager::sInstance;
    const QList<unsigned short> ids = resources.GetLanguageIDList();
    const int k = ids.indexOf(mFunctionInfo.languageId);
    if (k < 0)
        return;
    for (int j = 0; j < resources.GetNumCalculatorTokenIDs(); ++j) {
        unsigned int tokenId = 0;
        const QStringList names = resources.GetCalculatorTokenListByIndex(j, tokenId);
        if (k >= names.size())
            continue;
        if (add)
            mParser->AddMultiLanguageFunctionTokens(names[k], ids, names);
        else
            mParser->RemoveMultiLanguageFunctionTokens(names[k], ids, names);
    }
    if (!includeLegacy)
        return;
    for (int j = 0; j < resources.GetNumCalculatorLegacyTokens(); ++j) {
        QString standard;
        unsigned short language = 0;
        QString name;
        if (!resources.GetCalculatorLegacyTokenByIndex(j, standard, language, name))
            continue;
        if (add)
            mParser->AddMultiLanguageFunctionToken(standard, language, name);
        else
            mParser->RemoveMultiLanguageFunctionToken(standard, language, name);
    }
}

// ---------------------------------------------------------------- import repositories

void ZCalcManager::RegisterImportRepository(ZCalcParserLib::IImportRepository* repository)
{
    if (repository == nullptr || mImportRepositories.contains(repository))
        return;
    mImportRepositories.append(repository);
    ZCalcParserLib::IImportRepository::Register(repository);
    AddFunctionAliases(repository);
}

void ZCalcManager::UnregisterImportRepository(ZCalcParserLib::IImportRepository* repository)
{
    if (!mImportRepositories.contains(repository))
        return;
    mImportRepositories.removeAll(repository);
    ZCalcParserLib::IImportRepository::Unregister(repository);
    RemoveFunctionAliases(repository);
}

void ZCalcManager::AddFunctionAliases(ZCalcParserLib::IImportRepository* repository)
{
    QList<ZCalcParserLib::IImportRepository::FunctionAlias> aliases;
    if (mParser == nullptr || !repository->GetFunctionAliases(aliases))
        return;
    for (const auto& alias : qAsConst(aliases)) {
        const QByteArray name = alias.name.toUtf8();
        if (mParser->LookupFunction(name.constData()) != nullptr)
            continue;
        mParser->AddFunction(name.constData(), alias.function,
            static_cast<unsigned>(mFunctionInfo.GetFunctionArgCount(alias.function)), alias.languageId);
    }
}

void ZCalcManager::RemoveFunctionAliases(ZCalcParserLib::IImportRepository* repository)
{
    QList<ZCalcParserLib::IImportRepository::FunctionAlias> aliases;
    if (mParser == nullptr || !repository->GetFunctionAliases(aliases))
        return;
    for (const auto& alias : qAsConst(aliases))
        mParser->RemoveFunction(alias.name.toUtf8().constData(), alias.function);
}

bool ZCalcManager::GetImportRepositoryDataSourceInfo(
    const ExperimentUID& sourceId, ZData::DataSourceType::Enum& type, int& dataSetCount, bool& tracksRuns)
{
    for (ZCalcParserLib::IImportRepository* import : qAsConst(mImportRepositories)) {
        if (import->GetDataSourceType(sourceId, type)) {
            import->GetNumDataSourceSets(sourceId, dataSetCount, tracksRuns);
            return true;
        }
    }
    return false;
}

bool ZCalcManager::GetDelayComputation(const ExperimentUID& sourceId) const
{
    for (ZCalcParserLib::IImportRepository* import : mImportRepositories) {
        if (import->GetDelayComputation(sourceId))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- user curve fits and restores

ZCalculationSupport::IUserCurveFitExpression* ZCalcManager::CreateUserCurveFitExpression()
{
    if (mParser == nullptr)
        return nullptr;
    auto* expression = new ZUserCurveFitExpression(mParser);
    mUserCurveFitExpressions.append(expression);
    return expression;
}

ZCalcParserLib::IUserCurveFitExpressionAccess* ZCalcManager::GetUserCurveFitExpressionAccess(
    ZCalculationSupport::IUserCurveFitExpression* expression)
{
    return dynamic_cast<ZCalcParserLib::IUserCurveFitExpressionAccess*>(expression);
}

void ZCalcManager::ReleaseUserCurveFitExpression(ZCalculationSupport::IUserCurveFitExpression* expression)
{
    if (expression != nullptr && mUserCurveFitExpressions.removeOne(expression))
        delete expression;
}

void ZCalcManager::NotifyExpressionRestored(
    ZCalcParserLib::ICalculationExpressionAccess* expression, ZCalcParserLib::ScopeType scope)
{
    if (expression == nullptr || !ExpressionRestoredEvent.HasDelegates())
        return;
    ZCalcParserLib::ZExpressionRestoredEventArgs args(
        expression, expression->GetExpressionDataSourceID(), scope);
    ExpressionRestoredEvent.Fire(*this, args);
}

// ---------------------------------------------------------------- environment of the validator and writers

bool ZCalcManager::GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns)
{
    ZData::DataSourceType::Enum type = ZData::DataSourceType::Enum(0);
    if (!ZCalcExpressionHelper::GetDataSourceType(source, type))
        return false;
    count = ZCalcExpressionHelper::GetNumDataSourceSets(source, tracksRuns);
    return true;
}

int ZCalcManager::GetDataSourceType(const ExperimentUID& source)
{
    ZData::DataSourceType::Enum type = ZData::DataSourceType::Enum(0);
    return ZCalcExpressionHelper::GetDataSourceType(source, type) ? int(type) : -1;
}

bool ZCalcManager::GetModelRangeTraits(symbol* sym, bool& withoutStep, bool& unbounded)
{
    ZCalcParserLib::ICalculationExpressionAccess* access = GetCalcExpression(sym);
    ZCalculationSupport::ICalculationExpression* calculation
        = access != nullptr ? access->GetCalculationExpression() : nullptr;
    if (calculation == nullptr)
        return false;
    calculation->IsModelRange(withoutStep, unbounded);
    return true;
}

bool ZCalcManager::GetUnitName(const ExperimentUID& source, int unit, QString& name)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataSource* found = repository != nullptr ? repository->GetDataSource(source) : nullptr;
    if (found == nullptr) {
        name = IUnitNameSource::LocalizedUnitNameOrEmpty(static_cast<ZData::UnitType::Enum>(unit));
        return !name.isEmpty();
    }
    QList<ZData::UnitInfo> units;
    found->GetListOfValidUnits(units);
    for (const ZData::UnitInfo& info : qAsConst(units)) {
        if (info.unitType == unit) {
            name = info.name;
            return true;
        }
    }
    return false;
}

bool ZCalcManager::GetRunName(const ExperimentUID& source, int group, int number, QString& name)
{
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* measurement
        = repository != nullptr ? repository->GetDataMeasurement(source) : nullptr;
    ZData::IDataInfo* info = measurement != nullptr
        ? measurement->GetDataInfo(
            static_cast<ZData::DataParameter::DataGroup::Enum>(group), static_cast<unsigned int>(number))
        : nullptr;
    if (info == nullptr)
        return false;
    name = info->GetName();
    return true;
}

QString ZCalcManager::FormatCalculationValue(const ExperimentUID& source, double value)
{
    QString text;
    ZCalcExpressionHelper::FormatCalculationValue(source, value, text);
    return text;
}

symbol* ZCalcManager::GetDataSourceSymbol(const ExperimentUID& source)
{
    ZCalcDataSourceManager* symbols = mParser != nullptr ? mParser->GetDataSourceManager() : nullptr;
    return symbols != nullptr ? symbols->FindDataSource(source) : nullptr;
}
