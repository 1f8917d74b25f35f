#include "doubles/FakeCalcNodeTransform.h"
#include "doubles/FakeCalcSymbolLookup.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "calculator/engine/CalcNodePredicates.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeArray.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"

#include <gtest/gtest.h>

#include <QList>
#include <QVector>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace ZCalcParserLib;

namespace CalcEvaluatorBlocksTestNs {

// Columns of rows by input; a row past a column's end cannot be read.
// blockReads counts the block reads, so a test can tell that blocks ran.
class ColumnRows : public ICalcRowReader
{
public:
    unsigned int GetAlignedDataSize() const override
    {
        return columns.empty() ? 0u : static_cast<unsigned int>(columns.front().size());
    }
    int32_t GetDataFromInput(unsigned int input, unsigned int row, ZDataValue& value) const override
    {
        if (input >= columns.size() || row >= columns[input].size())
            return 9;
        value = columns[input][row];
        return 0;
    }
    int32_t GetDataBlockFromInput(unsigned int input, unsigned int first, unsigned int count,
        ZDataValue* values, int32_t* statuses) const override
    {
        ++blockReads;
        return ICalcRowReader::GetDataBlockFromInput(input, first, count, values, statuses);
    }
    std::vector<std::vector<ZDataValue>> columns;
    mutable int blockReads = 0;
};

ZDataValue WithFlags(double number, quint32 flags)
{
    ZDataValue value(number);
    value.SetFlags(flags);
    return value;
}

// The values a column cycles through: ordinary numbers, the ones functions
// treat specially, and every kind and attribute a row may carry.
std::vector<ZDataValue> SpecialValues()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    return {
        ZDataValue(0.5),
        ZDataValue(2.0),
        ZDataValue(-3.25),
        ZDataValue(0.0),
        ZDataValue(30.0),
        ZDataValue(), // empty
        WithFlags(2.0, ZDataValue::ImaginaryKind),
        ZDataValue(nan),
        ZDataValue(infinity),
        ZDataValue(-infinity),
        WithFlags(1.5, ZDataValue::RealKind | ZDataValue::Preview),
        WithFlags(4.0, ZDataValue::RealKind | ZDataValue::Selected | 0x10000000u),
        WithFlags(3.0, ZDataValue::TextKind),
        ZDataValue(1e300),
        ZDataValue(-0.75),
        ZDataValue(171.0),
    };
}

// Values equal as the evaluator gives them: status, flags and number bit for
// bit (any NaN equals any NaN).
void ExpectSame(
    const ZCalcResultData& actual, const ZCalcResultData& expected, const char* what, unsigned int row)
{
    auto sameNumber = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    EXPECT_EQ(actual.status, expected.status) << what << " row " << row;
    EXPECT_EQ(actual.result.GetFlags(), expected.result.GetFlags()) << what << " row " << row;
    EXPECT_TRUE(sameNumber(actual.result.GetNumber(), expected.result.GetNumber()))
        << what << " row " << row << ": " << actual.result.GetNumber() << " vs "
        << expected.result.GetNumber();
    EXPECT_EQ(actual.inputValue.GetFlags(), expected.inputValue.GetFlags()) << what << " row " << row;
    EXPECT_TRUE(sameNumber(actual.inputValue.GetNumber(), expected.inputValue.GetNumber()))
        << what << " row " << row;
}

class CalcEvaluatorBlocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(kScopeCalculator);
        measurements = { lookup.AddMeasurement("X").sym, lookup.AddMeasurement("Y").sym,
            lookup.AddMeasurement("Z").sym };
        measurements[1]->value = 7.0; // taken where a row of Y cannot be read

        // X and Y are inputs 0 and 1 of the rows, Z a value kept beside them;
        // input 2 is an independent column that ends before the others.
        const std::vector<ZDataValue> special = SpecialValues();
        rows.columns.resize(3);
        for (unsigned int row = 0; row < kRows; ++row) {
            const bool plain = row % 3 == 0;
            rows.columns[0].push_back(
                plain ? ZDataValue(0.01 * row - 2.0) : special[(row * 7) % special.size()]);
            if (row < kRows - 40)
                rows.columns[1].push_back(
                    plain ? special[(row * 5) % special.size()] : ZDataValue(1.0 - 0.003 * row));
            if (row < kRows - 20)
                rows.columns[2].push_back(row % 97 == 5 ? ZDataValue() : ZDataValue(0.5 * row));
        }
        for (int32_t input : { 0, 1, -2 }) {
            ZExpressionDataDependencyInfo info;
            info.inputIndex = input;
            dependencies.append(info);
        }
        inputValues = { ZDataValue(0.0), ZDataValue(0.0), ZDataValue(-1.5) };
    }

    // Parses and validates a text and binds its measurements to their inputs.
    ASTNode* Read(const char* text)
    {
        parser.ParseFromString(text, false);
        if (!parser.GetStagedRoot() || parser.GetExpressionValidity() != kValidityValid)
            return nullptr;
        // A copy with plain calls: the staging binds whole-data-set calls.
        ASTNode* root = ZCalcNodeHelper::CloneCalcNode(parser.GetStagedRoot());
        trees.emplace_back(root, [](ASTNode* node) { ZCalcNodeHelper::DestroyCalcNode(node, true); });
        ZCalcNodeArray references;
        ZCalcValidator validator;
        validator.Validate(root, &references, nullptr, nullptr, nullptr);
        for (int i = 0; i < references.GetNodeCount(); ++i) {
            for (uint32_t m = 0; m < measurements.size(); ++m) {
                if (references[i]->left.sym == measurements[m]) {
                    references[i]->evalState = kEvalInput;
                    SetNodeInputIndex(references[i], m);
                }
            }
        }
        return root;
    }

    ZCalcResultData Row(ZCalcEvaluator& evaluator, ASTNode* root, unsigned int row, unsigned int independent)
    {
        return evaluator.Evaluate(
            root, ExperimentUID(), row, independent, &dependencies, &rows, &inputValues);
    }

    static constexpr unsigned int kRows = 3 * ZCalcEvaluator::kRowBlock + 37;
    std::vector<std::unique_ptr<ASTNode, void (*)(ASTNode*)>> trees;
    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
    std::vector<symbol*> measurements;
    ColumnRows rows;
    QList<ZExpressionDataDependencyInfo> dependencies;
    QVector<ZDataValue> inputValues;
};

TEST_F(CalcEvaluatorBlocksTest, BlocksOfRowsGiveTheTreeWalksValues)
{
    const char* const texts[] = {
        "2*sin([X])+[X]^2/3",
        "[X] + [Y] - [X]*[Y] + [X]/[Y]",
        "sqrt([X]) + sqrt(-[Y])",
        "ln([X]) - log([Y]) + exp([X]/10)",
        "[X] > [Y]",
        "5 < [X]",
        "pow([X], 0.5) + [Y]^3 + [X]^2",
        "cos([X]) + tan([Y]) + arcsin([X]/100) + arccos(0.5) + arctan([Y])",
        "sin(30\xC2\xB0) + sin([X]) + arcsin([Y])",
        "abs(-[X]) * (1 + [Y])",
        "1/[X] + 0/[Y]",
        "factorial([Y]) - factorial(3.6)",
        "mod([X], 3) + and([X], [Y]) + not([Y])",
        "2[X] + [Z]*[X]",
        "[X]\xC2\xB2 - -[Y]",
        "max([X]) + [Y]",
        "y = 2*[X] + 1",
        "2*3 + 4",
    };
    for (const bool degrees : { false, true }) {
        for (const char* text : texts) {
            for (const unsigned int independent : { 0xFFFFFFFFu, 2u }) {
                SCOPED_TRACE(std::string(text) + (degrees ? " (degrees)" : "") + " independent "
                    + std::to_string(independent));
                ASTNode* root = Read(text);
                ASSERT_NE(root, nullptr);

                // The tree walk: a new evaluator for every row.
                std::vector<ZCalcResultData> walk(kRows);
                for (unsigned int row = 0; row < kRows; ++row) {
                    ZCalcEvaluator evaluator(degrees);
                    walk[row] = Row(evaluator, root, row, independent);
                }
                const double walkAssigned = root->nodeType == kNodeAssignment ? root->left.sym->value : 0.0;

                // The row program: one evaluator, one call per row.
                ZCalcEvaluator::Unevaluate(root);
                ZCalcEvaluator program(degrees);
                for (unsigned int row = 0; row < kRows; ++row)
                    ExpectSame(Row(program, root, row, independent), walk[row], "program", row);

                // Blocks: calls of uneven sizes, across block boundaries.
                ZCalcEvaluator::Unevaluate(root);
                ZCalcEvaluator blocks(degrees);
                const int readsBefore = rows.blockReads;
                std::vector<ZCalcResultData> results(kRows);
                const unsigned int sizes[] = { 1, 3, ZCalcEvaluator::kRowBlock + 5, 2, 700 };
                unsigned int row = 0;
                for (unsigned int call = 0; row < kRows; ++call) {
                    const unsigned int count = std::min(sizes[call % 5], kRows - row);
                    blocks.EvaluateRows(root, ExperimentUID(), row, count, independent, &dependencies, &rows,
                        &inputValues, results.data() + row);
                    row += count;
                }
                for (row = 0; row < kRows; ++row)
                    ExpectSame(results[row], walk[row], "blocks", row);
                // Rows ran in blocks (they read their rows a block at a time).
                if (independent != 0xFFFFFFFFu || std::strchr(text, '[')) {
                    EXPECT_GT(rows.blockReads, readsBefore);
                }
                if (root->nodeType == kNodeAssignment) {
                    EXPECT_EQ(root->left.sym->value, walkAssigned);
                }
                ZCalcEvaluator::Unevaluate(root);
            }
        }
    }
}

TEST_F(CalcEvaluatorBlocksTest, RowsWithoutAProgramAndChangedTreesStayRowByRow)
{
    ASTNode* root = Read("2*[X] + [Y]");
    ASSERT_NE(root, nullptr);
    ZCalcEvaluator evaluator;
    std::vector<ZCalcResultData> results(kRows);
    // Starting after row 0 with no program yet: the first row walks the tree.
    evaluator.EvaluateRows(
        root, ExperimentUID(), 10, 300, 0xFFFFFFFFu, &dependencies, &rows, &inputValues, results.data());
    ZCalcEvaluator walk;
    for (unsigned int row = 10; row < 310; ++row)
        ExpectSame(results[row - 10], Row(walk, root, row, 0xFFFFFFFFu), "blocks", row);

    // A tree changed between calls (and reported) is taken up by the next.
    ASTNode* doubled = root->left.node;
    ASSERT_EQ(doubled->nodeType, kNodeMultiply);
    doubled->left.node->left.number = 3.0;
    ZCalcEvaluator::Unevaluate(root);
    doubled->left.node->evalState = kEvalNone;
    evaluator.EvaluateRows(
        root, ExperimentUID(), 310, 300, 0xFFFFFFFFu, &dependencies, &rows, &inputValues, results.data());
    for (unsigned int row = 310; row < 610; ++row) {
        ZCalcEvaluator fresh;
        ExpectSame(results[row - 310], Row(fresh, root, row, 0xFFFFFFFFu), "changed", row);
    }
    // Row 313: X is 171 and Y 1 - 0.003*313.
    EXPECT_DOUBLE_EQ(results[3].result.GetNumber(), 3.0 * 171.0 + (1.0 - 0.003 * 313));
}

TEST_F(CalcEvaluatorBlocksTest, TransformsKeepTheirRowOrderInTheBlockEntry)
{
    // 2*sum([X]) + 1 with the call bound to a running-sum transform: its
    // rows run one by one, in order, as row-by-row calls run them.
    ASTNode* root = Read("2*sum([X]) + 1");
    ASSERT_NE(root, nullptr);
    ASTNode* call = root->left.node ? root->left.node->right.node : nullptr;
    ASSERT_TRUE(call && call->nodeType == kNodeFunctionCall);
    auto* transform = new FakeCalcNodeTransform(call->left.sym, ExperimentUID(), false);
    transform->dataNode = call->right.node;
    call->nodeType = kNodeTransform;
    call->left.transform = transform;
    ZCalcEvaluator::NotifyTreeChanged();

    std::vector<ZCalcResultData> rowByRow(kRows);
    ZCalcEvaluator single;
    for (unsigned int row = 0; row < kRows; ++row)
        rowByRow[row] = Row(single, root, row, 2);
    ZCalcEvaluator::Unevaluate(root);
    ZCalcEvaluator blocks;
    std::vector<ZCalcResultData> results(kRows);
    const int readsBefore = rows.blockReads;
    blocks.EvaluateRows(
        root, ExperimentUID(), 0, kRows, 2, &dependencies, &rows, &inputValues, results.data());
    EXPECT_EQ(rows.blockReads, readsBefore);
    for (unsigned int row = 0; row < kRows; ++row)
        ExpectSame(results[row], rowByRow[row], "blocks", row);
    EXPECT_EQ(results[kRows - 1].status, 6); // past the independent column
}

} // namespace CalcEvaluatorBlocksTestNs
