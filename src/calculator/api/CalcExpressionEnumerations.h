#pragma once

#include <cstdint>

// The calculator's enumerations that its interfaces carry to other
// subsystems. Their values are written into saved calculations: never
// renumber an enumerator.

namespace ZCalcParserLib {

// Built-in function; the value is the function's row in the function table.
// Operators 0 to 10 are also the functions that evaluate operator nodes.
enum FuncType : int32_t {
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

// What an expression produces.
enum ResultType : int32_t {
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

// Which symbol container a symbol belongs to.
enum ScopeType : int32_t {
    kScopeNone = -1,
    kScopeLocal = 0,
    kScopeCalculator = 1,
    kScopeGlobal = 2,
    kScopeScratch = 3,
    kScopeRepository = 4,
    kScopeSandbox = 5,
};

// Validity code of an expression; kValidityUndefinedSymbol counts as valid.
enum ExpressionValidity : int32_t {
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

} // namespace ZCalcParserLib

namespace ZCalculationSupport {

// Why an expression is revalidated; receivers may ignore it.
enum ValidationReason : int32_t {
    kReasonMeasurementRequest = 0,
    kReasonSymbolChanged = 2,
};

} // namespace ZCalculationSupport
