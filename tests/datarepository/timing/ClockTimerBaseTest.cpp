#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/timing/ZClockTimerMeasurement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace ClockTimerBaseTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

// A clock timer that follows the runs, driven by a clock the test moves.
class ClockTimerBaseTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mTimer = std::make_unique<ZClockTimerMeasurement>(ExperimentUID(QUuid::createUuid()), true, false);
        mTimer->SetMonotonicClock([this]() { return mNow; });
    }

    void Start(double period)
    {
        mTimer->SetSamplePeriod(period);
        mTimer->StartCollectingData(
            mRun, Group::Run, 1, Mode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
    }
    void TickAt(qint64 ms)
    {
        mNow = ms;
        mTimer->Tick();
    }
    QVector<double> Times()
    {
        ZDataSet* set = mTimer->GetDataSet(mRun);
        QVector<double> times;
        if (!set)
            return times;
        for (unsigned int i = 0; i < set->GetDataSizeFullAccess(); ++i) {
            ZDataValue value;
            set->GetIndependentValueAtIndex(i, value);
            times.append(value.GetNumber());
        }
        return times;
    }

    qint64 mNow = 10000;
    ExperimentUID mRun { QUuid::createUuid() };
    std::unique_ptr<ZClockTimerMeasurement> mTimer;
};

TEST_F(ClockTimerBaseTest, FirstTickYieldsTwoTimesAndEachLaterTickOne)
{
    Start(0.1);
    EXPECT_EQ(mTimer->GetTickInterval(), 100);
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    TickAt(10100);
    ASSERT_EQ(Times().size(), 2);
    EXPECT_NEAR(Times().last(), 0.1, 1e-12);
    TickAt(10200);
    ASSERT_EQ(Times().size(), 3);
    EXPECT_NEAR(mTimer->GetLastStoredTimeValue().GetNumber(), 0.2, 1e-12);
}

TEST_F(ClockTimerBaseTest, ShortPeriodTicksEvery50MsAndLosesNoSampleOnIrregularTicks)
{
    Start(0.01);
    EXPECT_EQ(mTimer->GetTickInterval(), 50);
    // Late, early and bunched ticks: the clock is read at each one, so the
    // count always matches the time elapsed since the start.
    const qint64 ticks[] = { 10050, 10123, 10149, 10151, 10300, 11007 };
    for (qint64 tick : ticks) {
        SCOPED_TRACE(tick);
        TickAt(tick);
        const qint64 elapsedMs = tick - 10000 + 50;
        EXPECT_EQ(Times().size(), int(elapsedMs / 10));
        EXPECT_NEAR(Times().last(), double(elapsedMs / 10 - 1) * 0.01, 1e-9);
    }
    // No duplicates: every step is one period.
    const QVector<double> times = Times();
    for (int i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.01, 1e-9);
}

TEST_F(ClockTimerBaseTest, HoursOfTicksDoNotDrift)
{
    Start(0.05);
    qint64 now = 10000;
    // Ticks a little late each time, for two simulated hours.
    for (int i = 0; i < 144000; ++i) {
        now += 50 + (i % 3);
        TickAt(now);
    }
    const double elapsed = double(now - 10000 + 50) / 1000.0;
    EXPECT_NEAR(mTimer->GetLastStoredTimeValue().GetNumber() + 0.05, elapsed, 0.05 + 1e-9);
}

TEST_F(ClockTimerBaseTest, TickWithinOnePeriodAddsNothingAndKeepsTheAnchor)
{
    Start(0.5);
    TickAt(10200); // 0.7 s since the anchor: one period
    ASSERT_EQ(Times(), QVector<double>({ 0.0 }));
    TickAt(10400); // 0.2 s after the anchor moved: nothing
    EXPECT_EQ(Times().size(), 1);
    TickAt(10700); // 0.5 s after the anchor: the next period
    ASSERT_EQ(Times().size(), 2);
    EXPECT_NEAR(Times().last(), 0.5, 1e-12);
}

TEST_F(ClockTimerBaseTest, SettingAnEarlierTimeTruncatesOrHoldsTheClockBack)
{
    Start(0.1);
    TickAt(11000); // 0 ... 1.0
    ASSERT_EQ(Times().size(), 11);

    // Without truncation nothing is deleted; the next ticks only catch up.
    mTimer->SetCurrentTimeValue(ZDataValue(0.5), false);
    EXPECT_EQ(Times().size(), 11);
    TickAt(11400);
    EXPECT_EQ(Times().size(), 11);
    TickAt(11600);
    EXPECT_EQ(Times().size(), 12);

    // With truncation every later point goes.
    mTimer->SetCurrentTimeValue(ZDataValue(0.3), true);
    ASSERT_EQ(Times().size(), 4);
    EXPECT_NEAR(Times().last(), 0.3, 1e-9);
    // A later value extends the axis.
    mTimer->SetCurrentTimeValue(ZDataValue(0.6), true);
    EXPECT_EQ(Times().size(), 7);
}

TEST_F(ClockTimerBaseTest, StopEndsTheTicksAndForgetsTheCurrentSet)
{
    Start(0.1);
    TickAt(10200);
    mTimer->StopCollectingData(ZData::MaxTimeValue);
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    EXPECT_FALSE(mTimer->IsCollecting());
    EXPECT_EQ(mTimer->GetCurrentDataSet(), nullptr);
    TickAt(20000);
    EXPECT_EQ(Times().size(), 3);
}

TEST_F(ClockTimerBaseTest, DefaultRangeIsZeroToTen)
{
    ZDataValue minimum;
    ZDataValue maximum;
    EXPECT_EQ(mTimer->GetDefaultDataRange(minimum, maximum), ZData::DataError::NoError);
    EXPECT_EQ(minimum.GetNumber(), 0.0);
    EXPECT_EQ(maximum.GetNumber(), 10.0);
}

TEST_F(ClockTimerBaseTest, PeriodOpensInMillisecondsOrSeconds)
{
    struct Case
    {
        const char* periodIsDouble;
        const char* period;
        double seconds;
    };
    const Case cases[] = {
        { nullptr, "100", 0.1 },
        { "TRUE", "0.25", 0.25 },
        { "FALSE", "2000", 2.0 },
        // Text that is no period keeps the one in use.
        { "TRUE", "none", 1.0 },
        { nullptr, "-5", 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        ZClockTimerMeasurement opened;
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSource"));
        if (c.periodIsDouble)
            element.setAttribute(QStringLiteral("PeriodIsDouble"), QString::fromLatin1(c.periodIsDouble));
        element.setAttribute(QStringLiteral("Period"), QString::fromLatin1(c.period));
        opened.Open(element);
        EXPECT_DOUBLE_EQ(opened.GetSamplePeriod(), c.seconds);
    }
}

} // namespace ClockTimerBaseTestNs
