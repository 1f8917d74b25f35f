#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/doubles/FakeDataParameterControl.h"
#include "datarepository/doubles/FakeDataReplayControl.h"
#include "datarepository/doubles/FakeVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotSet.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace VideoSnapshotSetTestNs {

using Group = ZData::DataParameter::DataGroup;
using Action = ZData::DataValueChangeAction;

// What one data-changed event told.
struct Change
{
    unsigned int first;
    unsigned int last;
    Action::Enum action;
    bool live;
    bool replay;
    bool operator==(const Change& other) const
    {
        return first == other.first && last == other.last && action == other.action && live == other.live
            && replay == other.replay;
    }
};

// A private staging folder, run 3 in the parameter manager and a run set of
// run 3 owned by a video source double.
class VideoSnapshotSetTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mParameters.AddRun(3, mRunID);
        mParameters.PutValue(3, ZData::DataParameter::RunName, QStringLiteral("Run 3"));
        mSet = NewSet();
    }

    std::unique_ptr<ZVideoSnapshotSet> NewSet(bool readOnly = false)
    {
        return std::make_unique<ZVideoSnapshotSet>(mRunID, 3, Group::Run, readOnly, &mSource);
    }

    QString Name(ZVideoSnapshotSet& set, unsigned int index, bool full = false)
    {
        ZStringValue value;
        const auto result
            = full ? set.GetDataAtIndexFullAccess(index, value) : set.GetDataAtIndex(index, value);
        return result == ZData::DataError::NoError ? value.GetText()
                                                   : QStringLiteral("<%1>").arg(int(result));
    }

    // Snapshots at 1, 2 and 3 s.
    void AddThree()
    {
        mSet->AddSnapshot(1.0, QStringLiteral("images/a.png"));
        mSet->AddSnapshot(2.0, QStringLiteral("images/b.png"));
        mSet->AddSnapshot(3.0, QStringLiteral("images/c.png"));
    }

    using Spy = LvTest::ZEventSpy<ZData::IDataRead&, ZData::ZDataChangedEventArgs&, Change>;
    std::unique_ptr<Spy> Changes(ZVideoSnapshotSet& set)
    {
        return std::make_unique<Spy>(
            set.DataValuesChanged, [](ZData::IDataRead&, ZData::ZDataChangedEventArgs& args) {
                return Change { args.mFirstIndex, args.mLastIndex, args.mAction, args.mLive, args.mReplay };
            });
    }

    FakeDataParameterControl mParameters;
    FakeVideoDataSource mSource;
    ExperimentUID mRunID { QUuid::createUuid() };
    std::unique_ptr<ZVideoSnapshotSet> mSet;
};

TEST_F(VideoSnapshotSetTest, SnapshotsAreTextValuesOverTimes)
{
    EXPECT_EQ(mSet->GetDataSize(), 0u);
    ZStringValue text;
    EXPECT_EQ(mSet->GetCurrentDataValue(text), ZData::DataError::ValueNotFound);
    EXPECT_EQ(mSet->GetDataAtIndex(0, text), ZData::DataError::InvalidIndex);

    mSet->AddSnapshot(1.0, QStringLiteral("images/a.png"));
    auto changes = Changes(*mSet);
    mSet->AddSnapshot(2.0, QStringLiteral("images/b.png"));
    EXPECT_EQ(changes->Records(), (QList<Change> { { 1, 1, Action::Appended, true, false } }));

    EXPECT_EQ(mSet->GetDataSize(), 2u);
    EXPECT_EQ(Name(*mSet, 1), QStringLiteral("images/b.png"));
    EXPECT_EQ(mSet->GetCurrentDataValue(text), ZData::DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("images/b.png"));
    ZDataValue number;
    EXPECT_EQ(mSet->GetIndependentValueAtIndex(0, number), ZData::DataError::NoError);
    EXPECT_EQ(number.GetNumber(), 1.0);
    unsigned int index = 0;
    EXPECT_EQ(mSet->GetDataByIndependentVar(ZDataValue(2.0), index, text), ZData::DataError::NoError);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(mSet->GetDataByIndependentVar(ZDataValue(1.5), index, text), ZData::DataError::ValueNotFound);
    EXPECT_EQ(index, 0xFFFFFFFFu);

    // Ranges are clipped to the snapshots there are.
    unsigned int count = 10;
    QVector<ZStringValue> names;
    EXPECT_EQ(mSet->GetDataRangeAtIndex(1, count, names), ZData::DataError::NoError);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(mSet->GetDataRangeAtIndex(2, count, names), ZData::DataError::InvalidIndex);

    // Numbers are not what a snapshot set holds.
    EXPECT_EQ(mSet->GetDataAtIndex(0, number), ZData::DataError::InvalidOperation);
    EXPECT_EQ(mSet->EvaluateAt(ZDataValue(1.0), number), ZData::DataError::Enum(17));
    EXPECT_EQ(mSet->GetDataAtIndexFullAccess(0, number), ZData::DataError::Enum(17));
    EXPECT_EQ(mSet->GetDataRead(), mSet.get());
    EXPECT_FALSE(mSet->HasData());
}

TEST_F(VideoSnapshotSetTest, ReplayShowsAPrefixThatFollowsTheReplayTime)
{
    AddThree();
    FakeDataReplayControl control;
    auto changes = Changes(*mSet);
    mSet->StartDataReplay(&control);
    EXPECT_TRUE(mSet->IsReplaying());
    EXPECT_EQ(mSet->GetDataSize(), 3u);

    const struct
    {
        double time;
        unsigned int size;
        QList<Change> changes;
    } steps[] = {
        { 0.5, 0, { { 0, 2, Action::Deleted, false, true } } },
        { 2.5, 2, { { 0, 1, Action::Appended, false, true } } },
        { 2.5, 2, {} },
        { 10.0, 3, { { 2, 2, Action::Appended, false, true } } },
        { 1.5, 1, { { 1, 2, Action::Deleted, false, true } } },
    };
    for (const auto& step : steps) {
        control.FireTimeUpdated(step.time);
        EXPECT_EQ(mSet->GetDataSize(), step.size) << step.time;
        EXPECT_EQ(changes->TakeAll(), step.changes) << step.time;
    }

    mSet->StopDataReplay();
    EXPECT_FALSE(mSet->IsReplaying());
    EXPECT_EQ(mSet->GetDataSize(), 3u);
    EXPECT_EQ(changes->TakeAll(), (QList<Change> { { 1, 2, Action::Appended, false, true } }));
    // The control is let go of.
    control.FireTimeUpdated(0.5);
    EXPECT_TRUE(changes->IsEmpty());
}

TEST_F(VideoSnapshotSetTest, HiddenSnapshotsAreReadOnlyThroughFullAccess)
{
    AddThree();
    FakeDataReplayControl control;
    mSet->StartDataReplay(&control);
    control.FireTimeUpdated(2.5);
    ASSERT_EQ(mSet->GetDataSize(), 2u);

    EXPECT_EQ(Name(*mSet, 2), QStringLiteral("<2>"));
    EXPECT_EQ(Name(*mSet, 2, true), QStringLiteral("images/c.png"));
    EXPECT_EQ(mSet->GetDataSizeFullAccess(), 3u);
    ZDataValue time;
    EXPECT_EQ(mSet->GetIndependentValueAtIndex(2, time), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mSet->GetIndependentValueAtIndexFullAccess(2, time), ZData::DataError::NoError);
    EXPECT_EQ(mSet->GetIndexOfNearestIndependentValue(ZDataValue(3.0), false, false), 1u);
    EXPECT_EQ(mSet->GetIndexOfNearestIndependentValue(ZDataValue(3.0), true, false), 0xFFFFFFFFu);
    // The plain index lookup ignores replay.
    EXPECT_EQ(mSet->GetIndexOfIndependentData(ZDataValue(3.0)), 2u);
    ZStringValue current;
    EXPECT_EQ(mSet->GetCurrentDataValue(current), ZData::DataError::NoError);
    EXPECT_EQ(current.GetText(), QStringLiteral("images/b.png"));
}

TEST_F(VideoSnapshotSetTest, RunSetFollowsItsRunsName)
{
    EXPECT_EQ(mSet->GetName(), QStringLiteral("Run 3"));
    EXPECT_TRUE(mSet->IsDataSetARun());
    LvTest::ZEventSpy names(mSet->NameChanged,
        [](ZData::IDataInfo&, ZData::ZDataSetNameChangedEventArgs& args) { return args.mNewName; });
    mSet->SetName(QStringLiteral("Ice"));
    EXPECT_EQ(mParameters.RawValue(3, ZData::DataParameter::RunName).toString(), QStringLiteral("Ice"));
    EXPECT_EQ(names.Records(), (QList<QString> { QStringLiteral("Ice") }));

    // Another run's rename does not reach the set.
    mParameters.AddRun(4, ExperimentUID(QUuid::createUuid()));
    QVariant other(QStringLiteral("Other"));
    mParameters.SetRunParameterValue(4, ZData::DataParameter::RunName, other);
    EXPECT_EQ(names.Count(), 1);

    // A set of no run keeps its own name.
    ZVideoSnapshotSet own(mRunID, 0, Group::NoGroup, false, &mSource);
    own.SetName(QStringLiteral("Mine"));
    EXPECT_EQ(own.GetName(), QStringLiteral("Mine"));
    EXPECT_EQ(own.GetDataToken().GetDataSetID(), mRunID);
    EXPECT_TRUE(own.IsSameSet(own.GetDataToken()));
}

TEST_F(VideoSnapshotSetTest, SavesAndOpensItsSnapshots)
{
    AddThree();
    mSet->SetSyncOffset(0.25);
    QDomElement element = NewElement();
    mSet->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("VideoSnapshotSetID")), mRunID.toString());
    EXPECT_EQ(element.attribute(QStringLiteral("VideoSnapshotSetReadOnly")), QStringLiteral("FALSE"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("DependentStorageElement"))
                  .attribute(QStringLiteral("StorageType")),
        QStringLiteral("7"));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("IndependentStorageElement"))
                  .attribute(QStringLiteral("StorageType")),
        QStringLiteral("0"));

    // Opened into a read-only set without the read-only attribute: the
    // flag stays as constructed.
    element.removeAttribute(QStringLiteral("VideoSnapshotSetReadOnly"));
    ZVideoSnapshotSet opened(ZData::NullSetID, 0, Group::Run, true, &mSource);
    opened.Open(element);
    EXPECT_EQ(opened.GetDataSetID(), mRunID);
    EXPECT_EQ(opened.GetDataGroupNumber(), 3u);
    EXPECT_TRUE(opened.IsReadOnly());
    EXPECT_EQ(opened.GetSyncOffset(), 0.25);
    EXPECT_EQ(opened.GetDataSetSymbol(), mSet->GetDataSetSymbol());
    ASSERT_EQ(opened.GetDataSize(), 3u);
    EXPECT_EQ(Name(opened, 2), QStringLiteral("images/c.png"));
    ZDataValue time;
    EXPECT_EQ(opened.GetIndependentValueAtIndex(1, time), ZData::DataError::NoError);
    EXPECT_EQ(time.GetNumber(), 2.0);
    opened.ReleaseImages();

    // An offset of 0 is not written; an absurd one opens as 0.
    mSet->SetSyncOffset(0.0);
    QDomElement plain = NewElement();
    mSet->Save(plain);
    EXPECT_FALSE(plain.hasAttribute(QStringLiteral("VideoSnapshotSetSyncOffset")));
    mSet->SetSyncOffset(2e12);
    QDomElement absurd = NewElement();
    mSet->Save(absurd);
    ZVideoSnapshotSet reopened(ZData::NullSetID, 0, Group::Run, false, &mSource);
    reopened.Open(absurd);
    EXPECT_EQ(reopened.GetSyncOffset(), 0.0);
    reopened.ReleaseImages();
}

TEST_F(VideoSnapshotSetTest, SetRemovesOnlyTheImagesItOwns)
{
    const QString first = AbsolutePath(QStringLiteral("images/a.png"));
    const QString second = AbsolutePath(QStringLiteral("images/b.png"));
    const QString outside = AbsolutePath(QStringLiteral("data/keep.png"));
    for (const QString& path : { first, second, outside })
        ASSERT_TRUE(WriteFile(path, "png"));
    mSet->AddSnapshot(1.0, QStringLiteral("images/a.png"));
    mSet->AddSnapshot(2.0, QStringLiteral("images/b.png"));
    mSet->AddSnapshot(3.0, QStringLiteral("images/../data/keep.png"));
    mSet.reset();
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(outside));

    // A released set leaves its images.
    ASSERT_TRUE(WriteFile(first, "png"));
    auto released = NewSet();
    released->AddSnapshot(1.0, QStringLiteral("images/a.png"));
    released->ReleaseImages();
    released.reset();
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(VideoSnapshotSetTest, ImageNamesLeavingTheImagesFolderAreRefusedOnOpen)
{
    const QString outside = AbsolutePath(QStringLiteral("data/keep.png"));
    ASSERT_TRUE(WriteFile(outside, "png"));
    ASSERT_TRUE(QFile::link(
        AbsolutePath(QStringLiteral("data/keep.png")), AbsolutePath(QStringLiteral("images/link.png"))));
    const QStringList names { QStringLiteral("images/a.png"), QStringLiteral("../keep.png"), outside,
        QStringLiteral("images/../data/keep.png"), QStringLiteral("data/keep.png"),
        QStringLiteral("images/link.png"), QStringLiteral("images\\b.png") };
    for (int i = 0; i < names.size(); ++i)
        mSet->AddSnapshot(i, names.at(i));
    QDomElement element = NewElement();
    mSet->Save(element);
    mSet->ReleaseImages();

    auto opened = std::make_unique<ZVideoSnapshotSet>(ZData::NullSetID, 0, Group::Run, false, &mSource);
    opened->Open(element);
    ASSERT_EQ(opened->GetDataSize(), 7u);
    const QStringList kept { QStringLiteral("images/a.png"), QString(), QString(), QString(), QString(),
        QString(), QStringLiteral("images\\b.png") };
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Name(*opened, i), kept.at(i)) << i;
    ZDataValue time;
    EXPECT_EQ(opened->GetIndependentValueAtIndex(6, time), ZData::DataError::NoError);
    EXPECT_EQ(time.GetNumber(), 6.0);

    opened.reset();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(AbsolutePath(QStringLiteral("images/link.png"))).isSymLink());
}

} // namespace VideoSnapshotSetTestNs
