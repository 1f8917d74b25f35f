#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/api/CalcExpressionEnumerations.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QList>
#include <QString>

struct ASTNode;
struct symbol;
struct ZExpressionDataDependencyInfo;
class ZCalcNodeArray;
class ZNumberFormatter;

namespace ZData {
class IDataSource;
class ICommonCalculationSource;
} // namespace ZData

namespace ZCalculationSupport {
class ICalculationExpression;
}

// The calculator's one road to the data repository for the data sources that
// calculations feed: creating, committing, reconnecting, handing over the
// expression, removing, recovering, renaming and morphing them, and the
// questions about any source by identifier (falling back to the registered
// import repositories for sources the repository does not hold yet). No
// state; every operation reaches the process-wide repository and answers
// false, null, 0 or kResultNone without one. Main thread.
class ZCalcExpressionHelper
{
public:
    ZCalcExpressionHelper() = delete;

    // ---- Creating and connecting ----
    // A calculation measurement (or a run- or trial-parameter calculation)
    // for an expression that owns measurements; otherwise a model range or an
    // immediate calculation (holding the root's value when it is evaluated).
    // Committed when commit is set. Null when the repository made none.
    static ZData::IDataSource* CreateCalculationDataSource(const QString& name,
        ZCalcParserLib::ResultType resultType, ASTNode* root, unsigned long behaviorFlags,
        unsigned long measurementFlags, bool commit);
    // Adds a created source to the repository; its identifier (written into
    // the assigned symbol of an assignment root), or the null identifier.
    static ExperimentUID CommitCalculationDataSource(ZData::IDataSource* source, ASTNode* root);
    static ZData::IDataSource* GetCalculationDataSource(const ExperimentUID& id);
    static ZData::IDataSource* RestoreCalculationDataSource(const ExperimentUID& id);
    static bool RecoverCalculationDataSource(const ExperimentUID& id);
    static ZData::IDataSource* ReconnectToDataSource(
        const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression, bool reevaluate);
    static void SetCalculationMeasurementExpression(
        ZData::IDataSource* source, ZCalculationSupport::ICalculationExpression* expression);
    // 1: the source of id is named like the symbol; 2: the source of the
    // symbol's own identifier is; 0 otherwise.
    static int ReconcileExpressionSymbolDataSourceID(const ExperimentUID& id, symbol* sym);

    // ---- Evaluation ----
    static void ReevaluateMeasurementExpression(
        const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression);
    static void ReevaluateModelRangeExpression(
        const ExperimentUID& id, ZCalculationSupport::ICalculationExpression* expression);
    static void AbortExpressionEvaluation(const ExperimentUID& id);

    // ---- Removal, names and morphing ----
    static bool RemoveCalculationDataSource(const ExperimentUID& id, bool keepForRecovery);
    static bool RemoveCalculationDataSets(const ExperimentUID& id);
    static bool NotifyNameChanged(const ExperimentUID& id, const QString& name);
    static bool NotifyCalculationIsMorphing(const ExperimentUID& oldId, const ExperimentUID& newId,
        const char* newName, bool restore, bool keepName);
    static bool NotifyExpressionTextChanged(const ExperimentUID& id);
    static bool PrepareForMorphing(const ExperimentUID& oldId, ZData::IDataSource* newSource);

    // ---- Questions ----
    static bool GetDataSourceType(const ExperimentUID& id, ZData::DataSourceType::Enum& type);
    static int GetNumDataSourceSets(const ExperimentUID& id, bool& tracksRuns);
    static ZCalcParserLib::ResultType GetResultType(const ExperimentUID& id, bool assigns);
    static bool IsMeasurementType(ZData::IDataSource* source, bool& isModelRange);
    static bool FormatCalculationValue(const ExperimentUID& id, double value, QString& text);
    static bool GetSourceNumberFormatter(const ExperimentUID& id, ZNumberFormatter& formatter);

    // ---- Dependencies ----
    // One input per distinct (source, unit, data set) of the reference nodes,
    // in node order; each node becomes kEvalInput with its input index.
    static void ConstructDataDependencyListFromNodes(
        const ZCalcNodeArray& referenceNodes, QList<ZExpressionDataDependencyInfo>& dependencies);

    // The calculation side of a calculated source (types 101, 1005, 1007,
    // 1016, 1017); null for other sources.
    static ZData::ICommonCalculationSource* GetCalculationSide(ZData::IDataSource* source);
};
