// The data adapters that watch values for a condition, with the engine's
// real start and stop conditions behind them.
#include "datarepository/RunDataTestSupport.h"
#include "datarepository/doubles/TestChainAdapters.h"
#include "support/ZEventSpy.h"

#include "datarepository/adapters/ConditionTesterAdapter.h"
#include "datarepository/adapters/SoftTriggerAdapter.h"
#include "experimentcontrol/api/ZConditionTriggeredEventArgs.h"
#include "experimentcontrol/conditions/ZStartCondition.h"
#include "experimentcontrol/conditions/ZStopCondition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ConditionAdaptersIntegrationTestNs {

using Mode = ZData::TriggerMode;
using Unit = ZData::UnitType;
using Triggered = LvTest::ZEventSpy<Conditions::ICondition&, Conditions::ZConditionTriggeredEventArgs&>;

double TimeOf(const Triggered& spy, int index)
{
    return spy.At(index).args.GetValue().GetNumber();
}

// A chain without a data set: a root the test appends to, the adapter under
// test, and the input end. No repository exists, so a start/stop condition
// builds its tester only.
class AdapterChain : public ::testing::Test
{
protected:
    void SetUp() override { input.AddUpstreamAdapter(&root); }
    void TearDown() override
    {
        for (const auto& adapter : mLinked)
            adapter->RemoveAdapter();
        mLinked.clear();
        root.RemoveAdapter();
    }
    // Links the adapter between the root and the input; the chain owns it.
    template<class Adapter> Adapter& Link(std::unique_ptr<Adapter> adapter)
    {
        input.AddUpstreamAdapter(adapter.get());
        mLinked.push_back(std::move(adapter));
        return static_cast<Adapter&>(*mLinked.back());
    }
    void Acquire(double time, double value) { root.AppendDataValue(ZDataValue(time), ZDataValue(value)); }
    static void Arm(ZStartStopCondition& condition, Mode::Enum kind, double level)
    {
        condition.SetBehavior(kind);
        condition.SetValueThreshold(ZPhysicalQuantity(level, Unit::Unitless));
        condition.SetActive(true);
        condition.StartTesting();
    }

    // The conditions outlive the adapters that watch for them.
    ZStartCondition start;
    ZStopCondition stop;
    TestRootAdapter root;
    TestShiftAdapter input { QStringLiteral("input"), 2147483647u, 0.0, ZData::DataAdapterType::DataInput };
    std::vector<std::unique_ptr<ZDataAdapter>> mLinked;
};

TEST_F(AdapterChain, AStartConditionFiresOnceAtTheCrossingAndStops)
{
    Arm(start, Mode::PositiveEdge, 10.0);
    Link(std::make_unique<ConditionTesterAdapter>(start));
    Triggered fired(start.Triggered);
    Acquire(0.0, 12.0); // a first value only sets the previous one
    Acquire(0.5, 8.0);
    Acquire(1.0, 10.0);
    Acquire(1.5, 11.0);
    ASSERT_EQ(fired.Count(), 1);
    EXPECT_EQ(TimeOf(fired, 0), 1.0);
    EXPECT_FALSE(start.GetActive());
    // Values after the firing are not tested.
    Acquire(2.0, 4.0);
    Acquire(2.5, 14.0);
    EXPECT_EQ(fired.Count(), 1);
}

TEST_F(AdapterChain, AnImmediateConditionFiresAtTheFirstValue)
{
    Arm(stop, Mode::Immediate, 0.0);
    Link(std::make_unique<ConditionTesterAdapter>(stop));
    Triggered fired(stop.Triggered);
    Acquire(3.0, -7.0);
    ASSERT_EQ(fired.Count(), 1);
    EXPECT_EQ(TimeOf(fired, 0), 3.0);
}

TEST_F(AdapterChain, ASoftTriggerFiresTheConditionAtThePassingValue)
{
    Arm(stop, Mode::IsBelow, 0.0);
    SoftTriggerAdapter& soft = Link(std::make_unique<SoftTriggerAdapter>(stop));
    Triggered fired(stop.Triggered);
    soft.Arm();
    Acquire(0.0, 3.0);
    Acquire(0.1, 1.0);
    EXPECT_EQ(fired.Count(), 0);
    Acquire(0.2, -0.5);
    ASSERT_EQ(fired.Count(), 1);
    EXPECT_DOUBLE_EQ(TimeOf(fired, 0), 0.2);
    EXPECT_TRUE(soft.IsRelaying());
}

// The whole road with the real repository: the condition asks the
// repository for its own bundle on the measurement and fires while a run
// is recorded.
class RecordedConditionTest : public LvTest::RunDataFixture
{
};

TEST_F(RecordedConditionTest, AStartConditionFiresOnTheRecordedValues)
{
    ZStartCondition start;
    ASSERT_EQ(start.SetDataSource(mMeasurement->GetDataSourceEUID()), ExperimentControls::Error::Ok);
    start.SetBehavior(Mode::IsAbove);
    start.SetValueThreshold(ZPhysicalQuantity(15.0, Unit::Unitless));
    start.SetActive(true);
    start.StartTesting();
    ASSERT_TRUE(start.IsTesting());
    Triggered fired(start.Triggered);
    LvTest::TestExperimentEngine engine(Repository());
    // Values ten times their time: 0, 5, 10, 15, 20.
    engine.RecordRun(1, QStringLiteral("Run 1"), mHardware, { LvTest::Ramp(0.0, 0.5, 5) });
    ASSERT_EQ(fired.Count(), 1);
    EXPECT_DOUBLE_EQ(TimeOf(fired, 0), 1.5);
    EXPECT_FALSE(start.IsTesting());
}

TEST_F(RecordedConditionTest, AConditionSurvivesItsMeasurementsDeletionAndUndo)
{
    // A measurement the user can delete: one of user-entered values.
    const ZDataToken token
        = Repository().AddUserEnteredData(QStringLiteral("Mass"), ZData::DataType::Numbers, true);
    const ExperimentUID id = token.GetDataSourceID();
    ZStopCondition stop;
    ASSERT_EQ(stop.SetDataSource(id), ExperimentControls::Error::Ok);
    stop.SetBehavior(Mode::IsBelow);
    stop.SetValueThreshold(ZPhysicalQuantity(2.0, Unit::Unitless));
    stop.SetActive(true);
    ASSERT_TRUE(Repository().RemoveDataSource(id, true));
    EXPECT_TRUE(stop.GetDataSource().isNull());
    EXPECT_FALSE(stop.GetActive());
    ASSERT_TRUE(Repository().RecoverDataSource(id));
    EXPECT_EQ(stop.GetDataSource(), id);
    EXPECT_TRUE(stop.GetActive());
    EXPECT_EQ(stop.GetBehavior(), Mode::IsBelow);
    EXPECT_EQ(stop.GetValueThreshold().ToDouble(), 2.0);
    EXPECT_EQ(stop.GetRecoverableListenerCount(), 0);
}

} // namespace ConditionAdaptersIntegrationTestNs
