#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/CalcEnumerations.h"

#include <QString>
#include <QStringList>

class IDiagramScene;
class ZDataToken;
struct symbol;

namespace ZCalcParserLib {

class ICalculationScopeContainer;
class ICalculationTransactionInfo;

// The reading configuration of the calculator's parser driver.
class ICalculationParserConfiguration
{
public:
    ICalculationParserConfiguration() = default;
    virtual ~ICalculationParserConfiguration() = default;
    ICalculationParserConfiguration(const ICalculationParserConfiguration&) = delete;
    ICalculationParserConfiguration& operator=(const ICalculationParserConfiguration&) = delete;

    virtual bool GetUsesDecimalComma() = 0;
    virtual void SetUsesDecimalComma(bool on) = 0;
    virtual bool GetUsesDegrees() const = 0;
    virtual void SetUsesDegrees(bool on) = 0;
    virtual bool GetUsesTimerMode() const = 0;
    virtual void SetUsesTimerMode(bool on) = 0;
    // Copies degrees, decimal comma and timer mode; allowData is left alone.
    virtual void GetExpressionConfiguration(ExpressionConfigurationInfo& info) const = 0;
    virtual void SetAllowData(bool on) = 0;
    virtual bool GetAllowData() const = 0;
};

// The calculator's parser driver as the rest of the system uses it: reading
// a text into a staged calculation, questions about and changes of the
// staged calculation, and storing it into a scope container. Operations that
// need the container manager or a scope container answer false, null or -1
// without one. Main thread.
class ICalculationParser
{
public:
    ICalculationParser() = default;
    virtual ~ICalculationParser() = default;
    ICalculationParser(const ICalculationParser&) = delete;
    ICalculationParser& operator=(const ICalculationParser&) = delete;

    virtual bool AddFunction(
        const char* name, FuncType function, unsigned argumentCount, unsigned short languageId)
        = 0;
    virtual bool AddDataMeasurement(const QString& name, const ExperimentUID& id) = 0;
    virtual symbol* FindDataMeasurement(const QString& name) = 0;
    virtual void ClearParseState() = 0;
    // Both forms answer 0; the outcome is the staged calculation.
    virtual int ParseFromString(const char* text, bool stage) = 0;
    virtual int ParseFromString(const QString& text, bool stage) = 0;
    virtual bool PreprocessExpressionString(QString& text, QString& name, DelimiterUse& use) = 0;
    virtual void ReconcileAssignmentSymbol(bool copyBack) = 0;
    virtual bool StageUndefinedVariableExpression(const QString& name, bool recommendMeasurement) = 0;
    virtual bool GetUndefinedSymbols(QStringList& names, ScopeType scope) = 0;
    virtual bool HasUndefinedSymbol(symbol* sym) const = 0;
    // 0: the function does not take one argument; 1: nothing staged; 2: no
    // call of it; 3: more than one; 4, 5, 6: split (see the driver).
    virtual int SplitCurrentExpressionByFunction(
        FuncType function, const QString& name, QString& first, QString& second)
        = 0;
    virtual bool ReplaceNegationFunction() = 0;
    virtual ScopeType GetCurrentScope() = 0;
    virtual void SetCurrentScope(ScopeType scope) = 0;
    virtual ICalculationScopeContainer* GetCalculationContainer(ScopeType scope) = 0;
    virtual bool SetCalculationContainer(ScopeType scope, ICalculationScopeContainer* container) = 0;
    // Each storing operation answers the slot index, or -1.
    virtual int SaveExpressionToContainer(
        int index, bool allowMove, const ExperimentUID& sourceId, ICalculationTransactionInfo* transaction)
        = 0;
    virtual int SaveExpressionToContainer(ScopeType scope, int index, bool allowMove,
        const ExperimentUID& sourceId, ICalculationTransactionInfo* transaction)
        = 0;
    virtual int InsertExpressionInContainer(ScopeType scope, int index, bool allowMove,
        const ExperimentUID& sourceId, ICalculationTransactionInfo* transaction)
        = 0;
    virtual int MoveExpressionIntoContainer(ScopeType scope) = 0;
    virtual int SaveParsedExpressionString(const QString& text, ScopeType scope, int index, bool allowMove,
        const ExperimentUID& sourceId, ICalculationTransactionInfo* transaction)
        = 0;
    virtual int SaveAssignmentExpression(const ExperimentUID& sourceId, ScopeType scope, bool scoped) = 0;
    virtual int SaveFunctionExpression(
        const ZDataToken& target, const ZDataToken& argument, FuncType function, ScopeType scope, bool scoped)
        = 0;
    virtual int GetStagedExpressionType() const = 0;
    virtual ExpressionResultInfo GetStagedExpressionResultInfo() const = 0;
    virtual symbol* GetStagedExpressionAssignmentSymbol(bool resolveCopy) const = 0;
    virtual bool GetStagedExpressionReferenceData(ExperimentUID& id, bool& isDefined) = 0;
    virtual bool SetStagedExpressionAssignmentSymbolName(const QString& name, ScopeType scope) = 0;
    virtual void RecommendStagedExpressionIsMeasurement() = 0;
    // -1 when nothing is staged.
    virtual int GenerateStagedExpressionInfixString(QString& text) = 0;
    virtual ExpressionValidity GetExpressionValidity() const = 0;
    virtual ResultType GetExpressionResultType() const = 0;
    virtual ExpressionResultInfo GetExpressionResultInfo() const = 0;
};

// Diagnostics of the parser driver for developers.
class ICalculationParserTester
{
public:
    ICalculationParserTester() = default;
    virtual ~ICalculationParserTester() = default;
    ICalculationParserTester(const ICalculationParserTester&) = delete;
    ICalculationParserTester& operator=(const ICalculationParserTester&) = delete;

    // index < 0: the staged tree; false when there is nothing to show.
    virtual bool ShowExpressionDiagram(IDiagramScene* scene, ScopeType scope, int index) = 0;
    virtual bool ShowExpressionDataDiagram(IDiagramScene* scene, ScopeType scope, int index) = 0;
    virtual bool ShowContainerDependenciesDiagram(IDiagramScene* scene, ScopeType scope) = 0;
    virtual bool CreateTestExpression(const QString& text, const ExperimentUID& id) = 0;
    virtual void ReportDataSourceSymbols(bool all) = 0;
};

} // namespace ZCalcParserLib
