#include "datarepository/BundleEditTestSupport.h"
#include "doubles/FakeCalcSymbolLookup.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "calculator/bridge/ZCalcExpressionHelper.h"
#include "calculator/engine/ZCalcEvaluator.h"
#include "calculator/engine/ZCalcFunctionInfo.h"
#include "calculator/engine/ZCalcNodeHelper.h"
#include "calculator/engine/symbol.h"
#include "calculator/expression/ZCalcExpression.h"
#include "calculator/expression/ZCalcInternalExpression.h"
#include "calculator/parser/ZCalcParser.h"
#include "calculator/parser/ZCalcValidator.h"
#include "calculator/transforms/ZCalcTransformHelper.h"
#include "datacommon/values/ZDataPoint2D.h"
#include "datarepository/bundles/ZDataBundlenD.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace CalcInternalExpressionTestNs {

namespace Calc = ZCalcParserLib;

// Calculations over sensors of the real repository: the nested
// whole-data-set call of an expression is computed by its internal
// expression into a hidden calculated measurement on calculation threads.
class CalcInternalExpressionTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mScope.Repository().Startup();
        parser.SetFunctionInfo(&functionInfo);
        ASSERT_TRUE(parser.AddStandardFunctions());
        parser.SetSymbolLookup(&lookup);
        parser.SetCurrentScope(Calc::kScopeCalculator);
    }

    // A sensor with one run of the numbers, known to the parser as [name].
    LvTest::CachedBundleMeasurement* Sensor(const char* name, const QVector<double>& numbers)
    {
        auto* sensor = new LvTest::CachedBundleMeasurement();
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet(numbers, run);
        lookup.AddMeasurement(name).sym->dataSourceId = sensor->GetDataSourceEUID();
        return sensor;
    }
    // The text parsed, validated with preparation, its source created and
    // committed.
    std::unique_ptr<ZCalcExpression> Calculation(const char* text)
    {
        parser.ParseFromString(text, false);
        EXPECT_NE(parser.GetStagedRoot(), nullptr) << text;
        auto expression = std::make_unique<ZCalcExpression>(Calc::ExpressionConfigurationInfo(),
            ZCalcNodeHelper::CloneCalcNode(parser.GetStagedRoot()), parser.GetStagedExpressionResultInfo());
        ZCalcValidator validator;
        expression->ValidateExpression(validator, nullptr, true);
        EXPECT_TRUE(expression->CreateCalcDataSource(false)) << text;
        EXPECT_TRUE(expression->CommitCalcDataSource()) << text;
        return expression;
    }
    // Every row of the expression over a bundle of the tokens, in input
    // order; NaN for a row without value.
    static QVector<double> Rows(
        ZCalcBaseExpression& expression, const QList<ZDataToken>& inputs, unsigned int count)
    {
        ZDataBundlenD bundle(nullptr);
        for (const ZDataToken& token : inputs)
            EXPECT_GE(bundle.AddDataInput(token), 0);
        // The bundle aligns its inputs as their data arrive.
        EXPECT_TRUE(LvTest::SpinUntil([&] { return bundle.GetAlignedDataSize() >= count; }));
        // As the calculated measurement does: input i reads bundle input i.
        QList<ZExpressionDataDependencyInfo> indices = expression.dataDependencies;
        for (int i = 0; i < indices.size(); ++i)
            indices[i].inputIndex = i;
        expression.DataDependencyInputIndicesReady(indices);
        std::vector<ZDataPoint2D> points(count);
        std::vector<int32_t> statuses(count, -1);
        expression.OnEvaluateRows(ExperimentUID(QUuid::createUuid()), 0, count, &bundle, nullptr, true,
            points.data(), statuses.data());
        QVector<double> values;
        for (unsigned int i = 0; i < count; ++i) {
            const bool has = (statuses[i] == 0 || statuses[i] == 2) && !points[i].y.IsEmpty();
            values.append(has ? points[i].y.GetNumber() : std::numeric_limits<double>::quiet_NaN());
        }
        return values;
    }
    static QVector<double> Values(ZDataSet* set)
    {
        QVector<double> numbers;
        for (unsigned int i = 0; set && i < set->GetDataSize(); ++i) {
            ZDataValue value;
            set->GetDataAtIndex(i, value);
            numbers.append(value.IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : value.GetNumber());
        }
        return numbers;
    }
    static bool SameNumbers(const QVector<double>& a, const QVector<double>& b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
                return false;
        }
        return true;
    }

    ZCalcFunctionInfo functionInfo;
    LvTest::FakeCalcSymbolLookup lookup;
    ZCalcParser parser;
    const ExperimentUID run { QUuid::createUuid() };
};

TEST_F(CalcInternalExpressionTest, NestedCallsAreComputedIntoHiddenSourcesThatTheExpressionReads)
{
    const int n = 40;
    QVector<double> a, b;
    for (int i = 0; i < n; ++i) {
        a.append(100.0 * i);
        b.append((i * i) % 7 + 0.25 * i);
    }
    LvTest::CachedBundleMeasurement* sensorA = Sensor("A", a);
    LvTest::CachedBundleMeasurement* sensorB = Sensor("B", b);

    // The call alone, hosted by its expression: the reference for the values.
    auto lone = Calculation("s = smooth(7, [B])");
    ASSERT_TRUE(lone->internalExpressions.isEmpty());
    const QVector<double> smoothed = Rows(*lone, { sensorB->Token() }, n);
    // A window of seven smooths (five would fit the rows exactly).
    EXPECT_NE(smoothed[n / 2], b[n / 2]);

    auto nested = Calculation("y = [A] + smooth(7, [B])");
    ASSERT_EQ(nested->internalExpressions.size(), 1);
    ZCalcInternalExpression* internal = nested->internalExpressions.first();
    auto* hidden = dynamic_cast<ZCalculationMeasurement*>(internal->calculationSource);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetCalculationExpression(), internal);
    // The hidden source computes the call over B's run on its own thread.
    EXPECT_TRUE(LvTest::SpinUntil([&] { return SameNumbers(Values(hidden->GetDataSet(run)), smoothed); }));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return hidden->IsCalculationIdle(); }));
    EXPECT_TRUE(SameNumbers(Values(hidden->GetDataSet(run)), smoothed));

    // The expression reads A and the hidden source, row by row aligned.
    ASSERT_EQ(nested->dataDependencies.size(), 2);
    EXPECT_EQ(nested->dataDependencies[0].sourceId, sensorA->GetDataSourceEUID());
    EXPECT_EQ(nested->dataDependencies[1].sourceId, internal->dataSourceId);
    const QVector<double> sums = Rows(*nested,
        { sensorA->Token(),
            ZDataToken(
                internal->dataSourceId, run, ZData::DataSourceType::Calculation, ZData::UnitType::NoUnit) },
        n);
    QVector<double> expected;
    for (int i = 0; i < n; ++i)
        expected.append(a[i] + smoothed[i]);
    EXPECT_TRUE(SameNumbers(sums, expected));

    // Gone with its parent, for good.
    const ExperimentUID hiddenId = internal->dataSourceId;
    nested.reset();
    EXPECT_EQ(ZCalcExpressionHelper::GetCalculationDataSource(hiddenId), nullptr);
}

TEST_F(CalcInternalExpressionTest, TheInternalSideAnswersFromItsCallAndItsParent)
{
    Sensor("A", { 1, 2, 3, 4, 5, 6, 7 });
    Sensor("B", { 1, 2, 3, 4, 5, 6, 7 });
    auto nested = Calculation("y = [A] * smooth(7, [B])");
    ASSERT_EQ(nested->internalExpressions.size(), 1);
    ZCalcInternalExpression* internal = nested->internalExpressions.first();
    ZCalculationSupport::ICalculationExpression& side = *internal;
    Calc::ICalculationExpressionAccess& access = *internal;

    Calc::ScopeType scope = Calc::kScopeGlobal;
    EXPECT_EQ(access.GetExpressionIndex(scope), -1);
    EXPECT_EQ(scope, Calc::kScopeNone);
    EXPECT_TRUE(access.GetExpressionName(true).isEmpty());
    EXPECT_EQ(access.GetExpressionAssignmentSymbol(), nullptr);
    EXPECT_EQ(access.GetExpressionConfigInfo(), nullptr);
    EXPECT_EQ(access.GetExpressionDataSourceID(), internal->dataSourceId);
    EXPECT_EQ(side.QueryExpressionDataSourceID(), internal->dataSourceId);
    EXPECT_EQ(access.GetExpressionDataGroup(), nested->DetermineDataGroup());
    EXPECT_EQ(access.GetExpressionValidity(), nested->resultInfo.validity);
    EXPECT_EQ(access.GetExpressionResultType(), nested->resultInfo.resultType);
    EXPECT_TRUE(side.IsExpressionValid(false));
    EXPECT_EQ(access.GetCalculationExpression(), &side);
    EXPECT_EQ(side.GetExpressionTimerMode(), nested->config.usesTimerMode);
    bool valid = false;
    ZDataValue value;
    EXPECT_FALSE(side.IsImmediateCalculation(valid, value));
    EXPECT_FALSE(side.PrefersToBeVisible());
    // Characterised from the call alone: a window of seven, no loss.
    unsigned long span = 0;
    EXPECT_TRUE(side.UsesSpanOfData(span));
    EXPECT_EQ(span, 7u);
    bool lossy = true;
    unsigned long lead = 9, trail = 9;
    EXPECT_FALSE(side.IsLossyCalculation(lossy, lead, trail));
    EXPECT_EQ(lead, 0u);
    EXPECT_EQ(trail, 0u);
    EXPECT_FALSE(side.IsSingleValuePerDataSetCalculation());
    EXPECT_TRUE(side.HasSensorMeasurementDependencies());
    QList<ZExpressionDataDependencyInfo> dependencies;
    side.GetExpressionDataDependencies(dependencies);
    ASSERT_EQ(dependencies.size(), 1);
    EXPECT_EQ(dependencies[0].sourceId, lookup.FindMeasurement("[B]")->dataSourceId);

    // A moving average gives fewer rows than it reads.
    auto averaged = Calculation("z = [A] * avgfilter(3, [B])");
    ASSERT_EQ(averaged->internalExpressions.size(), 1);
    EXPECT_TRUE(averaged->internalExpressions.first()->IsLossyCalculation(lossy, lead, trail));
    EXPECT_TRUE(lossy);
    EXPECT_FALSE(averaged->internalExpressions.first()->UsesSpanOfData(span));

    access.IncrementExpressionReferenceCount();
    access.IncrementExpressionReferenceCount();
    access.DecrementExpressionReferenceCount();
    EXPECT_EQ(access.GetExpressionReferenceCount(), 1);
    access.SetOriginIndex(4);
    EXPECT_EQ(access.GetOriginIndex(), 4);

    // A configuration change reaches the subscribers of the internal side.
    LvTest::ZEventSpy changed(side.ExpressionChangedEvent);
    Calc::ExpressionConfigurationInfo degrees;
    degrees.usesDegrees = true;
    bool reevaluate = false;
    bool valueChanged = false;
    nested->SetConfiguration(degrees, true, reevaluate, valueChanged);
    ASSERT_EQ(changed.Count(), 1);
    EXPECT_EQ(changed.Last().args.mChangeType, ZExpressionChangedEventArgs::kChangeConfiguration);
    EXPECT_TRUE(changed.Last().args.mIsReversal);
    EXPECT_EQ(changed.Last().sender, &side);
    EXPECT_TRUE(internal->evaluator->usesDegrees);
}

} // namespace CalcInternalExpressionTestNs
