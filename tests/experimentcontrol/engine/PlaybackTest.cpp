#include "doubles/EngineFixture.h"
#include "doubles/ExperimentControlLogCapture.h"
#include "doubles/FakeReplayControl.h"
#include "doubles/RunControlRepository.h"
#include "support/ZEventSpy.h"

#include "datarepository/interfaces/IDataReplayControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace PlaybackTestNs {

using State = ExperimentControls::State;
using Skip = ExperimentControls::Playback;
using IEngine = ExperimentControls::IExperimentControl;
using PlaybackArgs = ExperimentControls::PlaybackEventArgs;
using ToolMode = ExperimentControls::ToolMode;

// Runs 1 to 3 with run 3 current; set 1 is current and plays run 2 at
// speed 2; the repository offers a fake replay control.
class PlaybackTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mRepository.mReplay = &mReplay;
        for (int i = 0; i < 3; ++i)
            Engine().CreateEmptyRun();
        mPage = MakeCurrentSet(1);
        mPage->SetPlaybackRun(Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, 2), false);
        mRepository.runCalls.clear();
    }

    RunControlRepository mRepository;
    FakeReplayControl mReplay;
    ZExperimentSettings* mPage = nullptr;
};

TEST_F(PlaybackTest, StartingReplaysThePlaybackRunAtItsStoredPosition)
{
    mPage->SetPlaybackPosition(2, 4.5);
    Engine().PlaybackStart();
    EXPECT_EQ(Engine().GetState(), State::Playback);
    EXPECT_EQ(mRepository.runCalls, QStringList({ QStringLiteral("StartDataReplay 2") }));
    EXPECT_EQ(
        mReplay.calls, QStringList({ QStringLiteral("SetReplaySpeed 0"), QStringLiteral("GotoTime 4.5") }));
    Engine().PlaybackStop();
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(mRepository.runCalls.last(), QStringLiteral("StopDataReplay"));
}

TEST_F(PlaybackTest, WithoutAStoredPositionPlaybackStartsAtTheSpansStart)
{
    mReplay.mSpanStart = 1.25;
    Engine().PlaybackStart();
    EXPECT_EQ(mReplay.calls.last(), QStringLiteral("GotoTime 1.25"));
}

TEST_F(PlaybackTest, WithoutACurrentRunPlaybackDoesNotStart)
{
    Engine().SetCurrentRun(Namespaces::ZNumberedObjectID::Null);
    LvTest::ExperimentControlLogCapture log;
    Engine().PlaybackStart();
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_TRUE(log.Contains(QStringLiteral("\"NoCurrentRun\"")));
    EXPECT_TRUE(mRepository.runCalls.isEmpty());
}

TEST_F(PlaybackTest, PositionsStayInsideTheTimeSpan)
{
    const struct
    {
        double start, end, asked, reached;
    } cases[] = { { 1.0, 5.0, 0.5, 1.0 }, { 1.0, 5.0, 7.0, 5.0 }, { 1.0, 5.0, 3.0, 3.0 },
        { std::nan(""), std::nan(""), 7.0, 7.0 } };
    for (const auto& c : cases) {
        mReplay.mSpanStart = c.start;
        mReplay.mSpanEnd = c.end;
        Engine().PlaybackSetPosition(c.asked);
        EXPECT_EQ(mReplay.mTime, c.reached) << c.asked;
    }
    mReplay.mSpanStart = 1.0;
    mReplay.mTime = 1.0;
    EXPECT_TRUE(Engine().PlaybackAtStart());
    EXPECT_FALSE(Engine().PlaybackAtEnd());
    mReplay.mSpanEnd = std::nan("");
    mReplay.mTime = 0.0;
    EXPECT_FALSE(Engine().PlaybackAtEnd());
}

TEST_F(PlaybackTest, SkipsMapToTheReplaysSteps)
{
    for (int skip = 0; skip <= 6; ++skip)
        Engine().PlaybackSkip(Skip::Enum(skip));
    EXPECT_EQ(mReplay.calls,
        QStringList({ QStringLiteral("GotoBeginningOfData"), QStringLiteral("StepBackward"),
            QStringLiteral("StepBackward"), QStringLiteral("StepForward"), QStringLiteral("StepForward"),
            QStringLiteral("GotoEndOfData") }));
}

TEST_F(PlaybackTest, SpeedStepsFollowTheRange)
{
    mReplay.mSpeed = 6;
    EXPECT_FALSE(Engine().PlaybackCanIncreaseSpeed());
    EXPECT_TRUE(Engine().PlaybackCanDecreaseSpeed());
    mReplay.mSpeed = -4;
    EXPECT_TRUE(Engine().PlaybackCanIncreaseSpeed());
    EXPECT_FALSE(Engine().PlaybackCanDecreaseSpeed());
    LvTest::ExperimentControlLogCapture log;
    Engine().PlaybackIncreaseSpeed();
    EXPECT_TRUE(log.Contains(QStringLiteral("\"NotImplemented\"")));
    EXPECT_EQ(mReplay.mSpeed, -4);
}

TEST_F(PlaybackTest, TimeUpdatesAreRaisedAndStoredForTheNextStart)
{
    Engine().PlaybackStart();
    LvTest::ZEventSpy changes(Engine().PlaybackChanged,
        [](IEngine&, PlaybackArgs& args) { return QStringLiteral("%1 %2").arg(args.mKind).arg(args.mTime); });
    ZData::ZDataReplayTimeUpdatedEventArgs update(ZDataValue(3.5));
    mReplay.ReplayTimeUpdatedEvent.Fire(mReplay, update);
    mReplay.mTime = 3.5;
    mReplay.PlayPausedEvent.Fire(mReplay);
    EXPECT_EQ(changes.Records(), QList<QString>({ QStringLiteral("2 3.5"), QStringLiteral("1 3.5") }));
    EXPECT_EQ(mPage->GetPlaybackPosition(2), 3.5);
    Engine().PlaybackStop();
    mReplay.calls.clear();
    Engine().PlaybackStart();
    EXPECT_EQ(mReplay.calls.last(), QStringLiteral("GotoTime 3.5"));
}

TEST_F(PlaybackTest, PlaybackNeedsRuns)
{
    EXPECT_TRUE(Engine().GetCanPlayback());
    Engine().DeleteAllRuns(false, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_FALSE(Engine().GetCanPlayback());
}

TEST_F(PlaybackTest, ThePlaybackToolModeStartsAndRecordStopsPlayback)
{
    mPage->SetToolMode(ToolMode::Playback);
    EXPECT_EQ(Engine().GetState(), State::Playback);
    mReplay.mTime = 2.0;
    mPage->SetToolMode(ToolMode::Record);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(mPage->GetPlaybackPosition(2), 2.0);
}

TEST_F(PlaybackTest, SwitchingPagesStopsPlaybackAndComingBackResumesIt)
{
    mPage->SetToolMode(ToolMode::Playback);
    ASSERT_EQ(Engine().GetState(), State::Playback);
    mReplay.mTime = 6.0;
    Engine().CreateSettings(2, false);
    Engine().SetCurrentSettings(2);
    EXPECT_TRUE(Engine().GetIsIdle());
    EXPECT_EQ(mPage->GetToolMode(), ToolMode::Playback);
    EXPECT_EQ(mPage->GetPlaybackPosition(2), 6.0);
    mReplay.calls.clear();
    Engine().SetCurrentSettings(1);
    EXPECT_EQ(Engine().GetState(), State::Playback);
    EXPECT_EQ(mReplay.calls.last(), QStringLiteral("GotoTime 6"));
}

TEST_F(PlaybackTest, SpeedAndRepeatReachTheReplay)
{
    LvTest::ZEventSpy speeds(mPage->PlaybackSpeedChanged);
    mPage->SetPlaybackSpeed(3);
    mPage->SetPlaybackRepeat(true);
    EXPECT_EQ(mReplay.mSpeed, 3);
    EXPECT_EQ(mReplay.calls.last(), QStringLiteral("SetReplayRepeat 1"));
    EXPECT_EQ(speeds.Count(), 1);
    EXPECT_TRUE(mPage->GetPlaybackRepeat());
}

} // namespace PlaybackTestNs
