#include "doubles/FakeCalcNodeTransform.h"
#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/ZCalcSymbolArray.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"

#include <benchmark/benchmark.h>

#include <QList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

// A calculated column is its expression evaluated row by row over a whole
// run. Each benchmark evaluates an expression over 1,000,000 rows of one
// measurement input and runs a hand-written loop computing the same values
// over the same data in the same run; "ratio" is evaluator time over loop
// time (the goal is at most 3). "blocks:0" calls the evaluator once per row,
// "blocks:1" hands it thousands of rows per call (the block entry).
//
// The validation benchmark checks a parsed 200-byte expression: "ratio" is
// the share validation adds to the parse (the goal is under 0.5).

namespace EvaluatorBenchNs {

constexpr unsigned int kRows = 1000000;

// The measurement's rows as the calculated measurement's bundle hands them.
class VectorRows : public ZCalcParserLib::ICalcRowReader
{
public:
    unsigned int GetAlignedDataSize() const override { return static_cast<unsigned int>(values.size()); }
    int32_t GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const override
    {
        if (input != 0 || row >= values.size())
            return 9;
        value = values[row];
        return 0;
    }
    int32_t GetDataBlockFromInput(unsigned int input, unsigned int first, unsigned int count, ZDataValue* out,
        int32_t* statuses) const override
    {
        if (input != 0 || first > values.size() || count > values.size() - first)
            return ICalcRowReader::GetDataBlockFromInput(input, first, count, out, statuses);
        std::copy(values.begin() + first, values.begin() + first + count, out);
        std::fill(statuses, statuses + count, 0);
        return 0;
    }
    std::vector<ZDataValue> values;
};

struct EvaluationSetup
{
    explicit EvaluationSetup(const char* text)
    {
        parser.SetFunctionInfo(&functionInfo);
        parser.AddStandardFunctions();
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(ZCalcParserLib::kScopeCalculator);
        lookup.AddMeasurement("X");
        parser.ParseFromString(text, false);
        root = parser.GetStagedRoot();
        // Bind every reference to the measurement to input 0, as the
        // expression object does once per calculation.
        ZCalcNodeArray references;
        ZCalcValidator validator;
        validator.Validate(root, &references, nullptr, nullptr, nullptr);
        for (int i = 0; i < references.GetNodeCount(); ++i) {
            references[i]->evalState = ZCalcParserLib::kEvalInput;
            ZCalcParserLib::SetNodeInputIndex(references[i], 0);
        }
        ZExpressionDataDependencyInfo input;
        input.inputIndex = 0;
        dependencies.append(input);
        rows.values.reserve(kRows);
        for (unsigned int i = 0; i < kRows; ++i)
            rows.values.push_back(ZDataValue(0.001 * i));
    }

    // Evaluates every row, summing the results so nothing is optimised away.
    double EvaluateAll(ZCalcEvaluator& evaluator, double& sum)
    {
        const auto start = std::chrono::steady_clock::now();
        sum = 0.0;
        const ExperimentUID set;
        for (unsigned int row = 0; row < kRows; ++row) {
            const ZCalcResultData result
                = evaluator.Evaluate(root, set, row, 0xFFFFFFFFu, &dependencies, &rows, nullptr);
            sum += result.result.GetNumber();
        }
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }

    // The same through the block entry, the way a calculation fills its
    // column: a few thousand rows per call.
    double EvaluateAllInBlocks(ZCalcEvaluator& evaluator, double& sum)
    {
        constexpr unsigned int kRowsPerCall = 4096;
        std::vector<ZCalcResultData> results(kRowsPerCall);
        const auto start = std::chrono::steady_clock::now();
        sum = 0.0;
        const ExperimentUID set;
        for (unsigned int row = 0; row < kRows; row += kRowsPerCall) {
            const unsigned int count = std::min(kRowsPerCall, kRows - row);
            evaluator.EvaluateRows(
                root, set, row, count, 0xFFFFFFFFu, &dependencies, &rows, nullptr, results.data());
            for (unsigned int i = 0; i < count; ++i)
                sum += results[i].result.GetNumber();
        }
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }

    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
    ASTNode* root = nullptr;
    QList<ZExpressionDataDependencyInfo> dependencies;
    VectorRows rows;
};

template<typename Loop> double TimeLoop(Loop loop)
{
    const auto start = std::chrono::steady_clock::now();
    loop();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void Report(
    benchmark::State& state, double evaluatorNs, double loopNs, int rounds, double sum, double expected)
{
    if (std::fabs(sum - expected) > 1e-6 * std::fabs(expected) + 1e-6)
        state.SkipWithError("the evaluator and the loop computed different values");
    state.counters["evaluatorNsPerRow"] = evaluatorNs / rounds / kRows;
    state.counters["loopNsPerRow"] = loopNs / rounds / kRows;
    state.counters["ratio"] = loopNs > 0 ? evaluatorNs / loopNs : 0.0;
}

// A 200-byte expression over constants, calculator symbols, functions and
// measurements.
const char* const kExpression
    = "y = 2.5*sin(alpha*[Temperature (K)]) + pow(a, b)^2 - sqrt(abs(c - 1.25e3))/(1 + exp(-d/4)) + "
      "avg([Position, Run 1])*ln(10) - 3x\xC2\xB2 + cos(beta)*tan(gamma) + (e + f)*(g - h)/(k + 1) - "
      "0.5*m*v^2 + q + 1.5";

} // namespace EvaluatorBenchNs

// Argument 0: one call per row; 1: the block entry.
static void BM_EvaluatePointwiseExpression(benchmark::State& state)
{
    using namespace EvaluatorBenchNs;
    const bool blocks = state.range(0) != 0;
    EvaluationSetup setup("2*sin([X])+[X]^2/3");
    if (!setup.root || setup.parser.GetExpressionValidity() != ZCalcParserLib::kValidityValid) {
        state.SkipWithError("the expression did not validate");
        return;
    }
    ZCalcEvaluator evaluator;
    double evaluatorNs = 0.0;
    double loopNs = 0.0;
    double sum = 0.0;
    double expected = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        evaluatorNs += blocks ? setup.EvaluateAllInBlocks(evaluator, sum) : setup.EvaluateAll(evaluator, sum);
        loopNs += TimeLoop([&]() {
            expected = 0.0;
            for (unsigned int row = 0; row < kRows; ++row) {
                const double x = setup.rows.values[row].GetNumber();
                expected += 2 * std::sin(x) + x * x / 3;
            }
            benchmark::DoNotOptimize(expected);
        });
        ++rounds;
    }
    Report(state, evaluatorNs, loopNs, rounds, sum, expected);
}
BENCHMARK(BM_EvaluatePointwiseExpression)
    ->ArgName("blocks")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A data-set function: the running sum of the column, through the transform
// bound to the call (a cumulative transform of the kind the data-set
// functions use), scaled and shifted point by point.
static void BM_EvaluateDataSetFunction(benchmark::State& state)
{
    using namespace EvaluatorBenchNs;
    const bool blocks = state.range(0) != 0;
    EvaluationSetup setup("2*sum([X])+1");
    ASTNode* call
        = setup.root ? setup.root->left.node ? setup.root->left.node->right.node : nullptr : nullptr;
    if (!call || call->nodeType != ZCalcParserLib::kNodeFunctionCall) {
        state.SkipWithError("the expression did not parse as expected");
        return;
    }
    auto* transform = new FakeCalcNodeTransform(call->left.sym, ExperimentUID(), false);
    transform->dataNode = call->right.node;
    call->nodeType = ZCalcParserLib::kNodeTransform;
    call->left.transform = transform;
    ZCalcEvaluator evaluator;
    double evaluatorNs = 0.0;
    double loopNs = 0.0;
    double sum = 0.0;
    double expected = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        evaluatorNs += blocks ? setup.EvaluateAllInBlocks(evaluator, sum) : setup.EvaluateAll(evaluator, sum);
        loopNs += TimeLoop([&]() {
            expected = 0.0;
            double running = 0.0;
            for (unsigned int row = 0; row < kRows; ++row) {
                running += setup.rows.values[row].GetNumber();
                expected += 2 * running + 1;
            }
            benchmark::DoNotOptimize(expected);
        });
        ++rounds;
    }
    Report(state, evaluatorNs, loopNs, rounds, sum, expected);
}
BENCHMARK(BM_EvaluateDataSetFunction)
    ->ArgName("blocks")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

static void BM_ValidateParsed200ByteExpression(benchmark::State& state)
{
    using namespace EvaluatorBenchNs;
    if (std::strlen(kExpression) != 200) {
        state.SkipWithError("the expression is not 200 bytes long");
        return;
    }
    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
    parser.SetFunctionInfo(&functionInfo);
    parser.AddStandardFunctions();
    parser.SetSymbolLookup(&lookup);
    parser.SetCurrentScope(ZCalcParserLib::kScopeCalculator);
    auto& temperature = lookup.AddMeasurement("Temperature");
    temperature.units = { { "K", 8 } };
    auto& position = lookup.AddMeasurement("Position");
    position.runs["Run 1"] = ExperimentUID(QUuid::createUuid());

    // Parse (which validates what it stages) and validation alone, over the
    // same staged tree.
    const int rounds = 20000;
    const auto parseStart = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        parser.ParseFromString(kExpression, false);
        benchmark::DoNotOptimize(parser.GetStagedRoot());
    }
    const double parseNs
        = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - parseStart).count()
        / rounds;
    if (!parser.GetStagedRoot() || parser.GetStagedRoot()->nodeType != ZCalcParserLib::kNodeAssignment
        || !ZCalcParserLib::IsValidExpression(parser.GetExpressionValidity())) {
        state.SkipWithError("the expression did not parse and validate");
        return;
    }
    double validateNs = 0.0;
    int validations = 0;
    for (auto _ : state) {
        ZCalcNodeArray references;
        ZCalcNodeArray candidates;
        ZCalcSymbolArray undefined;
        const auto start = std::chrono::steady_clock::now();
        ZCalcValidator validator;
        validator.Validate(parser.GetStagedRoot(), &references, &candidates, nullptr, &undefined);
        benchmark::DoNotOptimize(validator.validity);
        validateNs
            += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++validations;
    }
    validateNs /= validations;
    state.counters["parseAndValidateNs"] = parseNs;
    state.counters["validateNs"] = validateNs;
    state.counters["ratio"] = parseNs > validateNs ? validateNs / (parseNs - validateNs) : 0.0;
}
BENCHMARK(BM_ValidateParsed200ByteExpression)->Iterations(20000)->Unit(benchmark::kMicrosecond);
