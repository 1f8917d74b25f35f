#include "calculator/expression/ZCalcBaseExpression.h"

#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/transforms/ZCalcTransformHelper.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/bundles/IDataBundlenD.h"

#include "base/log/ZAssert.h"
#include "datacommon/enums/ZDataErrorEnums.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ZCalcBaseExpressionNs {

// The value's number as a real value; NaN for an imaginary one.
ZDataValue RealOf(const ZDataValue& value)
{
    return ZDataValue(value.IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber());
}

} // namespace ZCalcBaseExpressionNs

unsigned int ZCalcBundleRowReader::GetAlignedDataSize() const
{
    return mBundle ? mBundle->GetAlignedDataSize() : 0u;
}

int32_t ZCalcBundleRowReader::GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const
{
    return mBundle ? static_cast<int32_t>(mBundle->GetDataFromInput(input, row, value)) : 8;
}

int32_t ZCalcBundleRowReader::GetDataBlockFromInput(
    unsigned int input, unsigned int first, unsigned int count, ZDataValue* values, int32_t* statuses) const
{
    if (count == 0)
        return 0;
    if (mBundle) {
        QVector<ZDataValue> range;
        if (mBundle->GetDataRangeAtIndexFromInput(input, first, count, range) == ZData::DataError::NoError
            && range.size() == static_cast<int>(count)) {
            std::copy(range.cbegin(), range.cend(), values);
            std::fill(statuses, statuses + count, 0);
            return 0;
        }
    }
    return ZCalcParserLib::ICalcRowReader::GetDataBlockFromInput(input, first, count, values, statuses);
}

ZCalcBaseExpression::ZCalcBaseExpression()
    : dataSourceId(ZData::NullDataSourceID)
{ }

ZCalcBaseExpression::~ZCalcBaseExpression() = default;

void ZCalcBaseExpression::CreateEvaluator(bool degrees)
{
    if (!evaluator)
        evaluator = std::make_unique<ZCalcEvaluator>(degrees);
}

void ZCalcBaseExpression::OnEvaluate(ZDataValue&) { }

int32_t ZCalcBaseExpression::OnEvaluate(ZDataValue x, ZDataValue& out)
{
    if (!evaluator)
        return 4;
    const ZCalcResultData result = evaluator->Evaluate(root, x);
    if (result.status == 0 || result.status == 2)
        out = ZCalcBaseExpressionNs::RealOf(result.result);
    return result.status;
}

int32_t ZCalcBaseExpression::OnEvaluate(
    ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters, ZDataValue& out)
{
    if (!evaluator)
        return 4;
    const ZCalcResultData result = evaluator->Evaluate(root, x, parameters);
    if (result.status == 0 || result.status == 2)
        out = ZCalcBaseExpressionNs::RealOf(result.result);
    return result.status;
}

int32_t ZCalcBaseExpression::OnEvaluate(const ExperimentUID& dataSet, unsigned int index,
    ZData::IDataBundlenD* bundle, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
    ZDataPoint2D& point)
{
    const ZCalcBundleRowReader rows(bundle);
    return EvaluateRow(dataSet, index, bundle ? &rows : nullptr, inputValues, ignoreIndependent, point);
}

int32_t ZCalcBaseExpression::EvaluateRow(const ExperimentUID& dataSet, unsigned int index,
    const ZCalcParserLib::ICalcRowReader* rows, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
    ZDataPoint2D& point)
{
    if (!evaluator)
        return 4;
    const bool exists = (rows != nullptr && index < rows->GetAlignedDataSize())
        || (index == 0 && inputValues != nullptr && !inputValues->isEmpty());
    if (!exists)
        return 5;
    const unsigned int independent
        = ignoreIndependent ? 0xFFFFFFFFu : static_cast<unsigned int>(independentInputIndex);
    const ZCalcResultData result
        = evaluator->Evaluate(root, dataSet, index, independent, &dataDependencies, rows, inputValues);
    if (result.status == 0 || result.status == 2) {
        point.x = result.inputValue;
        point.y = result.result;
    }
    return result.status;
}

void ZCalcBaseExpression::EvaluateRows(const ExperimentUID& dataSet, unsigned int first, unsigned int count,
    const ZCalcParserLib::ICalcRowReader* rows, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
    ZDataPoint2D* points, int32_t* statuses)
{
    if (count == 0)
        return;
    if (!Z_EXPECTS(points != nullptr && statuses != nullptr))
        return;
    if (!evaluator) {
        std::fill(statuses, statuses + count, 4);
        return;
    }
    // Rows below the aligned size go to the block entry; row 0 from the
    // input values alone and rows beyond the data take the row form.
    const unsigned int size = rows ? rows->GetAlignedDataSize() : 0u;
    const unsigned int end = first + count < first ? 0xFFFFFFFFu : first + count;
    const unsigned int blockEnd = std::min(end, size);
    unsigned int row = first;
    if (row < blockEnd) {
        const unsigned int independent
            = ignoreIndependent ? 0xFFFFFFFFu : static_cast<unsigned int>(independentInputIndex);
        std::vector<ZCalcResultData> results(std::min(blockEnd - row, kRowsPerCall));
        while (row < blockEnd) {
            const unsigned int n = std::min(blockEnd - row, kRowsPerCall);
            evaluator->EvaluateRows(
                root, dataSet, row, n, independent, &dataDependencies, rows, inputValues, results.data());
            for (unsigned int i = 0; i < n; ++i) {
                const ZCalcResultData& result = results[i];
                const unsigned int at = row - first + i;
                statuses[at] = result.status;
                if (result.status == 0 || result.status == 2) {
                    points[at].x = result.inputValue;
                    points[at].y = result.result;
                }
            }
            row += n;
        }
    }
    for (; row < end; ++row)
        statuses[row - first]
            = EvaluateRow(dataSet, row, rows, inputValues, ignoreIndependent, points[row - first]);
}

void ZCalcBaseExpression::OnEvaluateRows(const ExperimentUID& dataSet, unsigned int first, unsigned int count,
    ZData::IDataBundlenD* bundle, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
    ZDataPoint2D* points, int32_t* statuses)
{
    const ZCalcBundleRowReader rows(bundle);
    EvaluateRows(
        dataSet, first, count, bundle ? &rows : nullptr, inputValues, ignoreIndependent, points, statuses);
}

ZCalcParserLib::ZCalcTransformHelper* ZCalcBaseExpression::GetTransformHelper()
{
    return nullptr;
}

bool ZCalcBaseExpression::GetExpressionDataDependency(
    unsigned int index, ZExpressionDataDependencyInfo& info) const
{
    if (index >= static_cast<unsigned int>(dataDependencies.size()))
        return false;
    info = dataDependencies[static_cast<int>(index)];
    return true;
}

void ZCalcBaseExpression::GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& list) const
{
    list = dataDependencies;
}

void ZCalcBaseExpression::GetExpressionDataSetDependencies(QList<ZExpressionDataDependencyInfo>& list) const
{
    for (const ZExpressionDataDependencyInfo& info : dataDependencies)
        if (info.dataSetId != ZData::NullSetID)
            list.append(info);
}

void ZCalcBaseExpression::IndependentDataDependencyIdentified(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    independentInputIndex = static_cast<int32_t>(input);
    if (dependency < dataDependencies.size())
        return;
    ZExpressionDataDependencyInfo info;
    info.sourceId = sourceId;
    info.inputIndex = static_cast<int32_t>(input);
    info.isIndependent = 1;
    dataDependencies.append(info);
}

void ZCalcBaseExpression::ClearIndependentDataDependency(
    int dependency, const ExperimentUID& sourceId, unsigned int input)
{
    if (dependency < 0 || dependency >= dataDependencies.size()
        || static_cast<int32_t>(input) != independentInputIndex
        || dataDependencies[dependency].sourceId != sourceId)
        return;
    independentInputIndex = -1;
    dataDependencies.removeAt(dependency);
}

void ZCalcBaseExpression::DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
    const ExperimentUID& oldSetId, const ExperimentUID& newSetId)
{
    if (dependency < 0 || dependency >= dataDependencies.size())
        return;
    ZExpressionDataDependencyInfo& info = dataDependencies[dependency];
    if (info.sourceId == sourceId && info.dataSetId == oldSetId)
        info.dataSetId = newSetId;
}

void ZCalcBaseExpression::DataDependencyInputIndicesReady(const QList<ZExpressionDataDependencyInfo>& list)
{
    for (int i = 0; i < dataDependencies.size() && i < list.size(); ++i)
        dataDependencies[i].inputIndex = list[i].inputIndex;
}

bool ZCalcBaseExpression::RequiresRecalculationFromIndex(
    const ExperimentUID& dataSet, unsigned int index, unsigned int& from)
{
    ZCalcParserLib::ZCalcTransformHelper* helper = GetTransformHelper();
    return helper != nullptr && helper->TransformRequiresRecalculationFromIndex(dataSet, index, from);
}
