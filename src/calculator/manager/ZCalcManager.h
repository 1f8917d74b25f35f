#pragma once

#include "base/events/ZEvent.h"
#include "calculator/api/ICalculationServices.h"
#include "calculator/api/IUserCurveFitExpressionService.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "calculator/parser/ICalculationManager.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class ZCalcExpression;
class ZCalcParser;
class ZCalcScopeContainer;

// The calculator's single entry object: owns the parser (and through it the
// scope containers of the experiment's calculations), saves and opens the
// calculator's section of the experiment file, runs the sandbox in which a
// scope is edited as a whole, makes the private smoothing calculations of
// displays, keeps the function names of other languages and of import
// repositories, and answers the repository as its calculation services and
// the validator and writers as their environment. Started once by the
// application, reset for every new experiment, stopped at exit. Main thread.
class ZCalcManager : public ZCalcParserLib::ICalculationManager,
                     public ZCalculationSupport::ICalculationServices,
                     public ZCalculationSupport::IUserCurveFitExpressionService,
                     public ZCalcParserLib::ICalcEnvironment
{
public:
    // Makes the manager when there is none (it registers itself with the
    // repository); the parser has no standard functions until Reset.
    static void Start();
    static void Stop();
    static ZCalcManager* Instance() { return sInstance; }

    ~ZCalcManager() override;
    ZCalcManager(const ZCalcManager&) = delete;
    ZCalcManager& operator=(const ZCalcManager&) = delete;

    ZCalcParser* GetCalcParserObject() const { return mParser; }
    ZCalcScopeContainer* GetSmoothingContainer() const { return mSmoothingContainer; }

    // ---- ISavable ----
    // One "Container" element per scope (global, calculator, local) that has
    // a container.
    void Save(QDomElement& element) override;
    // Refreshes the data-source symbols, then reads every "Container" child
    // into the container of its "Scope".
    void Open(QDomElement& element) override;

    // ---- ICalculationManager ----
    void Reset() override;
    ZCalcParserLib::ICalculationParserConfiguration* GetCalcParserConfiguration() override;
    ZCalcParserLib::ICalculationParser* GetCalcParser() override;
    ZCalcParserLib::ICalculationScopeContainer* GetCalcContainer(ZCalcParserLib::ScopeType scope) override;
    ZCalcParserLib::ICalculationExpressionAccess* GetCalcExpression(const ExperimentUID& sourceId) override;
    ZCalcParserLib::ICalculationExpressionAccess* GetCalcExpression(symbol* sym) override;
    ZCalcParserLib::ICalculationParserTester* GetCalcParserTester() override;
    bool EditContainerExpressionsViaSandboxScope(
        ZCalcParserLib::ScopeType scope, bool copyExpressions, bool createsDataSources) override;
    bool ApplySandboxModifications(
        const QList<ExperimentUID>& sourceIds, QMap<int, ExperimentUID>& newSourceIds) override;
    bool CancelSandboxModifications() override;
    bool RemoveCalcExpression(
        ZCalcParserLib::ICalculationExpressionAccess* expression, bool keepDataSource) override;
    ZCalcParserLib::ICalculationTransactionInfo* CreateTransaction(
        ZCalcParserLib::PreferredSourceBehavior behavior) override;
    int ClassifyExpressionToken(
        const QString& text, ExperimentUID& sourceId, ZCalcParserLib::FuncType& function) override;
    void GetSeparatorPreferences(bool& decimalComma, bool& argumentComma) override;
    symbol* GetPreferredFunctionSymbol(ZCalcParserLib::FuncType function, symbol* sym) override;
    ZCalcParserLib::ICalculationExpressionAccess* CreateSmoothedMeasurementExpression(
        int span, const ZDataToken& token, const ExperimentUID& sourceId) override;
    void SetSmoothedMeasurementExpressionSpan(
        ZCalcParserLib::ICalculationExpressionAccess* expression, int span) override;
    void ReleaseSmoothedMeasurementExpression(
        ZCalcParserLib::ICalculationExpressionAccess* expression) override;
    void SetResourceString(ZCalcParserLib::CalcStringResourceID id, const QString& text) override;
    QString GetResourceString(ZCalcParserLib::CalcStringResourceID id) override;
    void RegisterImportRepository(ZCalcParserLib::IImportRepository* repository) override;
    void UnregisterImportRepository(ZCalcParserLib::IImportRepository* repository) override;
    const QVector<ZCalcParserLib::IImportRepository*>& GetImportRepositories() override
    {
        return mImportRepositories;
    }
    ZCalcFunctionInfo* GetFunctionInfo() override { return &mFunctionInfo; }
    void AddStandardFunctionsToParser() override;
    void SetAllowForeignFunctionsInParser(bool allow, bool includeLegacy) override;
    void SpecifyFunctionDisabled(ZCalcParserLib::FuncType function, bool disabled) override;
    ZCalculationSupport::ICalculationServices* GetCalculationServices() override { return this; }
    ZCalcParserLib::ICalculationExpressionAccess* GetCalculationExpressionAccess(
        ZCalculationSupport::ICalculationExpression* expression) override;
    ZCalcParserLib::IUserCurveFitExpressionAccess* GetUserCurveFitExpressionAccess(
        ZCalculationSupport::IUserCurveFitExpression* expression) override;
    void NotifyExpressionRestored(
        ZCalcParserLib::ICalculationExpressionAccess* expression, ZCalcParserLib::ScopeType scope) override;

    // ---- ICalculationServices / IUserCurveFitExpressionService ----
    ZCalculationSupport::IUserCurveFitExpressionService* GetUserCurveFitExpressionService() override
    {
        return this;
    }
    bool GetImportRepositoryDataSourceInfo(const ExperimentUID& sourceId, ZData::DataSourceType::Enum& type,
        int& dataSetCount, bool& tracksRuns) override;
    bool GetDelayComputation(const ExperimentUID& sourceId) const override;
    ZCalculationSupport::IUserCurveFitExpression* CreateUserCurveFitExpression() override;
    void ReleaseUserCurveFitExpression(ZCalculationSupport::IUserCurveFitExpression* expression) override;

    // ---- ICalcEnvironment ----
    bool GetNumDataSourceSets(const ExperimentUID& source, int& count, bool& tracksRuns) override;
    int GetDataSourceType(const ExperimentUID& source) override;
    bool GetModelRangeTraits(symbol* sym, bool& withoutStep, bool& unbounded) override;
    bool GetUnitName(const ExperimentUID& source, int unit, QString& name) override;
    bool GetRunName(const ExperimentUID& source, int group, int number, QString& name) override;
    QString FormatCalculationValue(const ExperimentUID& source, double value) override;
    symbol* GetDataSourceSymbol(const ExperimentUID& source) override;

    ZEvent<ZCalcParserLib::ICalculationManager&, ZCalcParserLib::ZExpressionRestoredEventArgs&>
        ExpressionRestoredEvent;

private:
    ZCalcManager();
    void Initialize();
    void FreeResources(bool releaseDataSources);
    void AddSpecialSymbols(ZCalcParserLib::ScopeType scope);
    ZCalcExpression* ConstructSmoothExpression(
        int span, const ExperimentUID& sourceId, int unit, const ExperimentUID& dataSetId);
    // Validates and stores the expression into the smoothing slot (a new one
    // at the end for -1); the slot's access or null.
    ZCalcParserLib::ICalculationExpressionAccess* StoreSmoothExpression(
        ZCalcExpression* expression, int index, const ExperimentUID& sourceId);
    void AddFunctionAliases(ZCalcParserLib::IImportRepository* repository);
    void RemoveFunctionAliases(ZCalcParserLib::IImportRepository* repository);
    // Adds (or removes) the function names of the other languages, and with
    // includeLegacy the older names, to the parser.
    void UpdateFunctionSymbolsForOtherLocales(bool add, bool includeLegacy);

    static inline ZCalcManager* sInstance = nullptr;

    ZCalcParser* mParser = nullptr; // owned
    ZCalcScopeContainer* mGlobalContainer = nullptr; // the container manager's
    ZCalcScopeContainer* mCalculatorContainer = nullptr; // the container manager's
    ZCalcScopeContainer* mSmoothingContainer = nullptr; // owned; never saved
    ZCalcScopeContainer* mSandboxContainer = nullptr; // the container manager's
    ZCalcParserLib::ScopeType mSandboxTargetScope = ZCalcParserLib::kScopeNone;
    ZCalcParserLib::ScopeType mSavedCurrentScope = ZCalcParserLib::kScopeNone;
    QList<ZCalculationSupport::IUserCurveFitExpression*> mUserCurveFitExpressions; // owned
    QHash<int, QString> mResourceStrings;
    bool mAllowForeignFunctions = false;
    QVector<ZCalcParserLib::IImportRepository*> mImportRepositories; // not owned
    ZCalcFunctionInfo mFunctionInfo;
};
