#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEventArgs.h"
#include "base/xml/ISavable.h"
#include "calculator/engine/CalcEnumerations.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

class ZCalcFunctionInfo;
class ZDataToken;
struct symbol;

namespace ZCalculationSupport {
class ICalculationExpression;
class ICalculationServices;
class IUserCurveFitExpression;
} // namespace ZCalculationSupport

namespace ZCalcParserLib {

class ICalculationExpressionAccess;
class ICalculationParser;
class ICalculationParserConfiguration;
class ICalculationParserTester;
class ICalculationScopeContainer;
class ICalculationTransactionInfo;
class IImportRepository;
class IUserCurveFitExpressionAccess;

// A calculation was put back into a slot by an undo: which one, the data
// source it feeds now and its scope.
class ZExpressionRestoredEventArgs : public ZEventArgs
{
public:
    ZExpressionRestoredEventArgs(
        ICalculationExpressionAccess* restored, const ExperimentUID& sourceId, ScopeType restoredScope)
        : expression(restored)
        , dataSourceId(sourceId)
        , scope(restoredScope)
    { }
    ~ZExpressionRestoredEventArgs() override = default;

    ICalculationExpressionAccess* expression;
    ExperimentUID dataSourceId;
    ScopeType scope;
};

// The calculator as the rest of the application reaches it (through
// CalculationManager()): the experiment's calculations by scope, the parser,
// the sandbox in which a scope is edited as a whole, private smoothing
// calculations for displays, function names of other languages and import
// repositories, and the calculator's section of the experiment file.
class ICalculationManager : public ISavable
{
public:
    ~ICalculationManager() override = default;

    virtual void Reset() = 0;
    virtual ICalculationParserConfiguration* GetCalcParserConfiguration() = 0;
    virtual ICalculationParser* GetCalcParser() = 0;
    virtual ICalculationScopeContainer* GetCalcContainer(ScopeType scope) = 0;
    virtual ICalculationExpressionAccess* GetCalcExpression(const ExperimentUID& sourceId) = 0;
    virtual ICalculationExpressionAccess* GetCalcExpression(symbol* sym) = 0;
    virtual ICalculationParserTester* GetCalcParserTester() = 0;
    // Opens the sandbox over the scope's container; false while one is open.
    virtual bool EditContainerExpressionsViaSandboxScope(
        ScopeType scope, bool copyExpressions, bool createsDataSources)
        = 0;
    virtual bool ApplySandboxModifications(
        const QList<ExperimentUID>& sourceIds, QMap<int, ExperimentUID>& newSourceIds)
        = 0;
    virtual bool CancelSandboxModifications() = 0;
    virtual bool RemoveCalcExpression(ICalculationExpressionAccess* expression, bool keepDataSource) = 0;
    // A new transaction the caller deletes.
    virtual ICalculationTransactionInfo* CreateTransaction(PreferredSourceBehavior behavior) = 0;
    // 1 a measurement (its identity written), 4 a function (its type
    // written), 0 anything else.
    virtual int ClassifyExpressionToken(const QString& text, ExperimentUID& sourceId, FuncType& function) = 0;
    virtual void GetSeparatorPreferences(bool& decimalComma, bool& argumentComma) = 0;
    virtual symbol* GetPreferredFunctionSymbol(FuncType function, symbol* sym) = 0;
    virtual ICalculationExpressionAccess* CreateSmoothedMeasurementExpression(
        int span, const ZDataToken& token, const ExperimentUID& sourceId)
        = 0;
    virtual void SetSmoothedMeasurementExpressionSpan(ICalculationExpressionAccess* expression, int span) = 0;
    virtual void ReleaseSmoothedMeasurementExpression(ICalculationExpressionAccess* expression) = 0;
    virtual void SetResourceString(CalcStringResourceID id, const QString& text) = 0;
    virtual QString GetResourceString(CalcStringResourceID id) = 0;
    virtual void RegisterImportRepository(IImportRepository* repository) = 0;
    virtual void UnregisterImportRepository(IImportRepository* repository) = 0;
    virtual const QVector<IImportRepository*>& GetImportRepositories() = 0;
    virtual ZCalcFunctionInfo* GetFunctionInfo() = 0;
    virtual void AddStandardFunctionsToParser() = 0;
    virtual void SetAllowForeignFunctionsInParser(bool allow, bool includeLegacy) = 0;
    virtual void SpecifyFunctionDisabled(FuncType function, bool disabled) = 0;
    virtual ZCalculationSupport::ICalculationServices* GetCalculationServices() = 0;
    virtual ICalculationExpressionAccess* GetCalculationExpressionAccess(
        ZCalculationSupport::ICalculationExpression* expression)
        = 0;
    virtual IUserCurveFitExpressionAccess* GetUserCurveFitExpressionAccess(
        ZCalculationSupport::IUserCurveFitExpression* expression)
        = 0;
    virtual void NotifyExpressionRestored(ICalculationExpressionAccess* expression, ScopeType scope) = 0;
};

// The process-wide calculation manager; null when not started.
ICalculationManager* CalculationManager();
void StartCalculationManager();
void StopCalculationManager();

} // namespace ZCalcParserLib
