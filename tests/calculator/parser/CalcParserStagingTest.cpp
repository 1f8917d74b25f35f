#include "doubles/CalcParseFixture.h"

#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/transforms/ZCalcTransformHelper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace CalcParserStagingTestNs {

namespace Calc = ZCalcParserLib;

class CalcParserStagingTest : public LvTest::CalcParseFixture
{
protected:
    // The staged text without direction marks.
    QString Staged()
    {
        QString text;
        parser.GenerateStagedExpressionInfixString(text);
        return text.remove(QChar(0x200E));
    }
};

// A parsed text waits as a validated calculation: its whole-data-set calls
// bound, a constant evaluated.
TEST_F(CalcParserStagingTest, TheStagedCalculationIsValidatedAndBound)
{
    parser.ParseFromString("d = 2 * derivative(3, [Temperature], [Position])", false);
    ZCalcExpression* staged = parser.GetStagedExpression();
    ASSERT_NE(staged, nullptr);
    EXPECT_EQ(staged->root, parser.GetStagedRoot());
    EXPECT_EQ(staged->transformCount, 1);
    ASSERT_NE(staged->GetTransformHelper(), nullptr);
    EXPECT_EQ(staged->GetTransformHelper()->GetFunctionType(), Calc::kFuncDerivative);
    EXPECT_EQ(parser.GetExpressionValidity(), Calc::kValidityValid);
    EXPECT_EQ(staged->resultInfo.validity, Calc::kValidityValid);

    parser.ParseFromString("2 * 21", false);
    EXPECT_TRUE(parser.GetLastValidationPassed());
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().resultValue, 42.0);
    // An undefined name validates but does not pass.
    parser.ParseFromString("2 * nothing", false);
    EXPECT_EQ(parser.GetExpressionValidity(), Calc::kValidityUndefinedSymbol);
    EXPECT_FALSE(parser.GetLastValidationPassed());

    // The empty text stages a calculation without tree.
    parser.ParseFromString("", false);
    ASSERT_NE(parser.GetStagedExpression(), nullptr);
    EXPECT_EQ(parser.GetStagedRoot(), nullptr);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().validity, Calc::kValidityEmpty);
}

// Staging an assignment leaves its target as it was until it is stored;
// reading without staging gives the target its type and value.
TEST_F(CalcParserStagingTest, AStagedAssignmentLeavesItsTargetAlone)
{
    symbol* total = lookup.AddScopeSymbol("total", Calc::kScopeCalculator, Calc::kSymbolUndefined);
    total->value = -1.0;
    parser.ParseFromString("total = 2 + 3", true);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().resultValue, 5.0);
    EXPECT_EQ(parser.GetStagedExpressionAssignmentSymbol(true), total);
    EXPECT_EQ(total->symbolType, Calc::kSymbolUndefined);
    EXPECT_EQ(total->value, -1.0);

    parser.ParseFromString("total = 2 + 3", false);
    EXPECT_EQ(total->symbolType, Calc::kSymbolValue);
    EXPECT_EQ(total->value, 5.0);
}

TEST_F(CalcParserStagingTest, StagedCalculationsAreNamedAndQuestioned)
{
    // A lone reference tells its data source.
    parser.ParseFromString("[Temperature]", false);
    ExperimentUID id;
    bool defined = true;
    ASSERT_TRUE(parser.GetStagedExpressionReferenceData(id, defined));
    EXPECT_EQ(id, temperatureSymbol->dataSourceId);
    EXPECT_FALSE(defined);
    parser.ParseFromString("2 * [Temperature]", false);
    EXPECT_FALSE(parser.GetStagedExpressionReferenceData(id, defined));

    // Naming wraps the calculation into an assignment, validated again.
    ASSERT_TRUE(
        parser.SetStagedExpressionAssignmentSymbolName(QStringLiteral("doubled"), Calc::kScopeCalculator));
    EXPECT_EQ(parser.GetStagedExpressionType(), Calc::kNodeAssignment);
    symbol* doubled = parser.GetStagedExpressionAssignmentSymbol();
    ASSERT_NE(doubled, nullptr);
    EXPECT_STREQ(doubled->name, "doubled");
    EXPECT_EQ(parser.GetExpressionResultType(), Calc::kResultAssignedDataSet);
    EXPECT_EQ(Staged(), QStringLiteral("doubled=2 * [Temperature]"));

    parser.RecommendStagedExpressionIsMeasurement();
    EXPECT_NE(parser.GetStagedExpressionResultInfo().behaviorFlags & (uint64_t(1) << 7), 0u);

    // Without a staged calculation nothing is named.
    parser.ClearParseState();
    EXPECT_FALSE(parser.SetStagedExpressionAssignmentSymbolName(QStringLiteral("x"), Calc::kScopeCalculator));
    QString text;
    EXPECT_EQ(parser.GenerateStagedExpressionInfixString(text), -1);
}

TEST_F(CalcParserStagingTest, OneArgumentCallsAreSplitIntoCalculationsOfTheirOwn)
{
    struct Case
    {
        const char* text;
        Calc::FuncType function;
        int code;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        { "sqrt([Temperature])", Calc::kFuncSqrt, 5, "s=[Temperature]", "" },
        { "y = sqrt([Temperature])", Calc::kFuncSqrt, 4, "y=[Temperature]", "" },
        { "y = 2*sqrt([Temperature])", Calc::kFuncSqrt, 6, "y= 2*s", "s=[Temperature]" },
        // A whole-data-set call is split whether bound or not.
        { "y = 1 + sum([Temperature])", Calc::kFuncSum, 6, "y= 1 + s", "s=[Temperature]" },
        { "sqrt(2) + sqrt(3)", Calc::kFuncSqrt, 3, "", "" },
        { "2 + 3", Calc::kFuncSqrt, 2, "", "" },
        { "smooth(5, [Temperature])", Calc::kFuncSmooth, 0, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parser.ParseFromString(c.text, false);
        QString first, second;
        EXPECT_EQ(
            parser.SplitCurrentExpressionByFunction(c.function, QStringLiteral("s"), first, second), c.code);
        EXPECT_EQ(first.toStdString(), c.first);
        EXPECT_EQ(second.toStdString(), c.second);
    }
    // The staged tree is back as it was.
    parser.ParseFromString("y = 2*sqrt([Temperature])", false);
    QString first, second;
    parser.SplitCurrentExpressionByFunction(Calc::kFuncSqrt, QStringLiteral("s"), first, second);
    EXPECT_EQ(Staged(), QStringLiteral("y= 2*sqrt([Temperature])"));
    parser.ClearParseState();
    EXPECT_EQ(
        parser.SplitCurrentExpressionByFunction(Calc::kFuncSqrt, QStringLiteral("s"), first, second), 1);
}

TEST_F(CalcParserStagingTest, TheDriverAnswersThroughItsInterfaces)
{
    Calc::ICalculationParserConfiguration& configuration = parser;
    configuration.SetUsesDegrees(true);
    Calc::ExpressionConfigurationInfo info;
    info.allowData = false;
    configuration.GetExpressionConfiguration(info);
    EXPECT_TRUE(info.usesDegrees);
    EXPECT_FALSE(info.allowData);

    Calc::ICalculationParser& driver = parser;
    EXPECT_EQ(driver.ParseFromString("sin(90)", false), 0);
    EXPECT_NEAR(driver.GetStagedExpressionResultInfo().resultValue, 1.0, 1e-12);
    EXPECT_EQ(driver.FindDataMeasurement(QStringLiteral("Temperature")), temperatureSymbol);
    EXPECT_EQ(driver.FindDataMeasurement(QStringLiteral("[Position]")), positionSymbol);
    // The scope containers are not attached to this driver.
    EXPECT_EQ(driver.GetCalculationContainer(Calc::kScopeCalculator), nullptr);
    EXPECT_EQ(driver.SaveExpressionToContainer(0, false, ExperimentUID(), nullptr), -1);
    EXPECT_EQ(driver.SaveParsedExpressionString(
                  QStringLiteral("1 + 1"), Calc::kScopeCalculator, 0, false, ExperimentUID(), nullptr),
        -1);
    EXPECT_EQ(driver.GetStagedExpressionResultInfo().resultValue, 2.0);
}

TEST_F(CalcParserStagingTest, FilesAreReadWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("calculation.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("6 * 7");
    file.close();
    EXPECT_EQ(parser.ParseFromFile(path.toUtf8().constData()), 0);
    EXPECT_EQ(parser.GetStagedExpressionResultInfo().resultValue, 42.0);
    EXPECT_EQ(parser.ParseFromFile(folder.filePath(QStringLiteral("missing.txt")).toUtf8().constData()), 0);
    EXPECT_EQ(parser.ParseFromFile(nullptr), 0);
}

} // namespace CalcParserStagingTestNs
