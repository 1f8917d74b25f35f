#pragma once

#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/expression/ZCalcBaseExpression.h"

#include <QString>

#include <cstdint>

class ZCalcExpression;
class ZCalcNodeArray;

namespace ZCalcParserLib {
struct ExpressionConfigurationInfo;
struct ExpressionResultInfo;
} // namespace ZCalcParserLib

// A whole-data-set call nested inside other arithmetic of a calculation,
// evaluated on its own: it computes only the call, over the call's own
// measurement inputs, into a hidden calculation data source that the parent
// expression reads as one more input. Its root is the call's transform node
// in the parent's tree (not owned). The calculated measurement of its source
// drives it through ICalculationExpression; questions about validity, value
// and data group are answered from the parent. Main thread, except the three
// evaluation forms, which the source's calculation threads call.
class ZCalcInternalExpression : public ZCalcBaseExpression,
                                public ZCalculationSupport::ICalculationExpression,
                                public ZCalcParserLib::ICalculationExpressionAccess
{
public:
    ZCalcInternalExpression(ZCalcExpression* parent, ASTNode* transformNode);
    // Removes its source from the repository (not recoverably); the
    // transform node stays with the parent's tree.
    ~ZCalcInternalExpression() override;

    // Copies the characterisation of the call (behaviour, measurement words,
    // span, losses) from a validation of the transform node.
    void DetermineExpressionFlags();
    // Creates, hides and commits the source the call is computed into, named
    // after the parent's name and the function; inputs become its data
    // dependencies. False when the repository made no source.
    bool CreateCalcDataSource(
        const QString& name, ZCalcParserLib::ResultType resultType, const ZCalcNodeArray& inputs);
    // Takes the angle unit and tells the subscribers that the configuration
    // changed.
    void SetConfiguration(const ZCalcParserLib::ExpressionConfigurationInfo& config,
        bool requiresReevaluation, bool isReversal);
    // The name of the source CreateCalcDataSource makes.
    QString DataSourceName(const QString& name) const;

    ZCalcExpression* GetParent() const { return mParent; }
    uint64_t GetBehaviorFlags() const { return mBehaviorFlags; }
    uint64_t GetMeasurementFlags() const { return mMeasurementFlags; }

    // ---- Evaluation (both bases) ----
    using ZCalcBaseExpression::OnEvaluate;
    int32_t OnEvaluate(ZDataValue x, ZDataValue& out) override;
    int32_t OnEvaluate(
        ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters, ZDataValue& out) override;
    int32_t OnEvaluate(const ExperimentUID& dataSet, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* inputValues, bool ignoreIndependent, ZDataPoint2D& point) override;
    ZCalcParserLib::ZCalcTransformHelper* GetTransformHelper() override;

    // ---- ICalculationExpressionAccess ----
    int32_t GetExpressionIndex(ZCalcParserLib::ScopeType& scope) override;
    QString GetExpressionName(bool delimited) override;
    QString GetExpressionString(
        bool markup, bool omitAssignmentTarget, bool showAllRuns, bool directionMarkers) override;
    QString GetExpressionMMLString(bool asTableRow, bool showValue, bool plain) override;
    QString GetExpressionString(unsigned int options) override;
    QString GetExpressionMMLString(unsigned int options) override;
    symbol* GetExpressionAssignmentSymbol() override;
    ZCalcParserLib::ExpressionConfigurationInfo* GetExpressionConfigInfo() override;
    ExperimentUID GetExpressionDataSourceID() override;
    int32_t GetExpressionDataGroup() override;
    ZCalcParserLib::ResultType GetExpressionResultType() override;
    ZCalcParserLib::ExpressionValidity GetExpressionValidity() override;
    double GetExpressionValue() override;
    QChar GetUnrecognizedCharacter() override;
    QString GetUnrecognizedString() override;
    bool GetFunctionTypeHint(ZCalcParserLib::FuncType& function) override;
    void IncrementExpressionReferenceCount() override;
    void DecrementExpressionReferenceCount() override;
    int32_t GetExpressionReferenceCount() override;
    bool FixSmoothingSpanArgument() override;
    bool FixDerivativeOrIntegralMissingArgs(QStringList& baseNames, QStringList& newNames) override;
    void SetOriginIndex(int index) override;
    int32_t GetOriginIndex() const override;
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() override;

    // ---- ICalculationExpression ----
    bool IsExpressionValid(bool flag) override;
    bool IsExpressionReferenceOnly() override;
    bool IsImmediateCalculation(bool& valid, ZDataValue& value) override;
    bool IsModelRange(bool& withoutStep, bool& unbounded) override;
    bool IsModel(bool& withoutStep, bool& unbounded) override;
    bool IsClassifiedAsAnEquation() override;
    bool PrefersToBeVisible() override;
    bool UsesSpanOfData(unsigned long& span) override;
    bool SomeDependenciesHaveSpecifiedRuns() override;
    bool AllDependenciesHaveSpecifiedRuns() override;
    bool HasSensorMeasurementDependencies() override;
    bool IsLossyCalculation(bool& lossy, unsigned long& leadingLoss, unsigned long& trailingLoss) override;
    bool IsSingleValuePerDataSetCalculation() override;
    bool MayHaveIrregularInterval(bool& other, bool& intervalShift) override;
    bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID& dataSetId, unsigned int index, unsigned int& from) override;
    bool GetExpressionTimerMode() override;
    bool GetExpressionModelRangeInfo(
        bool& stepForm, double& first, double& last, double& step, int& count) override;
    bool GetNumberFormatterHint(ZNumberFormatter& formatter) override;
    ExperimentUID QueryExpressionDataSourceID() override;
    int32_t QueryExpressionDataGroup() override;
    bool QueryExpressionDataGroupUsageOrOwnership(unsigned long mask) override;
    void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies) override;
    void GetExpressionDataReferencers(QList<ExperimentUID>& referencers) override;
    void IndependentDataDependencyIdentified(
        int dependency, const ExperimentUID& sourceId, unsigned int input) override;
    void ClearIndependentDataDependency(
        int dependency, const ExperimentUID& sourceId, unsigned int input) override;
    void DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
        const ExperimentUID& oldSetId, const ExperimentUID& newSetId) override;
    void DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>& dependencies) override;
    void SuspendDependentExpressionEvaluation(const ExperimentUID& sourceId, bool suspend) override;
    void OnDataDependencyBaseUnitChanged(unsigned int dependency, const ExperimentUID& sourceId,
        ZData::UnitType::Enum previousUnit, ZData::UnitType::Enum referencedUnit,
        ZData::UnitType::Enum newUnit) override;
    bool RevalidateExpression(ZCalculationSupport::ValidationReason reason) override;

private:
    bool Has(uint64_t behaviorBit) const { return (mBehaviorFlags & behaviorBit) != 0; }
    const ZCalcParserLib::ExpressionResultInfo* ParentInfo() const;

    ZCalcExpression* mParent;
    int32_t mReferenceCount = 0;
    int32_t mOriginIndex = -1;
    uint64_t mBehaviorFlags = 0;
    uint64_t mMeasurementFlags = 0;
    uint64_t mDataSpan = 0;
    uint64_t mLeadingLoss = 0;
    uint64_t mTrailingLoss = 0;
};
