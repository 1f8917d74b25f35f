#include "RunDataTestSupport.h"
#include "datarepository/doubles/FakeAnalysisObjectInfo.h"
#include "datarepository/doubles/RepositoryEventLog.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IVideoAnalysisMeasurement.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/video/ZFileSet.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"
#include "datarepository/video/ZVideoSnapshotSet.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeVideoSensor.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace RepositoryVideoTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;
using Type = ZData::DataSourceType;

// A camera with one measurement, active and connected.
struct Camera
{
    Camera(const QString& name, bool snapshots)
    {
        sensor.mName = name;
        sensor.mEUID = ExperimentUID(QUuid::createUuid());
        sensor.mConnected = true;
        sensor.mActive = true;
        sensor.mSnapshots = snapshots;
        sensor.mExtension = QStringLiteral(".mp4");
        sensor.mSyncOffset = 0.25;
        measurement.mName = name + QStringLiteral(" video");
        measurement.mEUID = ExperimentUID(QUuid::createUuid());
        measurement.mSensor = &sensor;
        sensor.mMeasurements.append(&measurement);
    }
    ExperimentUID ID() const { return measurement.mEUID; }

    LvTest::FakeVideoSensor sensor;
    LvTest::FakeVideoMeasurement measurement;
};

// A started repository following the hub, with the "Force" sensor, a video
// camera and a snapshot camera.
class RepositoryVideoTest : public LvTest::RunDataFixture
{
protected:
    void SetUp() override
    {
        RunDataFixture::SetUp();
        Hub().mVideoSensors = { &mVideo.sensor, &mStills.sensor };
    }
    // The sources go before the cameras they point to.
    void TearDown() override { mScope.DestroyRepository(); }

    void Plug(Camera& camera)
    {
        Drovek::VideoMeasurementEventArgs args(&camera.measurement);
        Hub().VideoMeasurementAdded.Fire(Hub(), args);
    }
    void Unplug(Camera& camera, bool keep)
    {
        Drovek::VideoMeasurementRemovedEventArgs args(&camera.measurement, keep);
        Hub().VideoMeasurementRemoved.Fire(Hub(), args);
    }
    void Restore(Camera& camera)
    {
        Drovek::VideoMeasurementEventArgs args(&camera.measurement);
        Hub().VideoMeasurementRestored.Fire(Hub(), args);
    }
    bool CanRemove(Camera& camera)
    {
        Drovek::VideoSensorQueryEventArgs query(&camera.sensor);
        Hub().CanRemoveVideoSensor.Fire(Hub(), query);
        return query.mAnswer;
    }
    ZVideoDataSource* Video()
    {
        return dynamic_cast<ZVideoDataSource*>(Repository().GetVideoDataSource(mVideo.ID()));
    }
    ZVideoSnapshotDataSource* Stills()
    {
        return dynamic_cast<ZVideoSnapshotDataSource*>(Repository().GetVideoDataSource(mStills.ID()));
    }
    void Record(unsigned int number, Mode::Enum mode = Mode::Continuous)
    {
        Repository().StartCollectingRunData(
            Group::Run, number, QStringLiteral("Run %1").arg(number), mode, 0.0, false, ZData::MaxTimeValue);
        if (mode == Mode::PreStart)
            Repository().StartKeepingCollectedData(0.0, 0.0);
        Repository().StopCollectingRunData();
    }

    Camera mVideo { QStringLiteral("Webcam"), false };
    Camera mStills { QStringLiteral("Stills"), true };
};

TEST_F(RepositoryVideoTest, CamerasGetAVideoOrASnapshotSource)
{
    RepositoryEventLog log(Repository());
    Plug(mVideo);
    Plug(mStills);
    EXPECT_EQ(log.Lines(), QStringList({ "added:Webcam video", "added:Stills video" }));
    ASSERT_NE(Video(), nullptr);
    ASSERT_NE(Stills(), nullptr);
    EXPECT_EQ(Video()->GetVideoMeasurement(), &mVideo.measurement);
    EXPECT_EQ(Stills()->GetVideoSensor(), &mStills.sensor);
    EXPECT_EQ(Repository().GetDataMeasurement(mVideo.ID()), Repository().GetVideoDataSource(mVideo.ID()));
    EXPECT_EQ(Repository().GetVideoDataSource(mMeasurement->GetDataSourceEUID()), nullptr);

    // A second report of the camera makes no second source.
    Plug(mVideo);
    EXPECT_EQ(log.Lines().size(), 2);
}

TEST_F(RepositoryVideoTest, VideoSourceGoesAndReturnsWithItsCamera)
{
    Plug(mVideo);
    ZVideoDataSource* video = Video();
    RepositoryEventLog log(Repository());
    Unplug(mVideo, true);
    EXPECT_EQ(Repository().GetVideoDataSource(mVideo.ID()), nullptr);
    EXPECT_EQ(Repository().GetDeletedDataSource(mVideo.ID()), video);
    EXPECT_EQ(video->GetVideoMeasurement(), nullptr);
    Restore(mVideo);
    EXPECT_EQ(Video(), video);
    EXPECT_EQ(video->GetVideoMeasurement(), &mVideo.measurement);
    Unplug(mVideo, false);
    EXPECT_EQ(Repository().GetDeletedDataSource(mVideo.ID()), nullptr);
    EXPECT_EQ(log.Lines(),
        QStringList(
            { "removed:Webcam video:recoverable", "recovered:Webcam video", "removed:Webcam video:final" }));
}

TEST_F(RepositoryVideoTest, SnapshotSourceKeepsItsSetsButLetsGoOfAGoneCamera)
{
    Plug(mStills);
    Record(1);
    Unplug(mStills, true);
    ASSERT_NE(Stills(), nullptr);
    EXPECT_EQ(Stills()->GetVideoMeasurement(), nullptr);
    EXPECT_EQ(Stills()->GetNumberOfVideoSnapshotSets(), 1u);
    Restore(mStills);
    EXPECT_EQ(Stills()->GetVideoMeasurement(), &mStills.measurement);
}

TEST_F(RepositoryVideoTest, ACameraWithARecordedVideoOrAUserCannotGo)
{
    EXPECT_TRUE(CanRemove(mVideo));
    Plug(mVideo);
    EXPECT_TRUE(CanRemove(mVideo));
    Video()->AddMeasurementReference();
    EXPECT_FALSE(CanRemove(mVideo));
    Video()->RemoveMeasurementReference();
    Record(1);
    EXPECT_FALSE(CanRemove(mVideo));
}

TEST_F(RepositoryVideoTest, RecordingMakesEachCamerasRunSetWithItsSyncOffset)
{
    Plug(mVideo);
    Plug(mStills);
    Record(1);
    const ExperimentUID run = RunID(1);
    ZFileSet* file = Video()->GetFileSet(run);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSyncOffset(), 0.25);
    EXPECT_EQ(file->GetName(), QStringLiteral("Run 1"));
    ZVideoSnapshotSet* stills = Stills()->GetVideoSnapshotSet(run);
    ASSERT_NE(stills, nullptr);
    EXPECT_EQ(stills->GetSyncOffset(), 0.25);
    EXPECT_EQ(Stills()->GetRecordingVideoSnapshotSet(), nullptr);
    EXPECT_TRUE(Repository().DoesRunDataSetExist(Group::Run, 1));
    EXPECT_TRUE(Repository().DoesRunDataExistInAnySet(Group::Run, 1));

    // A pre-start run is kept by both when the start comes.
    Record(2, Mode::PreStart);
    EXPECT_NE(Video()->GetFileSet(RunID(2)), nullptr);
    EXPECT_NE(Stills()->GetVideoSnapshotSet(RunID(2)), nullptr);
}

TEST_F(RepositoryVideoTest, DeletingARunTakesItsVideoAndSnapshotsWithIt)
{
    Plug(mVideo);
    Plug(mStills);
    Record(1);
    const ExperimentUID run = RunID(1);
    Repository().DeleteDataRun(Group::Run, 1, true, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(Video()->GetFileSet(run), nullptr);
    EXPECT_EQ(Stills()->GetVideoSnapshotSet(run), nullptr);
    EXPECT_FALSE(Repository().DoesRunDataSetExist(Group::Run, 1));
    Repository().RecoverDataRun(run);
    EXPECT_NE(Video()->GetFileSet(run), nullptr);
    EXPECT_NE(Stills()->GetVideoSnapshotSet(run), nullptr);
}

TEST_F(RepositoryVideoTest, ReplayReachesVideoAndSnapshotSources)
{
    Plug(mVideo);
    Plug(mStills);
    Record(1);
    Repository().StartDataReplay(Group::Run, 1);
    EXPECT_EQ(Video()->GetReplayedFileSet(), Video()->GetFileSet(RunID(1)));
    ZVideoSnapshotSet* stills = Stills()->GetVideoSnapshotSet(RunID(1));
    EXPECT_TRUE(stills->IsReplaying());

    // An analysis measurement made during the replay joins it.
    Repository().AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum(0), QStringLiteral("X"),
        QStringLiteral("Ball"), ZData::IndependentVariableType::Time, &mVideo.sensor, nullptr);

    Repository().StopDataReplay();
    EXPECT_EQ(Video()->GetReplayedFileSet(), nullptr);
    EXPECT_FALSE(stills->IsReplaying());

    // A video source deleted during a replay leaves it.
    Repository().StartDataReplay(Group::Run, 1);
    ZVideoDataSource* video = Video();
    Unplug(mVideo, true);
    EXPECT_EQ(video->GetReplayedFileSet(), nullptr);
    Repository().StopDataReplay();
}

TEST_F(RepositoryVideoTest, AnalysisMeasurementsAndCreatedSources)
{
    LvTest::FakeAnalysisObjectInfo ball(1, QStringLiteral("Ball"));
    const ZDataToken token = Repository().AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum(0),
        QStringLiteral("X"), QStringLiteral("Ball"), ZData::IndependentVariableType::Time, &mVideo.sensor,
        &ball);
    ZData::IVideoAnalysisMeasurement* analysis
        = Repository().GetVideoAnalysisMeasurement(token.GetDataSourceID());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->GetLongName(), QStringLiteral("X"));
    EXPECT_EQ(analysis->GetDataSourceNameQualifier(), QStringLiteral("Ball"));
    EXPECT_EQ(analysis->GetAnalysisObjectInfo(), &ball);
    EXPECT_EQ(analysis->GetVideoSensor(), &mVideo.sensor);
    EXPECT_EQ(Repository().GetVideoDataSource(token.GetDataSourceID()), nullptr);

    // A created video source waits for its registration; a snapshot source is registered at once.
    ZData::IVideoDataSource* movie = Repository().CreateVideoDataSource(QStringLiteral("Movie"));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(Repository().GetVideoDataSource(movie->GetDataSourceEUID()), nullptr);
    EXPECT_TRUE(Repository().AddDataSource(movie));
    EXPECT_EQ(Repository().GetVideoDataSource(movie->GetDataSourceEUID()), movie);
    ZData::IVideoDataSource* tool
        = Repository().CreateVideoSnapshotDataSource(QStringLiteral("Melting"), true);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Repository().GetVideoDataSource(tool->GetDataSourceEUID()), tool);
    EXPECT_EQ(tool->GetLongName(), QStringLiteral("Melting"));
    EXPECT_TRUE(Repository().RemoveDataSource(tool->GetDataSourceEUID(), false));
}

TEST_F(RepositoryVideoTest, VideoSourcesAndAnalysisMeasurementsSaveAndOpen)
{
    Plug(mVideo);
    Plug(mStills);
    Record(1);
    LvTest::FakeAnalysisObjectInfo ball(1, QStringLiteral("Ball"));
    const ZDataToken token = Repository().AddVideoAnalysisMeasurement(ZData::GenericMeasurementType::Enum(0),
        QStringLiteral("X"), QStringLiteral("Ball"), ZData::IndependentVariableType::Time, &mVideo.sensor,
        &ball);
    ExperimentUID set;
    Repository().GetVideoAnalysisMeasurement(token.GetDataSourceID())->CreateDataSet(set, 1, 0.0);
    ZData::IVideoDataSource* tool
        = Repository().CreateVideoSnapshotDataSource(QStringLiteral("Melting"), true);
    const ExperimentUID toolID = tool->GetDataSourceEUID();
    const ExperimentUID run = RunID(1);

    QDomDocument document;
    QDomElement section = document.createElement(QStringLiteral("DataRepository"));
    document.appendChild(section);
    Repository().Save(section);
    Repository().Reset();
    EXPECT_EQ(Repository().GetVideoDataSource(mVideo.ID()), nullptr);

    // The hardware section comes first: the camera's source is there again.
    Plug(mVideo);
    Repository().Open(section);
    ASSERT_NE(Video(), nullptr);
    EXPECT_EQ(Video()->GetVideoMeasurement(), &mVideo.measurement);
    EXPECT_NE(Video()->GetFileSet(run), nullptr);
    // The disconnected snapshot camera's source and the tool's come back too.
    ASSERT_NE(Stills(), nullptr);
    EXPECT_NE(Stills()->GetVideoSnapshotSet(run), nullptr);
    auto* reopenedTool = dynamic_cast<ZVideoSnapshotDataSource*>(Repository().GetVideoDataSource(toolID));
    ASSERT_NE(reopenedTool, nullptr);
    EXPECT_FALSE(reopenedTool->HasCamera());
    ZData::IVideoAnalysisMeasurement* analysis
        = Repository().GetVideoAnalysisMeasurement(token.GetDataSourceID());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->GetVideoSensor(), &mVideo.sensor);
    EXPECT_EQ(analysis->GetAnalysisObjectInfo(), nullptr);
    EXPECT_NE(analysis->GetDataInfo(run), nullptr);
}

} // namespace RepositoryVideoTestNs
