#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "calculator/api/CalcExpressionEnumerations.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "calculator/api/ZImmediateCalculationValueChangedEventArgs.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"

#include <QList>
#include <QVector>

class ZDataPoint2D;
class ZNumberFormatter;
struct ZExpressionDataDependencyInfo;

namespace ZData {
class IDataBundlenD;
namespace CurveFit {
struct Params;
} // namespace CurveFit
} // namespace ZData

namespace ZCalculationSupport {

// One calculation of the calculator, as the calculated data sources see it:
// how it classifies itself, how it evaluates, and how it keeps its
// measurement inputs in step with the measurement that computes it. The
// calculator owns its expressions; a data source keeps a pointer it does not
// own and must be detached before the expression goes. Each event is raised
// with this interface as sender, and only when it has subscribers.
class ICalculationExpression
{
public:
    ICalculationExpression() = default;
    virtual ~ICalculationExpression() = default;
    ICalculationExpression(const ICalculationExpression&) = delete;
    ICalculationExpression& operator=(const ICalculationExpression&) = delete;

    // ---- Classification ----
    // True when the validity is valid or names an undefined symbol; flag
    // does not change the answer.
    virtual bool IsExpressionValid(bool flag) = 0;
    // The expression only refers to data.
    virtual bool IsExpressionReferenceOnly() = 0;
    // A constant-valued calculation; then valid tells whether its validity
    // is valid and value is its current value (empty when not evaluated).
    virtual bool IsImmediateCalculation(bool& valid, ZDataValue& value) = 0;
    // True when the expression defines a model range. withoutStep: the range
    // has neither a step nor a point count (every real value between its
    // bounds); unbounded: a bound is infinite. Both false otherwise.
    virtual bool IsModelRange(bool& withoutStep, bool& unbounded) = 0;
    // True when the expression computes model data from model ranges; the
    // outputs are those of the ranges it refers to.
    virtual bool IsModel(bool& withoutStep, bool& unbounded) = 0;
    // The calculation counts as an equation rather than a plain value.
    virtual bool IsClassifiedAsAnEquation() = 0;
    // Its calculated measurement should be visible.
    virtual bool PrefersToBeVisible() = 0;
    // A smoothing-type function needs span points around each point.
    virtual bool UsesSpanOfData(unsigned long& span) = 0;
    // At least one / every measurement reference names a run.
    virtual bool SomeDependenciesHaveSpecifiedRuns() = 0;
    virtual bool AllDependenciesHaveSpecifiedRuns() = 0;
    // A sensor measurement is an input.
    virtual bool HasSensorMeasurementDependencies() = 0;
    // True when the point behaviour is characterised: lossy when the output
    // has fewer points than the input; the counts are the points of history
    // a point needs before and after it.
    virtual bool IsLossyCalculation(bool& lossy, unsigned long& leadingLoss, unsigned long& trailingLoss) = 0;
    // One value per data set.
    virtual bool IsSingleValuePerDataSetCalculation() = 0;
    // The output may not have a regular interval; the outputs are two further
    // interval characteristics of the expression (the second: the interval
    // shifts).
    virtual bool MayHaveIrregularInterval(bool& other, bool& intervalShift) = 0;
    // New data at index of the data set requires computing again from `from`.
    virtual bool LosslessCalculationRequiresRecalculationFromIndex(
        const ExperimentUID& dataSetId, unsigned int index, unsigned int& from)
        = 0;
    // The expression is computed in timer mode.
    virtual bool GetExpressionTimerMode() = 0;
    // False when the expression is not a model range. Otherwise first and
    // last, and either the step (stepForm true, count 0) or the number of
    // steps (stepForm false, step 0).
    virtual bool GetExpressionModelRangeInfo(
        bool& stepForm, double& first, double& last, double& step, int& count)
        = 0;
    // Writes the number format the expression's literals suggest into the
    // formatter; false when it has none.
    virtual bool GetNumberFormatterHint(ZNumberFormatter& formatter) = 0;

    // ---- Data source and inputs ----
    // The calculation's data source; ZData::NullDataSourceID when none.
    virtual ExperimentUID QueryExpressionDataSourceID() = 0;
    // The data group the results belong to.
    virtual int32_t QueryExpressionDataGroup() = 0;
    // Every bit of mask is set in the expression's measurement word.
    virtual bool QueryExpressionDataGroupUsageOrOwnership(unsigned long mask) = 0;
    // The inputs, copied.
    virtual void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& dependencies) = 0;
    // Appends the data sources of the calculations that use this one.
    virtual void GetExpressionDataReferencers(QList<ExperimentUID>& referencers) = 0;
    // The measurement tells which input is the independent variable, and
    // when it no longer is.
    virtual void IndependentDataDependencyIdentified(
        int dependency, const ExperimentUID& sourceId, unsigned int input)
        = 0;
    virtual void ClearIndependentDataDependency(
        int dependency, const ExperimentUID& sourceId, unsigned int input)
        = 0;
    // An input's data set was replaced.
    virtual void DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
        const ExperimentUID& oldSetId, const ExperimentUID& newSetId)
        = 0;
    // The measurement assigned the input indices.
    virtual void DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>& dependencies) = 0;
    // Begins (true) or ends (false) holding back the evaluation of the
    // calculations that depend on the data source.
    virtual void SuspendDependentExpressionEvaluation(const ExperimentUID& sourceId, bool suspend) = 0;
    // An input's base unit changed from previousUnit to newUnit;
    // referencedUnit is the unit the measurement recorded for that input.
    virtual void OnDataDependencyBaseUnitChanged(unsigned int dependency, const ExperimentUID& sourceId,
        ZData::UnitType::Enum previousUnit, ZData::UnitType::Enum referencedUnit,
        ZData::UnitType::Enum newUnit)
        = 0;
    // Validation ran again; true when the validity changed.
    virtual bool RevalidateExpression(ValidationReason reason) = 0;

    // ---- Evaluation: each answers an evaluation status ----
    // 0 a value was written, 2 the single value of the whole data set was
    // written, 3 nothing to evaluate, 4 no expression tree (or evaluator),
    // 5 the index lies beyond the inputs' data.
    // One data point of a data set, read through the calculated
    // measurement's bundle; called only by the calculation thread.
    virtual int32_t OnEvaluate(const ExperimentUID& dataSetId, unsigned int index,
        ZData::IDataBundlenD* bundle, QVector<ZDataValue>* values, bool timerMode, ZDataPoint2D& point)
        = 0;
    // One value of the independent variable with curve-fit parameter values.
    virtual int32_t OnEvaluate(
        ZDataValue independent, const QVector<ZData::CurveFit::Params>& params, ZDataValue& dependent)
        = 0;
    // One value of the independent variable.
    virtual int32_t OnEvaluate(ZDataValue independent, ZDataValue& dependent) = 0;

    // Raised when the expression was replaced, its symbol renamed, it was
    // invalidated, its validity restored or its configuration changed.
    ZEvent<ICalculationExpression&, ZExpressionChangedEventArgs&> ExpressionChangedEvent;
    // Raised when an immediate calculation was evaluated again.
    ZEvent<ICalculationExpression&, ZImmediateCalculationValueChangedEventArgs&> ImmediateValueChangedEvent;
};

} // namespace ZCalculationSupport
