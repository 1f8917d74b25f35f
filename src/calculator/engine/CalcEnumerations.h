#pragma once

#include "calculator/api/CalcExpressionEnumerations.h"

#include <QString>

#include <cstdint>

// The calculator's shared vocabulary. Every value below is written into saved
// calculations (node and function kinds as numbers, validity codes cached with
// expressions): never renumber an enumerator. The kinds that the calculation
// interfaces carry (functions, results, scopes, validity, revalidation
// reasons) live in the interface target and are included above.

namespace ZCalcParserLib {

// Kind of an expression-tree node; "left" and "right" are the node's slots.
enum NodeType : int32_t {
    kNodeNone = 0,
    kNodeNumber = 1,
    kNodeDegreeNumber = 2,
    kNodeReference = 3,
    kNodeRunQualifier = 4,
    kNodeAdd = 5,
    kNodeSubtract = 6,
    kNodeMultiply = 7,
    kNodeDivide = 8,
    kNodeImpliedMultiply = 9,
    kNodeAbsolute = 10,
    kNodeUnaryPlus = 11,
    kNodeNegate = 12,
    kNodePower = 13,
    kNodeSuperscriptPower = 14,
    kNodeGreater = 15,
    kNodeLess = 16,
    kNodeNotEqual = 17,
    kNodeEqual = 18,
    kNodeGreaterEqual = 19,
    kNodeLessEqual = 20,
    kNodeFunctionCall = 21,
    kNodeUserFunctionCall = 22,
    kNodeFunctionDeclaration = 23,
    kNodeTransform = 24,
    kNodeArgumentList = 25,
    kNodeStatementList = 26,
    kNodeAssignment = 27,
    kNodeQuantity = 28,
    kNodeExpressionString = 29,
    kNodeBadAssignment = 30,
    kNodeModelRange = 31,
    kNodeRangeBounds = 32,
    kNodeIfThen = 33,
    kNodeIfThenElse = 34,
    kNodeBranches = 35,
    kNodeInfinity = 36,
    kNodeDataGroupQualifier = 37,
    kNodeEmptyParameter = 38,
};

// Kind of a function argument; the function table's result column uses it too.
enum ArgType : int32_t {
    kArgNone = 0,
    kArgNumber = 1,
    kArgMeasurement = 2,
    kArgNumberOrMeasurement = 3,
    kArgNumberLiteral = 4,
    kArgIntegerAtLeast1 = 5,
    kArgIntegerAtLeast2 = 6,
    kArgOddIntegerAtLeast5 = 7,
    kArgMeasurementReference = 8, // a bare reference to a measurement
};

// Kind of a symbol record.
enum SymbolType : int32_t {
    kSymbolUndefined = 0,
    kSymbolParameter = 1,
    kSymbolValue = 2,
    kSymbolVariable = 3,
    kSymbolFitParameter = 4,
    kSymbolData = 5, // any multi-value symbol, when searching
    kSymbolModelRange = 6,
    kSymbolSensorMeasurement = 7,
    kSymbolTimeMeasurement = 8,
    kSymbolCalculation = 9,
    kSymbolUserEntered = 10,
    kSymbolOtherMeasurement = 11,
    kSymbolFunction = 12,
    kSymbolUserFunction = 13,
    kSymbolInvalidating = 14,
    kSymbolRunParameter = 15,
    kSymbolTrialParameter = 16,
};

// Evaluation state of one node.
enum EvaluationState : int32_t {
    kEvalNone = 0,
    kEvalDone = 1, // value cached in the node
    kEvalVarying = 2, // depends on data or undefined symbols; never cached
    kEvalInput = 3, // bound to a measurement input; the node holds the input index
    kEvalError = 4,
};

// Whether a name must be written between double quotes.
enum DelimiterUse : int32_t {
    kDelimiterNotNeeded = 0,
    kDelimiterNeeded = 1,
    kDelimiterNeededForOperator = 2,
};

// What a transaction does with the data source of an expression whose result
// kind changes.
enum PreferredSourceBehavior : int32_t {
    kSourceBehaviorDefault = 0,
    kSourceBehaviorRedo = 1,
    kSourceBehaviorEdit = 2,
    kSourceBehaviorUndo = 3,
    kSourceBehaviorKeepSource = 4,
};

enum PreferredNameChangeBehavior : int32_t {
    kNameChangeDefault = 0,
    kNameChangeReplaceSymbol = 1,
};

enum GreekLetter : int32_t {
    kGreekAlpha = 0,
    kGreekBeta = 1,
    kGreekGamma = 2,
    kGreekDelta = 3,
    kGreekEpsilon = 4,
    kGreekZeta = 5,
    kGreekEta = 6,
    kGreekTheta = 7,
    kGreekIota = 8,
    kGreekKappa = 9,
    kGreekLambda = 10,
    kGreekMu = 11,
    kGreekNu = 12,
    kGreekXi = 13,
    kGreekOmicron = 14,
    kGreekPi = 15,
    kGreekRho = 16,
    kGreekSigma = 17,
    kGreekTau = 18,
    kGreekUpsilon = 19,
    kGreekPhi = 20,
    kGreekChi = 21,
    kGreekPsi = 22,
    kGreekOmega = 23,
};

// Texts the application hands to the calculation manager.
enum CalcStringResourceID : int32_t {
    kCalcStringUndefinedValue = 0, // written in MathML for a value that is not a number
    kCalcStringAllRuns = 1, // stands for all runs in a measurement reference
};

// Processing class of a built-in function; classes 2 to 9 need a
// whole-data-set transform.
enum ProcessingType : int32_t {
    kProcessingOutput = 0,
    kProcessingPointwise = 1,
    kProcessingBounded = 2,
    kProcessingCumulative = 3,
    kProcessingIndependent = 4,
    kProcessingLookup = 5,
    kProcessingPeak = 6,
    kProcessingWave = 7,
    kProcessingSmooth = 8,
    kProcessingSingleton = 9,
};

// Bit 2 of ExpressionResultInfo::behaviorFlags: the expression is a bare
// reference.
inline constexpr uint64_t kBehaviorReferenceOnly = 0x4;

// The result of validating an expression; only the validator fills it.
struct ExpressionResultInfo
{
    uint64_t behaviorFlags = 0;
    uint64_t measurementFlags = 0;
    uint64_t dataSpan = 0; // the largest smoothing window, in points
    uint64_t leadingLoss = 0; // points a calculated point needs before it
    uint64_t trailingLoss = 0; // points a calculated point needs after it
    ExpressionValidity validity = kValidityIncomplete;
    ResultType resultType = kResultNone;
    double resultValue = 0.0;
    // One character whose code is the FuncType of the function at the
    // validator's error node, else empty.
    QString functionText;
};

// How an expression is read and computed; the first three fields are saved
// with the expression.
struct ExpressionConfigurationInfo
{
    bool usesDegrees = false;
    bool usesDecimalComma = false; // the decimal comma, with ";" separating arguments
    bool usesTimerMode = false;
    bool allowData = false; // references to data sets are allowed
};

} // namespace ZCalcParserLib
