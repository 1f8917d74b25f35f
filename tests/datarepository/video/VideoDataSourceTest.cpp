#include "StorageTestSupport.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/video/ZFileSet.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "interface/doubles/FakeVideoSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>

#include <memory>

namespace VideoDataSourceTestNs {

using Group = ZData::DataParameter::DataGroup;
using Mode = ZData::RecordingMode;

// What a file-set event told: the kind, the set and the keep flag.
struct SetEvent
{
    char kind;
    ExperimentUID id;
    bool keep;
    bool operator==(const SetEvent& other) const
    {
        return kind == other.kind && id == other.id && keep == other.keep;
    }
};

// A video source in a private staging folder with an active, connected
// camera whose files end in ".mp4".
class VideoDataSourceTest : public LvTest::StorageStagingFixture, public ZEventHandlerHost
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mCamera.mName = QStringLiteral("Webcam");
        mCamera.mConnected = true;
        mCamera.mActive = true;
        mCamera.mExtension = QStringLiteral(".mp4");
        mCamera.mSyncOffset = 0.125;
        mMeasurement.mName = QStringLiteral("Video");
        mMeasurement.mEUID = ExperimentUID(QUuid::createUuid());
        mMeasurement.mSensor = &mCamera;
        mSource = std::make_unique<ZVideoDataSource>(mMeasurement.mEUID);
        ASSERT_TRUE(mSource->ConnectToMeasurement(&mMeasurement));
        mSource->FileSetAddedEvent.AddDelegate(
            Handler<ZData::ZDataSetAddedEventArgs&>(this, &VideoDataSourceTest::OnAdded));
        mSource->FileSetRemovedEvent.AddDelegate(
            Handler<ZData::ZDataSetDeletedEventArgs&>(this, &VideoDataSourceTest::OnRemoved));
        mSource->FileSetRecoveredEvent.AddDelegate(
            Handler<ZData::ZDataSetUndeletedEventArgs&>(this, &VideoDataSourceTest::OnRecovered));
    }

    template<class Args>
    using Handler = ZTwoArgDelegate<VideoDataSourceTest, VideoDataSourceTest, ZData::IVideoDataSource&, Args>;
    void OnAdded(ZData::IVideoDataSource&, ZData::ZDataSetAddedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 'a', args.mDataSetID, false });
    }
    void OnRemoved(ZData::IVideoDataSource&, ZData::ZDataSetDeletedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 'r', args.mDataSetID, args.mRecoverable });
    }
    void OnRecovered(ZData::IVideoDataSource&, ZData::ZDataSetUndeletedEventArgs& args)
    {
        ASSERT_NE(args.mDataInfo, nullptr);
        mEvents.append({ 'u', args.mDataSetID, false });
    }

    // Records run `number` to its end and answers the set's file.
    QString Record(const ExperimentUID& run, unsigned int number, Mode::Enum mode = Mode::Continuous)
    {
        mSource->StartRecordingData(run, Group::Run, number, mode);
        const QString file = mCamera.mFileName;
        if (!file.isEmpty())
            WriteFile(file, "frames");
        mSource->StopRecordingData();
        return file;
    }

    FakeDataParameterControl mParameters;
    LvTest::FakeVideoSensor mCamera;
    LvTest::FakeVideoMeasurement mMeasurement;
    // Before the source, which reports its sets' removal as it goes.
    QList<SetEvent> mEvents;
    std::unique_ptr<ZVideoDataSource> mSource;
};

TEST_F(VideoDataSourceTest, RecordingMakesARunsFileWithItsSyncOffset)
{
    EXPECT_EQ(mSource->GetLongName(), QStringLiteral("Video"));
    EXPECT_FALSE(mSource->ConnectToMeasurement(&mMeasurement));
    const ExperimentUID run(QUuid::createUuid());
    mSource->StartRecordingData(run, Group::Run, 1, Mode::Continuous);
    EXPECT_FALSE(mCamera.mPreviewing);
    ZFileSet* set = mSource->GetFileSet(run);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsReadOnly());
    EXPECT_TRUE(set->GetFileName().endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(mCamera.mFileName, set->GetFileName());
    EXPECT_TRUE(set->GetRelativeFileName().startsWith(QStringLiteral("videos/Webcam_mID_")));
    mSource->StopRecordingData();
    EXPECT_EQ(set->GetSyncOffset(), 0.125);
    EXPECT_EQ(mSource->GetRecordingFileSet(), nullptr);
    EXPECT_EQ(mEvents, (QList<SetEvent> { { 'a', run, false } }));
    EXPECT_TRUE(mSource->HasData());
}

TEST_F(VideoDataSourceTest, ModesDecideWhetherASetIsMade)
{
    const ExperimentUID run(QUuid::createUuid());
    // Manual mode only previews.
    mSource->StartRecordingData(run, Group::Run, 1, Mode::Manual);
    EXPECT_TRUE(mCamera.mPreviewing);
    EXPECT_EQ(mSource->GetRecordingFileSet(), nullptr);

    // Pre-start lists the set only when data are kept.
    mSource->StartRecordingData(run, Group::Run, 1, Mode::PreStart);
    EXPECT_TRUE(mCamera.mPreTriggering);
    EXPECT_EQ(mSource->GetNumberOfFileSets(), 0u);
    EXPECT_TRUE(mEvents.isEmpty());
    mSource->StartKeepingData(0.0, false, Mode::Continuous);
    EXPECT_EQ(mCamera.mStartSamplingCalls, 1);
    EXPECT_EQ(mSource->GetNumberOfFileSets(), 1u);
    mSource->StopRecordingData();
    EXPECT_FALSE(mCamera.mPreTriggering);

    // A pre-start that never kept data is discarded with its file.
    const ExperimentUID other(QUuid::createUuid());
    const QString file = Record(other, 2, Mode::PreStart);
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(mSource->GetNumberOfFileSets(), 1u);

    // An inactive camera records nothing.
    mCamera.mActive = false;
    mSource->StartRecordingData(other, Group::Run, 3, Mode::Continuous);
    EXPECT_EQ(mSource->GetRecordingFileSet(), nullptr);
}

TEST_F(VideoDataSourceTest, StopAfterTheCameraWentKeepsTheOffset)
{
    const ExperimentUID run(QUuid::createUuid());
    mSource->StartRecordingData(run, Group::Run, 1, Mode::Continuous);
    mSource->DisconnectFromMeasurement();
    mSource->StopRecordingData();
    EXPECT_EQ(mSource->GetFileSet(run)->GetSyncOffset(), 0.0);

    // Deleting the recording set while it records ends the recording.
    ASSERT_TRUE(mSource->ConnectToMeasurement(&mMeasurement));
    const ExperimentUID second(QUuid::createUuid());
    mSource->StartRecordingData(second, Group::Run, 2, Mode::Continuous);
    mSource->DeleteFileSet(second, false);
    EXPECT_EQ(mSource->GetRecordingFileSet(), nullptr);
    mSource->StopRecordingData();
}

TEST_F(VideoDataSourceTest, DeleteRecoverAndDeleteForGood)
{
    const ExperimentUID run(QUuid::createUuid());
    const QString file = Record(run, 1);
    mEvents.clear();

    mSource->DeleteFileSet(run, true);
    EXPECT_EQ(mSource->GetFileSet(run), nullptr);
    EXPECT_TRUE(QFile::exists(file));
    mSource->RecoverFileSet(run);
    EXPECT_NE(mSource->GetFileSet(run), nullptr);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(mEvents, (QList<SetEvent> { { 'r', run, true }, { 'u', run, false } }));
    mEvents.clear();

    // Only in the deleted list: removed for good, with keep false.
    mSource->DeleteFileSet(run, true);
    mSource->DeleteFileSet(run, false);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(mEvents, (QList<SetEvent> { { 'r', run, true }, { 'r', run, false } }));
    mEvents.clear();
    // Nowhere, or unlisted with keep: nothing.
    mSource->DeleteFileSet(run, false);
    mSource->DeleteFileSet(run, true);
    EXPECT_TRUE(mEvents.isEmpty());
}

TEST_F(VideoDataSourceTest, LatestSetAndListsFollowNumbers)
{
    const ExperimentUID two(QUuid::createUuid());
    const ExperimentUID five(QUuid::createUuid());
    mSource->CreateFileSet(five, 5);
    mSource->StartRecordingData(two, Group::ExplanatoryVideo, 2, Mode::Continuous);
    mSource->StopRecordingData();
    EXPECT_EQ(mSource->GetFileSet(ZData::LatestDataSet), mSource->GetFileSet(five));
    EXPECT_EQ(mSource->GetFileSet(ZData::NullSetID), nullptr);
    QString name;
    EXPECT_TRUE(mSource->GetFileName(ZData::LatestDataSet, name));
    EXPECT_EQ(name, mSource->GetFileSet(five)->GetFileName());
    EXPECT_FALSE(mSource->GetFileName(ExperimentUID(QUuid::createUuid()), name));

    QList<ExperimentUID> ids;
    mSource->GetFileSetIDList(ids, ZData::DataSetFilter::Enum(13));
    EXPECT_EQ(ids, (QList<ExperimentUID> { five, two })); // group 1 before 0x700
    QList<ZData::IDataInfo*> sets;
    mSource->GetVideoDataSetList(sets);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets.at(0)->GetDataSetID(), two); // numbers ascending
    EXPECT_EQ(mSource->GetDataInfo(Group::Run, 5), mSource->GetFileSet(five));
}

TEST_F(VideoDataSourceTest, MeasurementNameChangesOnlyWhenHeard)
{
    mSource->SetMeasurementName(QStringLiteral("Clip"));
    EXPECT_EQ(mSource->GetMeasurementName(), QStringLiteral("Video"));
    LvTest::ZEventSpy names(mSource->MeasurementNameChangedEvent);
    mSource->SetMeasurementName(QStringLiteral("Clip"));
    EXPECT_EQ(mSource->GetMeasurementName(), QStringLiteral("Clip"));
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.First().args.mNew, QStringLiteral("Clip"));
}

TEST_F(VideoDataSourceTest, SavesListedSetsAndOpensInPlaceOfItsOwn)
{
    const ExperimentUID kept(QUuid::createUuid());
    const ExperimentUID gone(QUuid::createUuid());
    const QString keptFile = Record(kept, 1);
    Record(gone, 2);
    mSource->DeleteFileSet(gone, true);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("DataSource"));
    document.appendChild(element);
    mSource->Save(element);
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("FileSet")).count(), 1);

    // Opening replaces the source's own sets; the saved file is the one
    // the opened set names, so the old set lets go of it first.
    mSource->GetFileSet(kept)->ReleaseFile();
    const ExperimentUID before(QUuid::createUuid());
    const QString beforeFile = Record(before, 3);
    mSource->Open(element);
    EXPECT_FALSE(QFile::exists(beforeFile));
    EXPECT_EQ(mSource->GetNumberOfFileSets(), 1u);
    ASSERT_NE(mSource->GetFileSet(kept), nullptr);
    EXPECT_EQ(mSource->GetFileSet(kept)->GetFileName(), keptFile);
    EXPECT_TRUE(mSource->GetFileSet(kept)->IsReadOnly());
}

} // namespace VideoDataSourceTestNs
