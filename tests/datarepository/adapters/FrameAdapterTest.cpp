#include "datarepository/adapters/ZFrameAdapter.h"

#include "doubles/TestChainAdapters.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace FrameAdapterTestNs {

using Action = ZData::DataValueChangeAction;
using Error = ZData::DataError;
constexpr unsigned int NoIndex = 0xFFFFFFFFu;

// Live data sampled at a fixed interval from 0, looked up as a regular time
// base is: the nearest index at or after (or at or before) a time is worked
// out from the interval, also beyond the points recorded so far. Values are
// 100 + the time.
class IntervalRoot : public TestRootAdapter
{
public:
    explicit IntervalRoot(double interval)
        : mInterval(interval)
    { }

    void Acquire(unsigned int upToIndex)
    {
        while (GetDataSize() <= upToIndex) {
            const double time = mInterval * GetDataSize();
            AppendDataValue(ZDataValue(time), ZDataValue(100.0 + time));
        }
    }
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& value, bool next, bool mustExist) override
    {
        const double q = value.GetNumber() / mInterval;
        double k = next ? std::ceil(q - 1e-9) : std::floor(q + 1e-9);
        if (k < 0.0) {
            if (!next)
                return NoIndex;
            k = 0.0;
        }
        const auto index = unsigned(k);
        return mustExist && index >= GetDataSize() ? NoIndex : index;
    }
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& independent, unsigned int& index, ZDataValue& value) override
    {
        index = GetIndexOfNearestIndependentValue(independent, false, true);
        if (index == NoIndex)
            return ZData::DataError::ValueNotFound;
        return GetDataAtIndex(index, value);
    }

private:
    double mInterval;
};

// What the frame adapter tells the chain below it.
struct FrameEventLog
{
    struct Change
    {
        unsigned int first;
        unsigned int last;
        Action::Enum action;
        bool live;
        bool dependentOnly;
        bool operator==(const Change& o) const
        {
            return first == o.first && last == o.last && action == o.action && live == o.live
                && dependentOnly == o.dependentOnly;
        }
    };

    explicit FrameEventLog(ZFrameAdapter& adapter)
        : changes(adapter.DataValuesChanged,
            [](ZData::IDataRead&, ZData::ZDataChangedEventArgs& a) {
                return Change { a.mFirstIndex, a.mLastIndex, a.mAction, a.mLive, a.mDependentOnly };
            })
        , begins(adapter.FrameBegin)
        , ends(adapter.FrameEnd)
        , deletions(adapter.Deleted)
    { }

    LvTest::ZEventSpy<ZData::IDataRead&, ZData::ZDataChangedEventArgs&, Change> changes;
    LvTest::ZEventSpy<ZData::IDataRead&, ZNullTypelist> begins;
    LvTest::ZEventSpy<ZData::IDataRead&, ZNullTypelist> ends;
    LvTest::ZEventSpy<ZFrameAdapter&, ZNullTypelist> deletions;
};

// Root (interval 0.1) → frame adapter; the log listens below the frame.
class FrameAdapterTest : public ::testing::Test
{
protected:
    void Build(bool relative)
    {
        frame = std::make_unique<ZFrameAdapter>(relative);
        frame->AddUpstreamAdapter(&root);
        log = std::make_unique<FrameEventLog>(*frame);
    }
    void TearDown() override
    {
        log.reset();
        // Unlinks the frame adapter too while it is still there.
        root.RemoveAdapter();
    }
    unsigned int First() const
    {
        unsigned int first = 0;
        unsigned int last = 0;
        frame->GetFrameIndexes(first, last);
        return first;
    }
    unsigned int Last() const
    {
        unsigned int first = 0;
        unsigned int last = 0;
        frame->GetFrameIndexes(first, last);
        return last;
    }
    void RaiseChange(unsigned int first, unsigned int last, Action::Enum action = Action::Appended,
        bool live = false, bool dependentOnly = false)
    {
        ZData::ZDataChangedEventArgs args(first, last, action, live, false, dependentOnly);
        root.RaiseChanged(args);
    }

    IntervalRoot root { 0.1 };
    std::unique_ptr<ZFrameAdapter> frame;
    std::unique_ptr<FrameEventLog> log;
};

TEST_F(FrameAdapterTest, DescribesItselfAsAFrameLinkThatIsNeverCopied)
{
    Build(false);
    EXPECT_EQ(frame->GetAdapterType(), ZData::DataAdapterType::Frame);
    EXPECT_EQ(frame->GetRank(), 46u);
    EXPECT_TRUE(frame->IsRemovable());
    EXPECT_EQ(frame->GetAdapterParameterCount(), 0u);
    EXPECT_TRUE(frame->PreservesDataInterval());
    EXPECT_EQ(frame->CopyAdapter(), nullptr);
    const ZAdapterToken token = frame->GetAdapterToken();
    EXPECT_EQ(token.GetAdapterType(), ZData::DataAdapterType::Frame);
    EXPECT_EQ(token.GetCode(), 46);
    EXPECT_DOUBLE_EQ(token.GetParameter1().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(token.GetParameter2().toDouble(), 0.0);

    frame->DisconnectFromUpstreamAdapter();
    root.RemoveAdapter();
    frame.reset();
    EXPECT_EQ(log->deletions.Count(), 1);
}

TEST_F(FrameAdapterTest, BeforeTheFirstActivationNothingIsReadAndNoChangeGoesOn)
{
    Build(true);
    root.Acquire(40);
    frame->SetFrameSize(0.0, 10.0);

    EXPECT_EQ(frame->GetDataSize(), 0u);
    ZDataValue value;
    EXPECT_EQ(frame->GetDataAtIndex(0, value), Error::InvalidIndex);
    EXPECT_EQ(frame->GetIndependentValueAtIndex(0, value), Error::InvalidIndex);
    EXPECT_EQ(frame->GetCurrentDataValue(value), Error::InvalidIndex);
    unsigned int count = 5;
    QVector<ZDataValue> values;
    EXPECT_EQ(frame->GetDataRangeAtIndex(0, count, values), Error::InvalidIndex);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(frame->GetIndependentDataRangeAtIndex(0, count, values), Error::InvalidIndex);
    unsigned int index = 0;
    EXPECT_EQ(frame->GetDataByIndependentVar(ZDataValue(0.5), index, value), Error::InvalidValue);

    root.Acquire(45);
    EXPECT_TRUE(log->changes.IsEmpty());
    EXPECT_EQ(log->ends.Count(), 0);
}

TEST_F(FrameAdapterTest, AFrameAroundATriggerAtThreeFillsAsDataArriveAndEndsAtThirteen)
{
    Build(false);
    root.Acquire(50); // up to 5.0
    frame->SetFrameSize(0.0, 10.0);
    frame->Activate(3.0);

    EXPECT_TRUE(frame->IsActivated());
    EXPECT_TRUE(frame->IsFrameInProgress());
    EXPECT_EQ(log->begins.Count(), 1);
    EXPECT_EQ(First(), 30u);
    EXPECT_EQ(Last(), 130u);
    EXPECT_DOUBLE_EQ(frame->GetFrameStart(), 3.0);
    EXPECT_DOUBLE_EQ(frame->GetFrameEnd(), 13.0);
    EXPECT_EQ(frame->GetDataSize(), 21u);
    ZDataValue value;
    ASSERT_EQ(frame->GetIndependentValueAtIndex(0, value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 3.0, 1e-9);
    ASSERT_EQ(frame->GetCurrentDataValue(value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 105.0, 1e-9);

    root.Acquire(129);
    EXPECT_EQ(log->ends.Count(), 0);
    EXPECT_TRUE(frame->IsFrameInProgress());
    ASSERT_FALSE(log->changes.IsEmpty());
    EXPECT_EQ(log->changes.Last(), (FrameEventLog::Change { 99, 99, Action::Appended, false, false }));

    root.Acquire(130);
    EXPECT_EQ(log->ends.Count(), 1);
    EXPECT_FALSE(frame->IsFrameInProgress());
    EXPECT_EQ(frame->GetDataSize(), 101u);
    ASSERT_EQ(frame->GetDataAtIndex(100, value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 113.0, 1e-9);
    EXPECT_EQ(frame->GetDataAtIndex(101, value), Error::InvalidIndex);

    // The completed frame stays as it is while data go on arriving.
    const int changes = log->changes.Count();
    root.Acquire(160);
    EXPECT_EQ(log->changes.Count(), changes);
    EXPECT_EQ(log->ends.Count(), 1);
    EXPECT_EQ(frame->GetDataSize(), 101u);
    unsigned int count = 50;
    QVector<ZDataValue> values;
    ASSERT_EQ(frame->GetDataRangeAtIndex(90, count, values), Error::NoError);
    EXPECT_EQ(count, 11u);
    ASSERT_EQ(values.size(), 11);
    EXPECT_NEAR(values.last().GetNumber(), 113.0, 1e-9);
    ASSERT_EQ(frame->GetCurrentDataValue(value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 113.0, 1e-9);

    // The next activation starts a new frame.
    frame->Activate(14.0);
    EXPECT_EQ(log->begins.Count(), 2);
    EXPECT_EQ(First(), 140u);
    EXPECT_EQ(frame->GetDataSize(), 21u);
}

TEST_F(FrameAdapterTest, RelativeReadsTakeTheTriggerOffUsableNumbersOnly)
{
    struct Case
    {
        bool relative;
        double atTrigger;
        double afterOneSecond;
    };
    const Case cases[] = { { true, 100.0, 101.0 }, { false, 103.0, 104.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        Build(c.relative);
        root.Acquire(60);
        // Points the trigger must not touch: empty, imaginary, invalid.
        root.dependents[41].SetEmpty();
        root.dependents[42].SetFlags(ZDataValue::ImaginaryKind);
        root.dependents[43].SetFlags(ZDataValue::RealKind | 0x10000000u);
        frame->SetFrameSize(1.0, 2.0);
        frame->Activate(3.0);
        ASSERT_EQ(First(), 20u);
        ASSERT_EQ(Last(), 50u);

        ZDataValue value;
        ASSERT_EQ(frame->GetDataAtIndex(10, value), Error::NoError);
        EXPECT_NEAR(value.GetNumber(), c.atTrigger, 1e-9);
        ASSERT_EQ(frame->GetIndependentValueAtIndex(10, value), Error::NoError);
        EXPECT_NEAR(value.GetNumber(), 3.0, 1e-9); // independent values are never shifted

        unsigned int count = 25;
        QVector<ZDataValue> values;
        ASSERT_EQ(frame->GetDataRangeAtIndex(20, count, values), Error::NoError);
        ASSERT_EQ(count, 11u);
        EXPECT_NEAR(values.at(0).GetNumber(), c.afterOneSecond, 1e-9);
        EXPECT_TRUE(values.at(1).IsEmpty());
        EXPECT_TRUE(values.at(2).IsImaginary());
        EXPECT_DOUBLE_EQ(values.at(2).GetNumber(), root.dependents[42].GetNumber());
        for (int i : { 1, 2, 3 }) {
            ASSERT_EQ(frame->GetDataAtIndex(20u + unsigned(i), value), Error::NoError);
            EXPECT_DOUBLE_EQ(value.GetNumber(), root.dependents[40 + i].GetNumber()) << i;
        }

        unsigned int index = 0;
        ASSERT_EQ(frame->GetDataByIndependentVar(ZDataValue(4.0), index, value), Error::NoError);
        EXPECT_EQ(index, 20u);
        EXPECT_NEAR(value.GetNumber(), c.afterOneSecond, 1e-9);
        EXPECT_EQ(frame->GetDataByIndependentVar(ZDataValue(1.5), index, value), Error::InvalidValue);
        EXPECT_EQ(frame->GetDataByIndependentVar(ZDataValue(5.5), index, value), Error::InvalidValue);

        TearDown();
        root.independents.clear();
        root.dependents.clear();
    }
}

TEST_F(FrameAdapterTest, ChangesArePassedOnShiftedIntoTheFrameAndTheLastPointEndsIt)
{
    struct Case
    {
        const char* name;
        unsigned int first;
        unsigned int last;
        bool relayed;
        unsigned int relayedFirst;
        unsigned int relayedLast;
        bool ends;
    };
    // The frame covers upstream points 30 to 130.
    const Case cases[] = {
        { "before the frame", 10, 20, false, 0, 0, false },
        { "across the frame start", 25, 35, true, 0, 5, false },
        { "inside", 40, 40, true, 10, 10, false },
        { "across the frame end", 120, 140, true, 90, 100, true },
        { "at the last point", 130, 130, true, 100, 100, true },
        { "over the whole frame", 0, 200, true, 0, 100, true },
        { "no points named", NoIndex, NoIndex, true, NoIndex, NoIndex, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(false);
        root.Acquire(20);
        frame->SetFrameSize(0.0, 10.0);
        frame->Activate(3.0);
        log->changes.Clear();

        RaiseChange(c.first, c.last, Action::Modified, true, true);
        if (c.relayed) {
            ASSERT_EQ(log->changes.Count(), 1);
            EXPECT_EQ(log->changes.First(),
                (FrameEventLog::Change { c.relayedFirst, c.relayedLast, Action::Modified, true, true }));
        } else {
            EXPECT_TRUE(log->changes.IsEmpty());
        }
        EXPECT_EQ(log->ends.Count(), c.ends ? 1 : 0);
        EXPECT_EQ(frame->IsFrameInProgress(), !c.ends);

        // Once the frame is complete nothing more goes on.
        if (c.ends) {
            RaiseChange(40, 40);
            EXPECT_EQ(log->changes.Count(), 1);
            EXPECT_EQ(log->ends.Count(), 1);
        }
        TearDown();
        root.independents.clear();
        root.dependents.clear();
    }
}

TEST_F(FrameAdapterTest, ANewFrameSizeLooksTheIndexesUpAgainAndAnnouncesTheFrame)
{
    Build(false);
    root.Acquire(80);
    frame->SetFrameSize(0.0, 10.0);
    frame->Activate(3.0);
    log->changes.Clear();

    // Shrinking the frame to points already there announces them and ends it.
    frame->SetFrameSize(0.5, 2.0);
    EXPECT_EQ(First(), 25u);
    EXPECT_EQ(Last(), 50u);
    EXPECT_DOUBLE_EQ(frame->GetPreTrigger(), 0.5);
    EXPECT_DOUBLE_EQ(frame->GetPostTrigger(), 2.0);
    EXPECT_EQ(frame->GetDataSize(), 26u);
    ASSERT_EQ(log->changes.Count(), 1);
    EXPECT_EQ(log->changes.First(), (FrameEventLog::Change { 0, 25, Action::Modified, true, false }));
    EXPECT_EQ(log->ends.Count(), 1);
    EXPECT_FALSE(frame->IsFrameInProgress());
}

TEST_F(FrameAdapterTest, ResetEndsTheFrameAndReInitializingRefusesReadsAgain)
{
    Build(false);
    root.Acquire(60);
    frame->SetFrameSize(0.0, 10.0);
    frame->Activate(3.0);

    frame->Reset();
    EXPECT_FALSE(frame->IsFrameInProgress());
    EXPECT_EQ(log->ends.Count(), 1);
    EXPECT_EQ(frame->GetDataSize(), 31u); // still readable

    frame->ReInitializeFrameAdapter();
    EXPECT_FALSE(frame->IsActivated());
    EXPECT_EQ(First(), NoIndex);
    EXPECT_EQ(Last(), NoIndex);
    EXPECT_DOUBLE_EQ(frame->GetTriggerValue(), 0.0);
    EXPECT_EQ(frame->GetDataSize(), 0u);
    ZDataValue value;
    EXPECT_EQ(frame->GetDataAtIndex(0, value), Error::InvalidIndex);
}

TEST_F(FrameAdapterTest, AnInputWhoseDataLagBehindTheTriggerShowsNothingAndNeverReadsPastItsData)
{
    // Without a regular time base nothing is found upstream: no first point.
    TestRootAdapter plain;
    for (int i = 0; i < 10; ++i)
        plain.AppendDataValue(ZDataValue(0.1 * i), ZDataValue(double(i)));
    ZFrameAdapter lagging(false);
    lagging.AddUpstreamAdapter(&plain);
    FrameEventLog lagLog(lagging);
    lagging.SetFrameSize(0.0, 10.0);
    lagging.Activate(3.0);

    EXPECT_EQ(lagging.GetDataSize(), 0u);
    ZDataValue value;
    EXPECT_EQ(lagging.GetDataAtIndex(0, value), Error::InvalidIndex);
    EXPECT_EQ(lagging.GetDataAtIndex(NoIndex, value), Error::InvalidIndex);
    plain.AppendDataValue(ZDataValue(1.0), ZDataValue(10.0));
    EXPECT_TRUE(lagLog.changes.IsEmpty());
    lagging.DisconnectFromUpstreamAdapter();
    plain.RemoveAdapter();
}

TEST_F(FrameAdapterTest, TextReadsAndEvaluationAreNotOffered)
{
    Build(false);
    root.Acquire(60);
    frame->Activate(3.0);
    ZStringValue text;
    unsigned int index = 0;
    unsigned int count = 3;
    QVector<ZStringValue> texts;
    ZDataValue result;
    EXPECT_EQ(frame->GetDataAtIndex(0, text), Error::InvalidOperation);
    EXPECT_EQ(frame->GetDataRangeAtIndex(0, count, texts), Error::InvalidOperation);
    EXPECT_EQ(frame->GetCurrentDataValue(text), Error::InvalidOperation);
    EXPECT_EQ(frame->GetDataByIndependentVar(ZDataValue(3.0), index, text), Error::InvalidOperation);
    EXPECT_EQ(frame->EvaluateAt(ZDataValue(3.0), result), Error::InvalidOperation);
}

} // namespace FrameAdapterTestNs
