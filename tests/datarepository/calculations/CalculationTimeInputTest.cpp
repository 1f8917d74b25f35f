#include "datarepository/RunDataTestSupport.h"
#include "datarepository/doubles/BundleSumExpression.h"
#include "support/SpinUntil.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "calculator/api/ZExpressionChangedEventArgs.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datarepository/calculations/ZCalculationMeasurement.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace CalculationTimeInputTestNs {

// A sum whose timer mode a test switches.
class TimedSumExpression : public BundleSumExpression
{
public:
    bool GetExpressionTimerMode() override { return mTimerMode; }
    bool mTimerMode = false;
};

// Notes the independent-variable changes a calculation announces.
class TypeChanges : public ZEventHandlerHost
{
public:
    void OnChanged(ZData::IDataMeasurement&, ZData::ZIndependentVariableTypeChangedEventArgs& args)
    {
        mChanges.append(qMakePair(int(args.mOldType), int(args.mNewType)));
    }
    QList<QPair<int, int>> mChanges;
};
using TypeDelegate = ZTwoArgDelegate<TypeChanges, TypeChanges, ZData::IDataMeasurement&,
    ZData::ZIndependentVariableTypeChangedEventArgs&>;

// Calculations over a recorded sensor of a started repository, whose time
// measurement follows the sensor's runs: x comes from the times of each
// run, read through a time input of the calculation's bundles.
class CalculationTimeInputTest : public LvTest::RunDataFixture
{
protected:
    void SetUp() override
    {
        LvTest::RunDataFixture::SetUp();
        RecordThreeRuns();
    }
    void TearDown() override
    {
        if (mCalculation)
            mCalculation->SetCalculationExpression(nullptr, true, false);
        mCalculation = nullptr;
        LvTest::RunDataFixture::TearDown();
    }
    void Depend(const ExperimentUID& source)
    {
        ZExpressionDataDependencyInfo dependency;
        dependency.sourceId = source;
        mExpression.mDependencies.append(dependency);
    }
    ZCalculationMeasurement& Attach()
    {
        mCalculation = new ZCalculationMeasurement(ExperimentUID(QUuid::createUuid()));
        EXPECT_TRUE(Repository()._AddDataSource(mCalculation));
        mCalculation->SetCalculationExpression(&mExpression, true, false);
        return *mCalculation;
    }
    // The calculated run equals the sensor's run, values and times, once computed.
    void ExpectTheSensorsRun(unsigned int number)
    {
        ZDataSet* sensor = mMeasurement->GetDataSet(RunID(number));
        ASSERT_NE(sensor, nullptr);
        const ExperimentUID id = RunID(number);
        const QVector<double> values = LvTest::SetValues(*sensor, false);
        const QVector<double> times = LvTest::SetValues(*sensor, true);
        ASSERT_FALSE(values.isEmpty());
        EXPECT_TRUE(LvTest::SpinUntil([&] {
            ZDataSet* set = mCalculation->GetDataSet(id);
            return set && mCalculation->IsCalculationIdle() && LvTest::SetValues(*set, false) == values;
        }));
        ZDataSet* set = mCalculation->GetDataSet(id);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(LvTest::SetValues(*set, false), values);
        EXPECT_EQ(LvTest::SetValues(*set, true), times);
    }

    TimedSumExpression mExpression;
    ZCalculationMeasurement* mCalculation = nullptr; // the repository owns it
};

TEST_F(CalculationTimeInputTest, ATimeBasedCalculationAddsATimeInputAndReadsItsRunsTimes)
{
    Depend(mMeasurement->GetDataSourceEUID());
    ZCalculationMeasurement& calculation = Attach();

    EXPECT_EQ(calculation.GetIndependentVariableType(), ZData::IndependentVariableType::Time);
    EXPECT_EQ(calculation.GetAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);
    // Added by the measurement: one dependency beyond the expression's, on
    // the input after the sensor's.
    EXPECT_EQ(calculation.GetIndependentDependencyIndex(), 1);
    EXPECT_EQ(calculation.GetIndependentInputIndex(), 1);
    EXPECT_EQ(mExpression.mIndependentDependency, 1);
    EXPECT_EQ(mExpression.mIndependentInput.load(), 1);
    // Time is x, never a summand; the runs' own times, not row numbers.
    for (unsigned int run : { 1u, 2u, 3u })
        ExpectTheSensorsRun(run);

    // Attaching again lets go of the time dependency before it is told again.
    const int clears = mExpression.mIndependentClears;
    calculation.SetCalculationExpression(&mExpression, true, false);
    EXPECT_GT(mExpression.mIndependentClears, clears);
    EXPECT_EQ(mExpression.mIndependentInput.load(), 1);
    ExpectTheSensorsRun(3);

    calculation.SetCalculationExpression(nullptr, true, false);
    EXPECT_EQ(mExpression.mIndependentInput.load(), -1);
}

TEST_F(CalculationTimeInputTest, TimeAmongTheExpressionsOwnInputsIsReadWhereItIs)
{
    Depend(mMeasurement->GetDataSourceEUID());
    Depend(Repository().GetTimeDataToken().GetDataSourceID());
    ZCalculationMeasurement& calculation = Attach();

    EXPECT_EQ(calculation.GetAlignmentMode(), ZData::ZAlignmentMode::Time_Interpolated);
    // The expression's own time input (not flagged as its time dependency): nothing added.
    EXPECT_EQ(calculation.GetIndependentInputIndex(), 1);
    EXPECT_EQ(calculation.GetIndependentDependencyIndex(), -1);
    EXPECT_EQ(mExpression.mIndependentInput.load(), 1);
    ExpectTheSensorsRun(1);
}

// A calculation on a timer counts its rows: no time input, index
// alignment, and a switch of the timer mode realigns every data set.
TEST_F(CalculationTimeInputTest, TheTimerModeSwitchesBetweenIndexAndTime)
{
    Depend(mMeasurement->GetDataSourceEUID());
    ZCalculationMeasurement& calculation = Attach();
    ExpectTheSensorsRun(1);
    TypeChanges changes;
    calculation.IndependentVariableTypeChangedEvent.AddDelegate(
        TypeDelegate(&changes, &TypeChanges::OnChanged));

    mExpression.mTimerMode = true;
    mExpression.RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration);
    EXPECT_EQ(calculation.GetIndependentVariableType(), ZData::IndependentVariableType::Enum(2));
    EXPECT_EQ(calculation.GetIndependentInputIndex(), -1);
    EXPECT_EQ(mExpression.mIndependentInput.load(), -1);
    ZDataSet* sensor = mMeasurement->GetDataSet(RunID(1));
    ASSERT_NE(sensor, nullptr);
    const QVector<double> values = LvTest::SetValues(*sensor, false);
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        ZDataSet* set = calculation.GetDataSet(RunID(1));
        return set && calculation.IsCalculationIdle() && LvTest::SetValues(*set, false) == values
            && LvTest::SetValues(*set, true) == QVector<double>({ 0, 1, 2 });
    }));

    mExpression.mTimerMode = false;
    mExpression.RaiseChanged(ZExpressionChangedEventArgs::kChangeConfiguration);
    EXPECT_EQ(calculation.GetIndependentInputIndex(), 1);
    ExpectTheSensorsRun(1);
    const QList<QPair<int, int>> expected { { 1, 2 }, { 2, 1 } };
    EXPECT_EQ(changes.mChanges, expected);
    calculation.IndependentVariableTypeChangedEvent.RemoveDelegate(
        TypeDelegate(&changes, &TypeChanges::OnChanged));
}

} // namespace CalculationTimeInputTestNs
