#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/ICalcRowReader.h"
#include "datacommon/values/ZDataValue.h"

#include <QList>
#include <QVector>

#include <cstdint>
#include <memory>

struct ASTNode;
class ZCalcEvaluator;
class ZDataPoint2D;

namespace ZData {
class IDataSource;
class IDataBundlenD;
namespace CurveFit {
struct Params;
} // namespace CurveFit
} // namespace ZData

namespace ZCalcParserLib {
class ZCalcTransformHelper;
}

// The rows of a calculated measurement's n-input bundle as the evaluator
// reads them.
class ZCalcBundleRowReader : public ZCalcParserLib::ICalcRowReader
{
public:
    explicit ZCalcBundleRowReader(const ZData::IDataBundlenD* bundle)
        : mBundle(bundle)
    { }
    unsigned int GetAlignedDataSize() const override;
    int32_t GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const override;
    // One range read of the input; row by row when the range read does not
    // give every row (a row missing or failing keeps its own status).
    int32_t GetDataBlockFromInput(unsigned int input, unsigned int first, unsigned int count,
        ZDataValue* values, int32_t* statuses) const override;

private:
    const ZData::IDataBundlenD* mBundle;
};

// What every evaluable expression has: its tree, the calculation data source
// its results feed, its evaluator and its measurement inputs, and the ways of
// evaluating it. Used by one thread at a time: the calculation thread
// evaluates data sets, the main thread everything else.
class ZCalcBaseExpression
{
public:
    ZCalcBaseExpression();
    virtual ~ZCalcBaseExpression();
    ZCalcBaseExpression(const ZCalcBaseExpression&) = delete;
    ZCalcBaseExpression& operator=(const ZCalcBaseExpression&) = delete;

    virtual void OnEvaluate(ZDataValue& io);
    // At one value of the independent variable: the status (4 without an
    // evaluator); out gets the value's number for statuses 0 and 2.
    virtual int32_t OnEvaluate(ZDataValue x, ZDataValue& out);
    virtual int32_t OnEvaluate(
        ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters, ZDataValue& out);
    // One row of a data set read through the calculated measurement's bundle
    // (or, for row 0 only, the input values): 4 without an evaluator, 5 for a
    // row beyond the data.
    virtual int32_t OnEvaluate(const ExperimentUID& dataSet, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>* inputValues, bool ignoreIndependent, ZDataPoint2D& point);
    virtual ZCalcParserLib::ZCalcTransformHelper* GetTransformHelper();

    // The row form over any row reader (the bundle form adapts the bundle).
    int32_t EvaluateRow(const ExperimentUID& dataSet, unsigned int index,
        const ZCalcParserLib::ICalcRowReader* rows, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
        ZDataPoint2D& point);
    // Rows first to first + count - 1 at once, each status and point as
    // EvaluateRow gives them (a point is set for statuses 0 and 2 only).
    // The evaluator runs the rows in blocks where the tree allows it.
    void EvaluateRows(const ExperimentUID& dataSet, unsigned int first, unsigned int count,
        const ZCalcParserLib::ICalcRowReader* rows, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
        ZDataPoint2D* points, int32_t* statuses);
    // The same over the calculated measurement's bundle.
    void OnEvaluateRows(const ExperimentUID& dataSet, unsigned int first, unsigned int count,
        ZData::IDataBundlenD* bundle, QVector<ZDataValue>* inputValues, bool ignoreIndependent,
        ZDataPoint2D* points, int32_t* statuses);
    // Rows per call of the evaluator's block entry.
    static constexpr unsigned int kRowsPerCall = 4096;

    // ---- Data dependencies ----
    bool GetExpressionDataDependency(unsigned int index, ZExpressionDataDependencyInfo& info) const;
    void GetExpressionDataDependencies(QList<ZExpressionDataDependencyInfo>& list) const;
    void GetExpressionDataSetDependencies(QList<ZExpressionDataDependencyInfo>& list) const;
    void IndependentDataDependencyIdentified(
        int dependency, const ExperimentUID& sourceId, unsigned int input);
    void ClearIndependentDataDependency(int dependency, const ExperimentUID& sourceId, unsigned int input);
    void DataDependencyDataSetChanged(int dependency, const ExperimentUID& sourceId,
        const ExperimentUID& oldSetId, const ExperimentUID& newSetId);
    void DataDependencyInputIndicesReady(const QList<ZExpressionDataDependencyInfo>& list);
    bool RequiresRecalculationFromIndex(const ExperimentUID& dataSet, unsigned int index, unsigned int& from);

    // Makes the evaluator (once).
    void CreateEvaluator(bool degrees);

    ASTNode* root = nullptr;
    ZData::IDataSource* calculationSource = nullptr;
    ExperimentUID dataSourceId;
    int32_t independentInputIndex = -1;
    std::unique_ptr<ZCalcEvaluator> evaluator;
    QList<ZExpressionDataDependencyInfo> dataDependencies;
};
