#include "StorageTestSupport.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/doubles/FakeDataReplayControl.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"
#include "datarepository/video/ZVideoSnapshotSet.h"
#include "interface/doubles/FakeVideoSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>

#include <memory>

namespace VideoSnapshotDataSourceTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

// One set event: 'a' added, 'r' removed, 'u' recovered; from the
// measurement face ('m') or the snapshot face ('s').
struct SetEvent
{
    char face;
    char kind;
    ExperimentUID id;
    bool keep;
    bool operator==(const SetEvent& other) const
    {
        return face == other.face && kind == other.kind && id == other.id && keep == other.keep;
    }
};

// A snapshot source in a private staging folder with an active, connected
// camera.
class VideoSnapshotDataSourceTest : public LvTest::StorageStagingFixture, public ZEventHandlerHost
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mCamera.mName = QStringLiteral("Webcam");
        mCamera.mConnected = true;
        mCamera.mActive = true;
        mCamera.mSyncOffset = 0.5;
        mMeasurement.mName = QStringLiteral("Snapshots");
        mMeasurement.mEUID = ExperimentUID(QUuid::createUuid());
        mMeasurement.mSensor = &mCamera;
        mSource = std::make_unique<ZVideoSnapshotDataSource>(mMeasurement.mEUID);
        ASSERT_TRUE(mSource->ConnectToMeasurement(&mMeasurement));
        Listen(*mSource);
    }

    void Listen(ZVideoSnapshotDataSource& source)
    {
        source.DataSetAddedEvent.AddDelegate(
            Measured<ZData::ZDataSetAddedEventArgs&>(this, &VideoSnapshotDataSourceTest::OnMeasuredAdded));
        source.DataSetDeletedEvent.AddDelegate(Measured<ZData::ZDataSetDeletedEventArgs&>(
            this, &VideoSnapshotDataSourceTest::OnMeasuredRemoved));
        source.DataSetUndeletedEvent.AddDelegate(Measured<ZData::ZDataSetUndeletedEventArgs&>(
            this, &VideoSnapshotDataSourceTest::OnMeasuredRecovered));
        source.VideoSnapshotSetAddedEvent.AddDelegate(
            Snapped<ZData::ZDataSetAddedEventArgs&>(this, &VideoSnapshotDataSourceTest::OnAdded));
        source.VideoSnapshotSetRemovedEvent.AddDelegate(
            Snapped<ZData::ZDataSetDeletedEventArgs&>(this, &VideoSnapshotDataSourceTest::OnRemoved));
        source.VideoSnapshotSetRecoveredEvent.AddDelegate(
            Snapped<ZData::ZDataSetUndeletedEventArgs&>(this, &VideoSnapshotDataSourceTest::OnRecovered));
    }

    template<class Args>
    using Measured = ZTwoArgDelegate<VideoSnapshotDataSourceTest, VideoSnapshotDataSourceTest,
        ZData::IDataMeasurement&, Args>;
    template<class Args>
    using Snapped = ZTwoArgDelegate<VideoSnapshotDataSourceTest, VideoSnapshotDataSourceTest,
        ZData::IVideoDataSource&, Args>;
    void OnMeasuredAdded(ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs& args)
    {
        mEvents.append({ 'm', 'a', args.mDataSetID, false });
    }
    void OnMeasuredRemoved(ZData::IDataMeasurement&, ZData::ZDataSetDeletedEventArgs& args)
    {
        mEvents.append({ 'm', 'r', args.mDataSetID, args.mRecoverable });
    }
    void OnMeasuredRecovered(ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs& args)
    {
        mEvents.append({ 'm', 'u', args.mDataSetID, false });
    }
    void OnAdded(ZData::IVideoDataSource&, ZData::ZDataSetAddedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 's', 'a', args.mDataSetID, false });
    }
    void OnRemoved(ZData::IVideoDataSource&, ZData::ZDataSetDeletedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 's', 'r', args.mDataSetID, args.mRecoverable });
    }
    void OnRecovered(ZData::IVideoDataSource&, ZData::ZDataSetUndeletedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 's', 'u', args.mDataSetID, false });
    }

    // Records run `number` with one snapshot whose image is written.
    QString Record(const ExperimentUID& run, unsigned int number, Mode::Enum mode = Mode::Continuous)
    {
        mSource->StartRecordingData(run, Group::Run, number, mode);
        QString image;
        if (ZVideoSnapshotSet* set = mSource->GetRecordingVideoSnapshotSet()) {
            const QString name = QStringLiteral("images/shot%1.png").arg(number);
            image = AbsolutePath(name);
            WriteFile(image, "png");
            set->AddSnapshot(1.0, name);
        }
        mSource->StopRecordingData();
        return image;
    }

    FakeDataParameterControl mParameters;
    LvTest::FakeVideoSensor mCamera;
    LvTest::FakeVideoMeasurement mMeasurement;
    // Before the source, which reports its sets' removal as it goes.
    QList<SetEvent> mEvents;
    std::unique_ptr<ZVideoSnapshotDataSource> mSource;
};

TEST_F(VideoSnapshotDataSourceTest, RecordingMakesARunsSetWithItsSyncOffset)
{
    EXPECT_EQ(mSource->GetDataSourceType(), ZData::DataSourceType::VideoSnapshot);
    EXPECT_EQ(mSource->GetLongName(), QStringLiteral("Snapshots"));
    EXPECT_FALSE(mSource->ConnectToMeasurement(&mMeasurement));
    const ExperimentUID run(QUuid::createUuid());
    mSource->StartRecordingData(run, Group::Run, 1, Mode::Continuous);
    EXPECT_FALSE(mCamera.mPreviewing);
    ZVideoSnapshotSet* set = mSource->GetVideoSnapshotSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsReadOnly());
    EXPECT_EQ(mSource->GetFullReplayDataReadAccess(run), set);
    mSource->StopRecordingData();
    EXPECT_EQ(set->GetSyncOffset(), 0.5);
    EXPECT_EQ(mSource->GetRecordingVideoSnapshotSet(), nullptr);
    EXPECT_EQ(mEvents, (QList<SetEvent> { { 'm', 'a', run, false }, { 's', 'a', run, false } }));
    EXPECT_TRUE(mSource->HasData());
    EXPECT_EQ(mSource->GetVideoSnapshotDataSource(), mSource.get());
    EXPECT_EQ(mSource->GetVideoFileDataSource(), nullptr);
}

TEST_F(VideoSnapshotDataSourceTest, ModesDecideWhetherASetIsMade)
{
    const ExperimentUID run(QUuid::createUuid());
    mSource->StartRecordingData(run, Group::Run, 1, Mode::Manual);
    EXPECT_TRUE(mCamera.mPreviewing);
    EXPECT_EQ(mSource->GetRecordingVideoSnapshotSet(), nullptr);

    // Pre-start lists the set only when data are kept.
    mSource->StartRecordingData(run, Group::Run, 1, Mode::PreStart);
    EXPECT_TRUE(mCamera.mPreTriggering);
    EXPECT_EQ(mSource->GetNumberOfVideoSnapshotSets(), 0u);
    mSource->StartKeepingData(0.0, false, Mode::Continuous);
    EXPECT_EQ(mCamera.mStartSamplingCalls, 1);
    EXPECT_EQ(mSource->GetNumberOfVideoSnapshotSets(), 1u);
    mSource->StopRecordingData();
    EXPECT_FALSE(mCamera.mPreTriggering);

    // A pre-start that never kept data goes, with its images.
    const QString image = Record(ExperimentUID(QUuid::createUuid()), 2, Mode::PreStart);
    EXPECT_FALSE(image.isEmpty());
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_EQ(mSource->GetNumberOfVideoSnapshotSets(), 1u);

    // An inactive camera records nothing.
    mCamera.mActive = false;
    mSource->StartRecordingData(ExperimentUID(QUuid::createUuid()), Group::Run, 3, Mode::Continuous);
    EXPECT_EQ(mSource->GetRecordingVideoSnapshotSet(), nullptr);
}

TEST_F(VideoSnapshotDataSourceTest, SourceWithoutCameraOnlyTakesCreatedSets)
{
    ZVideoSnapshotDataSource tool(ExperimentUID(QUuid::createUuid()), true);
    EXPECT_FALSE(tool.HasCamera());
    EXPECT_FALSE(tool.ConnectToMeasurement(&mMeasurement));
    const ExperimentUID run(QUuid::createUuid());
    tool.StartRecordingData(run, Group::Run, 1, Mode::Continuous);
    EXPECT_EQ(tool.GetRecordingVideoSnapshotSet(), nullptr);
    ExperimentUID id = run;
    tool.CreateVideoSnapshotSet(id, 1);
    ZVideoSnapshotSet* set = tool.GetVideoSnapshotSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsReadOnly());
    EXPECT_EQ(set->GetDataGroup(), Group::Run);
}

TEST_F(VideoSnapshotDataSourceTest, DeleteRecoverAndDeleteForGood)
{
    const ExperimentUID run(QUuid::createUuid());
    const QString image = Record(run, 1);
    mEvents.clear();

    mSource->DeleteVideoSnapshotSet(run, true);
    EXPECT_EQ(mSource->GetVideoSnapshotSet(run), nullptr);
    mSource->RecoverVideoSnapshotSet(run);
    EXPECT_NE(mSource->GetVideoSnapshotSet(run), nullptr);
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_EQ(mEvents,
        (QList<SetEvent> { { 'm', 'r', run, true }, { 's', 'r', run, true }, { 'm', 'u', run, false },
            { 's', 'u', run, false } }));
    mEvents.clear();

    // Only in the deleted list: destroyed with the snapshot face's event only.
    mSource->DeleteVideoSnapshotSet(run, true);
    mEvents.clear();
    mSource->DeleteVideoSnapshotSet(run, false);
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_EQ(mEvents, (QList<SetEvent> { { 's', 'r', run, false } }));
    mEvents.clear();
    mSource->DeleteVideoSnapshotSet(run, false);
    mSource->RecoverVideoSnapshotSet(run);
    EXPECT_TRUE(mEvents.isEmpty());
}

TEST_F(VideoSnapshotDataSourceTest, LatestSetFollowsNumbersWhateverTheGroup)
{
    const ExperimentUID one(QUuid::createUuid());
    const ExperimentUID three(QUuid::createUuid());
    Record(three, 3);
    Record(one, 1);
    EXPECT_EQ(mSource->GetLatestDataSetID(Group::Enum(2)), three);
    EXPECT_EQ(mSource->GetDataInfo(ZData::LatestDataSet), mSource->GetVideoSnapshotSet(three));
    EXPECT_EQ(mSource->GetDataInfo(Group::Run, 1), mSource->GetVideoSnapshotSet(one));
    EXPECT_EQ(mSource->GetVideoSnapshotSet(ZData::NullSetID), nullptr);
    QList<ZData::IDataInfo*> sets;
    mSource->GetVideoDataSetList(sets);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets.at(0)->GetDataSetID(), one);

    mSource->DeleteVideoSnapshotSet(ZData::LatestDataSet, false);
    EXPECT_EQ(mSource->GetVideoSnapshotSet(three), nullptr);
    EXPECT_EQ(mSource->GetLatestDataSetID(), one);
}

TEST_F(VideoSnapshotDataSourceTest, ReplayFollowsTheReplayedRunAndForgetsADeletedSet)
{
    const ExperimentUID run(QUuid::createUuid());
    Record(run, 1);
    FakeDataReplayControl control;
    mSource->StartDataReplay(ExperimentUID(QUuid::createUuid()), &control);
    EXPECT_EQ(mSource->GetReplayedVideoSnapshotSet(), nullptr);
    mSource->StartDataReplay(run, &control);
    ZVideoSnapshotSet* set = mSource->GetVideoSnapshotSet(run);
    EXPECT_EQ(mSource->GetReplayedVideoSnapshotSet(), set);
    EXPECT_TRUE(set->IsReplaying());
    control.FireTimeUpdated(0.5);
    EXPECT_EQ(set->GetDataSize(), 0u);
    mSource->StopDataReplay();
    EXPECT_FALSE(set->IsReplaying());
    EXPECT_EQ(set->GetDataSize(), 1u);

    // A replayed set removed for good is no longer referenced, nor does the
    // control reach it.
    mSource->StartDataReplay(run, &control);
    mSource->DeleteVideoSnapshotSet(run, false);
    EXPECT_EQ(mSource->GetReplayedVideoSnapshotSet(), nullptr);
    control.FireTimeUpdated(2.0);
    mSource->StopDataReplay();
}

TEST_F(VideoSnapshotDataSourceTest, MeasurementNameChangesOnlyWhenHeard)
{
    mSource->SetMeasurementName(QStringLiteral("Stills"));
    EXPECT_EQ(mSource->GetMeasurementName(), QStringLiteral("Snapshots"));
    LvTest::ZEventSpy names(mSource->MeasurementNameChangedEvent);
    mSource->SetMeasurementName(QStringLiteral("Stills"));
    EXPECT_EQ(mSource->GetMeasurementName(), QStringLiteral("Stills"));
    EXPECT_EQ(names.Count(), 1);
}

TEST_F(VideoSnapshotDataSourceTest, SavesAndOpensEverySetInOrder)
{
    const ExperimentUID one(QUuid::createUuid());
    const ExperimentUID two(QUuid::createUuid());
    Record(two, 2);
    Record(one, 1);
    mSource->GetVideoSnapshotSet(two)->SetName(QStringLiteral("ignored for a run set"));

    QDomElement element = NewElement();
    mSource->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("VideoSnapshotHasSensor")), QStringLiteral("TRUE"));
    const QDomNodeList children = element.elementsByTagName(QStringLiteral("VideoSnapshotSet"));
    ASSERT_EQ(children.count(), 2);
    EXPECT_EQ(children.at(0).toElement().attribute(QStringLiteral("VideoSnapshotSetID")), one.toString());

    // A source opened from the element holds equal sets; the old source
    // lets go of the images they share first.
    mSource->GetVideoSnapshotSet(one)->ReleaseImages();
    mSource->GetVideoSnapshotSet(two)->ReleaseImages();
    mSource.reset();
    ZVideoSnapshotDataSource opened(ZData::NullDataSourceID, true);
    opened.Open(element);
    EXPECT_TRUE(opened.HasCamera());
    ASSERT_EQ(opened.GetNumberOfVideoSnapshotSets(), 2u);
    ZVideoSnapshotSet* set = opened.GetVideoSnapshotSet(two);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataGroup(), Group::Run);
    EXPECT_EQ(set->GetDataGroupNumber(), 2u);
    EXPECT_TRUE(set->IsReadOnly());
    EXPECT_EQ(set->GetSyncOffset(), 0.5);
    ZStringValue name;
    EXPECT_EQ(set->GetDataAtIndex(0, name), ZData::DataError::NoError);
    EXPECT_EQ(name.GetText(), QStringLiteral("images/shot2.png"));
}

} // namespace VideoSnapshotDataSourceTestNs
