#include "datarepository/calculations/ZCrossRunCalculationExpression.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/calculations/ZCrossRunMeasurement.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataRead.h"

#include <cmath>

namespace ZCrossRunCalculationExpressionNs {

// Time inputs and cross-run sets are never averaged.
bool TakesPart(ZData::IDataInfo* info)
{
    if (!info)
        return true;
    const ZDataToken token = info->GetDataToken();
    if (ZData::DataSourceType::IsTimeBasedMeasurement(token.GetDataSourceType()))
        return false;
    ZData::IDataMeasurement* measurement = info->GetDataMeasurement();
    ZData::IDataInfo* own = measurement ? measurement->GetDataInfo(info->GetDataSetID()) : nullptr;
    if (!own)
        return true;
    const int group = own->GetDataGroup();
    return group != ZData::DataParameter::DataGroup::CrossRunMean
        && group != ZData::DataParameter::DataGroup::CrossRunStandardDeviation;
}

} // namespace ZCrossRunCalculationExpressionNs

ZCrossRunCalculationExpression::ZCrossRunCalculationExpression(ZCrossRunMeasurement* measurement)
    : mCrossRunMeasurement(measurement)
{ }

bool ZCrossRunCalculationExpression::IsExpressionValid(bool)
{
    return true;
}
bool ZCrossRunCalculationExpression::IsExpressionReferenceOnly()
{
    return true;
}
bool ZCrossRunCalculationExpression::IsImmediateCalculation(bool&, ZDataValue&)
{
    return true;
}
bool ZCrossRunCalculationExpression::IsModelRange(bool&, bool&)
{
    return false;
}
bool ZCrossRunCalculationExpression::IsModel(bool&, bool&)
{
    return false;
}
bool ZCrossRunCalculationExpression::IsClassifiedAsAnEquation()
{
    return false;
}
bool ZCrossRunCalculationExpression::PrefersToBeVisible()
{
    return false;
}
bool ZCrossRunCalculationExpression::UsesSpanOfData(unsigned long&)
{
    return false;
}
bool ZCrossRunCalculationExpression::SomeDependenciesHaveSpecifiedRuns()
{
    return false;
}
bool ZCrossRunCalculationExpression::AllDependenciesHaveSpecifiedRuns()
{
    return true;
}
bool ZCrossRunCalculationExpression::HasSensorMeasurementDependencies()
{
    return true;
}
bool ZCrossRunCalculationExpression::IsLossyCalculation(bool&, unsigned long&, unsigned long&)
{
    return false;
}
bool ZCrossRunCalculationExpression::IsSingleValuePerDataSetCalculation()
{
    return false;
}
bool ZCrossRunCalculationExpression::MayHaveIrregularInterval(bool&, bool&)
{
    return true;
}
bool ZCrossRunCalculationExpression::LosslessCalculationRequiresRecalculationFromIndex(
    const ExperimentUID&, unsigned int, unsigned int&)
{
    return false;
}
bool ZCrossRunCalculationExpression::GetExpressionTimerMode()
{
    return false;
}
bool ZCrossRunCalculationExpression::GetExpressionModelRangeInfo(bool&, double&, double&, double&, int&)
{
    return false;
}
bool ZCrossRunCalculationExpression::GetNumberFormatterHint(ZNumberFormatter&)
{
    return false;
}

ExperimentUID ZCrossRunCalculationExpression::QueryExpressionDataSourceID()
{
    return mCrossRunMeasurement ? mCrossRunMeasurement->GetDataSourceEUID() : ExperimentUID();
}

int32_t ZCrossRunCalculationExpression::QueryExpressionDataGroup()
{
    return mCrossRunMeasurement ? int32_t(mCrossRunMeasurement->GetCrossRunGroup()) : 0;
}

bool ZCrossRunCalculationExpression::QueryExpressionDataGroupUsageOrOwnership(unsigned long)
{
    return false;
}

void ZCrossRunCalculationExpression::GetExpressionDataDependencies(
    QList<ZExpressionDataDependencyInfo>& dependencies)
{
    ZDataMeasurement* source = mCrossRunMeasurement ? mCrossRunMeasurement->GetSourceMeasurement() : nullptr;
    if (!source)
        return;
    ZExpressionDataDependencyInfo info;
    info.sourceId = source->GetDataSourceEUID();
    info.unit = int32_t(source->GetBaseUnit());
    const QVector<int> runs = mCrossRunMeasurement->GetIncludedRuns();
    if (runs.isEmpty()) {
        dependencies.append(info);
        return;
    }
    const auto group = source->GetDefaultDataGroup();
    for (int run : runs) {
        ZData::IDataInfo* set = source->GetDataInfo(group, unsigned(run));
        if (!set)
            continue;
        info.dataSetId = set->GetDataSetID();
        dependencies.append(info);
    }
}

void ZCrossRunCalculationExpression::GetExpressionDataReferencers(QList<ExperimentUID>&) { }

void ZCrossRunCalculationExpression::IndependentDataDependencyIdentified(
    int, const ExperimentUID&, unsigned int input)
{
    mIndependentInput = int(input);
}

void ZCrossRunCalculationExpression::ClearIndependentDataDependency(int, const ExperimentUID&, unsigned int)
{ }
void ZCrossRunCalculationExpression::DataDependencyDataSetChanged(
    int, const ExperimentUID&, const ExperimentUID&, const ExperimentUID&)
{ }
void ZCrossRunCalculationExpression::DataDependencyInputIndicesReady(QList<ZExpressionDataDependencyInfo>&) {
}
void ZCrossRunCalculationExpression::SuspendDependentExpressionEvaluation(const ExperimentUID&, bool) { }
void ZCrossRunCalculationExpression::OnDataDependencyBaseUnitChanged(
    unsigned int, const ExperimentUID&, ZData::UnitType::Enum, ZData::UnitType::Enum, ZData::UnitType::Enum)
{ }
bool ZCrossRunCalculationExpression::RevalidateExpression(ZCalculationSupport::ValidationReason)
{
    return true;
}

int32_t ZCrossRunCalculationExpression::OnEvaluate(const ExperimentUID&, unsigned int index,
    ZData::IDataBundlenD* bundle, QVector<ZDataValue>*, bool, ZDataPoint2D& point)
{
    using namespace ZCrossRunCalculationExpressionNs;
    double sum = 0.0;
    double squares = 0.0;
    unsigned int count = 0;
    int first = -1;
    const unsigned int inputs = bundle ? bundle->GetNumberOfInputs() : 0;
    for (unsigned int i = 0; i < inputs; ++i) {
        if (!TakesPart(bundle->GetInputDataInfo(i)))
            continue;
        // A run without a value at this row does not count (a shorter run).
        ZDataValue value(0.0);
        if (bundle->GetDataFromInput(i, index, value) != ZData::DataError::NoError)
            continue;
        if (first < 0)
            first = int(i);
        const double number = value.ToDouble();
        sum += number;
        squares += number * number;
        ++count;
    }
    double result = 0.0;
    if (mCrossRunMeasurement && mCrossRunMeasurement->mComputeMean) {
        result = count > 0 ? sum / count : 0.0;
    } else if (count >= 2) {
        const double spread = squares - sum * sum / count;
        result = (spread < 0.0 || std::isnan(spread)) ? 0.0 : std::sqrt(spread / (count - 1));
    }
    // The row's independent value: the identified time input, else the
    // independent value of the first run read at this row.
    ZDataValue independent = ZDataValue(double(index));
    if (mIndependentInput >= 0)
        bundle->GetDataFromInput(unsigned(mIndependentInput), index, independent);
    else if (first >= 0) {
        ZData::IDataInfo* info = bundle->GetInputDataInfo(unsigned(first));
        if (ZData::IDataRead* read = info ? info->GetDataRead() : nullptr)
            read->GetIndependentValueAtIndex(index, independent);
    }
    point.x = independent;
    point.y = ZDataValue(result);
    return 0;
}

int32_t ZCrossRunCalculationExpression::OnEvaluate(
    ZDataValue, const QVector<ZData::CurveFit::Params>&, ZDataValue&)
{
    return 3;
}

int32_t ZCrossRunCalculationExpression::OnEvaluate(ZDataValue, ZDataValue&)
{
    return 3;
}
