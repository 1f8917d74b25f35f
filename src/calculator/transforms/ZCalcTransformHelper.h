#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

#include <cstdint>

class ZCalcNodeArray;

namespace ZCalcParserLib {

class ZCalcFunctionBaseTransform;

// Binds one call of a whole-data-set function in an expression tree to its
// transform: reads the call's literal arguments once, remembers the data and
// independent-variable arguments, keeps one transform instance per data set
// for transforms with state, and forwards the evaluator's calls to the right
// instance. A transform node owns it in its left slot. Used by the thread
// that evaluates its expression.
class ZCalcTransformHelper : public ICalcNodeTransform
{
public:
    // Builds the binding of a kNodeFunctionCall; without a call, arguments or
    // a matching transform the binding holds no transform.
    ZCalcTransformHelper(ResultType resultType, ASTNode* call);
    ~ZCalcTransformHelper() override;

    // The arguments of a call in the order written.
    static void RecCacheArgumentNodes(ASTNode* node, ZCalcNodeArray& arguments);
    // The number of a literal argument (a number, a symbol's value, signs and
    // brackets around them); false for anything else.
    static bool QuickEvaluateNumberArgument(ASTNode* node, double& value);
    void CreateTransform(FuncType function, ZCalcNodeArray& arguments);

    // -2 without a function symbol.
    FuncType GetFunctionType() const;
    QByteArray GetFunctionName() const;
    uint16_t GetFunctionLanguageID() const;
    ResultType GetResultType() const { return mResultType; }
    ZCalcFunctionBaseTransform* GetTransform() const { return mTransform; }

    // Recorded by the internal expression made for the call.
    void SetDataSourceID(const ExperimentUID& source) { mDataSourceId = source; }
    void SetMeasurementFlags(uint64_t flags) { mMeasurementFlags = flags; }

    // The instance for a data set (the one transform when it needs no state
    // per data set); null without a transform.
    ZCalcFunctionBaseTransform* GetOrCreateTransform(const ExperimentUID& dataSet);
    bool TransformRequiresRecalculationFromIndex(
        const ExperimentUID& dataSet, unsigned int index, unsigned int& fromIndex);
    void FreeDataSetTransforms();
    // Rows of whole columns at once (see ZCalcFunctionBaseTransform::
    // EvaluateTransformBlock); every code 8 without an instance.
    void EvaluateTransformBlock(const ExperimentUID& dataSet, unsigned int firstIndex, unsigned int count,
        const ZDataValue* x, const ZDataValue* y, const ZDataValue* independent, ZDataPoint2D* out,
        int32_t* codes);

    // ICalcNodeTransform
    symbol* GetFunctionSymbol() const override { return mFunctionSymbol; }
    ExperimentUID GetDataSourceID() const override { return mDataSourceId; }
    bool TransformIsImmediate() override;
    symbol* GetDataSourceSymbol() const override;
    uint64_t GetMeasurementFlags() const override { return mMeasurementFlags; }
    ASTNode* GetDataNode() const override { return mDataNode; }
    ASTNode* GetIndependentNode() const override { return mIndependentNode; }
    bool TransformRequiresDataSpan() override;
    bool TransformAlsoRequiresIndependentData() override;
    int32_t EvaluateTransform(
        const ExperimentUID& dataSet, unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(const ExperimentUID& dataSet, unsigned int index, const ZDataValue& independent,
        const ZDataPoint2D& in, ZDataPoint2D& out) override;
    int32_t EvaluateTransform(const ExperimentUID& dataSet, ZCalcEvaluator* evaluator,
        const ZCalcEvaluationData* context, const ZDataPoint2D& in, ZDataPoint2D& out) override;

private:
    symbol* mFunctionSymbol = nullptr;
    ASTNode* mDataNode = nullptr;
    ASTNode* mIndependentNode = nullptr;
    ZCalcFunctionBaseTransform* mTransform = nullptr;
    QHash<QUuid, ZCalcFunctionBaseTransform*> mDataSetTransforms;
    ExperimentUID mDataSourceId;
    uint64_t mMeasurementFlags = 0;
    ResultType mResultType;
    // The instance of the data set asked last, so that rows of one data set
    // skip the map.
    QUuid mLastDataSet;
    ZCalcFunctionBaseTransform* mLastInstance = nullptr;
};

} // namespace ZCalcParserLib
