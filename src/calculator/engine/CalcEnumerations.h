#pragma once

#include <QString>

#include <cstdint>

// The calculator's shared vocabulary. Every value below is written into saved
// calculations (node and function kinds as numbers, validity codes cached with
// expressions): never renumber an enumerator.

namespace ZCalcParserLib {

// Kind of an expression-tree node; "left" and "right" are the node's slots.
enum NodeType : int32_t
{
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

// Built-in function; the value is the function's row in the function table.
// Operators 0 to 10 are also the functions that evaluate operator nodes.
enum FuncType : int32_t
{
    kFuncAdd = 0,
    kFuncSubtract = 1,
    kFuncMultiply = 2,
    kFuncDivide = 3,
    kFuncLess = 4,
    kFuncGreater = 5,
    kFuncLessEqual = 6,
    kFuncGreaterEqual = 7,
    kFuncEqual = 8,
    kFuncNotEqual = 9,
    kFuncPower = 10,
    kFuncSin = 11,
    kFuncCos = 12,
    kFuncTan = 13,
    kFuncArcsin = 14,
    kFuncArccos = 15,
    kFuncArctan = 16,
    kFuncExp = 17,
    kFuncTenPower = 18,
    kFuncPow = 19,
    kFuncReciprocal = 20,
    kFuncAbs = 21,
    kFuncSquare = 22,
    kFuncLn = 23,
    kFuncLog = 24,
    kFuncSqrt = 25,
    kFuncFactorial = 26,
    kFuncReserved27 = 27, // no row in the function table, never evaluated
    kFuncNot = 28,
    kFuncAnd = 29,
    kFuncOr = 30,
    kFuncXor = 31,
    kFuncNand = 32,
    kFuncNor = 33,
    kFuncMin = 34,
    kFuncMax = 35,
    kFuncAvg = 36,
    kFuncStddev = 37,
    kFuncCount = 38,
    kFuncSum = 39,
    kFuncIntegral = 40,
    kFuncDerivative = 41,
    kFuncFirst = 42,
    kFuncPrevious = 43,
    kFuncPeriod = 44,
    kFuncAmplitude = 45,
    kFuncPeakamp = 46,
    kFuncLimit = 47,
    kFuncFilter = 48,
    kFuncSmooth = 49,
    kFuncAvgfilter = 50,
    kFuncChgfilter = 51,
    kFuncTimefilter = 52,
    kFuncRandom = 53,
    kFuncMod = 54,
    kFuncInrange = 55,
    kFuncTimeof = 56,
    kFuncValueAt = 57,
    kFuncTimeAt = 58,
    kFuncTimeAtValue = 59,
    kFuncOutputswitch = 60,
    kFuncOutputvoltage = 61,
    kFuncOutputstate = 62,
    kFuncNeg = 63,
    kFuncDiff = 64,
    kFuncFinalValue = 65,
    kFuncSingleMin = 66,
    kFuncSingleMax = 67,
    kFuncSingleAvg = 68,
    kFuncSingleStddev = 69,
    kFuncSingleCount = 70,
    kFuncSingleSum = 71,
    kFuncNone = 72,
};

// Kind of a function argument; the function table's result column uses it too.
enum ArgType : int32_t
{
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

// What an expression produces.
enum ResultType : int32_t
{
    kResultNone = 0,
    kResultSingleValue = 1,
    kResultDataSet = 2,
    kResultModelRange = 3,
    kResultAssignedSingleValue = 4,
    kResultAssignedDataSet = 5,
    kResultAssignedModelRange = 6,
    kResultRunParameter = 7,
    kResultTrialParameter = 8,
    kResultRunParameterCalc = 9,
    kResultTrialParameterCalc = 10,
};

// Kind of a symbol record.
enum SymbolType : int32_t
{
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

// Which symbol container a symbol belongs to.
enum ScopeType : int32_t
{
    kScopeNone = -1,
    kScopeLocal = 0,
    kScopeCalculator = 1,
    kScopeGlobal = 2,
    kScopeScratch = 3,
    kScopeRepository = 4,
    kScopeSandbox = 5,
};

// Validity code of an expression; kValidityUndefinedSymbol counts as valid.
enum ExpressionValidity : int32_t
{
    kValidityValid = 0,
    kValidityUndefinedSymbol = 1,
    kValidityEmptyAssignment = 2,
    kValidityIncomplete = 3,
    kValidityEmpty = 4,
    kValidityFunctionWithoutArguments = 5,
    kValidityUnknownFunction = 6,
    kValidityWrongArgumentCount = 7,
    kValidityBadArgument = 8,
    kValidityExpectedNumber = 9,
    kValidityExpectedMeasurement = 10,
    kValidityExpectedNumberLiteral = 11,
    kValidityExpectedIntegerAtLeast1 = 12,
    kValidityExpectedIntegerAtLeast2 = 13,
    kValidityExpectedOddIntegerAtLeast5 = 14,
    kValidityExpectedMeasurementReference = 15,
    kValidityNumberWithoutMantissa = 16,
    kValidityNumberBadSeparators = 17,
    kValidityIllegalAssignment = 18,
    kValidityAssignToConstant = 19,
    kValidityCircularReference = 20,
    kValidityBadAssignment = 21,
    kValidityModelRangeBadCount = 22,
    kValidityModelRangeStepNotPositive = 23,
    kValidityModelRangeStepNotNegative = 24,
    kValidityModelRangeEmpty = 25,
    kValidityModelRangeBadBound = 26,
    kValidityModelRangeBadStep = 27,
    kValidityModelRangeMixedUnits = 28,
    kValidityModelRangeMisplaced = 29,
    kValidityUnterminatedName = 30,
    kValidityUnterminatedReference = 31,
    kValidityLexicalError = 32,
    kValidityBadReference = 33,
    kValidityUnclosedParenthesis = 34,
    kValidityUnbalancedParenthesis = 35,
    kValidityUnclosedBracket = 36,
    kValidityUnbalancedBracket = 37,
    kValidityUnclosedBrace = 38,
    kValidityUnbalancedBrace = 39,
    kValidityMissingLeftOperand = 40,
    kValidityMissingRightOperand = 41,
    kValidityMixedMeasurements = 42,
    kValidityDataNotAllowed = 43,
    kValidityObsolete44 = 44,
    kValidityObsolete45 = 45,
    kValidityObsolete46 = 46,
    kValidityResultMismatch = 47,
    kValidityExpectedRunParameterResult = 48,
    kValidityExpectedTrialParameterResult = 49,
};

// Evaluation state of one node.
enum EvaluationState : int32_t
{
    kEvalNone = 0,
    kEvalDone = 1,    // value cached in the node
    kEvalVarying = 2, // depends on data or undefined symbols; never cached
    kEvalInput = 3,   // bound to a measurement input; the node holds the input index
    kEvalError = 4,
};

// Whether a name must be written between double quotes.
enum DelimiterUse : int32_t
{
    kDelimiterNotNeeded = 0,
    kDelimiterNeeded = 1,
    kDelimiterNeededForOperator = 2,
};

// What a transaction does with the data source of an expression whose result
// kind changes.
enum PreferredSourceBehavior : int32_t
{
    kSourceBehaviorDefault = 0,
    kSourceBehaviorRedo = 1,
    kSourceBehaviorEdit = 2,
    kSourceBehaviorUndo = 3,
    kSourceBehaviorKeepSource = 4,
};

enum PreferredNameChangeBehavior : int32_t
{
    kNameChangeDefault = 0,
    kNameChangeReplaceSymbol = 1,
};

enum GreekLetter : int32_t
{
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
enum CalcStringResourceID : int32_t
{
    kCalcStringUndefinedValue = 0, // written in MathML for a value that is not a number
    kCalcStringAllRuns = 1,        // stands for all runs in a measurement reference
};

// Processing class of a built-in function; classes 2 to 9 need a
// whole-data-set transform.
enum ProcessingType : int32_t
{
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
    uint64_t dataSpan = 0;     // the largest smoothing window, in points
    uint64_t leadingLoss = 0;  // points a calculated point needs before it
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

namespace ZCalculationSupport {

// Why an expression is revalidated; receivers may ignore it.
enum ValidationReason : int32_t
{
    kReasonMeasurementRequest = 0,
    kReasonSymbolChanged = 2,
};

} // namespace ZCalculationSupport
