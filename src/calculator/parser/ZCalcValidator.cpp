#include "calculator/parser/ZCalcValidator.h"

#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ICalcEnvironment.h"
#include "datacommon/enums/ZDataConstants.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace ZCalcValidatorNs {

using namespace ZCalcParserLib;

// The constant function table; its rows never change, so one instance
// serves every validation (never destroyed: its destructor would touch the
// program-wide letter names).
const ZCalcFunctionInfo& Table()
{
    static const ZCalcFunctionInfo* table = new ZCalcFunctionInfo();
    return *table;
}

bool IsUndefinedType(const symbol* sym)
{
    return sym && (sym->symbolType == kSymbolUndefined || sym->symbolType == kSymbolParameter);
}

// A number's whole part as a count; negative, NaN and huge values are
// clamped so that no conversion overflows.
uint64_t WholeCount(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 1.8e19)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

bool NamesRun(const ASTNode* reference)
{
    const ASTNode* qualifier = reference ? reference->right.node : nullptr;
    return reference && reference->left.sym && qualifier && qualifier->nodeType == kNodeRunQualifier
        && qualifier->right.node && qualifier->right.node->nodeType == kNodeDataGroupQualifier;
}

// The symbol whose kind describes a reference: a data-source symbol's
// counterpart when it has one.
const symbol* KindSymbol(const symbol* sym)
{
    if (sym && sym->isDataSourceSymbol && sym->counterpart)
        return sym->counterpart;
    return sym;
}

// Positions of the exponent marker and the separators in a number text.
struct NumberText
{
    int exponent = -1; // position of the first "e" or "E"; -1 without
    int separatorsBefore = 0; // before the marker (the whole text without one)
    bool separatorAfter = false;
};

NumberText ScanNumberText(const char* text)
{
    NumberText scan;
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length; ++i) {
        if (text[i] == 'e' || text[i] == 'E') {
            scan.exponent = i;
            break;
        }
    }
    const int end = scan.exponent < 0 ? length : scan.exponent;
    for (int i = 0; i < end; ++i) {
        if (text[i] == '.' || text[i] == ',')
            ++scan.separatorsBefore;
    }
    if (scan.exponent >= 0) {
        for (int i = scan.exponent + 1; i < length; ++i) {
            if (text[i] == '.' || text[i] == ',')
                scan.separatorAfter = true;
        }
    }
    return scan;
}

const char* ArgTypeText(ArgType type)
{
    switch (type) {
    case kArgNone:
        return "no parameter";
    case kArgNumber:
        return "number";
    case kArgMeasurement:
        return "measurement";
    case kArgNumberOrMeasurement:
        return " both allowed";
    case kArgNumberLiteral:
        return "number literal";
    case kArgIntegerAtLeast1:
        return "integer literal >= 1";
    case kArgIntegerAtLeast2:
        return "integer literal >= 2";
    case kArgOddIntegerAtLeast5:
        return "odd integer literal >= 3";
    case kArgMeasurementReference:
        return " measurement ref only";
    }
    return "";
}

} // namespace ZCalcValidatorNs

// ---------------------------------------------------------------- whole tree

void ZCalcValidator::Validate(ASTNode* root, ZCalcNodeArray* measurementRefs,
    ZCalcNodeArray* transformCandidates, ZCalcNodeArray* transformNodes, ZCalcSymbolArray* undefinedSymbols)
{
    using namespace ZCalcParserLib;
    // Node states and symbol kinds change: row programs are made anew.
    ZCalcEvaluator::NotifyTreeChanged();
    resultType = kResultNone;
    validity = kValidityValid;
    behaviorFlags = 0;
    measurementFlags = 0;
    errorArgument = -1;
    dataSpan = 0;
    leadingLoss = 0;
    trailingLoss = 0;
    errorNode = nullptr;
    if (!root) {
        validity = kValidityEmpty;
        return;
    }
    mMeasurementRefs = measurementRefs;
    mTransformCandidates = transformCandidates;
    mTransformNodes = transformNodes;
    mUndefinedSymbols = undefinedSymbols;
    for (ZCalcNodeArray* array : { measurementRefs, transformCandidates, transformNodes }) {
        if (array)
            array->ClearNodes();
    }
    if (undefinedSymbols)
        undefinedSymbols->ClearSymbols();

    const bool isAssignment = root->nodeType == kNodeAssignment;
    SymbolType targetType = kSymbolUndefined;
    bool targetTyped = false;
    EvaluationState state = kEvalNone;
    if (isAssignment) {
        symbol* target = root->left.sym;
        assignmentSymbol = target;
        if (target && target->counterpart)
            SetExpectedResultTypePerCorrespondingSymbol(target->counterpart);
        ICalcEnvironment* environment = ICalcEnvironment::Instance();
        const bool constantSource = target && environment
            && !(target->dataSourceId == ZData::NullDataSourceID)
            && environment->GetDataSourceType(target->dataSourceId) == 100;
        if (target && (constantSource || target->scope == kScopeGlobal))
            validity = kValidityAssignToConstant;
        else {
            const ResultType right = RecValidateExpression(root->right.node, state);
            targetTyped = true;
            switch (right) {
            case kResultNone:
                resultType = kResultNone;
                targetType = kSymbolParameter;
                break;
            case kResultSingleValue:
                resultType = kResultAssignedSingleValue;
                targetType = kSymbolValue;
                break;
            case kResultDataSet:
                resultType = kResultAssignedDataSet;
                targetType = kSymbolOtherMeasurement;
                break;
            case kResultModelRange:
                resultType = kResultAssignedModelRange;
                targetType = kSymbolModelRange;
                break;
            case kResultRunParameter:
                resultType = kResultRunParameterCalc;
                targetType = kSymbolRunParameter;
                break;
            case kResultTrialParameter:
                resultType = expectedResultType == kResultRunParameterCalc ? kResultRunParameterCalc
                                                                           : kResultTrialParameterCalc;
                targetType = kSymbolTrialParameter;
                break;
            default:
                targetTyped = false;
                break;
            }
            if (updateTree && targetTyped && target)
                target->symbolType = targetType;
        }
    } else
        resultType = RecValidateExpression(root, state);

    if (expectedResultType != kResultNone && validity == kValidityValid && resultType != expectedResultType) {
        if (expectedResultType == kResultRunParameterCalc)
            validity = kValidityExpectedRunParameterResult;
        else if (expectedResultType == kResultTrialParameterCalc)
            validity = kValidityExpectedTrialParameterResult;
        else
            validity = kValidityResultMismatch;
    }

    if (IsValidExpression(validity)) {
        if (OwnsMultipleMeasurements())
            measurementFlags |= kMeasSeveral;
        if (root->nodeType == kNodeReference)
            behaviorFlags |= kBehaviorReferenceOnly;
        CharacterizeBehaviorFromMeasurements();
        CharacterizeBehaviorFromTransforms();
        if (isAssignment) {
            behaviorFlags |= kBehaviorAssignment;
            if (targetTyped && targetType == kSymbolOtherMeasurement
                && !(behaviorFlags & kBehaviorAllRunsSpecified)) {
                if (measurementFlags & kMeasCalculation)
                    targetType = kSymbolCalculation;
                else if (measurementFlags & kMeasSensor)
                    targetType = kSymbolSensorMeasurement;
                else if (measurementFlags & kMeasTime)
                    targetType = kSymbolTimeMeasurement;
                else if (measurementFlags & kMeasModelRange)
                    targetType = kSymbolModelRange;
                else if (measurementFlags & kMeasUserEntered)
                    targetType = kSymbolUserEntered;
                if (updateTree && root->left.sym)
                    root->left.sym->symbolType = targetType;
            }
        }
    } else if (measurementRefs && !measurementRefs->IsEmpty())
        measurementFlags |= kMeasAny;
    measurementFlags |= (measurementFlags & 0xFF) << 16;
}

void ZCalcValidator::GetResultInfo(ZCalcParserLib::ExpressionResultInfo& info) const
{
    info.behaviorFlags = behaviorFlags;
    info.measurementFlags = measurementFlags;
    info.dataSpan = dataSpan;
    info.leadingLoss = leadingLoss;
    info.trailingLoss = trailingLoss;
    info.validity = validity;
    info.resultType = resultType;
    info.resultValue = 0.0;
    if (errorNode) {
        symbol* function = nullptr;
        if (errorNode->nodeType == ZCalcParserLib::kNodeTransform && errorNode->left.transform)
            function = errorNode->left.transform->GetFunctionSymbol();
        else if (errorNode->nodeType == ZCalcParserLib::kNodeFunctionCall)
            function = errorNode->left.sym;
        const int code = function ? static_cast<int>(function->functionType) : ZCalcParserLib::kFuncNone;
        info.functionText = QString(QChar(static_cast<ushort>(code)));
    }
}

void ZCalcValidator::SetExpectedResultTypePerCorrespondingSymbol(symbol* sym)
{
    using namespace ZCalcParserLib;
    if (!sym || !sym->isDataSourceSymbol)
        return;
    if (sym->symbolType == kSymbolRunParameter)
        expectedResultType = kResultRunParameterCalc;
    else if (sym->symbolType == kSymbolTrialParameter)
        expectedResultType = kResultTrialParameterCalc;
}

ZCalcParserLib::ResultType ZCalcValidator::DetermineResultType(
    ZCalcParserLib::ResultType a, ZCalcParserLib::ResultType b)
{
    using namespace ZCalcParserLib;
    if (a == kResultDataSet || b == kResultDataSet)
        return kResultDataSet;
    if (a == kResultRunParameter || b == kResultRunParameter)
        return kResultRunParameter;
    if (a == kResultTrialParameter || b == kResultTrialParameter)
        return kResultTrialParameter;
    if (a != kResultNone && b != kResultNone)
        return kResultSingleValue;
    return kResultNone;
}

ZCalcParserLib::EvaluationState ZCalcValidator::DetermineEvaluationState(
    ZCalcParserLib::EvaluationState a, ZCalcParserLib::EvaluationState b)
{
    using namespace ZCalcParserLib;
    if (a == b)
        return a;
    if (a == kEvalError || b == kEvalError)
        return kEvalError;
    if (a == kEvalInput || b == kEvalInput)
        return kEvalInput;
    if (a == kEvalVarying || b == kEvalVarying)
        return kEvalVarying;
    return kEvalNone;
}

ZCalcParserLib::ExpressionValidity ZCalcValidator::MapIntegerArgTypeToValidity(ZCalcParserLib::ArgType type)
{
    using namespace ZCalcParserLib;
    if (type == kArgOddIntegerAtLeast5)
        return kValidityExpectedOddIntegerAtLeast5;
    if (type == kArgIntegerAtLeast2)
        return kValidityExpectedIntegerAtLeast2;
    return kValidityExpectedIntegerAtLeast1;
}

void ZCalcValidator::ConsiderForLargestSpan(uint64_t n)
{
    if (n > dataSpan)
        dataSpan = n;
}

void ZCalcValidator::SetState(ASTNode* node, ZCalcParserLib::EvaluationState state) const
{
    if (updateTree && node)
        node->evalState = state;
}

// ---------------------------------------------------------------- nodes

ZCalcParserLib::ResultType ZCalcValidator::RecValidateExpression(
    ASTNode* node, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    if (!node) {
        validity = kValidityIncomplete;
        return kResultNone;
    }
    state = kEvalNone;
    ResultType result = kResultNone;
    switch (node->nodeType) {
    case kNodeNumber:
    case kNodeDegreeNumber:
        ValidateNumberNode(node, state);
        return kResultSingleValue;
    case kNodeReference:
        result = ValidateSymbolNode(node, state);
        break;
    case kNodeAdd:
    case kNodeSubtract:
    case kNodeMultiply:
    case kNodeDivide:
    case kNodeImpliedMultiply:
    case kNodePower:
    case kNodeSuperscriptPower:
    case kNodeGreater:
    case kNodeLess:
    case kNodeNotEqual:
    case kNodeEqual:
    case kNodeGreaterEqual:
    case kNodeLessEqual: {
        EvaluationState leftState = kEvalNone;
        EvaluationState rightState = kEvalNone;
        const ResultType left = RecValidateExpression(node->left.node, leftState);
        ResultType right = kResultNone;
        if (IsValidExpression(validity) && node->right.node)
            right = RecValidateExpression(node->right.node, rightState);
        if (!IsValidExpression(validity))
            return kResultNone;
        // A missing right side (never built by the parser) counts as a
        // constant.
        if (!node->right.node)
            right = left;
        result = DetermineResultType(left, right);
        state = DetermineEvaluationState(leftState, rightState);
        break;
    }
    case kNodeAbsolute:
    case kNodeUnaryPlus:
    case kNodeNegate:
    case kNodeQuantity:
        if (node->left.node)
            result = RecValidateExpression(node->left.node, state);
        break;
    case kNodeFunctionCall: {
        const FuncType function = node->left.sym && node->left.sym->symbolType == kSymbolFunction
            ? node->left.sym->functionType
            : kFuncNone;
        ArgType argType = kArgNone;
        bool undefinedArgument = false;
        result = RecValidateFunction(node, function, argType, undefinedArgument, state);
        if (undefinedArgument)
            state = kEvalVarying;
        return result;
    }
    case kNodeUserFunctionCall: {
        int parameters = 0;
        for (const symlist* p = node->left.sym ? node->left.sym->dependencies : nullptr; p; p = p->next)
            ++parameters;
        if (RecNumArguments(node->right.node) != parameters) {
            validity = kValidityWrongArgumentCount;
            state = kEvalError;
        }
        result = kResultSingleValue;
        break;
    }
    case kNodeFunctionDeclaration:
        result = RecValidateExpression(node->right.node, state);
        break;
    case kNodeTransform: {
        ICalcNodeTransform* transform = node->left.transform;
        symbol* functionSymbol = transform ? transform->GetFunctionSymbol() : nullptr;
        const FuncType function = functionSymbol ? functionSymbol->functionType : kFuncNone;
        if (characterizeTransforms && transform
            && !(transform->GetDataSourceID() == ZData::NullDataSourceID)) {
            if (!ZCalcFunctionInfo::ConvertsToSingletonValue(function))
                result = kResultDataSet;
            else {
                const symbol* source = transform->GetDataSourceSymbol();
                if (source && !IsMultiValueData(source->symbolType)) {
                    result = source->symbolType == kSymbolRunParameter ? kResultRunParameter
                        : source->symbolType == kSymbolTrialParameter  ? kResultTrialParameter
                                                                       : kResultNone;
                } else
                    result = kResultRunParameter;
            }
            if (mTransformNodes)
                mTransformNodes->AddNode(node);
            state = kEvalNone;
            break;
        }
        ArgType argType = kArgNone;
        bool undefinedArgument = false;
        result = RecValidateFunction(node, function, argType, undefinedArgument, state);
        if (undefinedArgument)
            state = kEvalVarying;
        break;
    }
    case kNodeAssignment:
        validity = kValidityIllegalAssignment;
        state = kEvalError;
        break;
    case kNodeExpressionString:
        resultType = kResultNone;
        validity = kValidityIncomplete;
        state = kEvalError;
        break;
    case kNodeBadAssignment:
        resultType = kResultNone;
        validity = kValidityBadAssignment;
        state = kEvalError;
        break;
    case kNodeModelRange: {
        const bool passed = ValidateModelRange(node, state);
        result = passed || IsInvalidModelRange(validity) ? kResultModelRange : kResultNone;
        break;
    }
    case kNodeRangeBounds: {
        double low = 0.0;
        double high = 0.0;
        bool degrees = false;
        result = ValidateValueRange(node, low, high, degrees, state) ? kResultModelRange : kResultNone;
        break;
    }
    default:
        break;
    }
    SetState(node, state);
    return result;
}

bool ZCalcValidator::ValidateNumberNode(ASTNode* node, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    const char* text = node->right.text;
    if (!text)
        return true;
    const ZCalcValidatorNs::NumberText scan = ZCalcValidatorNs::ScanNumberText(text);
    ExpressionValidity code = kValidityValid;
    if (scan.separatorsBefore >= 2)
        code = kValidityNumberBadSeparators;
    else if (scan.exponent >= 0 && scan.separatorsBefore == scan.exponent)
        code = kValidityNumberWithoutMantissa;
    else if (scan.separatorAfter)
        code = kValidityNumberBadSeparators;
    if (code == kValidityValid)
        return true;
    validity = code;
    state = kEvalError;
    SetState(node, kEvalError);
    return false;
}

bool ZCalcValidator::ValidateIntegerNode(
    ASTNode* node, ZCalcParserLib::ArgType type, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    const char* text = node->right.text;
    if (!text)
        return true;
    const ZCalcValidatorNs::NumberText scan = ZCalcValidatorNs::ScanNumberText(text);
    ExpressionValidity code = kValidityValid;
    if (scan.separatorsBefore > 0)
        code = MapIntegerArgTypeToValidity(type);
    else if (scan.exponent == 0)
        code = kValidityNumberWithoutMantissa;
    else if (scan.separatorAfter)
        code = kValidityNumberBadSeparators;
    if (code == kValidityValid)
        return true;
    validity = code;
    state = kEvalError;
    SetState(node, kEvalError);
    return false;
}

ZCalcParserLib::ResultType ZCalcValidator::ValidateSymbolNode(
    ASTNode* node, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    symbol* sym = node->left.sym;
    symbol* target = assignmentSymbol;
    if (checkCounterpart && assignmentSymbol)
        target = assignmentSymbol->counterpart;
    if (!sym || sym->symbolType == kSymbolInvalidating) {
        validity = kValidityBadReference;
        state = kEvalError;
        return kResultNone;
    }
    if (target && (sym == target || sym->counterpart == target)) {
        validity = kValidityCircularReference;
        state = kEvalError;
        return kResultNone;
    }
    symbol* undefined = nullptr;
    if (sym->isDataSourceSymbol && ZCalcValidatorNs::IsUndefinedType(sym->counterpart))
        undefined = sym->counterpart;
    else if (ZCalcValidatorNs::IsUndefinedType(sym)) {
        undefined = sym;
        if (mUndefinedSymbols)
            mUndefinedSymbols->AddSymbol(sym);
    }
    if (undefined) {
        validity = kValidityUndefinedSymbol;
        if (target && ZCalcNodeHelper::SymbolDependsOnSymbol(undefined, target, false)) {
            validity = kValidityCircularReference;
            state = kEvalError;
        } else
            state = kEvalVarying;
        return kResultNone;
    }

    ResultType result = kResultNone;
    symbol* counterpart = sym->isDataSourceSymbol ? sym->counterpart : nullptr;
    if (target
        && ((counterpart && ZCalcNodeHelper::SymbolDependsOnSymbol(counterpart, target, false))
            || ZCalcNodeHelper::SymbolDependsOnSymbol(sym, target, false))) {
        validity = kValidityCircularReference;
        state = kEvalError;
    } else if (IsSingleValueData(sym->symbolType))
        result = kResultSingleValue;
    else if (allowData) {
        result = sym->symbolType == kSymbolRunParameter ? kResultRunParameter
            : sym->symbolType == kSymbolTrialParameter  ? kResultTrialParameter
                                                        : kResultDataSet;
        if (mMeasurementRefs)
            mMeasurementRefs->AddNode(node);
    } else
        validity = kValidityDataNotAllowed;

    const ASTNode* qualifier = node->right.node;
    if (qualifier && qualifier->nodeType == kNodeRunQualifier) {
        if (qualifier->left.integer != -1)
            behaviorFlags |= kBehaviorExplicitUnit;
        if (qualifier->right.node && qualifier->right.node->nodeType == kNodeDataGroupQualifier)
            behaviorFlags |= kBehaviorSomeRunsSpecified;
    }
    return result;
}

// ---------------------------------------------------------------- functions

ZCalcParserLib::ResultType ZCalcValidator::RecValidateFunction(ASTNode* node,
    ZCalcParserLib::FuncType function, ZCalcParserLib::ArgType& resultArgType, bool& undefinedArgument,
    ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    const ZCalcFunctionInfo& table = ZCalcValidatorNs::Table();
    const FuncType effective = ZCalcNodeHelper::GetEffectiveFunctionType(node, function, expectedResultType);
    const unsigned int row = table.GetFunctionIndex(effective);
    const bool hasRow = row < static_cast<unsigned int>(table.GetFunctionCount());
    const ProcessingType processing = hasRow ? table.GetProcessingType(row) : kProcessingOutput;

    if (effective == kFuncOutputswitch || effective == kFuncOutputvoltage || effective == kFuncOutputstate) {
        validity = static_cast<ExpressionValidity>(effective - 16);
        errorNode = node;
        state = kEvalError;
        SetState(node, state);
        return kResultNone;
    }

    switch (processing) {
    case kProcessingCumulative:
        behaviorFlags |= kBehaviorAggregate | kBehaviorCumulative;
        break;
    case kProcessingIndependent:
        behaviorFlags |= kBehaviorIndependentData | kBehaviorIntervalChange;
        if (effective == kFuncPrevious || effective == kFuncDiff)
            behaviorFlags |= kBehaviorHistoryRegular | kBehaviorLeadingLoss;
        if (effective == kFuncIntegral)
            behaviorFlags |= kBehaviorIntervalShift;
        break;
    case kProcessingLookup:
        behaviorFlags |= kBehaviorPointReduction;
        break;
    case kProcessingPeak:
        behaviorFlags |= kBehaviorAggregate | kBehaviorPointReduction;
        break;
    case kProcessingWave:
        behaviorFlags |= kBehaviorIndependentData | kBehaviorIntervalChange | kBehaviorPointReduction;
        break;
    case kProcessingSmooth:
        behaviorFlags |= kBehaviorSmoothing;
        break;
    case kProcessingSingleton:
        behaviorFlags |= kBehaviorSingleValuePerDataSet;
        break;
    default:
        break;
    }

    if (!hasRow) {
        state = kEvalNone;
        SetState(node, state);
        return kResultNone;
    }

    resultArgType = table.GetFunctionReturnType(row);
    const int argumentCount = table.GetFunctionArgCount(row);
    ASTNode* arguments = node->right.node;
    ResultType result = kResultNone;
    if (!arguments) {
        if (argumentCount == 0) {
            if (resultArgType == kArgNumber)
                result = kResultSingleValue;
            else if (resultArgType == kArgMeasurement || resultArgType == kArgNumberOrMeasurement
                || resultArgType == kArgMeasurementReference)
                result = kResultDataSet;
            state = kEvalNone;
        } else {
            validity = kValidityWrongArgumentCount;
            errorNode = node;
            state = kEvalError;
        }
        SetState(node, state);
        return result;
    }
    if (ZCalcNodeHelper::DetermineNumArgumentNodes(node) != argumentCount) {
        validity = kValidityWrongArgumentCount;
        errorNode = node;
        state = kEvalError;
        SetState(node, state);
        return kResultNone;
    }

    int counter = 0;
    double literal = 0.0;
    result = RecValidateArguments(arguments, row, counter, literal, undefinedArgument);
    if (!IsValidExpression(validity)) {
        errorNode = node;
        state = kEvalError;
    } else if (counter < argumentCount) {
        validity = kValidityWrongArgumentCount;
        errorNode = node;
        state = kEvalError;
    } else if (table.RequiresTransform(row)) {
        const uint64_t n = ZCalcValidatorNs::WholeCount(literal);
        CharacterizeSpecificFunction(effective, n);
        if (node->nodeType != kNodeTransform && mTransformCandidates)
            mTransformCandidates->AddNode(node);
        if (ZCalcFunctionInfo::ConvertsToSingletonValue(effective)) {
            behaviorFlags |= kBehaviorSingleValuePerDataSet;
            if (result == kResultRunParameter && expectedResultType == kResultTrialParameterCalc)
                result = kResultTrialParameter;
            else if (result == kResultDataSet && expectedResultType == kResultRunParameterCalc)
                result = kResultRunParameter;
        }
        behaviorFlags |= kBehaviorWholeDataSet;
        if (processing == kProcessingSmooth)
            ConsiderForLargestSpan(n);
        state = kEvalNone;
    } else {
        const FuncType called
            = node->nodeType == kNodeFunctionCall && node->left.sym ? node->left.sym->functionType : function;
        if (called == kFuncArcsin || called == kFuncArccos || called == kFuncArctan
            || ((called == kFuncSin || called == kFuncCos || called == kFuncTan)
                && arguments->nodeType != kNodeDegreeNumber))
            behaviorFlags |= kBehaviorAngleDependent;
        state = kEvalNone;
    }
    SetState(node, state);
    return result;
}

void ZCalcValidator::CharacterizeSpecificFunction(ZCalcParserLib::FuncType function, uint64_t n)
{
    using namespace ZCalcParserLib;
    if (function == kFuncPrevious) {
        if (n > leadingLoss)
            leadingLoss = n;
    } else if (function == kFuncDerivative) {
        uint64_t half = 0;
        if (n == 2) {
            behaviorFlags |= kBehaviorIntervalShift;
            return;
        }
        if (n % 2 == 0) {
            behaviorFlags |= kBehaviorIntervalShift | kBehaviorLeadingLoss | kBehaviorTrailingLoss;
            half = n >= 2 ? (n - 2) / 2 : 0;
        } else {
            behaviorFlags |= kBehaviorLeadingLoss | kBehaviorTrailingLoss;
            half = (n - 1) / 2;
        }
        if (half > leadingLoss)
            leadingLoss = half;
        if (half > trailingLoss)
            trailingLoss = half;
    }
}

int ZCalcValidator::RecNumArguments(const ASTNode* node)
{
    if (!node)
        return 0;
    int count = 0;
    // Along the right-nested chain; a list on the left side counts its leaves.
    std::vector<const ASTNode*> pending { node };
    while (!pending.empty()) {
        const ASTNode* current = pending.back();
        pending.pop_back();
        if (!current)
            continue;
        if (current->nodeType == ZCalcParserLib::kNodeArgumentList) {
            pending.push_back(current->right.node);
            pending.push_back(current->left.node);
        } else
            ++count;
    }
    return count;
}

ZCalcParserLib::ResultType ZCalcValidator::RecValidateArguments(
    ASTNode* node, unsigned int row, int& counter, double& literal, bool& undefinedArgument)
{
    using namespace ZCalcParserLib;
    if (!node)
        return kResultNone;
    if (node->nodeType == kNodeArgumentList) {
        const ResultType left = node->left.node
            ? RecValidateArguments(node->left.node, row, counter, literal, undefinedArgument)
            : kResultNone;
        ResultType right = kResultNone;
        if (IsValidExpression(validity)) {
            if (!node->right.node) {
                validity = kValidityIncomplete;
                SetState(node, kEvalError);
            } else
                right = RecValidateArguments(node->right.node, row, counter, literal, undefinedArgument);
        } else if (mUndefinedSymbols && node->right.node)
            RecValidateArguments(node->right.node, row, counter, literal, undefinedArgument);
        return IsValidExpression(validity) ? DetermineResultType(left, right) : kResultNone;
    }

    const ZCalcFunctionInfo& table = ZCalcValidatorNs::Table();
    const int position = counter;
    const ArgType kind = table.GetFunctionArgType(row, position);
    EvaluationState state = kEvalNone;
    ResultType result = kResultNone;
    bool passed = false;
    ExpressionValidity code = kValidityBadArgument;
    switch (kind) {
    case kArgNumber:
        result = RecValidateExpression(node, state);
        passed = result == kResultSingleValue || state == kEvalVarying;
        code = kValidityExpectedNumber;
        break;
    case kArgMeasurement:
        result = RecValidateExpression(node, state);
        passed = result == kResultRunParameter || result == kResultDataSet || state == kEvalVarying;
        code = kValidityExpectedMeasurement;
        break;
    case kArgNumberOrMeasurement:
        result = RecValidateExpression(node, state);
        passed = result != kResultNone || state == kEvalVarying;
        code = kValidityBadArgument;
        break;
    case kArgNumberLiteral: {
        double value = 0.0;
        ASTNode* found = nullptr;
        passed = RecValidateNumberArgument(node, value, state, found);
        if (passed) {
            result = kResultSingleValue;
            literal = value;
        }
        code = kValidityExpectedNumberLiteral;
        break;
    }
    case kArgIntegerAtLeast1:
    case kArgIntegerAtLeast2:
    case kArgOddIntegerAtLeast5: {
        code = MapIntegerArgTypeToValidity(kind);
        double value = 0.0;
        if (RecValidateIntegerArgument(node, kind, value, state)) {
            const double minimum = kind == kArgIntegerAtLeast1 ? 1.0
                : kind == kArgIntegerAtLeast2                  ? 2.0
                                                               : 5.0;
            const bool odd = kind != kArgOddIntegerAtLeast5 || std::fmod(std::trunc(value), 2.0) != 0.0;
            literal = value;
            if (value >= minimum && odd) {
                passed = true;
                result = kResultSingleValue;
            } else {
                validity = code;
                state = kEvalError;
            }
        }
        break;
    }
    case kArgMeasurementReference:
        passed = RecValidateIsMeasRefNode(node, state);
        result = kResultDataSet;
        code = kValidityExpectedMeasurementReference;
        break;
    default:
        break;
    }
    if (passed)
        ++counter;
    else if (IsValidExpression(validity)) {
        validity = position < table.GetFunctionArgCount(row) ? code : kValidityWrongArgumentCount;
        state = kEvalError;
        errorArgument = position;
        errorArgType = kind;
    }
    SetState(node, state);
    if (state == kEvalVarying)
        undefinedArgument = true;
    return passed ? result : kResultNone;
}

bool ZCalcValidator::RecValidateNumberArgument(
    ASTNode* node, double& value, ZCalcParserLib::EvaluationState& state, ASTNode*& literal)
{
    using namespace ZCalcParserLib;
    bool negate = false;
    while (node
        && (node->nodeType == kNodeUnaryPlus || node->nodeType == kNodeQuantity
            || node->nodeType == kNodeNegate)) {
        if (node->nodeType == kNodeNegate)
            negate = !negate;
        node = node->left.node;
    }
    if (!node)
        return false;
    if (node->nodeType == kNodeNumber || node->nodeType == kNodeDegreeNumber) {
        ValidateNumberNode(node, state);
        value = negate ? -node->left.number : node->left.number;
        literal = node;
        return true;
    }
    if (node->nodeType == kNodeInfinity) {
        const double infinity = std::numeric_limits<double>::infinity();
        value = node->left.sign < 0 ? -infinity : infinity;
        if (negate)
            value = -value;
        literal = node;
        return true;
    }
    return false;
}

bool ZCalcValidator::RecValidateIntegerArgument(
    ASTNode* node, ZCalcParserLib::ArgType type, double& value, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    bool negate = false;
    while (node
        && (node->nodeType == kNodeUnaryPlus || node->nodeType == kNodeQuantity
            || node->nodeType == kNodeNegate)) {
        if (node->nodeType == kNodeNegate)
            negate = !negate;
        node = node->left.node;
    }
    if (!node)
        return false;
    if (node->nodeType == kNodeNumber) {
        const bool passed = ValidateIntegerNode(node, type, state);
        value = negate ? -node->left.number : node->left.number;
        return passed;
    }
    if (node->nodeType == kNodeInfinity) {
        validity = MapIntegerArgTypeToValidity(type);
        state = kEvalError;
        SetState(node, kEvalError);
    }
    return false;
}

bool ZCalcValidator::RecValidateIsMeasRefNode(ASTNode* node, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    while (node && node->nodeType == kNodeQuantity)
        node = node->left.node;
    if (!node || node->nodeType != kNodeReference || !node->left.sym)
        return false;
    symbol* sym = node->left.sym;
    if (IsMultiValueData(ZCalcValidatorNs::KindSymbol(sym)->symbolType)
        || IsMultiValueData(sym->symbolType)) {
        if (mMeasurementRefs)
            mMeasurementRefs->AddNode(node);
        return true;
    }
    if (ZCalcValidatorNs::IsUndefinedType(sym)) {
        validity = kValidityUndefinedSymbol;
        state = kEvalVarying;
        if (mUndefinedSymbols)
            mUndefinedSymbols->AddSymbol(sym);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- model ranges

bool ZCalcValidator::RecValidateModelRangeArgument(
    ASTNode* node, bool bound, double& value, bool& degrees, bool& isSymbol)
{
    using namespace ZCalcParserLib;
    if (!node)
        return false;
    {
        double literalValue = 0.0;
        EvaluationState state = kEvalNone;
        ASTNode* literal = nullptr;
        if (RecValidateNumberArgument(node, literalValue, state, literal)) {
            value = literalValue;
            degrees = literal && literal->nodeType == kNodeDegreeNumber;
            return true;
        }
    }
    switch (node->nodeType) {
    case kNodeReference: {
        isSymbol = true;
        const symbol* sym = node->left.sym;
        if (sym && IsSingleValueData(sym->symbolType)) {
            value = sym->value;
            degrees = false;
            return true;
        }
        validity = bound ? kValidityModelRangeBadBound : kValidityModelRangeBadStep;
        return false;
    }
    case kNodeDivide:
    case kNodeImpliedMultiply: {
        double a = 0.0;
        double b = 0.0;
        const bool hasA = RecValidateModelRangeArgument(node->left.node, bound, a, degrees, isSymbol);
        const bool hasB = RecValidateModelRangeArgument(node->right.node, bound, b, degrees, isSymbol);
        if (!hasA || !hasB)
            return false;
        value = node->nodeType == kNodeDivide ? a / b : a * b;
        return true;
    }
    case kNodeNegate: {
        double inner = 0.0;
        if (!RecValidateModelRangeArgument(node->left.node, bound, inner, degrees, isSymbol))
            return false;
        value = -inner;
        return true;
    }
    case kNodeUnaryPlus:
        if (bound)
            return false;
        return RecValidateModelRangeArgument(node->left.node, bound, value, degrees, isSymbol);
    default:
        return false;
    }
}

bool ZCalcValidator::ValidateValueRange(
    ASTNode* node, double& low, double& high, bool& degrees, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    bool passed = false;
    if (!node->left.node || !node->right.node)
        validity = kValidityModelRangeBadBound;
    else {
        bool lowDegrees = false;
        bool highDegrees = false;
        bool lowSymbol = false;
        bool highSymbol = false;
        const bool hasLow = RecValidateModelRangeArgument(node->left.node, true, low, lowDegrees, lowSymbol);
        if (!hasLow && IsValidExpression(validity))
            validity = kValidityModelRangeBadBound;
        if (IsValidExpression(validity)) {
            const bool hasHigh
                = RecValidateModelRangeArgument(node->right.node, true, high, highDegrees, highSymbol);
            if (!hasHigh && IsValidExpression(validity))
                validity = kValidityModelRangeBadBound;
        }
        if (IsValidExpression(validity)) {
            if (lowDegrees != highDegrees)
                validity = kValidityModelRangeMixedUnits;
            else {
                degrees = lowDegrees;
                passed = true;
            }
        }
    }
    state = passed ? kEvalNone : kEvalError;
    SetState(node, state);
    return passed;
}

bool ZCalcValidator::ValidateModelRange(ASTNode* node, ZCalcParserLib::EvaluationState& state)
{
    using namespace ZCalcParserLib;
    behaviorFlags |= kBehaviorModelRange;
    ASTNode* bounds = node->left.node;
    bool passed = false;
    if (!bounds || bounds->nodeType != kNodeRangeBounds)
        validity = kValidityModelRangeEmpty;
    else {
        double low = 0.0;
        double high = 0.0;
        bool degrees = false;
        EvaluationState boundsState = kEvalNone;
        if (ValidateValueRange(bounds, low, high, degrees, boundsState)) {
            ASTNode* third = node->right.node;
            const bool lowInfinite = bounds->left.node && bounds->left.node->nodeType == kNodeInfinity;
            const bool highInfinite = bounds->right.node && bounds->right.node->nodeType == kNodeInfinity;
            if (!third) {
                behaviorFlags |= kBehaviorRangeWithoutStep;
                if (lowInfinite || highInfinite)
                    behaviorFlags |= kBehaviorRangeUnbounded;
            } else if (lowInfinite)
                validity = kValidityModelRangeEmpty;
            else {
                double value = 0.0;
                bool thirdDegrees = false;
                bool isSymbol = false;
                const bool hasValue
                    = RecValidateModelRangeArgument(third, false, value, thirdDegrees, isSymbol);
                const bool isStep = third->nodeType == kNodeUnaryPlus || third->nodeType == kNodeNegate
                    || (third->nodeType == kNodeNumber && third->left.number < 0.0);
                if (!IsValidExpression(validity)) {
                    // The third element itself was refused.
                } else if (isStep) {
                    if (high > low && value < 0.0)
                        validity = kValidityModelRangeStepNotPositive;
                    else if (low > high && value > 0.0)
                        validity = kValidityModelRangeStepNotNegative;
                    else if (low == high)
                        validity = kValidityModelRangeEmpty;
                    if (highInfinite)
                        behaviorFlags |= kBehaviorRangeUnbounded;
                    else if (thirdDegrees != degrees)
                        validity = kValidityModelRangeBadStep;
                } else if (thirdDegrees)
                    validity = kValidityModelRangeBadStep;
                else if (highInfinite)
                    validity = high <= low ? kValidityModelRangeStepNotNegative
                                           : kValidityModelRangeStepNotPositive;
                else {
                    bool countPassed = hasValue && value >= 1.0;
                    if (countPassed && isSymbol)
                        countPassed = std::trunc(value) == value;
                    else if (countPassed) {
                        double integer = 0.0;
                        EvaluationState integerState = kEvalNone;
                        countPassed
                            = RecValidateIntegerArgument(third, kArgIntegerAtLeast1, integer, integerState)
                            && IsValidExpression(validity);
                    }
                    if (!countPassed)
                        validity = kValidityModelRangeBadCount;
                }
            }
            passed = IsValidExpression(validity);
        }
    }
    state = passed ? kEvalNone : kEvalError;
    SetState(node, state);
    return passed;
}

// ---------------------------------------------------------------- characterisation

bool ZCalcValidator::OwnsMultipleMeasurements() const
{
    const int transforms = mTransformNodes ? mTransformNodes->GetNodeCount() : 0;
    const int references = mMeasurementRefs ? mMeasurementRefs->GetNodeCount() : 0;
    if (transforms > 1 || (transforms == 1 && references > 0))
        return true;
    if (references >= 2) {
        const symbol* first = (*mMeasurementRefs)[0]->left.sym;
        for (int i = 1; i < references; ++i) {
            if ((*mMeasurementRefs)[i]->left.sym != first)
                return true;
        }
    }
    return false;
}

void ZCalcValidator::CharacterizeModelData(symbol* sym)
{
    ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
    bool withoutStep = false;
    bool unbounded = false;
    if (!environment || !environment->GetModelRangeTraits(sym, withoutStep, unbounded))
        return;
    if (withoutStep)
        behaviorFlags |= ZCalcParserLib::kBehaviorRangeWithoutStep;
    if (unbounded)
        behaviorFlags |= ZCalcParserLib::kBehaviorRangeUnbounded;
}

bool ZCalcValidator::DependencyHasMultipleDataSets(ASTNode* reference, bool& namesRun, bool& tracksRuns) const
{
    namesRun = ZCalcValidatorNs::NamesRun(reference);
    tracksRuns = false;
    ZCalcParserLib::ICalcEnvironment* environment = ZCalcParserLib::ICalcEnvironment::Instance();
    if (!reference || !reference->left.sym || !environment)
        return false;
    int count = 0;
    if (!environment->GetNumDataSourceSets(reference->left.sym->dataSourceId, count, tracksRuns))
        return false;
    return count > 1;
}

void ZCalcValidator::CharacterizeBehaviorFromMeasurements()
{
    using namespace ZCalcParserLib;
    const int count = mMeasurementRefs ? mMeasurementRefs->GetNodeCount() : 0;
    bool runData = false;
    int ambiguous = 0;
    int ambiguousUserEntered = 0;
    for (int i = 0; i < count; ++i) {
        ASTNode* node = (*mMeasurementRefs)[i];
        symbol* sym = node->left.sym;
        const symbol* kind = ZCalcValidatorNs::KindSymbol(sym);
        if (!kind)
            continue;
        const bool namesRun = ZCalcValidatorNs::NamesRun(node);
        measurementFlags |= kMeasAny;
        switch (kind->symbolType) {
        case kSymbolSensorMeasurement:
            measurementFlags |= kMeasSensor;
            if (!namesRun)
                runData = true;
            break;
        case kSymbolTimeMeasurement:
            measurementFlags |= kMeasTime;
            break;
        case kSymbolModelRange:
            measurementFlags |= kMeasModelRange;
            CharacterizeModelData(sym);
            break;
        case kSymbolCalculation: {
            measurementFlags |= kMeasCalculation;
            bool named = false;
            bool tracksRuns = false;
            DependencyHasMultipleDataSets(node, named, tracksRuns);
            if (tracksRuns && !namesRun)
                runData = true;
            break;
        }
        case kSymbolUserEntered:
        case kSymbolOtherMeasurement: {
            if (kind->symbolType == kSymbolUserEntered)
                measurementFlags |= kMeasUserEntered;
            bool named = false;
            bool tracksRuns = false;
            const bool several = DependencyHasMultipleDataSets(node, named, tracksRuns);
            if (tracksRuns)
                runData = true;
            else if (several && !namesRun) {
                ++ambiguous;
                if (kind->symbolType == kSymbolUserEntered)
                    ++ambiguousUserEntered;
            }
            break;
        }
        default:
            break;
        }
    }
    if (runData)
        behaviorFlags |= kBehaviorRunDataSets;
    if (((runData && ambiguous >= 1) || (!runData && ambiguous >= 2)) && ambiguousUserEntered < ambiguous)
        validity = kValidityMixedMeasurements;
    if (behaviorFlags & kBehaviorSomeRunsSpecified) {
        bool all = true;
        for (int i = 0; i < count; ++i) {
            if (!ZCalcValidatorNs::NamesRun((*mMeasurementRefs)[i]))
                all = false;
        }
        if (all)
            behaviorFlags |= kBehaviorAllRunsSpecified;
    }
}

void ZCalcValidator::CharacterizeBehaviorFromTransforms()
{
    using namespace ZCalcParserLib;
    const int count = mTransformNodes ? mTransformNodes->GetNodeCount() : 0;
    ICalcEnvironment* environment = ICalcEnvironment::Instance();
    for (int i = 0; i < count; ++i) {
        ICalcNodeTransform* transform = (*mTransformNodes)[i]->left.transform;
        if (!transform || !transform->GetDataSourceSymbol())
            continue;
        measurementFlags |= (transform->GetMeasurementFlags() & 0xFF0000) | kMeasAny | kMeasCalculation;
        int sets = 0;
        bool tracksRuns = false;
        if (environment && environment->GetNumDataSourceSets(transform->GetDataSourceID(), sets, tracksRuns)
            && tracksRuns)
            behaviorFlags |= kBehaviorRunDataSets;
    }
}

// ---------------------------------------------------------------- resets

void ZCalcValidator::UnevaluateExpression(ASTNode* root, bool keepInputs)
{
    using namespace ZCalcParserLib;
    ZCalcEvaluator::NotifyTreeChanged();
    std::vector<ASTNode*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (IsConstant(node->nodeType))
            continue;
        if (node->nodeType == kNodeReference) {
            symbol* sym = node->left.sym;
            const bool keep = !sym || sym == assignmentSymbol || ZCalcValidatorNs::IsUndefinedType(sym)
                || (keepInputs && node->evalState == kEvalInput);
            if (!keep)
                node->evalState = kEvalNone;
            continue;
        }
        node->evalState = kEvalNone;
        if (UsesLeftNode(node) && node->left.node)
            pending.push_back(node->left.node);
        if (UsesRightNode(node) && node->right.node)
            pending.push_back(node->right.node);
    }
}

void ZCalcValidator::ClearTransforms(ASTNode* root)
{
    using namespace ZCalcParserLib;
    ZCalcEvaluator::NotifyTreeChanged();
    std::vector<ASTNode*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        ASTNode* node = pending.back();
        pending.pop_back();
        if (node->nodeType == kNodeTransform) {
            ICalcNodeTransform* transform = node->left.transform;
            symbol* function = transform ? transform->GetFunctionSymbol() : nullptr;
            delete transform;
            node->nodeType = kNodeFunctionCall;
            node->left.sym = function;
        }
        if (UsesLeftNode(node) && node->left.node)
            pending.push_back(node->left.node);
        if (UsesRightNode(node) && node->right.node)
            pending.push_back(node->right.node);
    }
}

void ZCalcValidator::ReportErrors() const
{
    using namespace ZCalcParserLib;
    switch (validity) {
    case kValidityWrongArgumentCount:
        std::printf("Wrong number of parameters\n");
        break;
    case kValidityBadArgument:
        std::printf("Bad function call for argument %d: expected %s\n", errorArgument,
            errorArgType >= 0 && errorArgType <= 8 ? ZCalcValidatorNs::ArgTypeText(errorArgType) : "");
        break;
    case kValidityIllegalAssignment:
        std::printf("Illegal assignment\n");
        break;
    case kValidityCircularReference:
        std::printf("Symbol has a circular reference!\n");
        break;
    default:
        break;
    }
}
