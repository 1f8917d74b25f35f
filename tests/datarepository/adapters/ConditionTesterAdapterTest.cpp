#include "datarepository/adapters/ConditionTesterAdapter.h"

#include "doubles/RecordingRootAdapter.h"
#include "doubles/TestChainAdapters.h"
#include "doubles/TestCondition.h"
#include "support/ZEventSpy.h"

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

namespace ConditionTesterAdapterTestNs {

using Action = ZData::DataValueChangeAction;
using Type = ZData::DataAdapterType;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;
constexpr unsigned int InputRank = 2147483647u;

ZDataValue Imaginary(double number)
{
    ZDataValue value(number);
    value.SetFlags(ZDataValue::ImaginaryKind);
    return value;
}

// Input 0 of a condition's private bundle: the data root, the tester (45)
// added to it and the input end, which logs every event reaching it.
class ConditionTesterAdapterTest : public ::testing::Test
{
protected:
    ConditionTesterAdapterTest()
        : condition(TestCondition::Kind::AtOrAbove, 5.0)
        , recorder(condition.Triggered)
    { }

    void SetUp() override
    {
        input.AddUpstreamAdapter(&root);
        input.AddUpstreamAdapter(tester.get());
        ASSERT_EQ(tester->GetUpstreamAdapter(), &root);
        ASSERT_EQ(input.GetUpstreamAdapter(), tester.get());
    }
    void TearDown() override
    {
        tester->RemoveAdapter();
        root.RemoveAdapter();
    }

    void Acquire(double time, double value) { root.AppendDataValue(ZDataValue(time), ZDataValue(value)); }

    // Values at times 0, 10, 20 ... without raising a change.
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

    QStringList log;
    TestRootAdapter root;
    TestShiftAdapter input { QStringLiteral("input"), InputRank, 0.0, Type::DataInput, &log };
    TestCondition condition;
    std::unique_ptr<ConditionTesterAdapter> tester = std::make_unique<ConditionTesterAdapter>(condition);
    LvTest::ZEventSpy<Conditions::ICondition&, Conditions::ZConditionTriggeredEventArgs&> recorder;
};

TEST_F(ConditionTesterAdapterTest, LiveValuesFireTheConditionWithTheTimeOfEachPassingValue)
{
    Acquire(0.0, 1.0);
    Acquire(0.5, 4.9);
    EXPECT_TRUE(condition.triggerTimes.isEmpty());

    Acquire(1.0, 5.0);
    Acquire(1.5, 7.0); // no state is kept: this fires again
    Acquire(2.0, 2.0);

    EXPECT_EQ(condition.tested, (QVector<double> { 1.0, 4.9, 5.0, 7.0, 2.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 1.0, 1.5 }));
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.At(0).sender, &condition);
    EXPECT_EQ(recorder.At(0).args.GetValue().GetKind(), ZDataValue::RealKind);
    EXPECT_DOUBLE_EQ(recorder.At(0).args.GetValue().GetNumber(), 1.0);
}

TEST_F(ConditionTesterAdapterTest, ChangesNeverReachTheInputButReadsAndOtherEventsDo)
{
    Acquire(0.0, 9.0);
    RaiseChange(0, 0, Action::Modified);
    EXPECT_EQ(condition.triggerTimes.size(), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("input changed")));

    ZData::ZDataStatsEventArgs stats(ZStatisticsInfo(), false);
    root.RaiseBegin();
    root.RaiseEnd();
    root.RaiseStats(stats);
    EXPECT_EQ(log,
        (QStringList {
            QStringLiteral("input begin"), QStringLiteral("input end"), QStringLiteral("input stats") }));

    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.0);
}

TEST_F(ConditionTesterAdapterTest, RisingEdgeConditionFiresAtTheCrossingOfLiveValues)
{
    TestCondition rising(TestCondition::Kind::RisesAbove, 10.0);
    ConditionTesterAdapter edgeTester(rising);
    tester->RemoveAdapter();
    input.AddUpstreamAdapter(&edgeTester);

    Acquire(0.0, 12.0); // first value: no previous, never fires
    Acquire(0.1, 9.0);
    Acquire(0.2, 11.0); // crosses
    Acquire(0.3, 13.0); // stays above: no new crossing

    EXPECT_EQ(rising.triggerTimes, (QVector<double> { 0.2 }));
    edgeTester.RemoveAdapter();
}

TEST_F(ConditionTesterAdapterTest, FallingEdgeConditionFiresAtTheFirstValueAtOrBelowTheLevel)
{
    TestCondition falling(TestCondition::Kind::FallsBelow, 0.0);
    ConditionTesterAdapter edgeTester(falling);
    tester->RemoveAdapter();
    input.AddUpstreamAdapter(&edgeTester);

    Fill({ ZDataValue(1.0), ZDataValue(-1.0), ZDataValue(-2.0) });
    RaiseChange(0, 2);

    EXPECT_EQ(falling.triggerTimes, (QVector<double> { 10.0 }));
    EXPECT_EQ(falling.tested, (QVector<double> { 1.0, -1.0 }));
    edgeTester.RemoveAdapter();
}

TEST_F(ConditionTesterAdapterTest, AnInactiveConditionIgnoresEveryChangeUntilItIsActivated)
{
    condition.SetActive(false);
    Acquire(0.0, 9.0);
    Acquire(0.1, 9.0);
    EXPECT_TRUE(condition.tested.isEmpty());
    EXPECT_TRUE(condition.triggerTimes.isEmpty());

    condition.SetActive(true);
    Acquire(0.2, 9.0);
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 0.2 }));
}

TEST_F(ConditionTesterAdapterTest, AConditionThatStopsOnItsTriggerFiresOnlyOnce)
{
    condition.stopOnTrigger = true;
    Acquire(0.0, 9.0);
    Acquire(0.1, 9.0);
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 0.0 }));
    EXPECT_EQ(condition.tested.size(), 1);
}

TEST_F(ConditionTesterAdapterTest, ADeletionIsIgnoredAndAnAppendWithTwoPassingValuesFiresAtTheFirst)
{
    Fill({ ZDataValue(1.0), ZDataValue(9.0), ZDataValue(2.0), ZDataValue(6.0), ZDataValue(8.0) });

    RaiseChange(0, 4, Action::Deleted);
    EXPECT_TRUE(condition.tested.isEmpty());

    RaiseChange(2, 4, Action::Appended);
    EXPECT_EQ(condition.tested, (QVector<double> { 2.0, 6.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 30.0 }));
}

TEST_F(ConditionTesterAdapterTest, UntestableValuesArePassedOver)
{
    ZDataValue marked(9.0);
    marked.SetFlags(ZDataValue::RealKind | 0x20000000u);
    Fill({ ZDataValue(ZDataValue::Excluded, 9.0), ZDataValue(std::nan("")), ZDataValue(), Imaginary(9.0),
        marked, ZDataValue(ZDataValue::Selected, 9.0) });

    RaiseChange(0, 5);

    EXPECT_EQ(condition.tested, (QVector<double> { 9.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 50.0 }));
}

TEST_F(ConditionTesterAdapterTest, ATimeThatIsImaginaryOrCannotBeReadFiresWithNaN)
{
    root.dependents = { ZDataValue(9.0), ZDataValue(9.0) };
    root.independents = { Imaginary(3.0) }; // index 1 has no time

    RaiseChange(0, 0);
    RaiseChange(1, 1);

    ASSERT_EQ(condition.triggerTimes.size(), 2);
    EXPECT_TRUE(std::isnan(condition.triggerTimes.at(0)));
    EXPECT_TRUE(std::isnan(condition.triggerTimes.at(1)));
}

TEST_F(ConditionTesterAdapterTest, ChangesWithoutAUsableRangeTestNothing)
{
    Fill({ ZDataValue(9.0), ZDataValue(9.0), ZDataValue(9.0) });
    struct Case
    {
        const char* name;
        unsigned int first;
        unsigned int last;
    };
    const Case cases[]
        = { { "no index", 0, NoIndex }, { "no index from 1", 1, NoIndex }, { "inverted", 2, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaiseChange(c.first, c.last, Action::Modified);
        EXPECT_TRUE(condition.tested.isEmpty());
        EXPECT_TRUE(condition.triggerTimes.isEmpty());
    }
}

TEST_F(ConditionTesterAdapterTest, OnlyTheValuesTheReadDeliversAreTested)
{
    Fill({ ZDataValue(1.0), ZDataValue(9.0) });
    RaiseChange(1, 6); // reaches past the data: the read is cut to what exists
    EXPECT_EQ(condition.tested, (QVector<double> { 9.0 }));
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 10.0 }));
}

TEST(ConditionTesterAdapterReadFailure, AFailedReadTestsNothing)
{
    TestCondition condition(TestCondition::Kind::Always);
    RecordingRootAdapter root;
    root.dependents = { ZDataValue(9.0) };
    root.independents = { ZDataValue(1.0) };
    root.failReadsWith = ZData::DataError::NoDataConnection;
    ConditionTesterAdapter tester(condition);
    tester.AddUpstreamAdapter(&root);

    ZData::ZDataChangedEventArgs args(0, 0, Action::Appended);
    root.RaiseChanged(args);
    EXPECT_TRUE(condition.tested.isEmpty());

    root.failReadsWith = ZData::DataError::NoError;
    root.RaiseChanged(args);
    EXPECT_EQ(condition.triggerTimes, (QVector<double> { 1.0 }));
    tester.RemoveAdapter();
}

TEST_F(ConditionTesterAdapterTest, DescribesItselfAsAnUncopiableRemovableLinkOfRank45)
{
    EXPECT_EQ(tester->GetAdapterType(), Type::ConditionTester);
    EXPECT_EQ(tester->GetRank(), 45u);
    EXPECT_TRUE(tester->IsRemovable());
    EXPECT_EQ(tester->GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(tester->PreservesDataInterval());
    EXPECT_EQ(tester->CopyAdapter(), nullptr);
    EXPECT_EQ(&tester->GetCondition(), &condition);

    const ZAdapterToken token = tester->GetAdapterToken();
    EXPECT_EQ(token.GetOperation(), ZAdapterToken::Operation::None);
    EXPECT_EQ(token.GetAdapterType(), Type::ConditionTester);
    EXPECT_EQ(token.GetCode(), 45);
    EXPECT_EQ(token.GetParameter1(), QVariant(0.0));
    EXPECT_EQ(token.GetParameter2(), QVariant(0.0));
    EXPECT_FALSE(token.GetParameter3().isValid());

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Adapter"));
    tester->Save(element);
    ASSERT_EQ(element.attributes().count(), 1);
    EXPECT_EQ(element.attribute(QStringLiteral("DataAdapterRank")), QStringLiteral("45"));
}

} // namespace ConditionTesterAdapterTestNs
