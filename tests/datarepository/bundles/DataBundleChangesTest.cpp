#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/adapters/ZSmoothAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/bundles/ZRecoverableDataListener.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>

#include <memory>

namespace ZDataBundleChangesTestNs {

using RowEvent = TestDataBundle::RowEvent;
using BA = ZData::BundleDataChangeAction;
using VA = ZData::DataValueChangeAction;
using Kind = ZRecoverableDataListener::ListeningKind;

QVector<ZDataValue> Numbers(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

// A bundle that also records what its recovery events carried, as a
// display would see them: "setDeleted:<input>:<recoverable>",
// "setRecovered:<input>", "sourceDeleted:<input>:<recoverable>",
// "sourceRecovered:<input>", "sourceChanging:<input>",
// "baseUnit:<input>:<previous>><new>".
class RecoveryBundle : public TestDataBundle
{
public:
    QStringList mEvents;

    void RaiseInputDataSetDeletedEvent(ZData::ZInputDataSetDeletedEventArgs& args) override
    {
        mEvents.append(QStringLiteral("setDeleted:%1:%2").arg(args.mInputIndex).arg(int(args.mRecoverable)));
        TestDataBundle::RaiseInputDataSetDeletedEvent(args);
    }
    void RaiseInputDataSetRecoveredEvent(ZData::ZInputDataSetChangedEventArgs& args) override
    {
        mEvents.append(QStringLiteral("setRecovered:%1").arg(args.mInputIndex));
    }
    void RaiseInputDataSourceDeletedEvent(ZData::ZInputDataSourceDeletedEventArgs& args) override
    {
        mEvents.append(
            QStringLiteral("sourceDeleted:%1:%2").arg(args.mInputIndex).arg(int(args.mRecoverable)));
    }
    void RaiseInputDataSourceRecoveredEvent(ZData::ZInputDataSourceChangedEventArgs& args) override
    {
        mEvents.append(QStringLiteral("sourceRecovered:%1").arg(args.mInputIndex));
    }
    void RaiseInputDataSourceChangingEvent(ZData::ZInputDataSourceTypeChangingEventArgs& args) override
    {
        mEvents.append(QStringLiteral("sourceChanging:%1").arg(args.mInputIndex));
    }
    void RaiseBaseUnitChangedEvent(ZDataInput& input, ZData::ZInputUnitChangedEventArgs& args) override
    {
        mEvents.append(QStringLiteral("baseUnit:%1:%2>%3")
                           .arg(args.mInputIndex)
                           .arg(int(args.mPreviousUnit))
                           .arg(int(args.mNewUnit)));
        TestDataBundle::RaiseBaseUnitChangedEvent(input, args);
    }
};

class ZDataBundleChangesTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }

    BundleMeasurement* AddSensor()
    {
        auto* sensor = new BundleMeasurement();
        mScope.Repository().Install(sensor);
        return sensor;
    }
    // A sensor with one run of four rows at times 0..3 and values 10..40.
    BundleMeasurement* AddRecordedSensor(ZDataSet** set = nullptr)
    {
        BundleMeasurement* sensor = AddSensor();
        ZDataSet* run = sensor->AddTimedRunSet(1, Numbers({ 0, 1, 2, 3 }), Numbers({ 10, 20, 30, 40 }), mRun);
        if (set)
            *set = run;
        return sensor;
    }
    static ExperimentUID SetOf(ZDataBundle& bundle, unsigned int index)
    {
        ZData::IDataInfo* info = bundle.GetInputDataInfo(index);
        return info ? info->GetDataSetID() : ExperimentUID(ZData::NullSetID);
    }
    static double Read(ZDataBundle& bundle, unsigned int input, unsigned int row)
    {
        ZDataValue value;
        bundle.GetInput(input)->GetDataAtIndex(row, value);
        return value.GetNumber();
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    const ExperimentUID mRun { QUuid::createUuid() };
};

// ---- Data changes reach a display as bundle-data-changed events ----------------------------------

TEST_F(ZDataBundleChangesTest, AppendedModifiedAndDeletedDataReachTheDisplayAfterRealignment)
{
    ZDataSet* set = nullptr;
    AddRecordedSensor(&set);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor(&set)->Token(mRun)), 0);
    bundle.CompleteScheduledAlignement();
    ASSERT_EQ(bundle.GetAlignedDataSize(), 4u);

    struct Case
    {
        const char* name;
        std::function<void()> change;
        // The last event the display receives: rows from the first changed
        // one are aligned again, with the values' own action.
        RowEvent last;
        unsigned int rows;
        double valueAtRow1;
    };
    ExperimentUID deletedBlock;
    const Case cases[] = {
        { "appended", [&] { set->AppendDataValue(ZDataValue(4.0), ZDataValue(50.0)); },
            RowEvent {
                4, 4, 4, int(VA::Appended), int(BA::MeasurementDataChanged), int(VA::Appended), false },
            5, 20.0 },
        { "modified", [&] { set->ModifyDataAtIndex(1, ZDataValue(1.0), ZDataValue(25.0)); },
            RowEvent {
                1, 4, 4, int(VA::Appended), int(BA::MeasurementDataChanged), int(VA::Modified), false },
            5, 25.0 },
        { "deleted", [&] { set->DeleteDataRange(deletedBlock, 1, 1, false); },
            RowEvent {
                1, 3, 3, int(VA::Appended), int(BA::MeasurementDataChanged), int(VA::Modified), false },
            4, 30.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.mRowEvents.clear();
        c.change();
        // Nothing is aligned inside the notification: the timer does it.
        EXPECT_TRUE(bundle.mRowEvents.isEmpty());
        EXPECT_FALSE(bundle.IsAlignmentComplete());
        ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.IsAlignmentComplete(); }, 10000));
        ASSERT_FALSE(bundle.mRowEvents.isEmpty());
        EXPECT_EQ(bundle.mRowEvents.last(), c.last);
        EXPECT_EQ(bundle.GetAlignedDataSize(), c.rows);
        EXPECT_DOUBLE_EQ(Read(bundle, 0, 1), c.valueAtRow1);
    }
}

TEST_F(ZDataBundleChangesTest, ADeletionIsAnnouncedAsDeletedRowsBeforeTheRowsAreAlignedAgain)
{
    ZDataSet* set = nullptr;
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor(&set)->Token(mRun)), 0);
    bundle.CompleteScheduledAlignement();
    bundle.mRowEvents.clear();

    ExperimentUID block;
    ASSERT_EQ(set->DeleteDataRange(block, 2, 3, false), ZData::DataError::NoError);
    bundle.CompleteScheduledAlignement();
    ASSERT_FALSE(bundle.mRowEvents.isEmpty());
    const RowEvent& first = bundle.mRowEvents.first();
    EXPECT_EQ(first.rowChange, int(VA::Deleted));
    EXPECT_EQ(first.valueAction, int(VA::Deleted));
    EXPECT_EQ(first.first, 2u);
    EXPECT_EQ(bundle.GetAlignedDataSize(), 2u);
}

TEST_F(ZDataBundleChangesTest, WithoutAlignmentChangesAreReportedAtOnce)
{
    ZDataSet* set = nullptr;
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor(&set)->Token(mRun)), 0);
    bundle.SetEffectiveAlignmentMode(ZData::ZAlignmentMode::Undefined);
    bundle.mRowEvents.clear();

    set->AppendDataValue(ZDataValue(4.0), ZDataValue(50.0));
    ASSERT_EQ(bundle.mRowEvents.size(), 1);
    EXPECT_EQ(bundle.mRowEvents.first(),
        (RowEvent { 4, 4, 4, int(VA::Modified), int(BA::MeasurementDataChanged), int(VA::Modified), false }));
    EXPECT_EQ(bundle.LastReportedRow(), 4u);
}

// With smoothing upstream an append changes the smoothed values of rows
// already read: the input must not serve them from its read cache.
TEST_F(ZDataBundleChangesTest, SmoothedRowsReadBeforeAnAppendAreReadAgainAfterIt)
{
    ZDataSet* set = nullptr;
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor(&set)->Token(mRun)), 0);
    ASSERT_TRUE(bundle.AddAdapter(0, new ZSmoothAdapter(40, 3)));
    bundle.CompleteScheduledAlignement();
    ZDataInput* input = bundle.GetInput(0);
    ASSERT_TRUE(input->IsReadCacheEnabled());
    ZDataValue before;
    ASSERT_EQ(input->GetDataAtIndexFromDataStream(3, before), ZData::DataError::NoError);

    set->AppendDataValue(ZDataValue(4.0), ZDataValue(1000.0));
    ZDataValue fresh;
    ZDataValue after;
    ASSERT_EQ(input->GetUpstreamAdapter()->GetDataAtIndex(3, fresh), ZData::DataError::NoError);
    ASSERT_NE(fresh.GetNumber(), before.GetNumber());
    ASSERT_EQ(input->GetDataAtIndexFromDataStream(3, after), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(after.GetNumber(), fresh.GetNumber());
}

// ---- Undoable deletions and type or unit changes --------------------------------------------------

TEST_F(ZDataBundleChangesTest, InputsAreRebuiltFromTheirSavedStateWhenAChangeIsUndone)
{
    BundleMeasurement* a = AddRecordedSensor();
    BundleMeasurement* b = AddSensor();
    b->AddTimedRunSet(1, Numbers({ 0, 1 }), Numbers({ 1, 2 }), mRun);
    BundleMeasurement* c = AddSensor();
    c->AddTimedRunSet(1, Numbers({ 0, 1 }), Numbers({ 3, 4 }), mRun);

    auto typeChange = [](BundleMeasurement* from, BundleMeasurement* to, bool reversal) {
        ZData::ZDataSourceTypeChangingArgs args(
            ZData::DataSourceType::SensorMeasurement, to->Token(ZData::NullSetID), reversal);
        from->DataSourceTypeChangingEvent.Fire(*from, args);
    };
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        QStringList events;
    };
    const Case cases[] = {
        { "data set deleted, then recovered",
            [&] { a->DeleteDataSet(mRun, true, ZData::DeleteRunReason::Enum(0)); },
            [&] { a->RecoverDataSet(mRun); }, { "setDeleted:0:1", "setRecovered:0" } },
        { "source deleted, then recovered",
            [&] {
                ZData::ZDataSourceDeletedEventArgs args(a, true);
                a->DataSourceDeletedEvent.Fire(*a, args);
            },
            [&] {
                ZData::ZDataSourceUndeletedEventArgs args(a);
                a->DataSourceUndeletedEvent.Fire(*a, args);
            },
            { "sourceDeleted:0:1", "sourceRecovered:0" } },
        { "type changed, then changed back", [&] { typeChange(a, b, false); },
            [&] { typeChange(b, a, true); }, { "sourceChanging:0", "sourceChanging:0" } },
        { "two type changes, then two undos",
            [&] {
                typeChange(a, b, false);
                typeChange(b, c, false);
            },
            [&] {
                typeChange(c, b, true);
                typeChange(b, a, true);
            },
            { "sourceChanging:0", "sourceChanging:0", "sourceChanging:0", "sourceChanging:0" } },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        RecoveryBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(a->Token(mRun)), 0);
        ZDataInput* input = bundle.GetInput(0);

        cs.change();
        EXPECT_FALSE(input->GetDataSource() == a && SetOf(bundle, 0) == mRun);
        EXPECT_FALSE(bundle.GetRecoverableListeners().isEmpty());

        cs.undo();
        EXPECT_EQ(input->GetDataSource(), static_cast<ZData::IDataSource*>(a));
        EXPECT_EQ(SetOf(bundle, 0), mRun);
        EXPECT_TRUE(bundle.GetRecoverableListeners().isEmpty());
        EXPECT_EQ(bundle.mEvents, cs.events);
    }
}

TEST_F(ZDataBundleChangesTest, TheSecondOfTwoTypeChangesIsUndoneFirst)
{
    BundleMeasurement* a = AddRecordedSensor();
    BundleMeasurement* b = AddSensor();
    b->AddTimedRunSet(1, Numbers({ 0, 1 }), Numbers({ 1, 2 }), mRun);
    BundleMeasurement* c = AddSensor();
    c->AddTimedRunSet(1, Numbers({ 0, 1 }), Numbers({ 3, 4 }), mRun);
    auto typeChange = [](BundleMeasurement* from, BundleMeasurement* to, bool reversal) {
        ZData::ZDataSourceTypeChangingArgs args(
            ZData::DataSourceType::SensorMeasurement, to->Token(ZData::NullSetID), reversal);
        from->DataSourceTypeChangingEvent.Fire(*from, args);
    };
    RecoveryBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(a->Token(mRun)), 0);
    ZDataInput* input = bundle.GetInput(0);
    typeChange(a, b, false);
    typeChange(b, c, false);
    EXPECT_EQ(input->GetDataSource(), static_cast<ZData::IDataSource*>(c));
    ASSERT_EQ(bundle.GetRecoverableListeners().size(), 2);

    // The newer listener answers the first undo and hands over to the older one.
    typeChange(c, b, true);
    EXPECT_EQ(input->GetDataSource(), static_cast<ZData::IDataSource*>(b));
    ASSERT_EQ(bundle.GetRecoverableListeners().size(), 1);
    EXPECT_EQ(bundle.GetRecoverableListeners().first()->GetDataSource(), static_cast<ZData::IDataSource*>(b));
    typeChange(b, a, true);
    EXPECT_EQ(input->GetDataSource(), static_cast<ZData::IDataSource*>(a));
    EXPECT_TRUE(bundle.GetRecoverableListeners().isEmpty());
}

TEST_F(ZDataBundleChangesTest, ADataSetDeletedForGoodIsReportedAgainAndItsListenerGoes)
{
    BundleMeasurement* a = AddRecordedSensor();
    RecoveryBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(a->Token(mRun)), 0);
    bundle.LockInputDataSetTracking(0);

    a->DeleteDataSet(mRun, true, ZData::DeleteRunReason::Enum(0));
    EXPECT_EQ(SetOf(bundle, 0), ZData::NullSetID);
    // Waiting for recovery, the input's token names what it will get back.
    const ZDataToken pending = bundle.GetDataTokenForInput(0, true);
    EXPECT_EQ(pending.GetDataSourceID(), a->GetDataSourceEUID());
    EXPECT_EQ(pending.GetDataSetID(), mRun);
    EXPECT_EQ(bundle.GetDataTokenForInput(0, false).GetDataSetID(), ZData::NullSetID);

    a->DeleteDataSet(mRun, false, ZData::DeleteRunReason::Enum(0));
    EXPECT_EQ(bundle.mEvents, QStringList({ "setDeleted:0:1", "setDeleted:0:0" }));
    EXPECT_TRUE(bundle.GetRecoverableListeners().isEmpty());
}

TEST_F(ZDataBundleChangesTest, ASourceDeletedForGoodIsReportedAgainAndItsListenerGoes)
{
    BundleMeasurement* a = AddRecordedSensor();
    RecoveryBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(a->Token(mRun)), 0);
    ZData::ZDataSourceDeletedEventArgs undoable(a, true);
    a->DataSourceDeletedEvent.Fire(*a, undoable);
    EXPECT_EQ(bundle.GetInput(0)->GetDataSource(), nullptr);
    EXPECT_EQ(bundle.GetDataTokenForInput(0, true).GetDataSourceID(), a->GetDataSourceEUID());

    ZData::ZDataSourceDeletedEventArgs final(a, false);
    a->DataSourceDeletedEvent.Fire(*a, final);
    EXPECT_EQ(bundle.mEvents, QStringList({ "sourceDeleted:0:1", "sourceDeleted:0:0" }));
    EXPECT_TRUE(bundle.GetRecoverableListeners().isEmpty());
}

TEST_F(ZDataBundleChangesTest, ListenersLeftBehindGoWithTheBundle)
{
    BundleMeasurement* a = AddRecordedSensor();
    auto bundle = std::make_unique<RecoveryBundle>();
    ASSERT_EQ(bundle->AddDataInput(a->Token(mRun)), 0);
    a->DeleteDataSet(mRun, true, ZData::DeleteRunReason::Enum(0));
    ASSERT_EQ(bundle->GetRecoverableListeners().size(), 1);
    ASSERT_TRUE(a->DataSetUndeletedEvent.HasDelegates());

    bundle.reset();
    EXPECT_FALSE(a->DataSetUndeletedEvent.HasDelegates());
    EXPECT_FALSE(a->DataSourceDeletedEvent.HasDelegates());
    // An undo after the bundle went reaches nobody.
    a->RecoverDataSet(mRun);
}

TEST_F(ZDataBundleChangesTest, ABaseUnitChangeMovesTheDisplayUnitOnlyAcrossGroupsAndIsUndone)
{
    ASSERT_TRUE(LvTest::LoadShippedUnitTable());
    using namespace LvTest::ShippedUnits;
    struct Case
    {
        const char* name;
        ZData::UnitType::Enum base;
        ZData::UnitType::Enum shown;
        ZData::UnitType::Enum newBase;
        ZData::UnitType::Enum expectedShown;
    };
    const Case cases[] = {
        { "same group keeps the display unit", DegC, DegF, Kelvin, DegF },
        { "same group follows a display unit that was the base", DegC, DegC, Kelvin, Kelvin },
        { "another group moves the display unit", DegC, DegF, Meters, Meters },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleMeasurement* sensor = AddRecordedSensor();
        sensor->SetUnits(c.base, c.shown);
        RecoveryBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(sensor->Token(mRun)), 0);
        auto* converter = dynamic_cast<ZUnitConverterAdapter*>(
            bundle.GetInput(0)->FindDataAdapter(ZData::DataAdapterType::UnitConverter, true));
        ASSERT_NE(converter, nullptr);
        ASSERT_EQ(converter->mUnitConverter.GetOutUnit(), c.shown);

        ZData::ZUnitChangedEventArgs change(c.base, c.newBase, false);
        sensor->BaseUnitChangedEvent.Fire(*sensor, change);
        EXPECT_EQ(converter->mUnitConverter.GetInUnit(), c.newBase);
        EXPECT_EQ(converter->mUnitConverter.GetOutUnit(), c.expectedShown);
        EXPECT_EQ(bundle.mEvents,
            QStringList(QStringLiteral("baseUnit:0:%1>%2").arg(int(c.base)).arg(int(c.newBase))));

        ZData::ZUnitChangedEventArgs undo(c.newBase, c.base, true);
        sensor->BaseUnitChangedEvent.Fire(*sensor, undo);
        EXPECT_EQ(converter->mUnitConverter.GetInUnit(), c.base);
        EXPECT_EQ(converter->mUnitConverter.GetOutUnit(), c.shown);
        EXPECT_TRUE(bundle.GetRecoverableListeners().isEmpty());
    }
}

// ---- Preview adapters ----------------------------------------------------------------------------------

TEST_F(ZDataBundleChangesTest, PreviewAdaptersFollowTheRecordingMode)
{
    struct Case
    {
        const char* name;
        ZData::RecordingMode::Enum mode;
        bool unconnectedInput;
        bool kept;
    };
    const Case cases[] = {
        { "manual sampling with a time input removes them", ZData::RecordingMode::Manual, false, false },
        { "manual sampling waits while an input has no data", ZData::RecordingMode::Manual, true, true },
        { "pre-start removes them from a set without preview data", ZData::RecordingMode::PreStart, false,
            false },
        { "continuous recording leaves them", ZData::RecordingMode::Continuous, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleMeasurement* sensor = AddRecordedSensor();
        auto* time = new BundleTimeMeasurement();
        mScope.Repository().Install(time);
        time->AddTimedRunSet(1, Numbers({ 0, 1, 2, 3 }), Numbers({ 0, 1, 2, 3 }), mRun);
        TestDataBundle bundle;
        bundle.AdoptIndependentMeasurement(time);
        ASSERT_EQ(bundle.AddDataInput(sensor->Token(mRun)), 0);
        ASSERT_EQ(bundle.AddDataInput(time->Token(mRun)), 1);
        if (c.unconnectedInput) {
            ASSERT_EQ(bundle.AddDataInput(ZDataToken()), 2);
        }
        bundle.SetUsePreviewData(true);
        ZDataInput* input = bundle.GetInput(0);
        input->AddUpstreamAdapter(ZDataBundle::CreateAdapterFromToken(
            ZAdapterToken::CreatePreviewFixedValueAdapterToken(0, 5, ZDataValue(0.0))));
        input->SetPreviewAdapterType(ZData::DataAdapterType::PreviewFixedValue);
        ASSERT_FALSE(bundle.AllInputsHaveNoPreviewAdapters());

        ZData::DataCollectionEventArgs started(c.mode, ZData::RecordingMode::None, 0.0, false, mRun, false);
        mScope.Repository().StartedRecordingData.Fire(mScope.Repository(), started);
        EXPECT_EQ(bundle.AllInputsHaveNoPreviewAdapters(), !c.kept);
        EXPECT_EQ(input->FindDataAdapter(ZData::DataAdapterType::PreviewFixedValue, true) != nullptr, c.kept);
    }
}

// ---- Settings and the task queue --------------------------------------------------------------------

TEST_F(ZDataBundleChangesTest, NewRunsAreFollowedOnlyAsTheResponseFlagsSay)
{
    using Group = ZData::DataParameter::DataGroup;
    struct Case
    {
        const char* name;
        bool respond;
        bool calibrationOnly;
        int tracking;
        Group::Enum group;
        bool follows;
    };
    const Case cases[] = {
        { "a run is followed", true, false, ZDataBundle::TrackingLatest, Group::Run, true },
        { "not when told not to respond", false, false, ZDataBundle::TrackingLatest, Group::Run, false },
        { "not by a locked input", true, false, ZDataBundle::TrackingLocked, Group::Run, false },
        { "calibration only ignores runs", true, true, ZDataBundle::TrackingLatest, Group::Run, false },
        { "calibration only takes calibration runs", false, true, ZDataBundle::TrackingLatest,
            Group::CalibrationRun, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleMeasurement* sensor = AddRecordedSensor();
        RecoveryBundle bundle;
        ASSERT_EQ(bundle.AddDataInput(sensor->Token(mRun)), 0);
        bundle.RespondToNewDataSets(c.respond);
        bundle.RespondToNewCalibrationRunsOnly(c.calibrationOnly);
        bundle.SetLatestDataSetTrackingModeForInput(0, c.tracking);
        bundle.ClearLog();

        ZDataSet* added = sensor->AddRunSet(2);
        ZData::ZDataSetAddedEventArgs args(added->GetDataSetID(), c.group, 2, added);
        bundle.NotifyDataSetAdded(*bundle.GetInput(0), args);
        EXPECT_EQ(SetOf(bundle, 0), c.follows ? added->GetDataSetID() : mRun);
        EXPECT_EQ(bundle.Lines().contains(QStringLiteral("trackedNewSet")), c.follows);
    }
}

TEST_F(ZDataBundleChangesTest, BundleTasksRunOnePerTickAndDeleteTheInterpolationController)
{
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor()->Token(mRun)), 0);
    ASSERT_EQ(bundle.AddDataInput(AddRecordedSensor()->Token(mRun)), 1);
    ZDataValue at(1.0);
    bundle.RequestInterpolatedValuesForInputAt(
        ZData::InterpolationMethod::Enum(0), bundle.GetInput(1), bundle.GetInput(0), at);
    ASSERT_TRUE(bundle.HasInterpolationController());

    bundle.AddBundleTask(ZDataBundle::BundleTask::DeleteInterpolationController, nullptr);
    bundle.AddBundleTask(ZDataBundle::BundleTask::DeleteInterpolationController, new ZEventArgs());
    EXPECT_EQ(bundle.GetNumberOfBundleTasks(), 2);
    EXPECT_TRUE(bundle.HasInterpolationController());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return bundle.GetNumberOfBundleTasks() == 0; }, 10000));
    EXPECT_FALSE(bundle.HasInterpolationController());
}

} // namespace ZDataBundleChangesTestNs
