#include "datarepository/adapters/SoftTriggerAdapter.h"

#include "doubles/TestChainAdapters.h"
#include "doubles/TestCondition.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace SoftTriggerAdapterTestNs {

using Action = ZData::DataValueChangeAction;
using Type = ZData::DataAdapterType;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;
constexpr unsigned int InputRank = 2147483647u;

ZDataValue Flagged(double number, quint32 flags)
{
    ZDataValue value(number);
    value.SetFlags(flags);
    return value;
}

// An input's chain as the frame control leaves it: data root (0), a
// selection link that adds 1 to what it reads (10), the soft trigger (45),
// a frame link (46) and the input end. The frame link and the input log
// every event that reaches them, so the log shows what was let through.
class SoftTriggerAdapterTest : public ::testing::Test
{
protected:
    SoftTriggerAdapterTest()
        : condition(TestCondition::Kind::AtOrAbove, 5.0)
        , trigger(std::make_unique<SoftTriggerAdapter>(condition))
        , recorder(condition.Triggered)
    { }

    void SetUp() override
    {
        input.AddUpstreamAdapter(&root);
        input.AddUpstreamAdapter(&selection);
        input.AddUpstreamAdapter(&frame);
        input.AddUpstreamAdapter(trigger.get());
        ASSERT_EQ(trigger->GetUpstreamAdapter(), &selection);
        ASSERT_EQ(trigger->GetDownstreamAdapter(), &frame);
    }
    void TearDown() override
    {
        if (trigger)
            trigger->RemoveAdapter();
        frame.RemoveAdapter();
        selection.RemoveAdapter();
        root.RemoveAdapter();
    }

    // Appends as live acquisition does: one point, one change.
    void Acquire(double time, double value) { root.AppendDataValue(ZDataValue(time), ZDataValue(value)); }

    void Fill(const QVector<ZDataValue>& values)
    {
        for (int index = 0; index < values.size(); ++index) {
            root.independents.append(ZDataValue(10.0 * index));
            root.dependents.append(values.at(index));
        }
    }

    void RaiseChange(unsigned int first, unsigned int last, Action::Enum action = Action::Appended)
    {
        ZData::ZDataChangedEventArgs args(first, last, action);
        root.RaiseChanged(args);
    }

    int ChangesLetThrough() const { return log.count(QStringLiteral("input changed")); }

    QStringList log;
    TestRootAdapter root;
    TestShiftAdapter selection { QStringLiteral("selection"), 10, 1.0, Type::Selection };
    TestShiftAdapter frame { QStringLiteral("frame"), 46, 0.0, Type::Frame, &log };
    TestShiftAdapter input { QStringLiteral("input"), InputRank, 0.0, Type::DataInput, &log };
    TestCondition condition;
    std::unique_ptr<SoftTriggerAdapter> trigger;
    LvTest::ZEventSpy<Conditions::ICondition&, Conditions::ZConditionTriggeredEventArgs&> recorder;
};

TEST_F(SoftTriggerAdapterTest, BeforeArmingChangesAreHeldBackAndNothingIsTestedButReadsPassThrough)
{
    EXPECT_FALSE(trigger->IsArmed());
    EXPECT_FALSE(trigger->IsRelaying());

    Acquire(0.0, 9.0);
    Acquire(0.1, 9.0);

    EXPECT_TRUE(condition.tested.isEmpty());
    EXPECT_TRUE(condition.triggerTimes.isEmpty());
    EXPECT_EQ(ChangesLetThrough(), 0);
    EXPECT_TRUE(log.isEmpty());

    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(1, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0); // the selection link's +1 still applies
    EXPECT_EQ(input.GetDataSize(), 2u);
}

TEST_F(SoftTriggerAdapterTest, LiveValuesFireOnceAtTheFirstPassingValueAndLaterChangesGoThroughUntested)
{
    trigger->Arm();
    Acquire(0.0, 2.0); // reads 3: fails
    Acquire(0.1, 3.0); // reads 4: fails
    EXPECT_EQ(ChangesLetThrough(), 0);

    Acquire(0.2, 4.0); // reads 5: passes
    ASSERT_EQ(condition.triggerTimes.size(), 1);
    EXPECT_DOUBLE_EQ(condition.triggerTimes.at(0), 0.2);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.At(0).sender, &condition);
    EXPECT_EQ(recorder.At(0).args.GetValue().GetKind(), ZDataValue::RealKind);
    EXPECT_DOUBLE_EQ(recorder.At(0).args.GetValue().GetNumber(), 0.2);
    EXPECT_FALSE(trigger->IsArmed());
    EXPECT_TRUE(trigger->IsRelaying());
    EXPECT_EQ(ChangesLetThrough(), 1); // the change that fired is relayed

    Acquire(0.3, 9.0);
    Acquire(0.4, 0.0);
    EXPECT_EQ(condition.triggerTimes.size(), 1);
    EXPECT_EQ(ChangesLetThrough(), 3);
    EXPECT_EQ(condition.tested, (QVector<double> { 3.0, 4.0, 5.0 }));
}

TEST_F(SoftTriggerAdapterTest, RisingEdgeFiresOnlyOnACrossingAndReArmingHoldsChangesBackUntilTheNext)
{
    TestCondition rising(TestCondition::Kind::RisesAbove, 5.0);
    SoftTriggerAdapter risingTrigger(rising);
    trigger->RemoveAdapter();
    trigger.reset();
    input.AddUpstreamAdapter(&risingTrigger);
    risingTrigger.Arm();

    Acquire(0.0, 6.0); // reads 7: first value only sets the previous one
    Acquire(0.1, 7.0); // reads 8: above, but no crossing
    Acquire(0.2, 2.0); // reads 3
    EXPECT_TRUE(rising.triggerTimes.isEmpty());
    Acquire(0.3, 5.0); // reads 6: crosses
    ASSERT_EQ(rising.triggerTimes, (QVector<double> { 0.3 }));
    EXPECT_EQ(ChangesLetThrough(), 1);

    // A frame cycle ends: armed again, changes held back until a new trigger.
    risingTrigger.Arm();
    rising.ResetEdge();
    Acquire(0.4, 8.0); // first value after the reset
    Acquire(0.5, 1.0);
    EXPECT_EQ(ChangesLetThrough(), 1);
    Acquire(0.6, 9.0);
    EXPECT_EQ(rising.triggerTimes, (QVector<double> { 0.3, 0.6 }));
    EXPECT_EQ(ChangesLetThrough(), 2);

    risingTrigger.RemoveAdapter();
}

TEST_F(SoftTriggerAdapterTest, FallingEdgeFiresAtTheValueThatFallsToTheLevel)
{
    TestCondition falling(TestCondition::Kind::FallsBelow, 0.0);
    SoftTriggerAdapter fallingTrigger(falling);
    trigger->RemoveAdapter();
    trigger.reset();
    input.AddUpstreamAdapter(&fallingTrigger);
    fallingTrigger.Arm();

    Fill({ ZDataValue(-3.0), ZDataValue(0.0), ZDataValue(-2.0), ZDataValue(-5.0) }); // reads -2, 1, -1, -4
    RaiseChange(0, 3);

    EXPECT_EQ(falling.triggerTimes, (QVector<double> { 20.0 }));
    EXPECT_EQ(falling.tested, (QVector<double> { -2.0, 1.0, -1.0 }));
    fallingTrigger.RemoveAdapter();
}

TEST_F(SoftTriggerAdapterTest, UntestablePointsArePassedOverAndTheScanStopsAtTheFirstPassingOne)
{
    // Indexes 5 to 9: excluded, NaN, passing, passing, passing.
    Fill({ ZDataValue(0.0), ZDataValue(0.0), ZDataValue(0.0), ZDataValue(0.0), ZDataValue(0.0),
        ZDataValue(ZDataValue::Excluded, 50.0), ZDataValue(std::nan("")), ZDataValue(7.0), ZDataValue(8.0),
        ZDataValue(9.0) });
    trigger->Arm();

    RaiseChange(5, 9);

    EXPECT_EQ(condition.tested, (QVector<double> { 8.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 70.0 }));
    EXPECT_EQ(ChangesLetThrough(), 1);
}

TEST_F(SoftTriggerAdapterTest, ValuesThatAreNeverTestedLeaveTheTriggerArmed)
{
    struct Case
    {
        const char* name;
        ZDataValue value;
        bool testable;
    };
    const Case cases[] = {
        { "excluded", ZDataValue(ZDataValue::Excluded, 50.0), false },
        { "NaN", ZDataValue(std::nan("")), false },
        { "empty", ZDataValue(), false },
        { "imaginary", Flagged(50.0, ZDataValue::ImaginaryKind), false },
        { "lowest invalid mark", Flagged(50.0, ZDataValue::RealKind | 0x10000000u), false },
        { "highest invalid mark", Flagged(50.0, ZDataValue::RealKind | 0x80000000u), false },
        { "selected", ZDataValue(ZDataValue::Selected, 50.0), true },
        { "preview", ZDataValue(ZDataValue::Preview, 50.0), true },
        { "text", Flagged(50.0, ZDataValue::TextKind), true },
    };
    root.independents = { ZDataValue(1.0) };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        condition.tested.clear();
        condition.triggerTimes.clear();
        log.clear();
        root.dependents = { c.value };
        trigger->Arm();

        RaiseChange(0, 0);

        EXPECT_EQ(condition.tested.size(), c.testable ? 1 : 0);
        EXPECT_EQ(condition.triggerTimes.size(), c.testable ? 1 : 0);
        EXPECT_EQ(trigger->IsArmed(), !c.testable);
        EXPECT_EQ(ChangesLetThrough(), c.testable ? 1 : 0);
    }
}

TEST_F(SoftTriggerAdapterTest, AChangeWithoutIndexesIsNeverTestedAndGoesThroughOnlyWhileRelaying)
{
    Fill({ ZDataValue(9.0), ZDataValue(9.0) });
    trigger->Arm();

    RaiseChange(0, NoIndex, Action::Modified);
    EXPECT_TRUE(condition.tested.isEmpty());
    EXPECT_TRUE(trigger->IsArmed());
    EXPECT_EQ(ChangesLetThrough(), 0);

    RaiseChange(1, 1);
    ASSERT_EQ(condition.triggerTimes.size(), 1);
    RaiseChange(0, NoIndex, Action::Modified);
    EXPECT_EQ(condition.tested.size(), 1);
    EXPECT_EQ(ChangesLetThrough(), 2);
}

TEST_F(SoftTriggerAdapterTest, AnInvertedRangeTestsNothing)
{
    Fill({ ZDataValue(9.0), ZDataValue(9.0) });
    trigger->Arm();

    RaiseChange(1, 0);

    EXPECT_TRUE(condition.tested.isEmpty());
    EXPECT_TRUE(trigger->IsArmed());
    EXPECT_EQ(ChangesLetThrough(), 0);
}

TEST_F(SoftTriggerAdapterTest, PointsThatCannotBeReadAreSkipped)
{
    Fill({ ZDataValue(9.0) });
    trigger->Arm();

    RaiseChange(1, 3); // beyond the data: every read fails
    EXPECT_TRUE(condition.tested.isEmpty());
    EXPECT_TRUE(trigger->IsArmed());

    RaiseChange(0, 3);
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 0.0 }));
}

TEST_F(SoftTriggerAdapterTest, ATimeThatIsImaginaryOrCannotBeReadFiresWithNaN)
{
    root.dependents = { ZDataValue(9.0), ZDataValue(9.0) };
    root.independents = { Flagged(4.0, ZDataValue::ImaginaryKind) }; // index 1 has no time

    trigger->Arm();
    RaiseChange(0, 0);
    trigger->Arm();
    RaiseChange(1, 1);

    ASSERT_EQ(condition.triggerTimes.size(), 2);
    EXPECT_TRUE(std::isnan(condition.triggerTimes.at(0)));
    EXPECT_TRUE(std::isnan(condition.triggerTimes.at(1)));
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_TRUE(std::isnan(recorder.At(0).args.GetValue().GetNumber()));
}

TEST_F(SoftTriggerAdapterTest, FrameAndStatisticsEventsGoThroughInEveryState)
{
    ZData::ZDataStatsEventArgs stats(ZStatisticsInfo(), false);
    const QStringList expected
        = { QStringLiteral("frame begin"), QStringLiteral("input begin"), QStringLiteral("frame end"),
              QStringLiteral("input end"), QStringLiteral("frame stats"), QStringLiteral("input stats") };
    struct Case
    {
        const char* name;
        bool arm;
        bool fire;
    };
    const Case cases[]
        = { { "disarmed", false, false }, { "armed", true, false }, { "relaying", true, true } };
    Fill({ ZDataValue(9.0) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arm)
            trigger->Arm();
        if (c.fire)
            RaiseChange(0, 0);
        log.clear();
        root.RaiseBegin();
        root.RaiseEnd();
        root.RaiseStats(stats);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(SoftTriggerAdapterTest, DestructionTellsListenersWhichAdapterGoes)
{
    LvTest::ZEventSpy listener(trigger->Deleted);
    SoftTriggerAdapter* const address = trigger.get();
    trigger->RemoveAdapter();
    trigger.reset();

    ASSERT_EQ(listener.Count(), 1);
    EXPECT_EQ(listener.At(0), address);
    EXPECT_EQ(frame.GetUpstreamAdapter(), &selection);
}

TEST_F(SoftTriggerAdapterTest, DescribesItselfAsAnUncopiableRemovableLinkOfRank45)
{
    EXPECT_EQ(trigger->GetAdapterType(), Type::SoftTrigger);
    EXPECT_EQ(trigger->GetRank(), 45u);
    EXPECT_TRUE(trigger->IsRemovable());
    EXPECT_EQ(trigger->GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(trigger->PreservesDataInterval());
    EXPECT_EQ(trigger->CopyAdapter(), nullptr);
    EXPECT_EQ(&trigger->GetCondition(), &condition);

    const ZAdapterToken token = trigger->GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), ZAdapterToken::Operation::None);
    EXPECT_EQ(token.GetAdapterType(), Type::SoftTrigger);
    EXPECT_EQ(token.GetCode(), 45);
    EXPECT_EQ(token.GetParameter1(), QVariant(0.0));
    EXPECT_EQ(token.GetParameter2(), QVariant(0.0));
    EXPECT_FALSE(token.GetParameter3().isValid());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    trigger->Save(element);
    ASSERT_EQ(element.attributes().count(), 1);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("45"));
}

} // namespace SoftTriggerAdapterTestNs
