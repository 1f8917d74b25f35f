#pragma once

#include "calculator/engine/ASTNode.h"
#include "calculator/engine/CalcEnumerations.h"

#include <cstdint>

class ZCalcNodeArray;
class ZCalcSymbolArray;

namespace ZCalcParserLib {

// Bits of ExpressionResultInfo::behaviorFlags the validator sets.
inline constexpr uint64_t kBehaviorAssignment = uint64_t(1) << 0;
inline constexpr uint64_t kBehaviorModelRange = uint64_t(1) << 1;
// kBehaviorReferenceOnly (bit 2) is in CalcEnumerations.h.
inline constexpr uint64_t kBehaviorAngleDependent = uint64_t(1) << 3;
inline constexpr uint64_t kBehaviorRangeWithoutStep = uint64_t(1) << 4;
inline constexpr uint64_t kBehaviorRangeUnbounded = uint64_t(1) << 5;
inline constexpr uint64_t kBehaviorRunDataSets = uint64_t(1) << 6;
inline constexpr uint64_t kBehaviorWholeDataSet = uint64_t(1) << 8;
inline constexpr uint64_t kBehaviorAggregate = uint64_t(1) << 9;
inline constexpr uint64_t kBehaviorIndependentData = uint64_t(1) << 10;
inline constexpr uint64_t kBehaviorSmoothing = uint64_t(1) << 11;
inline constexpr uint64_t kBehaviorIntervalChange = uint64_t(1) << 12;
inline constexpr uint64_t kBehaviorIntervalShift = uint64_t(1) << 13;
inline constexpr uint64_t kBehaviorHistoryRegular = uint64_t(1) << 15;
inline constexpr uint64_t kBehaviorLeadingLoss = uint64_t(1) << 16;
inline constexpr uint64_t kBehaviorTrailingLoss = uint64_t(1) << 17;
inline constexpr uint64_t kBehaviorPointReduction = uint64_t(1) << 18;
inline constexpr uint64_t kBehaviorSingleValuePerDataSet = uint64_t(1) << 19;
inline constexpr uint64_t kBehaviorExplicitUnit = uint64_t(1) << 20;
inline constexpr uint64_t kBehaviorSomeRunsSpecified = uint64_t(1) << 21;
inline constexpr uint64_t kBehaviorAllRunsSpecified = uint64_t(1) << 22;
inline constexpr uint64_t kBehaviorCumulative = uint64_t(1) << 25;

// Bits of ExpressionResultInfo::measurementFlags: bits 0 to 7 describe the
// measurements the expression references, bits 16 to 23 those it uses.
inline constexpr uint64_t kMeasAny = uint64_t(1) << 0;
inline constexpr uint64_t kMeasSensor = uint64_t(1) << 1;
inline constexpr uint64_t kMeasTime = uint64_t(1) << 2;
inline constexpr uint64_t kMeasModelRange = uint64_t(1) << 3;
inline constexpr uint64_t kMeasSeveral = uint64_t(1) << 4;
inline constexpr uint64_t kMeasCalculation = uint64_t(1) << 5;
inline constexpr uint64_t kMeasUserEntered = uint64_t(1) << 7;

} // namespace ZCalcParserLib

// Checks a parsed expression tree and characterises it in one walk: its
// validity, result type, the evaluation state of every node, the type of an
// assignment's target, the behaviour and measurement flag words, and the
// history, look-ahead and smoothing spans it needs. It collects the
// measurement references, the calls that need whole-data-set transforms,
// the transform nodes and the undefined symbols into the caller's arrays.
//
// A plain value object: made on the stack for one validation run, options
// set, Validate called, results read. Problems are reported through the
// validity code and the node states, never thrown. The walk recurses along
// the tree, whose depth the parser and the calculation reader bound.
class ZCalcValidator
{
public:
    ZCalcValidator() = default;

    // Options.
    bool updateTree = true; // write node states and the target's symbol type
    bool characterizeTransforms = false; // bound transforms count as data sources
    bool allowData = true; // references to measurements are allowed
    bool checkCounterpart = false; // the circular check looks at the target's counterpart
    ZCalcParserLib::ResultType expectedResultType = ZCalcParserLib::kResultNone;

    // Results (reset by Validate, except assignmentSymbol and errorArgType).
    ZCalcParserLib::ResultType resultType = ZCalcParserLib::kResultNone;
    ZCalcParserLib::ExpressionValidity validity = ZCalcParserLib::kValidityValid;
    uint64_t behaviorFlags = 0;
    uint64_t measurementFlags = 0;
    int32_t errorArgument = -1;
    uint64_t dataSpan = 0;
    uint64_t leadingLoss = 0;
    uint64_t trailingLoss = 0;
    ASTNode* errorNode = nullptr;
    symbol* assignmentSymbol = nullptr;
    ZCalcParserLib::ArgType errorArgType = ZCalcParserLib::kArgNone;

    void Validate(ASTNode* root, ZCalcNodeArray* measurementRefs, ZCalcNodeArray* transformCandidates,
        ZCalcNodeArray* transformNodes, ZCalcSymbolArray* undefinedSymbols);
    void GetResultInfo(ZCalcParserLib::ExpressionResultInfo& info) const;
    void SetExpectedResultTypePerCorrespondingSymbol(symbol* sym);

    // Resets the evaluation states of a tree; keepInputs keeps the states of
    // references bound to inputs.
    void UnevaluateExpression(ASTNode* root, bool keepInputs);
    // Turns transform nodes back into the calls they were made from.
    void ClearTransforms(ASTNode* root);
    // A diagnostic line on the standard output for some validity codes.
    void ReportErrors() const;

    bool DependencyHasMultipleDataSets(ASTNode* reference, bool& namesRun, bool& tracksRuns) const;
    void ConsiderForLargestSpan(uint64_t n);
    static ZCalcParserLib::ResultType DetermineResultType(
        ZCalcParserLib::ResultType a, ZCalcParserLib::ResultType b);
    static ZCalcParserLib::EvaluationState DetermineEvaluationState(
        ZCalcParserLib::EvaluationState a, ZCalcParserLib::EvaluationState b);
    static ZCalcParserLib::ExpressionValidity MapIntegerArgTypeToValidity(ZCalcParserLib::ArgType type);

private:
    ZCalcParserLib::ResultType RecValidateExpression(ASTNode* node, ZCalcParserLib::EvaluationState& state);
    bool ValidateNumberNode(ASTNode* node, ZCalcParserLib::EvaluationState& state);
    bool ValidateIntegerNode(
        ASTNode* node, ZCalcParserLib::ArgType type, ZCalcParserLib::EvaluationState& state);
    ZCalcParserLib::ResultType ValidateSymbolNode(ASTNode* node, ZCalcParserLib::EvaluationState& state);
    ZCalcParserLib::ResultType RecValidateFunction(ASTNode* node, ZCalcParserLib::FuncType function,
        ZCalcParserLib::ArgType& resultArgType, bool& undefinedArgument,
        ZCalcParserLib::EvaluationState& state);
    ZCalcParserLib::ResultType RecValidateArguments(
        ASTNode* node, unsigned int row, int& counter, double& literal, bool& undefinedArgument);
    static int RecNumArguments(const ASTNode* node);
    bool RecValidateNumberArgument(
        ASTNode* node, double& value, ZCalcParserLib::EvaluationState& state, ASTNode*& literal);
    bool RecValidateIntegerArgument(
        ASTNode* node, ZCalcParserLib::ArgType type, double& value, ZCalcParserLib::EvaluationState& state);
    bool RecValidateIsMeasRefNode(ASTNode* node, ZCalcParserLib::EvaluationState& state);
    bool ValidateModelRange(ASTNode* node, ZCalcParserLib::EvaluationState& state);
    bool ValidateValueRange(
        ASTNode* node, double& low, double& high, bool& degrees, ZCalcParserLib::EvaluationState& state);
    bool RecValidateModelRangeArgument(
        ASTNode* node, bool bound, double& value, bool& degrees, bool& isSymbol);
    void CharacterizeBehaviorFromMeasurements();
    void CharacterizeBehaviorFromTransforms();
    void CharacterizeSpecificFunction(ZCalcParserLib::FuncType function, uint64_t n);
    void CharacterizeModelData(symbol* sym);
    bool OwnsMultipleMeasurements() const;
    void SetState(ASTNode* node, ZCalcParserLib::EvaluationState state) const;

    ZCalcNodeArray* mMeasurementRefs = nullptr;
    ZCalcNodeArray* mTransformCandidates = nullptr;
    ZCalcNodeArray* mTransformNodes = nullptr;
    ZCalcSymbolArray* mUndefinedSymbols = nullptr;
};
