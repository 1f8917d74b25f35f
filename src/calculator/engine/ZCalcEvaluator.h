#pragma once

#include "base/application/ExperimentUID.h"
#include "calculator/engine/ASTNode.h"
#include "calculator/engine/ICalcRowReader.h"
#include "datacommon/values/ZDataValue.h"

#include <QList>
#include <QVector>

#include <cstdint>
#include <memory>

struct ZExpressionDataDependencyInfo;
class ZCalcEvaluatorWork;

namespace ZData {
namespace CurveFit {
struct Params;
} // namespace CurveFit
} // namespace ZData

// The result of one evaluation. status: 0 a value for this point; 1 no value
// (empty result, or a transform left the row out); 2 the running single
// value of the whole data set; 5 an input value index out of range, or a
// transform that needs the independent value did not get it; 6 no
// independent value, or a measurement index without an input; 7 a running
// transform was handed a row out of sequence; 8 no rows or dependency list,
// or no transform bound to a call; other values come from the rows read.
// (3 and 4 are given by the expression objects.)
struct ZCalcResultData
{
    int32_t status = 0;
    ZDataValue inputValue = ZDataValue(0.0); // the independent value at this point
    ZDataValue result = ZDataValue(0.0);
};

// The context of one evaluation: where its data are read.
struct ZCalcEvaluationData : ZCalcResultData
{
    ExperimentUID dataSetId; // ZData::NullSetID when none
    uint32_t pointIndex = 0;
    // Taken by a measurement reference whose data cannot be read; null for none.
    const ZDataValue* defaultValue = nullptr;
    const QVector<ZData::CurveFit::Params>* fitParameters = nullptr;
    const ZCalcParserLib::ICalcRowReader* bundle = nullptr;
    // Values of inputs that are not in the rows (input number -2).
    const QVector<ZDataValue>* inputValues = nullptr;
    // One entry per measurement reference, giving its input number.
    const QList<ZExpressionDataDependencyInfo>* dependencies = nullptr;

    // The number of rows, 0 without rows.
    unsigned int GetDataSize() const;
    // A row value of input at pointIndex (point is not used): 6 for input -1,
    // 8 without rows or dependency list, else the rows' status.
    int32_t GetDataAtInputIndex(unsigned int input, unsigned int point, ZDataValue& value) const;
    // A measurement reference's value at pointIndex (point is not used).
    int32_t GetDataAtMeasurementIndex(unsigned int measurement, unsigned int point, ZDataValue& value) const;
    // The input number of a measurement reference; -1 (as unsigned) without
    // a list or for an index outside it.
    unsigned int MapMeasurementIndexToInputIndex(unsigned int measurement) const;
};

// Computes the value of an expression tree at one point: for a value of the
// independent variable, for one row of a data set, or once. Constant
// sub-trees are cached in the nodes; measurement data are read through the
// rows the caller hands in; whole-data-set functions go to the transform
// bound to their node.
//
// Evaluation keeps its pending nodes in work stacks on the heap, reused from
// one point to the next, so no tree depth can exhaust the call stack and a
// row costs no allocation. Nothing is thrown: impossible operations give
// empty, imaginary or NaN values. One evaluator and its tree are used by one
// thread at a time (evaluation writes node states and cached values).
class ZCalcEvaluator
{
public:
    explicit ZCalcEvaluator(bool degrees = false);
    ~ZCalcEvaluator();
    ZCalcEvaluator(const ZCalcEvaluator&) = delete;
    ZCalcEvaluator& operator=(const ZCalcEvaluator&) = delete;

    // Trigonometric functions take, and inverse ones give, degrees. The owner
    // clears the cached values (Unevaluate) when it changes this.
    bool usesDegrees = false;

    // Once, with an empty context; an empty result at status 0 or 2 becomes
    // status 1.
    ZCalcResultData Evaluate(ASTNode* root, bool unused = false);
    // At x: every measurement reference that cannot be read takes x.
    ZCalcResultData Evaluate(ASTNode* root, ZDataValue x);
    ZCalcResultData Evaluate(ASTNode* root, ZDataValue x, const QVector<ZData::CurveFit::Params>& parameters);
    // One row of a data set. independentInput -1 (as unsigned) makes the
    // independent value the row number counted from 1.
    ZCalcResultData Evaluate(ASTNode* root, const ExperimentUID& dataSet, unsigned int point,
        unsigned int independentInput, const QList<ZExpressionDataDependencyInfo>* dependencies,
        const ZCalcParserLib::ICalcRowReader* bundle, const QVector<ZDataValue>* inputValues);

    // Rows first to first + count - 1 of a data set, one result each in
    // results, exactly as that many calls of the row form above in row
    // order give them. Once the tree's row program is made, rows run a block
    // at a time (each step over the whole block) where the program allows it;
    // programs with transforms or random numbers run row by row.
    void EvaluateRows(ASTNode* root, const ExperimentUID& dataSet, unsigned int first, unsigned int count,
        unsigned int independentInput, const QList<ZExpressionDataDependencyInfo>* dependencies,
        const ZCalcParserLib::ICalcRowReader* bundle, const QVector<ZDataValue>* inputValues,
        ZCalcResultData* results);
    // Rows a block holds.
    static constexpr unsigned int kRowBlock = 256;

    // Clears the cached values of a tree.
    static void Unevaluate(ASTNode* root);
    // Evaluates a sub-tree within an existing context (for transforms).
    ZDataValue ResumeEvaluation(ASTNode* node, ZCalcEvaluationData& context);

    // Whether a value (imaginary counts as NaN, empty as 0) or a sub-tree's
    // value is exactly 0.
    static bool EvaluatesToZero(const ZDataValue& value);
    bool EvaluatesToZero(ASTNode* node, ZCalcEvaluationData& context);

    // n! for n = the number rounded to a whole number; 1 for n <= 1, plus
    // infinity from 171 on; a value that is not usable comes back unchanged.
    static ZDataValue CalculateFactorial(const ZDataValue& value);

    // The converter of constants to a reference's unit (not owned; null for
    // none).
    static void SetValueConverter(ZCalcParserLib::ICalcValueConverter* converter);

    // Rows after the first of a data set run a flat program made from the
    // tree after the first row (constant parts folded, the rest in
    // evaluation order). Whoever changes a tree's shape, node states or
    // symbol kinds between rows calls this, so that programs are made anew;
    // the validator and Unevaluate call it themselves, and row 0 always
    // starts afresh.
    static void NotifyTreeChanged();

private:
    ZDataValue Run(ASTNode* root, ZCalcEvaluationData& context, bool topLevel);
    bool Compile(ASTNode* root);
    ZDataValue RunProgram(ZCalcEvaluationData& context);

    std::unique_ptr<ZCalcEvaluatorWork> mWork;
};
