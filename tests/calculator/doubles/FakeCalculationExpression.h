#pragma once

#include "calculator/api/ICalculationExpression.h"
#include "calculator/api/ICalculationExpressionAccess.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

// A calculation with both sides, laid out as the calculator's expression
// classes are (ICalculationExpression first, ICalculationExpressionAccess
// second). It answers fixed values, raises each event on request with the
// part that carries it as sender, and counts its destruction.
class FakeCalculationExpression : public ZCalculationSupport::ICalculationExpression,
                                  public ZCalcParserLib::ICalculationExpressionAccess
{
public:
    explicit FakeCalculationExpression(int* destructions = nullptr)
        : mDestructions(destructions)
    { }
    ~FakeCalculationExpression() override
    {
        if (mDestructions != nullptr)
            ++*mDestructions;
    }

    // Each raise happens only when the event has subscribers.
    void RaiseChanged(int changeType, bool requiresReevaluation, bool isReversal)
    {
        ZExpressionChangedEventArgs args(changeType, requiresReevaluation, isReversal);
        if (ExpressionChangedEvent.HasDelegates())
            ExpressionChangedEvent.Fire(*this, args);
    }
    void RaiseImmediateValueChanged(const ZDataValue& previousValue, const ZDataValue& newValue)
    {
        ZImmediateCalculationValueChangedEventArgs args(previousValue, newValue);
        if (ImmediateValueChangedEvent.HasDelegates())
            ImmediateValueChangedEvent.Fire(*this, args);
    }
    void RaiseMorphed(const ExperimentUID& previousSourceId, const ExperimentUID& newSourceId, bool isUndo)
    {
        ZExpressionMorphedEventArgs args(previousSourceId, newSourceId, isUndo);
        if (ExpressionMorphedEvent.HasDelegates())
            ExpressionMorphedEvent.Fire(*this, args);
    }
    void RaiseRemoved(const ExperimentUID& dataSourceId, ZCalcParserLib::ScopeType scope, bool dataSourceKept)
    {
        ZExpressionRemovedEventArgs args(dataSourceId, scope, dataSourceKept);
        if (ExpressionRemovedEvent.HasDelegates())
            ExpressionRemovedEvent.Fire(*this, args);
    }

    // ---- ICalculationExpression ----
    bool IsExpressionValid(bool) override { return true; }
    bool IsExpressionReferenceOnly() override { return false; }
    bool IsImmediateCalculation(bool& valid, ZDataValue& value) override
    {
        valid = true;
        value = mValue;
        return true;
    }
    bool IsModelRange(bool&, bool&) override { return false; }
    bool IsModel(bool&, bool&) override { return false; }
    bool IsClassifiedAsAnEquation() override { return false; }
    bool PrefersToBeVisible() override { return true; }
    bool UsesSpanOfData(unsigned long&) override { return false; }
    bool SomeDependenciesHaveSpecifiedRuns() override { return false; }
    bool AllDependenciesHaveSpecifiedRuns() override { return false; }
    bool HasSensorMeasurementDependencies() override { return false; }
    bool IsLossyCalculation(bool&, unsigned long&, unsigned long&) override { return false; }
    bool IsSingleValuePerDataSetCalculation() override { return false; }
    bool MayHaveIrregularInterval(bool&, bool&) override { return false; }
    bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID&, unsigned int, unsigned int&) override
    {
        return false;
    }
    bool GetExpressionTimerMode() override { return false; }
    bool GetExpressionModelRangeInfo(bool&, double&, double&, double&, int&) override { return false; }
    bool GetNumberFormatterHint(ZNumberFormatter&) override { return false; }
    ExperimentUID QueryExpressionDataSourceID() override { return mDataSourceId; }
    int32_t QueryExpressionDataGroup() override { return 0; }
    bool QueryExpressionDataGroupUsageOrOwnership(unsigned long) override { return false; }
    void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies) override
    {
        dependencies = mDependencies;
    }
    void GetExpressionDataReferencers(QList<ExperimentUID>&) override { }
    void IndependentDataDependencyIdentified(int, const ExperimentUID&, unsigned int) override { }
    void ClearIndependentDataDependency(int, const ExperimentUID&, unsigned int) override { }
    void DataDependencyDataSetChanged(
        int, const ExperimentUID&, const ExperimentUID&, const ExperimentUID&) override
    { }
    void DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>&) override { }
    void SuspendDependentExpressionEvaluation(const ExperimentUID&, bool) override { }
    void OnDataDependencyBaseUnitChanged(unsigned int, const ExperimentUID&, ZData::UnitType::Enum,
        ZData::UnitType::Enum, ZData::UnitType::Enum) override
    { }
    bool RevalidateExpression(ZCalculationSupport::ValidationReason reason) override
    {
        mReasons << reason;
        return false;
    }
    int32_t OnEvaluate(const ExperimentUID&, unsigned int, ZData::IDataBundlenD*, QVector<ZDataValue>*, bool,
        ZDataPoint2D&) override
    {
        return 3;
    }
    int32_t OnEvaluate(ZDataValue, const QVector<ZData::CurveFit::Params>&, ZDataValue&) override
    {
        return 3;
    }
    int32_t OnEvaluate(ZDataValue, ZDataValue& dependent) override
    {
        dependent = mValue;
        return 0;
    }

    // ---- ICalculationExpressionAccess ----
    int32_t GetExpressionIndex(ZCalcParserLib::ScopeType& scope) override
    {
        scope = ZCalcParserLib::kScopeCalculator;
        return 0;
    }
    QString GetExpressionName(bool) override { return mText; }
    QString GetExpressionString(bool, bool, bool, bool) override { return mText; }
    QString GetExpressionMMLString(bool, bool, bool) override { return QString(); }
    QString GetExpressionString(unsigned int) override { return mText; }
    QString GetExpressionMMLString(unsigned int) override { return QString(); }
    symbol* GetExpressionAssignmentSymbol() override { return nullptr; }
    ZCalcParserLib::ExpressionConfigurationInfo* GetExpressionConfigInfo() override { return nullptr; }
    ExperimentUID GetExpressionDataSourceID() override { return mDataSourceId; }
    int32_t GetExpressionDataGroup() override { return 0; }
    ZCalcParserLib::ResultType GetExpressionResultType() override
    {
        return ZCalcParserLib::kResultSingleValue;
    }
    ZCalcParserLib::ExpressionValidity GetExpressionValidity() override
    {
        return ZCalcParserLib::kValidityValid;
    }
    double GetExpressionValue() override { return mValue.GetNumber(); }
    QChar GetUnrecognizedCharacter() override { return QChar(); }
    QString GetUnrecognizedString() override { return QString(); }
    bool GetFunctionTypeHint(ZCalcParserLib::FuncType&) override { return false; }
    void IncrementExpressionReferenceCount() override { ++mReferenceCount; }
    void DecrementExpressionReferenceCount() override { --mReferenceCount; }
    int32_t GetExpressionReferenceCount() override { return mReferenceCount; }
    bool FixSmoothingSpanArgument() override { return false; }
    bool FixDerivativeOrIntegralMissingArgs(QStringList&, QStringList&) override { return false; }
    void SetOriginIndex(int index) override { mOriginIndex = index; }
    int32_t GetOriginIndex() const override { return mOriginIndex; }
    ZCalculationSupport::ICalculationExpression* GetCalculationExpression() override { return this; }

    QString mText = QStringLiteral("2*3");
    ZDataValue mValue { 6.0 };
    ExperimentUID mDataSourceId;
    QList<ZExpressionDataDependencyInfo> mDependencies;
    QList<ZCalculationSupport::ValidationReason> mReasons;
    int mReferenceCount = 0;
    int mOriginIndex = -1;
    int* mDestructions = nullptr;
};
