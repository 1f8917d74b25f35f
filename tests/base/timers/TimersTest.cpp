#include "base/events/ZEvent.h"
#include "base/timers/ZHighResolutionTimer.h"
#include "base/timers/ZSystemUtility.h"
#include "base/timers/ZTimer.h"
#include "doubles/TimersLogCapture.h"
#include "support/SpinUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace TimersTestNs {

// Counts the Elapsed firings it receives and remembers their timer ids; an
// optional action runs inside the handler.
class ElapsedCounter : public ZEventHandlerHost
{
public:
    using Delegate = ZTwoArgDelegate<ElapsedCounter, ElapsedCounter, ZTimer&, ZTimerElapsedEventArgs&>;

    void Subscribe(ZTimer& timer) { timer.Elapsed.AddDelegate(Delegate(this, &ElapsedCounter::OnElapsed)); }
    void OnElapsed(ZTimer& timer, ZTimerElapsedEventArgs& args)
    {
        mTimers.push_back(&timer);
        mIds.push_back(args.GetTimerId());
        ++mDepth;
        mMaxDepth = std::max(mMaxDepth, mDepth);
        if (mAction)
            mAction();
        --mDepth;
    }
    int Count() const { return static_cast<int>(mIds.size()); }

    std::vector<ZTimer*> mTimers;
    std::vector<int> mIds;
    std::function<void()> mAction;
    int mDepth = 0;
    int mMaxDepth = 0;
};

std::atomic<quint64> gFakeMonotonicMicroseconds { 0 };
std::atomic<quint64> gFakeWallMicroseconds { 0 };
quint64 FakeMonotonicClock()
{
    return gFakeMonotonicMicroseconds.load();
}
quint64 FakeWallClock()
{
    return gFakeWallMicroseconds.load();
}

// Both clocks under the test's control.
class TimersStopwatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFakeMonotonicMicroseconds = 1'000'000;
        gFakeWallMicroseconds = 1'700'000'000'123'456ULL;
        ZSystemUtility::SetMonotonicClockSource(&FakeMonotonicClock);
        ZSystemUtility::SetWallClockSource(&FakeWallClock);
    }
    void TearDown() override
    {
        ZSystemUtility::SetMonotonicClockSource(nullptr);
        ZSystemUtility::SetWallClockSource(nullptr);
    }
    static void Advance(quint64 microseconds) { gFakeMonotonicMicroseconds += microseconds; }
};

TEST(TimersTest, RepeatingTimerFiresUntilStopped)
{
    ZTimer timer(TimerRepeat::Repeating);
    ElapsedCounter counter;
    counter.Subscribe(timer);
    timer.SetInterval(5);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());

    ASSERT_TRUE(LvTest::SpinUntil([&] { return counter.Count() >= 3; }));
    EXPECT_EQ(counter.mTimers[0], &timer);
    EXPECT_NE(counter.mIds[0], -1);
    EXPECT_EQ(counter.mIds[0], counter.mIds[2]);

    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    const int fired = counter.Count();
    LvTest::SpinFor(40);
    EXPECT_EQ(counter.Count(), fired);
}

TEST(TimersTest, OnceTimerFiresOncePerStartWithoutAnId)
{
    ZTimer timer(TimerRepeat::Once);
    ElapsedCounter counter;
    counter.Subscribe(timer);
    timer.SetInterval(5);

    timer.Start();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return counter.Count() == 1; }));
    LvTest::SpinFor(40);
    EXPECT_EQ(counter.Count(), 1);
    EXPECT_EQ(counter.mIds[0], -1);
    EXPECT_FALSE(timer.IsRunning());

    timer.Start();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return counter.Count() == 2; }));
    EXPECT_EQ(counter.mIds[1], -1);
}

TEST(TimersTest, RestartLeavesAStoppedTimerStopped)
{
    ZTimer timer(TimerRepeat::Repeating);
    ElapsedCounter counter;
    counter.Subscribe(timer);
    timer.SetInterval(1);
    timer.Restart();
    EXPECT_FALSE(timer.IsRunning());
    LvTest::SpinFor(30);
    EXPECT_EQ(counter.Count(), 0);
}

TEST(TimersTest, RestartOfARunningTimerCountsTheIntervalAnew)
{
    constexpr int kIntervalMs = 1000;
    ZTimer timer(TimerRepeat::Once);
    ElapsedCounter counter;
    QElapsedTimer clock;
    qint64 firedAfterRestartMs = -1;
    counter.mAction = [&] { firedAfterRestartMs = clock.elapsed(); };
    counter.Subscribe(timer);
    timer.SetInterval(kIntervalMs);

    timer.Start();
    LvTest::SpinFor(kIntervalMs / 4);
    ASSERT_EQ(counter.Count(), 0);
    clock.start();
    timer.Restart();
    EXPECT_TRUE(timer.IsRunning());

    ASSERT_TRUE(LvTest::SpinUntil([&] { return counter.Count() == 1; }, 10000));
    // Qt's coarse timers may fire up to 5% early; without the restart the
    // firing would come a quarter interval sooner.
    EXPECT_GE(firedAfterRestartMs, kIntervalMs * 9 / 10);
}

TEST(TimersTest, ElapsedHandlerMayDestroyOtherSubscribersAndStopOrDestroyOtherTimers)
{
    auto first = std::make_unique<ZTimer>(TimerRepeat::Repeating);
    auto second = std::make_unique<ZTimer>(TimerRepeat::Repeating);
    ZTimer third(TimerRepeat::Repeating);
    ElapsedCounter killer, thirdCounter;
    auto victim = std::make_unique<ElapsedCounter>();

    killer.Subscribe(*first);
    victim->Subscribe(*first);
    victim->Subscribe(*second);
    thirdCounter.Subscribe(third);
    killer.mAction = [&] {
        victim.reset();
        second.reset();
        third.Stop();
    };
    first->SetInterval(0);
    second->SetInterval(0);
    third.SetInterval(200);
    first->Start();
    second->Start();
    third.Start();

    ASSERT_TRUE(LvTest::SpinUntil([&] { return killer.Count() >= 1; }));
    killer.mAction = nullptr;
    EXPECT_EQ(victim, nullptr);
    LvTest::SpinFor(300);
    EXPECT_GE(killer.Count(), 2);
    EXPECT_EQ(thirdCounter.Count(), 0);
    EXPECT_FALSE(third.IsRunning());
}

TEST(TimersTest, DestroyedTimerDetachesItsSubscribersAndNeverFires)
{
    auto counter = std::make_unique<ElapsedCounter>();
    auto timer = std::make_unique<ZTimer>(TimerRepeat::Repeating);
    counter->Subscribe(*timer);
    timer->SetInterval(0);
    timer->Start();
    timer.reset();
    LvTest::SpinFor(30);
    EXPECT_EQ(counter->Count(), 0);
    counter.reset();
}

TEST(TimersTest, HandlerMayDestroyTheTimerThatIsFiring)
{
    for (TimerRepeat::Enum repeat : { TimerRepeat::Once, TimerRepeat::Repeating }) {
        SCOPED_TRACE(repeat);
        auto timer = std::make_unique<ZTimer>(repeat);
        ElapsedCounter destroyer, later;
        destroyer.Subscribe(*timer);
        later.Subscribe(*timer);
        destroyer.mAction = [&] { timer.reset(); };
        timer->SetInterval(0);
        timer->Start();

        ASSERT_TRUE(LvTest::SpinUntil([&] { return timer == nullptr; }));
        LvTest::SpinFor(30);
        EXPECT_EQ(destroyer.Count(), 1);
        EXPECT_EQ(later.Count(), 0);
    }
}

TEST(TimersTest, NestedEventLoopInAHandlerIsNotReenteredByTheSameTimer)
{
    ZTimer timer(TimerRepeat::Repeating);
    ElapsedCounter counter;
    counter.Subscribe(timer);
    counter.mAction = [&] {
        if (counter.Count() == 1)
            LvTest::SpinFor(30);
    };
    timer.SetInterval(0);
    timer.Start();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return counter.Count() >= 3; }));
    timer.Stop();
    EXPECT_EQ(counter.mMaxDepth, 1);
}

TEST_F(TimersStopwatchTest, ElapsedTimeAcrossASecondBoundary)
{
    gFakeMonotonicMicroseconds = 1'900'000;
    ZHighResolutionTimer stopwatch;
    EXPECT_FALSE(stopwatch.IsRunning());
    stopwatch.StartTimer();
    EXPECT_TRUE(stopwatch.IsRunning());
    gFakeMonotonicMicroseconds = 2'100'000;
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedTimeInMs(), 200.0);
    stopwatch.StopTimer();
    // A stopped stopwatch keeps its reading, and setting the clock of the day
    // back does not change it.
    Advance(5'000'000);
    gFakeWallMicroseconds = 1'000;
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedTimeInMs(), 200.0);
}

TEST_F(TimersStopwatchTest, ResetAndAccumulate)
{
    ZHighResolutionTimer stopwatch(true, QStringLiteral("Step"), 0, false);
    Advance(1'500);
    stopwatch.AccumulateTime();
    stopwatch.ResetTimer();
    EXPECT_TRUE(stopwatch.IsRunning());
    Advance(2'250);
    stopwatch.AccumulateTime();
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedTimeInMs(), 2.25);
    EXPECT_DOUBLE_EQ(stopwatch.GetAccumulatedTimeInMs(true), 3.75);
    EXPECT_DOUBLE_EQ(stopwatch.GetAccumulatedTimeInMs(false), 0.0);

    stopwatch.StopTimer();
    stopwatch.ResetTimer();
    EXPECT_FALSE(stopwatch.IsRunning());
    EXPECT_DOUBLE_EQ(stopwatch.GetElapsedTimeInMs(), 0.0);
}

TEST_F(TimersStopwatchTest, ElapsedTexts)
{
    struct Case
    {
        const char* label;
        quint64 elapsedMicroseconds;
        double thresholdMs;
        bool inSeconds;
        bool withTimestamp;
        bool withParentheses;
        const char* text;
    };
    const Case cases[] = {
        { "Load", 12'600, 10, false, true, true, "1700000000123.5Load 13(MS)" },
        { "Load", 12'600, 50, false, true, true, "1700000000123.5Load LESS THAN TOI: 50(MS)" },
        { "Load", 12'600, 10, false, false, true, "Load 13(MS)" },
        { "Load", 12'600, 10, false, false, false, "Load 13MS" },
        { "Load", 50'000, 50, false, false, false, "Load LESS THAN TOI: 50MS" },
        { "", 12'600, 10, false, true, true, "13(MS)" },
        { "", 12'600, 50, false, true, false, "LESS THAN TOI: 50MS" },
        { "Save", 12'600'000, 10, true, true, true, "1700000000.1Save 13(S)" },
        { "Save", 12'600'000, 10, true, false, false, "Save 13S" },
        { "Save", 12'600'000, 50'000, true, false, true, "Save LESS THAN TOI: 50(S)" },
        { "Save", 12'600'000, 50'000, true, false, false, "Save LESS THAN TOI: 50S" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZHighResolutionTimer stopwatch(true, QString::fromUtf8(c.label), c.thresholdMs, false);
        Advance(c.elapsedMicroseconds);
        stopwatch.StopTimer();
        const QString text = c.inSeconds
            ? stopwatch.GetElapsedTimeInSText(c.withTimestamp, c.withParentheses)
            : stopwatch.GetElapsedTimeInMsText(c.withTimestamp, c.withParentheses);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_DOUBLE_EQ(ZHighResolutionTimer::GetCurrentTimeInMs(), 1'700'000'000'123.456);
}

TEST_F(TimersStopwatchTest, LogOutput)
{
    LvTest::TimersLogCapture capture;
    {
        ZHighResolutionTimer stopwatch(true, QStringLiteral("Save"), 0, true);
        Advance(12'600);
        stopwatch.OutputElapsedTimeInMs(QStringLiteral("Load %1 %s"));
    }
    ZHighResolutionTimer::PrintDebugMessage("%s=%d", "count", 5);
    ZHighResolutionTimer::PrintDebugMessage("%s", "literal %n %s");
    const std::string longText(2000, 'a');
    ZHighResolutionTimer::PrintDebugMessage("%s", longText.c_str());

    const QStringList messages = capture.Messages();
    ASSERT_EQ(messages.size(), 5);
    EXPECT_EQ(messages[0], QStringLiteral("Load %1 %s: 13(ms)"));
    EXPECT_EQ(messages[1], QStringLiteral("Save 13(MS)\n"));
    EXPECT_EQ(messages[2], QStringLiteral("count=5\n"));
    EXPECT_EQ(messages[3], QStringLiteral("literal %n %s\n"));
    EXPECT_EQ(messages[4], QString(998, QLatin1Char('a')) + QLatin1Char('\n'));
}

} // namespace TimersTestNs
