#include "calculator/transforms/ZCalcTransformHelper.h"

#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "calculator/transforms/ZCalcFunctionTransforms.h"

#include <algorithm>
#include <vector>

namespace ZCalcTransformHelperNs {

const ZCalcFunctionInfo& Table()
{
    static const ZCalcFunctionInfo* table = new ZCalcFunctionInfo();
    return *table;
}

} // namespace ZCalcTransformHelperNs

namespace ZCalcParserLib {

ZCalcTransformHelper::ZCalcTransformHelper(ResultType resultType, ASTNode* call)
    : mResultType(resultType)
{
    if (call == nullptr || call->nodeType != kNodeFunctionCall)
        return;
    ZCalcNodeArray arguments;
    RecCacheArgumentNodes(call->right.node, arguments);
    if (arguments.IsEmpty())
        return;
    mFunctionSymbol = call->left.sym;
    if (mFunctionSymbol == nullptr || mFunctionSymbol->symbolType != kSymbolFunction)
        return;
    const FuncType function
        = ZCalcNodeHelper::GetEffectiveFunctionType(call, mFunctionSymbol->functionType, resultType);
    CreateTransform(function, arguments);
}

ZCalcTransformHelper::~ZCalcTransformHelper()
{
    delete mTransform;
    FreeDataSetTransforms();
}

void ZCalcTransformHelper::RecCacheArgumentNodes(ASTNode* node, ZCalcNodeArray& arguments)
{
    // Argument lists nest to the left as well as to the right; walk them on
    // the heap in the order written.
    std::vector<ASTNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        ASTNode* current = pending.back();
        pending.pop_back();
        if (current->nodeType != kNodeArgumentList) {
            arguments.AddNode(current);
            continue;
        }
        if (current->right.node)
            pending.push_back(current->right.node);
        if (current->left.node)
            pending.push_back(current->left.node);
    }
}

bool ZCalcTransformHelper::QuickEvaluateNumberArgument(ASTNode* node, double& value)
{
    bool negate = false;
    for (int depth = 0; node != nullptr && depth < kMaxExpressionDepth; ++depth) {
        switch (node->nodeType) {
        case kNodeNumber:
        case kNodeDegreeNumber:
            value = negate ? -node->left.number : node->left.number;
            return true;
        case kNodeReference:
            if (node->left.sym == nullptr)
                return false;
            value = negate ? -node->left.sym->value : node->left.sym->value;
            return true;
        case kNodeNegate:
            negate = !negate;
            node = node->left.node;
            break;
        case kNodeUnaryPlus:
        case kNodeQuantity:
            node = node->left.node;
            break;
        default:
            return false;
        }
    }
    return false;
}

void ZCalcTransformHelper::CreateTransform(FuncType function, ZCalcNodeArray& arguments)
{
    if (arguments.GetNodeCount() != ZCalcTransformHelperNs::Table().GetFunctionArgCount(function))
        return;
    // The literal numbers, at most three per function.
    double n[3] = { 0.0, 0.0, 0.0 };
    auto read = [&](std::initializer_list<int> positions) {
        int k = 0;
        for (int position : positions)
            if (!QuickEvaluateNumberArgument(arguments[position], n[k++]))
                return false;
        return true;
    };
    auto whole = [](double value) { return static_cast<int>(value); };
    int data = 0;
    int independent = -1;
    ZCalcFunctionBaseTransform* transform = nullptr;
    switch (function) {
    case kFuncMin:
    case kFuncSingleMin:
        transform = new ZCalcMinimumTransform(function == kFuncSingleMin);
        break;
    case kFuncMax:
    case kFuncSingleMax:
        transform = new ZCalcMaximumTransform(function == kFuncSingleMax);
        break;
    case kFuncAvg:
    case kFuncSingleAvg:
        transform = new ZCalcAverageTransform(function == kFuncSingleAvg);
        break;
    case kFuncStddev:
    case kFuncSingleStddev:
        transform = new ZCalcStandardDeviationTransform(function == kFuncSingleStddev);
        break;
    case kFuncCount:
    case kFuncSingleCount:
        transform = new ZCalcCountTransform(function == kFuncSingleCount);
        break;
    case kFuncSum:
    case kFuncSingleSum:
        transform = new ZCalcSumTransform(function == kFuncSingleSum);
        break;
    case kFuncIntegral:
        transform = new ZCalcIntegralTransform();
        independent = 1;
        break;
    case kFuncDerivative:
        if (read({ 0 }))
            transform = new ZCalcDerivativeTransform(whole(n[0]));
        data = 1;
        independent = 2;
        break;
    case kFuncFirst:
        transform = new ZCalcFirstTransform();
        break;
    case kFuncPrevious:
    case kFuncDiff:
        if (read({ 0 }))
            transform = new ZCalcPreviousTransform(whole(n[0]), function == kFuncDiff);
        data = 1;
        break;
    case kFuncPeriod:
    case kFuncAmplitude:
        if (read({ 0, 1, 2 }))
            transform = new ZCalcWaveTransform(function, n[0], n[1], n[2]);
        data = 3;
        break;
    case kFuncPeakamp:
        if (read({ 0 }))
            transform = new ZCalcPeakAmpTransform(n[0]);
        data = 1;
        break;
    case kFuncLimit:
    case kFuncFilter:
        if (read({ 0, 1 }))
            transform = new ZCalcFilterTransform(function, n[0], n[1], function == kFuncFilter);
        data = 2;
        break;
    case kFuncSmooth:
        if (read({ 0 }))
            transform = new ZCalcSmoothTransform(whole(n[0]));
        data = 1;
        break;
    case kFuncAvgfilter:
        if (read({ 0 }))
            transform = new ZCalcAverageFilterTransform(whole(n[0]));
        data = 1;
        break;
    case kFuncChgfilter:
        if (read({ 0 }))
            transform = new ZCalcChangeFilterTransform(n[0]);
        data = 1;
        break;
    case kFuncTimefilter:
        if (read({ 0 }))
            transform = new ZCalcTimeFilterTransform(n[0]);
        data = 1;
        break;
    case kFuncInrange:
        if (read({ 0, 1 }))
            transform = new ZCalcInRangeTransform(n[0], n[1]);
        data = 2;
        break;
    case kFuncTimeof:
        transform = new ZCalcTimeofTransform();
        break;
    case kFuncValueAt:
    case kFuncTimeAt:
        if (read({ 0 }))
            transform = new ZCalcIndexedTransform(function == kFuncValueAt, n[0]);
        data = 1;
        break;
    case kFuncTimeAtValue:
        if (read({ 1 }))
            transform = new ZCalcTimeAtValueTransform(n[0]);
        break;
    case kFuncFinalValue:
        transform = new ZCalcFinalValueTransform();
        break;
    default:
        break;
    }
    if (transform == nullptr)
        return;
    delete mTransform;
    FreeDataSetTransforms();
    mTransform = transform;
    mDataNode = arguments[data];
    mIndependentNode = independent >= 0 ? arguments[independent] : nullptr;
}

FuncType ZCalcTransformHelper::GetFunctionType() const
{
    return mFunctionSymbol ? mFunctionSymbol->functionType : static_cast<FuncType>(-2);
}

QByteArray ZCalcTransformHelper::GetFunctionName() const
{
    return mFunctionSymbol && mFunctionSymbol->name ? QByteArray(mFunctionSymbol->name) : QByteArray();
}

uint16_t ZCalcTransformHelper::GetFunctionLanguageID() const
{
    return mFunctionSymbol ? mFunctionSymbol->languageId : 0;
}

symbol* ZCalcTransformHelper::GetDataSourceSymbol() const
{
    if (mDataSourceId.isNull())
        return nullptr;
    ICalcEnvironment* environment = ICalcEnvironment::Instance();
    return environment ? environment->GetDataSourceSymbol(mDataSourceId) : nullptr;
}

bool ZCalcTransformHelper::TransformIsImmediate()
{
    return mTransform == nullptr || mTransform->TransformIsImmediate();
}

bool ZCalcTransformHelper::TransformRequiresDataSpan()
{
    return mTransform != nullptr && mTransform->TransformRequiresDataSpan();
}

bool ZCalcTransformHelper::TransformAlsoRequiresIndependentData()
{
    return mTransform != nullptr && mTransform->TransformAlsoRequiresIndependentData();
}

ZCalcFunctionBaseTransform* ZCalcTransformHelper::GetOrCreateTransform(const ExperimentUID& dataSet)
{
    if (mTransform == nullptr)
        return nullptr;
    if (!mTransform->TransformRequiresDataSetInstance() || dataSet.isNull())
        return mTransform;
    if (mLastInstance != nullptr && dataSet == mLastDataSet)
        return mLastInstance;
    ZCalcFunctionBaseTransform*& instance = mDataSetTransforms[dataSet];
    if (instance == nullptr)
        instance = mTransform->Clone();
    if (instance == nullptr) {
        mDataSetTransforms.remove(dataSet);
        return nullptr;
    }
    mLastDataSet = dataSet;
    mLastInstance = instance;
    return instance;
}

bool ZCalcTransformHelper::TransformRequiresRecalculationFromIndex(
    const ExperimentUID& dataSet, unsigned int index, unsigned int& fromIndex)
{
    ZCalcFunctionBaseTransform* instance = GetOrCreateTransform(dataSet);
    return instance != nullptr && instance->TransformRequiresRecalculationFromIndex(index, fromIndex);
}

void ZCalcTransformHelper::FreeDataSetTransforms()
{
    qDeleteAll(mDataSetTransforms);
    mDataSetTransforms.clear();
    mLastDataSet = QUuid();
    mLastInstance = nullptr;
}

int32_t ZCalcTransformHelper::EvaluateTransform(
    const ExperimentUID& dataSet, unsigned int index, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    ZCalcFunctionBaseTransform* instance = GetOrCreateTransform(dataSet);
    return instance ? instance->EvaluateTransform(index, in, out) : kTransformUnbound;
}

int32_t ZCalcTransformHelper::EvaluateTransform(const ExperimentUID& dataSet, unsigned int index,
    const ZDataValue& independent, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    ZCalcFunctionBaseTransform* instance = GetOrCreateTransform(dataSet);
    return instance ? instance->EvaluateTransform(index, independent, in, out) : kTransformUnbound;
}

int32_t ZCalcTransformHelper::EvaluateTransform(const ExperimentUID& dataSet, ZCalcEvaluator* evaluator,
    const ZCalcEvaluationData* context, const ZDataPoint2D& in, ZDataPoint2D& out)
{
    ZCalcFunctionBaseTransform* instance = GetOrCreateTransform(dataSet);
    return instance ? instance->EvaluateTransform(evaluator, mDataNode, context, in, out) : kTransformUnbound;
}

void ZCalcTransformHelper::EvaluateTransformBlock(const ExperimentUID& dataSet, unsigned int firstIndex,
    unsigned int count, const ZDataValue* x, const ZDataValue* y, const ZDataValue* independent,
    ZDataPoint2D* out, int32_t* codes)
{
    ZCalcFunctionBaseTransform* instance = GetOrCreateTransform(dataSet);
    if (instance == nullptr) {
        std::fill(codes, codes + count, static_cast<int32_t>(kTransformUnbound));
        return;
    }
    instance->EvaluateTransformBlock(firstIndex, count, x, y, independent, out, codes);
}

} // namespace ZCalcParserLib
