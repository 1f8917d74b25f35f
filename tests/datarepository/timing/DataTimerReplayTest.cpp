#include "RunDataTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IClockTimerMeasurement.h"
#include "datarepository/timing/ZClockTimerBase.h"
#include "datarepository/timing/ZDataTimer.h"
#include "doubles/FakeTimeSyncPlayer.h"
#include "support/ZEventSpy.h"

#include <QStringList>

#include <cmath>

#include <gtest/gtest.h>

namespace DataTimerReplayTestNs {

using Group = ZData::DataParameter::DataGroup;

// Replays the recorded runs of a repository whose data timer reads a clock
// the test moves. Run 3 spans 0 to 1.5 s with samples every 0.5 s.
class DataTimerReplayTest : public LvTest::RunDataFixture
{
public:
    void SetUp() override
    {
        LvTest::RunDataFixture::SetUp();
        RecordThreeRuns();
        mTimer = Repository().GetDataTimerObject();
        ASSERT_NE(mTimer, nullptr);
        mTimer->SetMonotonicClock([this]() { return mNow; });
    }
    void TearDown() override
    {
        Repository().StopDataReplay();
        LvTest::RunDataFixture::TearDown();
    }

    void Replay(unsigned int run) { Repository().StartDataReplay(Group::Run, run); }
    // The tick timer's ticks, every 50 ms, until the time given.
    void RunClockUntil(qint64 ms)
    {
        while (mNow + 50 <= ms) {
            mNow += 50;
            if (mTimer->IsTickTimerRunning())
                mTimer->Tick();
        }
    }
    double Time() const { return mTimer->GetCurrentReplayTime(); }
    // The replay time as the sensor's run set sees it: its visible size.
    unsigned int VisibleSamples(unsigned int run)
    {
        ZDataSet* set = mMeasurement->GetDataSet(RunID(run));
        return set ? set->GetDataSize() : 0;
    }

    qint64 mNow = 100000;
    ZDataTimer* mTimer = nullptr;
};

TEST_F(DataTimerReplayTest, StartingAReplayKnowsTheSpanAndSpeeds)
{
    ZData::IDataReplayControl* control = Repository().GetDataReplayControl();
    ASSERT_EQ(control, static_cast<ZData::IDataReplayControl*>(mTimer));
    ZDataValue start;
    ZDataValue end;
    control->GetReplayTimeSpan(start, end);
    EXPECT_EQ(start.GetNumber(), 0.0);
    EXPECT_EQ(end.GetNumber(), 0.0);

    Replay(3);
    EXPECT_TRUE(control->IsReplayActive());
    EXPECT_TRUE(mTimer->IsReplayReady());
    EXPECT_FALSE(control->IsPlaying());
    control->GetReplayTimeSpan(start, end);
    // One tick (the smaller of the run's 0.5 s sample period and 0.1 s) before the first data.
    EXPECT_NEAR(start.GetNumber(), -0.1, 1e-9);
    EXPECT_NEAR(end.GetNumber(), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(control->GetReplayStartTime(), 0.0);
    int slowest = 0;
    int fastest = 0;
    control->GetReplaySpeedRange(slowest, fastest);
    EXPECT_EQ(slowest, -4);
    EXPECT_EQ(fastest, 4);

    Repository().StopDataReplay();
    EXPECT_FALSE(control->IsReplayActive());
    control->GetReplayTimeSpan(start, end);
    EXPECT_EQ(end.GetNumber(), 0.0);
}

TEST_F(DataTimerReplayTest, LongRunsOfferFasterSpeeds)
{
    struct Case
    {
        unsigned int run;
        double last;
        int fastest;
    };
    // log2(480 / 60) = 3 is raised to 4; log2(3,840,000 / 60) rounds to 16.
    const Case cases[] = { { 4, 480.0, 4 }, { 5, 3840000.0, 16 } };
    LvTest::TestExperimentEngine engine(Repository());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        engine.RecordRun(c.run, QStringLiteral("Long"), mHardware, { LvTest::Ramp(0.0, c.last, 2) });
        Replay(c.run);
        int slowest = 0;
        int fastest = 0;
        mTimer->GetReplaySpeedRange(slowest, fastest);
        EXPECT_EQ(fastest, c.fastest);
        Repository().StopDataReplay();
    }
}

TEST_F(DataTimerReplayTest, PlayingMovesTheRunsToTheClockAndPausesAtTheEnd)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    LvTest::ZEventJournal<QString> events;
    events.Watch(control.PlayStartedEvent, [](ZData::IDataReplayControl&) { return QStringLiteral("play"); });
    events.Watch(control.PlayPausedEvent, [](ZData::IDataReplayControl&) { return QStringLiteral("pause"); });
    control.GotoBeginningOfData();
    EXPECT_NEAR(Time(), -0.1, 1e-9);
    control.Play();
    EXPECT_TRUE(control.IsPlaying());
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    RunClockUntil(mNow + 700);
    EXPECT_NEAR(Time(), 0.5, 1e-9);
    // The sensor's run shows the samples up to the replay time: 0 and 0.5.
    EXPECT_EQ(VisibleSamples(3), 2u);
    RunClockUntil(mNow + 5000);
    EXPECT_NEAR(Time(), 1.5, 1e-9);
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    EXPECT_EQ(VisibleSamples(3), 4u);
    EXPECT_EQ(events.Entries(), QList<QString>({ QStringLiteral("play"), QStringLiteral("pause") }));

    // Play at the end starts again from the beginning.
    control.Play();
    EXPECT_NEAR(Time(), -0.1, 1e-9);
    EXPECT_TRUE(control.IsPlaying());
}

TEST_F(DataTimerReplayTest, RepeatRestartsWithoutAPause)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    LvTest::ZEventSpy paused(control.PlayPausedEvent);
    control.SetReplayRepeat(true);
    control.GotoBeginningOfData();
    control.Play();
    RunClockUntil(mNow + 1700);
    RunClockUntil(mNow + 200);
    EXPECT_TRUE(control.IsPlaying());
    EXPECT_LT(Time(), 0.5);
    EXPECT_EQ(paused.Count(), 0);
}

TEST_F(DataTimerReplayTest, SpeedCodeScalesTheClock)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    LvTest::ZEventSpy changed(control.ReplaySpeedChangedEvent);
    control.SetReplaySpeed(-2);
    EXPECT_EQ(control.GetReplaySpeed(), -2);
    control.SetReplaySpeed(-2);
    EXPECT_EQ(changed.Count(), 1);
    control.GotoBeginningOfData();
    control.Play();
    // A quarter of real time: 0.1 s of replay takes 400 ms.
    RunClockUntil(mNow + 800);
    EXPECT_NEAR(Time(), 0.0, 1e-9);
    control.Pause();
    control.SetReplaySpeed(1);
    control.Play();
    RunClockUntil(mNow + 100);
    EXPECT_NEAR(Time(), 0.2, 1e-9);
}

TEST_F(DataTimerReplayTest, SpeedCodesOutsideTheRangeAreBroughtInside)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    int slowest = 0;
    int fastest = 0;
    control.GetReplaySpeedRange(slowest, fastest);
    // A damaged experiment file can carry any number.
    control.SetReplaySpeed(100000);
    EXPECT_EQ(control.GetReplaySpeed(), fastest);
    control.SetReplaySpeed(-100000);
    EXPECT_EQ(control.GetReplaySpeed(), slowest);
    control.GotoBeginningOfData();
    control.Play();
    RunClockUntil(mNow + 160);
    EXPECT_TRUE(std::isfinite(Time()));
}

TEST_F(DataTimerReplayTest, StepsAndJumpsStayInsideTheSpan)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    control.GotoBeginningOfData();
    EXPECT_NEAR(Time(), -0.1, 1e-9);
    // A step is the run's sample period.
    control.StepForward();
    EXPECT_NEAR(Time(), 0.4, 1e-9);
    control.StepForward();
    EXPECT_NEAR(Time(), 0.9, 1e-9);
    control.StepBackward();
    EXPECT_NEAR(Time(), 0.4, 1e-9);
    control.StepBackward(); // not past the beginning
    EXPECT_NEAR(Time(), -0.1, 1e-9);
    control.GotoTime(1.0);
    EXPECT_NEAR(Time(), 1.0, 1e-9);
    EXPECT_EQ(VisibleSamples(3), 3u);
    control.GotoTime(-5.0); // before the span: ignored
    EXPECT_NEAR(Time(), 1.0, 1e-9);
    control.GotoEndOfData();
    EXPECT_NEAR(Time(), 1.5, 1e-9);
    control.StepForward(); // at the end: nothing
    EXPECT_NEAR(Time(), 1.5, 1e-9);
}

TEST_F(DataTimerReplayTest, PlayersJoinAndTheOneWithAnOffsetDrivesTime)
{
    FakeTimeSyncPlayer plain;
    plain.rate = 0.02;
    FakeTimeSyncPlayer shifted;
    shifted.rate = 0.04;
    shifted.offset = 0.5;
    Repository().RegisterDataReplayTimeSync(&plain);
    Repository().RegisterDataReplayTimeSync(&shifted);
    Repository().RegisterDataReplayTimeSync(&shifted); // once only
    EXPECT_EQ(mTimer->GetNumberOfTimeSyncControls(), 2);
    // A player with a sync offset outranks a faster one without.
    EXPECT_EQ(mTimer->GetDataTimeSyncAndControl(), &shifted);
    EXPECT_TRUE(mTimer->GetHasVideoData());

    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    plain.commands.clear();
    control.Mute(true);
    control.SetVolume(20.0);
    control.SetReplaySpeed(1);
    EXPECT_EQ(plain.commands,
        QStringList({ QStringLiteral("mute 1"), QStringLiteral("volume 20"), QStringLiteral("speed 1") }));
    EXPECT_EQ(shifted.commands.mid(shifted.commands.size() - 3), plain.commands);

    // The selected player's time moves the replay once it is a tick ahead.
    control.SetReplaySpeed(0);
    control.GotoBeginningOfData();
    shifted.FireTime(0.3);
    EXPECT_NEAR(Time(), 0.3, 1e-9);
    shifted.FireTime(0.32); // closer than 50 ms: dropped
    EXPECT_NEAR(Time(), 0.3, 1e-9);
    // The replay runs on the player's 0.04 s grid.
    shifted.FireTime(0.38);
    EXPECT_NEAR(Time(), 0.38, 1e-9);

    Repository().UnregisterDataReplayTimeSync(&shifted);
    EXPECT_EQ(mTimer->GetDataTimeSyncAndControl(), &plain);
    EXPECT_NEAR(Time(), 0.38, 1e-9);
    shifted.FireTime(1.0); // no longer followed
    EXPECT_NEAR(Time(), 0.38, 1e-9);
    Repository().UnregisterDataReplayTimeSync(&plain);
    EXPECT_EQ(mTimer->GetDataTimeSyncAndControl(), nullptr);
}

TEST_F(DataTimerReplayTest, AJumpPastTheEndWaitsForTheSpanToGrow)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    control.GotoBeginningOfData();
    control.GotoTime(5.0);
    EXPECT_NEAR(Time(), -0.1, 1e-9);
    // A player whose recording lasts 6 s lengthens the span: the jump happens.
    FakeTimeSyncPlayer player;
    player.rate = 0.1;
    player.duration = 6.0;
    Repository().RegisterDataReplayTimeSync(&player);
    ZDataValue start;
    ZDataValue end;
    control.GetReplayTimeSpan(start, end);
    EXPECT_NEAR(end.GetNumber(), 6.0, 1e-9);
    EXPECT_NEAR(Time(), 5.0, 1e-9);
    EXPECT_TRUE(player.commands.contains(QStringLiteral("goto 5")));

    // An offset moves the span's start back by it and its end out by it.
    player.FireOffsetChanged(1.0);
    control.GetReplayTimeSpan(start, end);
    EXPECT_NEAR(start.GetNumber(), -1.1, 1e-9);
    EXPECT_NEAR(end.GetNumber(), 2.5, 1e-9);
    Repository().StopDataReplay();
    Repository().UnregisterDataReplayTimeSync(&player);
}

TEST_F(DataTimerReplayTest, VolumeEventsOnlyForChanges)
{
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    LvTest::ZEventSpy volume(control.ReplayVolumeChangedEvent,
        [](ZData::IDataReplayControl&, ZData::ZDataReplayVolumeChangedEventArgs& args) {
            return QStringLiteral("%1 %2").arg(args.mVolume).arg(args.mMuted);
        });
    control.SetVolume(control.GetVolume());
    control.Mute(false);
    EXPECT_EQ(volume.Count(), 0);
    control.SetVolume(70.0);
    control.Mute(true);
    EXPECT_EQ(volume.Records(), QList<QString>({ QStringLiteral("70 0"), QStringLiteral("70 1") }));
}

TEST_F(DataTimerReplayTest, PlayerEndLetsTheClockFinishTheSpan)
{
    FakeTimeSyncPlayer player;
    player.rate = 0.04;
    Repository().RegisterDataReplayTimeSync(&player);
    Replay(3);
    ZData::IDataReplayControl& control = *mTimer;
    control.GotoBeginningOfData();
    control.Play();
    // The replay starts a tick before 0: the player starts at 0, and from
    // then on it drives the time while the own clock stands.
    EXPECT_FALSE(player.commands.contains(QStringLiteral("play")));
    RunClockUntil(mNow + 200);
    EXPECT_TRUE(player.commands.contains(QStringLiteral("play")));
    EXPECT_FALSE(mTimer->IsTickTimerRunning());
    player.FireTime(0.6);
    player.FireEnded(0.6);
    EXPECT_TRUE(mTimer->IsTickTimerRunning());
    RunClockUntil(mNow + 2000);
    // The end lies on the player's grid.
    ZDataValue start;
    ZDataValue end;
    control.GetReplayTimeSpan(start, end);
    EXPECT_NEAR(end.GetNumber(), 1.48, 1e-9);
    EXPECT_NEAR(Time(), end.GetNumber(), 1e-9);
    Repository().StopDataReplay();
    Repository().UnregisterDataReplayTimeSync(&player);
}

TEST_F(DataTimerReplayTest, ClockTimersFollowTheReplayAndKeepTheirRunAfterwards)
{
    const ZDataToken token = Repository().AddUserClockTimer(true, false);
    auto* clock = dynamic_cast<ZClockTimerBase*>(Repository().FindDataSource(token.GetDataSourceID()));
    ASSERT_NE(clock, nullptr);
    clock->SetMonotonicClock([this]() { return mNow; });
    Repository().StartCollectingRunData(Group::Run, 4, QStringLiteral("Run 4"),
        ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue);
    mHardware.SendBlock(LvTest::Ramp(0.0, 0.5, 4));
    mNow += 1500; // with the interval before the start: 0 to 1.5 s
    clock->Tick();
    Repository().StopCollectingRunData();
    ZDataSet* run = clock->GetDataSet(RunID(4));
    ASSERT_NE(run, nullptr);
    const QVector<double> recorded = LvTest::SetValues(*run, true);
    ASSERT_EQ(recorded.size(), 16);

    Replay(4);
    EXPECT_EQ(clock->GetCurrentDataSet(), run);
    mTimer->GotoTime(0.5);
    EXPECT_NEAR(LvTest::SetValues(*run, true).last(), 0.5, 1e-9);
    mTimer->GotoTime(1.0);
    EXPECT_NEAR(LvTest::SetValues(*run, true).last(), 1.0, 1e-9);
    mTimer->GotoTime(0.2);
    Repository().StopDataReplay();
    // The recorded run is whole again.
    EXPECT_EQ(LvTest::SetValues(*run, true), recorded);
    EXPECT_EQ(clock->GetCurrentDataSet(), nullptr);
}

TEST_F(DataTimerReplayTest, AStandAloneClockSetIsNotReplayed)
{
    const ZDataToken token = Repository().AddUserClockTimer(false, true);
    auto* clock = dynamic_cast<ZClockTimerBase*>(Repository().FindDataSource(token.GetDataSourceID()));
    ASSERT_NE(clock, nullptr);
    ExperimentUID lap;
    dynamic_cast<ZData::IClockTimerMeasurement*>(clock->GetIDataSource())->CreateDataSet(lap, QString(), 2.0);
    Replay(3);
    EXPECT_EQ(clock->GetCurrentDataSet(), nullptr);
    mTimer->GotoTime(1.0);
    EXPECT_EQ(clock->GetDataSet(lap)->GetDataSizeFullAccess(), 21u);
}

} // namespace DataTimerReplayTestNs
