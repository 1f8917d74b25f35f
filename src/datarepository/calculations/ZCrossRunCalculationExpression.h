#pragma once

#include "calculator/api/ICalculationExpression.h"

class ZCrossRunMeasurement;

// The built-in expression of a cross-run measurement: its dependencies are
// the included runs of the source measurement, and a row's value is the mean
// (or the sample standard deviation) of the runs' values at that row.
class ZCrossRunCalculationExpression : public ZCalculationSupport::ICalculationExpression
{
public:
    explicit ZCrossRunCalculationExpression(ZCrossRunMeasurement* measurement);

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
    // The source with no named set while no run is included; else each
    // included run the source has, in the order given.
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
    // The statistic over the bundle's run inputs at index (time inputs and
    // cross-run sets never count); always answers 0.
    int32_t OnEvaluate(const ExperimentUID& dataSetId, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* values, bool timerMode, ZDataPoint2D& point) override;
    int32_t OnEvaluate(ZDataValue independent, const QVector<ZData::CurveFit::Params>& params,
        ZDataValue& dependent) override;
    int32_t OnEvaluate(ZDataValue independent, ZDataValue& dependent) override;

    int GetIndependentInput() const { return mIndependentInput; }

private:
    ZCrossRunMeasurement* mCrossRunMeasurement;
    int mIndependentInput = -1;
};
