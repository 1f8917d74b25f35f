#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/adapters/ZAdapterOffset.h"
#include "datarepository/adapters/ZDataInput.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>

namespace DataBundleLifecycleTestNs {

// Subscribes to a bundle's deleted event and logs it into a shared list.
class DeletionWatcher : public ZEventHandlerHost
{
public:
    explicit DeletionWatcher(QStringList& log)
        : mLog(log)
    { }
    void OnDeleted(ZData::IDataBundle& sender, ZData::ZDataBundleDeletedEventArgs& args)
    {
        mLog << (args.mBundle == &sender ? QStringLiteral("deletedEvent")
                                         : QStringLiteral("deletedEvent:wrong"));
    }
    QStringList& mLog;
};

class DataBundleLifecycleTest : public ::testing::Test
{
protected:
    BundleMeasurement* AddMeasurement()
    {
        auto* measurement = new BundleMeasurement();
        mScope.Repository().Install(measurement);
        measurement->AddRunSet(1, 3, 0, mRun);
        return measurement;
    }
    BundleTimeMeasurement* AddTimeMeasurement(ZData::IndependentMeasurementType::Enum kind)
    {
        auto* measurement = new BundleTimeMeasurement(kind);
        mScope.Repository().Install(measurement);
        measurement->AddRunSet(1, 3, mRunStartMs, mRun);
        return measurement;
    }
    static ZData::IDataSource* Face(BundleTimeMeasurement* m)
    {
        return static_cast<ZData::IIndependentMeasurement*>(m);
    }
    static ZAdapterOffset* DateTimeOffset(ZDataInput* input)
    {
        return dynamic_cast<ZAdapterOffset*>(
            input->FindDataAdapter(ZData::DataAdapterType::DateTimeOffset, true));
    }

    RepositoryTestScope mScope;
    const ExperimentUID mRun { QUuid::createUuid() };
    // 2023-11-14 22:13:20.999 UTC: the offset keeps the whole seconds.
    const qint64 mRunStartMs = 1700000000999;
};

TEST_F(DataBundleLifecycleTest, ANewBundleStartsFromItsDefaultsAndTheRepositorysCollectionState)
{
    mScope.Repository().SetRecordingMode(ZData::RecordingMode::Manual);
    TestDataBundle first;
    TestDataBundle second;
    EXPECT_FALSE(first.GetBundleID().isNull());
    EXPECT_NE(first.GetBundleID(), second.GetBundleID());
    EXPECT_EQ(first.GetGenericTokenMode(), 1u);
    EXPECT_EQ(first.GetOwnerGenericTokenMode(), 1);
    EXPECT_EQ(first.GetAllInputsTrackingModeForLatestDataSet(), 3);
    EXPECT_EQ(first.GetAlignmentMode(), ZData::ZAlignmentMode::Index);
    EXPECT_EQ(first.GetRowExtentMode(), 1u);
    EXPECT_EQ(first.GetFrameMode(), ZData::FrameMode::Off);
    EXPECT_TRUE(first.IsAlignmentComplete());
    EXPECT_TRUE(first.IsRespondingToNewDataSets());
    EXPECT_TRUE(first.IsRespondingToManualSampling());
    EXPECT_FALSE(first.IsInformationOnly());
    EXPECT_TRUE(first.IsDiscreteData());
    EXPECT_TRUE(first.AllInputFramesHaveCompleted());
    EXPECT_EQ(first.GetDataCollectionState().mRecordingMode, ZData::RecordingMode::Manual);
    EXPECT_EQ(first.GetCurrentManualSamplingTarget().mIndex, -1);
    EXPECT_EQ(mScope.Repository().StartedRecordingData.GetDelegateCount(), 2);
}

TEST_F(DataBundleLifecycleTest, DestructionRunsItsStagesInOrderAndLetsGoOfEverything)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    BundleTimeMeasurement* proxy = AddTimeMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    QStringList log;
    DeletionWatcher watcher(log);
    auto bundle = std::make_unique<TestDataBundle>(&log);
    ASSERT_EQ(bundle->AddDataInput(a->Token()), 0);
    ASSERT_EQ(bundle->AddDataInput(b->Token()), 1);
    bundle->AdoptIndependentMeasurement(proxy);
    ASSERT_NE(bundle->GetTimeInput(), nullptr);
    bundle->DataBundleDeletedEvent.AddDelegate(ZTwoArgDelegate<DeletionWatcher, DeletionWatcher,
        ZData::IDataBundle&, ZData::ZDataBundleDeletedEventArgs&>(&watcher, &DeletionWatcher::OnDeleted));
    log.clear();
    proxy->mLog.clear();

    bundle.reset();

    QStringList stages;
    for (const QString& line : qAsConst(log))
        if (line.startsWith(QLatin1String("stage")) || line.startsWith(QLatin1String("deleted"))
            || line.startsWith(QLatin1String("disconnectedSource")))
            stages << line;
    // Inputs go from the front, so each reports as input 0.
    EXPECT_EQ(stages,
        QStringList({ "stage:cleanup", "deletedEvent", "stage:removeInputs", "disconnectedSource:0",
            "disconnectedSource:0", "stage:done" }));
    // The measurement went back to the repository in the first stage.
    EXPECT_TRUE(mScope.Repository().GetReleasedIndependentMeasurements().contains(proxy));
    EXPECT_TRUE(proxy->mLog.isEmpty());
    EXPECT_EQ(mScope.Repository().StartedRecordingData.GetDelegateCount(), 0);
    EXPECT_EQ(mScope.Repository().StoppedRecordingData.GetDelegateCount(), 0);
    EXPECT_EQ(mScope.Repository().ManualSamplingTargetsChanged.GetDelegateCount(), 0);
    EXPECT_EQ(Face(proxy)->DataSourceDeletedEvent.GetDelegateCount(), 0);
}

TEST_F(DataBundleLifecycleTest, TheTimeMeasurementIsTheBundlesOwnAndSharedByItsInputs)
{
    BundleTimeMeasurement* master = AddTimeMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    BundleTimeMeasurement* proxy = AddTimeMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    BundleMeasurement* sensor = AddMeasurement();
    TestDataBundle bundle;

    ASSERT_EQ(bundle.AddDataInput(sensor->Token()), 0);
    bundle.AdoptIndependentMeasurement(proxy);
    // Associations for the inputs there are, in one batch.
    EXPECT_EQ(proxy->mLog, QStringList({ "infoOnly:0", "begin", "add", "end" }));
    ASSERT_NE(bundle.GetTimeInput(), nullptr);
    EXPECT_EQ(bundle.GetTimeInput()->GetDataSource(), Face(proxy));
    EXPECT_EQ(bundle.GetTimeInput()->GetTrackingMode(), 0);
    EXPECT_TRUE(bundle.HasTimeIndependentMeasurement());

    ASSERT_EQ(bundle.AddDataInput(master->Token()), 1);
    ASSERT_EQ(bundle.AddDataInput(master->Token()), 2);
    EXPECT_EQ(bundle.GetDataSourceAccess(1), Face(proxy));
    EXPECT_EQ(bundle.GetDataSourceAccess(2), Face(proxy));
    EXPECT_EQ(bundle.GetIndependentMeasurements().size(), 1);
    EXPECT_EQ(bundle.GetInputDataInfo(1)->GetDataSetID(), mRun);

    // Its deletion takes it off the list.
    ZData::ZDataSourceDeletedEventArgs deleted(Face(proxy), false);
    Face(proxy)->DataSourceDeletedEvent.Fire(*Face(proxy), deleted);
    EXPECT_TRUE(bundle.GetIndependentMeasurements().isEmpty());
    EXPECT_FALSE(bundle.HasTimeIndependentMeasurement());
}

TEST_F(DataBundleLifecycleTest, DateAndTimeInputsGetTheRunStartAsOffsetUntilTheKindChanges)
{
    BundleTimeMeasurement* master = AddTimeMeasurement(ZData::IndependentMeasurementType::DateTime);
    BundleTimeMeasurement* proxy = AddTimeMeasurement(ZData::IndependentMeasurementType::DateTime);
    TestDataBundle bundle;
    bundle.AdoptIndependentMeasurement(proxy);
    ASSERT_EQ(bundle.AddDataInput(master->Token()), 0);
    ZDataInput* input = bundle.GetInput(0);
    ASSERT_TRUE(input->IsConnectedToData());

    ZAdapterOffset* offset = DateTimeOffset(input);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->GetOffset(), 1700000000.0);

    // Checking again keeps the one adapter.
    bundle.CheckDateTimeOffsetAdapter(*input);
    EXPECT_EQ(DateTimeOffset(input), offset);

    // Recording start checks every input: relative time has no offset.
    proxy->mKind = ZData::IndependentMeasurementType::ElapsedTime;
    ZData::DataCollectionEventArgs started(
        ZData::RecordingMode::Continuous, ZData::RecordingMode::None, 0.0, false, mRun, false);
    mScope.Repository().StartedRecordingData.Fire(mScope.Repository(), started);
    EXPECT_EQ(DateTimeOffset(input), nullptr);
}

TEST_F(DataBundleLifecycleTest, RecordingEventsUpdateTheCollectionCopyAndTheManualTarget)
{
    BundleMeasurement* a = AddMeasurement();
    BundleMeasurement* b = AddMeasurement();
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(b->Token()), 0);
    TestRepository& repository = mScope.Repository();

    ZData::DataCollectionEventArgs started(
        ZData::RecordingMode::Manual, ZData::RecordingMode::None, 4.5, true, mRun, false);
    repository.StartedRecordingData.Fire(repository, started);
    EXPECT_EQ(bundle.GetDataCollectionState().mRecordingMode, ZData::RecordingMode::Manual);
    EXPECT_EQ(bundle.GetDataCollectionState().mRunGroupID, mRun);
    EXPECT_EQ(bundle.GetDataCollectionState().mCountdownTime, 4.5);
    EXPECT_TRUE(bundle.GetDataCollectionState().mCountdownOn);

    // The first target that names one of the inputs' sources becomes current.
    const ZDataAddress other(a->Token(mRun), 3);
    const ZDataAddress mine(b->Token(mRun), 5);
    const ZData::ManualSamplingTargetsChangedEventArgs targets({}, { other, mine });
    repository.ManualSamplingTargetsChanged.Fire(repository, targets);
    EXPECT_EQ(bundle.GetManualSamplingTargets().size(), 2);
    EXPECT_EQ(bundle.GetCurrentManualSamplingTarget(), mine);

    const ZData::ManualSamplingTargetsChangedEventArgs none({ other, mine }, { other });
    repository.ManualSamplingTargetsChanged.Fire(repository, none);
    EXPECT_EQ(bundle.GetCurrentManualSamplingTarget().mIndex, -1);
    EXPECT_EQ(bundle.GetCurrentManualSamplingTarget().GetDataSourceID(), ZData::NullDataSourceID);

    repository.ManualSamplingTargetsChanged.Fire(repository, targets);
    ZData::DataCollectionEventArgs stopped(
        ZData::RecordingMode::None, ZData::RecordingMode::Manual, 0.0, false, mRun, false);
    repository.StoppedRecordingData.Fire(repository, stopped);
    EXPECT_EQ(bundle.GetDataCollectionState().mRecordingMode, ZData::RecordingMode::None);
    EXPECT_TRUE(bundle.GetDataCollectionState().mRunGroupID.isNull());
    EXPECT_TRUE(bundle.GetManualSamplingTargets().isEmpty());
    EXPECT_EQ(bundle.GetCurrentManualSamplingTarget().mIndex, -1);
}

TEST_F(DataBundleLifecycleTest, PreviewBundlesCheckTheirInputsWhenPreStartOrManualRecordingStarts)
{
    BundleMeasurement* a = AddMeasurement();
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(a->Token()), 0);
    ASSERT_EQ(bundle.AddDataInput(a->Token()), 1);
    TestRepository& repository = mScope.Repository();
    struct Case
    {
        const char* name;
        bool usePreview;
        int preStartMode;
        ZData::RecordingMode::Enum mode;
        QStringList previews;
        double countdownAfter;
    };
    const Case cases[] = {
        { "no preview", false, 1, ZData::RecordingMode::PreStart, {}, 2.0 },
        { "pre-start keeps the span", true, 0, ZData::RecordingMode::PreStart, { "preview:0", "preview:1" },
            2.0 },
        { "pre-start mode 1 clears it", true, 1, ZData::RecordingMode::PreStart, { "preview:0", "preview:1" },
            0.0 },
        { "manual", true, 1, ZData::RecordingMode::Manual, { "preview:0", "preview:1" }, 2.0 },
        { "continuous", true, 1, ZData::RecordingMode::Continuous, {}, 2.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.SetUsePreviewData(c.usePreview);
        bundle.SetPreStartMode(c.preStartMode);
        bundle.ClearLog();
        ZData::DataCollectionEventArgs started(c.mode, ZData::RecordingMode::None, 2.0, true, mRun, false);
        repository.StartedRecordingData.Fire(repository, started);
        QStringList previews;
        for (const QString& line : qAsConst(bundle.Lines()))
            if (line.startsWith(QLatin1String("preview")))
                previews << line;
        EXPECT_EQ(previews, c.previews);
        EXPECT_EQ(bundle.GetDataCollectionState().mCountdownTime, c.countdownAfter);
    }
}

TEST_F(DataBundleLifecycleTest, AnInformationOnlyBundleIgnoresRecordingAndPassesTheFlagOn)
{
    BundleMeasurement* a = AddMeasurement();
    BundleTimeMeasurement* proxy = AddTimeMeasurement(ZData::IndependentMeasurementType::ElapsedTime);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(a->Token()), 0);
    bundle.AdoptIndependentMeasurement(proxy);
    bundle.ClearLog();
    proxy->mLog.clear();

    bundle.SetInformationOnly(true);
    EXPECT_TRUE(bundle.GetInput(0)->IsInfoOnly());
    EXPECT_TRUE(bundle.GetTimeInput()->IsInfoOnly());
    EXPECT_EQ(proxy->mLog, QStringList({ "infoOnly:1" }));
    EXPECT_EQ(bundle.Lines().filter(QStringLiteral("reset")), QStringList({ "reset:5:0:1" }));
    bundle.SetInformationOnly(true);
    EXPECT_EQ(bundle.Lines().filter(QStringLiteral("reset")).size(), 1);

    ZData::DataCollectionEventArgs started(
        ZData::RecordingMode::Continuous, ZData::RecordingMode::None, 0.0, false, mRun, false);
    mScope.Repository().StartedRecordingData.Fire(mScope.Repository(), started);
    EXPECT_EQ(bundle.GetDataCollectionState().mRecordingMode, ZData::RecordingMode::None);
}

TEST_F(DataBundleLifecycleTest, EndingABatchResetsTheAlignmentOnlyWithConnectedInputs)
{
    TestDataBundle bundle;
    bundle.BeginBatchAdd();
    EXPECT_TRUE(bundle.IsBatchAddInProgress());
    bundle.EndBatchAdd(true);
    EXPECT_FALSE(bundle.IsBatchAddInProgress());
    EXPECT_TRUE(bundle.Lines().filter(QStringLiteral("reset")).isEmpty());

    BundleMeasurement* a = AddMeasurement();
    ASSERT_EQ(bundle.AddDataInput(a->Token()), 0);
    bundle.ClearLog();
    bundle.EndBatchAdd(true);
    bundle.EndBatchAdd(false);
    EXPECT_EQ(bundle.Lines(), QStringList({ "reset:0:0:0", "reset:4:0:0" }));
}

TEST_F(DataBundleLifecycleTest, DataAccessModeFollowsFrameModeAndReplay)
{
    TestDataBundle bundle;
    struct Case
    {
        ZData::FrameMode::Enum frame;
        bool replay;
        ZDataSetAdapterAccessMode::Enum expected;
    };
    const Case cases[] = {
        { ZData::FrameMode::Off, false, ZDataSetAdapterAccessMode::DataSetAccess },
        { ZData::FrameMode::CompleteFrame, false, ZDataSetAdapterAccessMode::CompletedBufferAccess },
        { ZData::FrameMode::AsDataIsAvailable, false, ZDataSetAdapterAccessMode::CompletedBufferAccess },
        { ZData::FrameMode::Off, true, ZDataSetAdapterAccessMode::FullReplayAccess },
        { ZData::FrameMode::CompleteFrame, true, ZDataSetAdapterAccessMode::FullReplayAccess },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.frame) * 10 + int(c.replay));
        bundle.SetFrameMode(c.frame);
        bundle.SetDataAccessDuringReplay(c.replay);
        EXPECT_EQ(bundle.GetCurrentDataAccessMode(), c.expected);
    }
}

TEST_F(DataBundleLifecycleTest, ReleasingTheBundleForgetsItsOwner)
{
    TestBundleOwner owner;
    TestDataBundle bundle(nullptr, &owner);
    EXPECT_EQ(bundle.GetOwner(), &owner);
    bundle.BundleHasBeenReleased();
    EXPECT_EQ(bundle.GetOwner(), nullptr);
}

} // namespace DataBundleLifecycleTestNs
