#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/doubles/FakeVideoDataSource.h"
#include "datarepository/video/ZFileSet.h"
#include "interface/doubles/FakeVideoSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace FileSetTestNs {

using Group = ZData::DataParameter::DataGroup;

// A private staging folder, a parameter manager with run 3 and a video
// source whose camera may be connected.
class FileSetTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mParameters.AddRun(3, mRunID);
        mParameters.PutValue(3, ZData::DataParameter::RunName, QStringLiteral("Run 3"));
        mCamera.mName = QStringLiteral("Webcam");
        mMeasurement.mEUID = ExperimentUID(QUuid::createUuid());
        mMeasurement.mSensor = &mCamera;
    }

    std::unique_ptr<ZFileSet> RunSet(Group::Enum group = Group::Run)
    {
        return std::make_unique<ZFileSet>(mRunID, 3, group, false, &mSource);
    }
    QString VideoPath(const QString& name) const { return AbsolutePath(QStringLiteral("videos/") + name); }

    FakeDataParameterControl mParameters;
    FakeVideoDataSource mSource;
    LvTest::FakeVideoSensor mCamera;
    LvTest::FakeVideoMeasurement mMeasurement;
    ExperimentUID mRunID { QUuid::createUuid() };
};

TEST_F(FileSetTest, FileIsNamedAfterTheCameraInTheStagingVideoFolder)
{
    auto temp = RunSet();
    EXPECT_EQ(temp->GetFileName(), VideoPath(QStringLiteral("TempFname")));
    EXPECT_EQ(temp->GetRelativeFileName(), QStringLiteral("videos/TempFname"));

    mSource.mMeasurement = &mMeasurement;
    auto named = RunSet();
    const QString text = QStringLiteral("Webcam_mID_") + mMeasurement.mEUID.toString()
        + QStringLiteral("_rID_") + mRunID.toString();
    EXPECT_EQ(named->GetFileName(), VideoPath(text));
    EXPECT_EQ(named->GetRelativeFileName(), QStringLiteral("videos/") + text);
    EXPECT_EQ(named->GetDataToken().GetDataSourceID(), mSource.GetDataSourceEUID());
    EXPECT_EQ(named->GetDataToken().GetDataSetID(), mRunID);
    EXPECT_TRUE(named->IsSameSet(named->GetDataToken()));
    EXPECT_FALSE(named->IsSameSet(ZDataToken()));
}

TEST_F(FileSetTest, RunSetFollowsItsRunsParameters)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    mParameters.PutValue(3, ZData::DataParameter::RunStartTime, start);
    auto set = RunSet();
    EXPECT_EQ(set->GetName(), QStringLiteral("Run 3"));
    EXPECT_EQ(set->GetStartTime().GetQDateTime(), start);
    EXPECT_FALSE(set->GetStopTime().GetQDateTime().isValid());
    EXPECT_TRUE(set->IsDataSetARun());

    LvTest::ZEventSpy names(set->NameChanged,
        [](ZData::IDataInfo&, ZData::ZDataSetNameChangedEventArgs& args) { return args.mNewName; });
    // Other runs and other parameters do not reach the set.
    mParameters.AddRun(4, ExperimentUID(QUuid::createUuid()));
    QVariant other(QStringLiteral("Other"));
    mParameters.SetRunParameterValue(4, ZData::DataParameter::RunName, other);
    QVariant stop(start.addSecs(10));
    mParameters.SetRunParameterValue(3, ZData::DataParameter::RunStopTime, stop);
    EXPECT_TRUE(names.IsEmpty());

    set->SetName(QStringLiteral("Drop"));
    EXPECT_EQ(names.Records(), QList<QString> { QStringLiteral("Drop") });
    EXPECT_EQ(set->GetName(), QStringLiteral("Drop"));

    // A run without a parameter row keeps its name.
    auto orphan
        = std::make_unique<ZFileSet>(ExperimentUID(QUuid::createUuid()), 9, Group::Run, false, &mSource);
    LvTest::ZEventSpy orphanNames(orphan->NameChanged);
    orphan->SetName(QStringLiteral("Lost"));
    EXPECT_TRUE(orphanNames.IsEmpty());
    EXPECT_EQ(mParameters.RawValue(9, ZData::DataParameter::RunName), QVariant());
}

TEST_F(FileSetTest, SetOutsideTheRunGroupKeepsItsOwnName)
{
    auto set = RunSet(Group::NoGroup);
    LvTest::ZEventSpy names(set->NameChanged);
    set->SetName(QStringLiteral("Clip"));
    set->SetName(QStringLiteral("Clip"));
    EXPECT_EQ(set->GetName(), QStringLiteral("Clip"));
    EXPECT_EQ(names.Count(), 1);
    // Never subscribed, so renaming the run is not heard.
    QVariant name(QStringLiteral("Run X"));
    mParameters.SetRunParameterValue(3, ZData::DataParameter::RunName, name);
    EXPECT_EQ(names.Count(), 1);
}

TEST_F(FileSetTest, SetRemovesOnlyTheFileItOwns)
{
    const QString inside = VideoPath(QStringLiteral("clip.mp4"));
    const QString outside = AbsolutePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(WriteFile(inside, "frames"));
    ASSERT_TRUE(WriteFile(outside, "keep"));

    auto owned = RunSet();
    owned->SetFileName(inside);
    EXPECT_EQ(owned->GetRelativeFileName(), QStringLiteral("videos/clip.mp4"));
    owned.reset();
    EXPECT_FALSE(QFile::exists(inside));

    auto foreign = RunSet();
    foreign->SetFileName(outside);
    EXPECT_EQ(foreign->GetFileName(), outside);
    EXPECT_EQ(foreign->GetRelativeFileName(), QStringLiteral("videos/clip.mp4"));
    foreign.reset();
    EXPECT_TRUE(QFile::exists(outside));

    // A link in the video folder is not the set's file: its target stays.
    const QString link = VideoPath(QStringLiteral("link.mp4"));
    ASSERT_TRUE(QFile::link(outside, link));
    auto linked = RunSet();
    linked->SetFileName(link);
    linked.reset();
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(FileSetTest, SavesAndOpensItsElement)
{
    auto set = RunSet();
    set->SetFileName(VideoPath(QStringLiteral("clip.mp4")));
    set->SetSyncOffset(0.25);
    QDomElement element = NewElement();
    set->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("FileName")), QStringLiteral("videos/clip.mp4"));
    EXPECT_EQ(element.attribute(QStringLiteral("FileSetReadOnly")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.attribute(QStringLiteral("FileSetDataGroupNumber")), QStringLiteral("3"));
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("DataSymbol")).isNull());

    ZFileSet opened(ExperimentUID(), 0, Group::Run, true, &mSource);
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSetID(), mRunID);
    EXPECT_EQ(opened.GetDataGroupNumber(), 3u);
    EXPECT_FALSE(opened.IsReadOnly());
    EXPECT_EQ(opened.GetSyncOffset(), 0.25);
    EXPECT_EQ(opened.GetFileName(), VideoPath(QStringLiteral("clip.mp4")));
    EXPECT_EQ(opened.GetDataSetSymbol(), set->GetDataSetSymbol());

    // No offset is written for 0; a wild one opens as 0; an absent read-only
    // flag keeps the constructed one; backslashes read as separators.
    set->SetSyncOffset(0.0);
    QDomElement zero = NewElement();
    set->Save(zero);
    EXPECT_FALSE(zero.hasAttribute(QStringLiteral("FileSetSyncOffset")));
    zero.setAttribute(QStringLiteral("FileSetSyncOffset"), QStringLiteral("2e12"));
    zero.removeAttribute(QStringLiteral("FileSetReadOnly"));
    zero.setAttribute(QStringLiteral("FileName"), QStringLiteral("videos\\clip.mp4"));
    ZFileSet wild(ExperimentUID(), 0, Group::Run, true, &mSource);
    wild.Open(zero);
    EXPECT_EQ(wild.GetSyncOffset(), 0.0);
    EXPECT_TRUE(wild.IsReadOnly());
    EXPECT_EQ(wild.GetRelativeFileName(), QStringLiteral("videos/clip.mp4"));
    EXPECT_EQ(wild.GetFileName(), VideoPath(QStringLiteral("clip.mp4")));
    // The two opened sets and the saved one name one file; keep it for all.
    wild.ReleaseFile();
    opened.ReleaseFile();
}

TEST_F(FileSetTest, FileNamesLeavingTheVideoFolderAreRefused)
{
    const QString victim = AbsolutePath(QStringLiteral("data/keep.bin"));
    ASSERT_TRUE(WriteFile(victim, "data"));
    ASSERT_TRUE(
        QFile::link(AbsolutePath(QStringLiteral("data")), AbsolutePath(QStringLiteral("videos/sub"))));
    const char* names[] = { "videos/../data/keep.bin", "../keep.bin", "/tmp/keep.bin", "data/keep.bin",
        "videos/sub/keep.bin", "videos/..", "videos/" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QDomElement element = NewElement();
        element.setAttribute(QStringLiteral("FileName"), QString::fromLatin1(name));
        {
            ZFileSet set(ExperimentUID(), 0, Group::Run, false, &mSource);
            set.Open(element);
            EXPECT_EQ(set.GetFileName(), QString());
            EXPECT_EQ(set.GetRelativeFileName(), QString());
        }
        EXPECT_TRUE(QFile::exists(victim));
    }
}

} // namespace FileSetTestNs
