#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataConstants.h"
#include "doubles/FakeDataMeasurement.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeDataSetContainer.h"
#include "doubles/FakeDataStreamProvider.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <QList>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace DataSetAcquisitionTestNs {

using Action = ZData::DataValueChangeAction;
using Error = ZData::DataError;
constexpr unsigned int kNone = 0xFFFFFFFFu;

// One DataSetValuesChanged notice.
struct Change
{
    unsigned int first;
    unsigned int last;
    int action;
    bool live = false;
    bool switching = false;
    bool replay = false;

    bool operator==(const Change& other) const
    {
        return first == other.first && last == other.last && action == other.action && live == other.live
            && switching == other.switching && replay == other.replay;
    }
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << "(" << c.first << "," << c.last << ",a" << c.action << (c.live ? ",live" : "")
        << (c.switching ? ",switching" : "") << (c.replay ? ",replay" : "") << ")";
}

// The values-changed notices and frame brackets of every set the fixture makes.
struct ChangeLog
{
    void Attach(ZDataSet& set)
    {
        changes.Watch(set.DataSetValuesChanged, [](ZDataSet&, ZData::ZDataChangedEventArgs& a) {
            return Change { a.mFirstIndex, a.mLastIndex, a.mAction, a.mLive, a.mSwitchingFromPreStart,
                a.mReplay };
        });
        frameBegins.Watch(set.DataSetFrameBegin, [](ZDataSet& sender) { return &sender; });
        frameEnds.Watch(set.DataSetFrameEnd, [](ZDataSet& sender) { return &sender; });
    }

    LvTest::ZEventJournal<Change> changes;
    LvTest::ZEventJournal<ZDataSet*> frameBegins;
    LvTest::ZEventJournal<ZDataSet*> frameEnds;
};

QVector<double> Range(double first, double step, int count)
{
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        values.append(first + step * i);
    return values;
}

class DataSetAcquisitionTest : public LvTest::StorageStagingFixture
{
protected:
    static IDataStorage* NewNumbers()
    {
        IDataStorage* storage = ZDataStorageFactory::CreateBufferDataStorage(
            ZData::BufferStorageType::Numeric, 100, ZData::MaxMeasurementResolution / 10.0, false, false);
        EXPECT_NE(storage, nullptr);
        return storage;
    }

    // A time set over numeric storages with points (t, 10 t), each carrying
    // the given attribute bits.
    std::unique_ptr<ZDataSet> MakeSet(const QVector<double>& times, quint32 attributes = 0,
        ZData::IndependentVariableType::Enum type = ZData::IndependentVariableType::Time,
        bool readOnly = false)
    {
        IDataStorage* independent = NewNumbers();
        IDataStorage* dependent = NewNumbers();
        for (double t : times) {
            EXPECT_EQ(independent->AddData(ZDataValue(attributes, t)), Error::NoError);
            EXPECT_EQ(dependent->AddData(ZDataValue(attributes, t * 10.0)), Error::NoError);
        }
        return MakeSetOver(independent, dependent, type, readOnly);
    }

    std::unique_ptr<ZDataSet> MakeSetOver(IDataStorage* independent, IDataStorage* dependent,
        ZData::IndependentVariableType::Enum type = ZData::IndependentVariableType::Time,
        bool readOnly = false)
    {
        auto set = std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::UserEnteredData, readOnly, type, independent, dependent,
            &mContainer);
        mLog.Attach(*set);
        return set;
    }

    static QVector<double> Independents(ZDataSet& set)
    {
        QVector<double> values;
        for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
            ZDataValue value;
            EXPECT_EQ(set.GetIndependentValueAtIndexFullAccess(i, value), Error::NoError);
            values.append(value.GetNumber());
        }
        return values;
    }

    static void ExpectNear(
        const QVector<double>& actual, const QVector<double>& expected, double tolerance = 1e-12)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "at " << i;
    }

    FakeDataSetContainer mContainer;
    FakeDataMeasurement mMeasurement;
    ChangeLog mLog;
};

// ---------------------------------------------------------------------------
// Frames

TEST_F(DataSetAcquisitionTest, FramesShowTheLastCompleteBurstWhileTheNextFills)
{
    FakeDataStreamProvider provider;
    auto set = MakeSet({});
    set->ConnectToProvider(&provider);

    provider.SendBurstStarted();
    EXPECT_EQ(set->GetFrameCount(), 1u);
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 0u);
    provider.SendRamp(0.0, 0.1, 4);
    EXPECT_EQ(set->GetDataSize(), 4u);
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 0u);
    provider.SendBurstDone();
    EXPECT_EQ(mLog.frameBegins.Count(), 1);
    EXPECT_EQ(mLog.frameEnds.Count(), 1);

    // The finished burst is the completed buffer; ordinary reads see the
    // empty segment that the next burst fills.
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 4u);
    EXPECT_EQ(set->GetDataSize(), 0u);
    ZDataValue value;
    EXPECT_EQ(set->GetDataAtIndexCompletedBuffer(3, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
    EXPECT_EQ(set->GetIndependentValueAtIndexCompletedBuffer(2, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.2);
    EXPECT_EQ(set->GetCurrentDataValueCompletedBuffer(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
    EXPECT_EQ(set->GetDataAtIndexCompletedBuffer(4, value), Error::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());

    unsigned int count = 10;
    QVector<ZDataValue> values;
    EXPECT_EQ(set->GetDataRangeAtIndexCompletedBuffer(1, count, values), Error::NoError);
    ASSERT_EQ(values.size(), 3);
    EXPECT_DOUBLE_EQ(values.last().GetNumber(), 3.0);
    count = 0;
    EXPECT_EQ(set->GetDataRangeAtIndexCompletedBuffer(9, count, values), Error::NoError);
    EXPECT_TRUE(values.isEmpty());

    unsigned int index = 0;
    EXPECT_EQ(set->GetDataByIndependentVarCompletedBuffer(ZDataValue(0.2), index, value), Error::NoError);
    EXPECT_EQ(index, 2u);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.0);
    EXPECT_EQ(
        set->GetDataByIndependentVarCompletedBuffer(ZDataValue(7.7), index, value), Error::ValueNotFound);
    EXPECT_EQ(index, kNone);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(DataSetAcquisitionTest, StopDoubleBufferingKeepsTheLastCompleteFrame)
{
    FakeDataStreamProvider provider;
    auto set = MakeSet({});
    set->ConnectToProvider(&provider);
    provider.SendBurstStarted();
    provider.SendRamp(0.0, 1.0, 4);
    provider.SendBurstDone();
    provider.SendBurstStarted();
    provider.SendRamp(0.0, 1.0, 3);
    provider.SendBurstDone();
    EXPECT_EQ(set->GetFrameCount(), 2u);
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 3u);

    set->StopDoubleBuffering();
    EXPECT_EQ(set->GetDataSize(), 3u);
    ExpectNear(Independents(*set), { 0.0, 1.0, 2.0 });
    // One segment again: the completed buffer is the set's data.
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 3u);
    provider.SendRamp(3.0, 1.0, 2);
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 5u);
    set->StopDoubleBuffering();
    EXPECT_EQ(set->GetDataSize(), 5u);
}

TEST_F(DataSetAcquisitionTest, FramesTakeTheOwnersIntervalOnlyWhenItIsUsable)
{
    struct Case
    {
        double ownerInterval;
        double expectedStep;
    };
    const Case cases[] = { { 0.5, 0.5 }, { 0.0, 0.1 }, { -1.0, 0.1 },
        { std::numeric_limits<double>::quiet_NaN(), 0.1 }, { std::numeric_limits<double>::infinity(), 0.1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownerInterval);
        mContainer.mRegularInterval = c.ownerInterval;
        FakeDataStreamProvider provider;
        auto set = MakeSetOver(new ZIntervalCache(0.1), NewNumbers());
        set->ConnectToProvider(&provider);
        // Both buffers: the listed segment in the first frame, the one made
        // like it in the second.
        for (int frame = 0; frame < 2; ++frame) {
            provider.SendBurstStarted();
            provider.SendRamp(0.0, 0.25, 3);
            provider.SendBurstDone();
            ZDataValue value;
            ASSERT_EQ(set->GetIndependentValueAtIndexCompletedBuffer(2, value), Error::NoError);
            EXPECT_NEAR(value.GetNumber(), 2 * c.expectedStep, 1e-12) << "frame " << frame;
        }
    }
}

// ---------------------------------------------------------------------------
// The provider

TEST_F(DataSetAcquisitionTest, ASetOutlivesItsProviderAndTakesAnother)
{
    auto set = MakeSet({});
    {
        FakeDataStreamProvider first;
        set->ConnectToProvider(&first);
        first.SendRamp(0.0, 1.0, 2);
    }
    EXPECT_EQ(set->GetDataSize(), 2u);
    set->DisconnectFromProvider();

    // Declared after the set, so it goes first again, before the set's destructor.
    FakeDataStreamProvider second;
    set->ConnectToProvider(&second);
    second.SendRamp(2.0, 1.0, 1);
    ExpectNear(Independents(*set), { 0.0, 1.0, 2.0 });
}

// ---------------------------------------------------------------------------
// Preview keeping

TEST_F(DataSetAcquisitionTest, KeepingCutsBeforeStartMinusLeadAndShiftsTheStartToZero)
{
    struct Case
    {
        int genericType;
        double expectedFirstDependent;
    };
    const double start = 12.3456789012; // the truncated start
    const Case cases[] = { { 0, 105.0 }, { 1, 105.0 - start } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genericType);
        mLog.changes.Clear();
        mMeasurement.mGenericType = static_cast<ZData::GenericMeasurementType::Enum>(c.genericType);
        mContainer.mMeasurement = &mMeasurement;
        auto set = MakeSet(Range(0.0, 0.5, 31), ZDataValue::Preview);
        set->SetPreviewMode(true);

        set->StartKeepingAllData(12.34567890123, 2.0);

        // 10.5 is the first point at or after 10.3456789012.
        ASSERT_EQ(set->GetDataSizeFullAccess(), 10u);
        ExpectNear(Independents(*set), Range(10.5 - start, 0.5, 10));
        ZDataValue dependent;
        ASSERT_EQ(set->GetDataAtIndexFullAccess(0, dependent), Error::NoError);
        EXPECT_NEAR(dependent.GetNumber(), c.expectedFirstDependent, 1e-12);
        EXPECT_EQ(dependent.GetFlags() & ZDataValue::Preview, 0u);
        EXPECT_EQ(set->GetNonPreviewDataSize(), 10u);
        EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 0, 9, Action::Modified, true, true } }));
    }
}

TEST_F(DataSetAcquisitionTest, KeepingNeverLooksBeforeTimeZero)
{
    auto set = MakeSet(Range(-4.0, 1.0, 11), ZDataValue::Preview);
    set->SetPreviewMode(true);
    // Start 3 with lead 5 looks for time 0, not -2.
    set->StartKeepingAllData(3.0, 5.0);
    ExpectNear(Independents(*set), Range(-3.0, 1.0, 7));
}

TEST_F(DataSetAcquisitionTest, KeepingWaitsForTheDataAndAppliesADeferredStopTimeAfterTheShift)
{
    FakeDataStreamProvider provider;
    auto set = MakeSet(Range(0.0, 1.0, 6), ZDataValue::Preview);
    set->SetPreviewMode(true);
    set->ConnectToProvider(&provider);

    set->StartKeepingAllData(12.0, 2.0);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 6u);
    // The time axis is not fixed yet, so the stop time waits.
    set->SetStopTime(1.0);
    provider.SendRamp(6.0, 1.0, 10);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 16u);

    // The keep task runs from the event loop once the data reach time 10.
    ASSERT_TRUE(LvTest::SpinUntil([&] { return set->GetDataSizeFullAccess() != 16u; }));
    // Cut before 10, shifted by -12, then cut after the stop time 1.
    ExpectNear(Independents(*set), { -2.0, -1.0, 0.0, 1.0 });
    EXPECT_EQ(set->GetNonPreviewDataSize(), 4u);
    // Later samples past the stop time are dropped.
    provider.SendRamp(16.0, 1.0, 2);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 4u);
}

TEST_F(DataSetAcquisitionTest, DeletingPreviewDataCancelsAWaitingKeepRequest)
{
    QVector<double> times = Range(0.0, 1.0, 3);
    FakeDataStreamProvider provider;
    auto set = MakeSet(times);
    set->ConnectToProvider(&provider);
    set->SetPreviewMode(true);
    provider.SendRamp(3.0, 1.0, 2);
    set->StartKeepingAllData(50.0, 1.0);
    mLog.changes.Clear();

    set->DeleteAllPreviewData();
    EXPECT_EQ(set->GetDataSizeFullAccess(), 3u);
    EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 3, 4, Action::Deleted, true } }));
    provider.SendRamp(5.0, 1.0, 60);
    LvTest::SpinFor(50);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 63u);
    EXPECT_DOUBLE_EQ(Independents(*set).first(), 0.0);
}

TEST_F(DataSetAcquisitionTest, KeepingTheCurrentPreviewValueStoresItAtTheIndex)
{
    FakeDataStreamProvider provider;
    auto set = MakeSet({ 0.0, 1.0 });
    ZDataValue x(2.0);
    auto empty = MakeSet({});
    EXPECT_EQ(empty->KeepCurrentPreviewValue(0, x), Error::InvalidIndex);
    ZDataValue current;
    EXPECT_EQ(set->GetCurrentPreviewDataValue(current), Error::ValueNotFound);

    // A live preview sample arrives after the two kept points.
    set->ConnectToProvider(&provider);
    set->SetPreviewMode(true);
    provider.SendBlock({ { 5.5, 55.0 } });
    EXPECT_EQ(set->GetCurrentPreviewDataValue(current), Error::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 55.0);
    mLog.changes.Clear();

    x = ZDataValue(ZDataValue::Preview, 2.0);
    ASSERT_EQ(set->KeepCurrentPreviewValue(2, x), Error::NoError);
    EXPECT_EQ(x.GetFlags() & ZDataValue::Preview, 0u);
    ASSERT_EQ(set->GetDataSizeFullAccess(), 3u);
    ExpectNear(Independents(*set), { 0.0, 1.0, 2.0 });
    ZDataValue kept;
    ASSERT_EQ(set->GetDataAtIndexFullAccess(2, kept), Error::NoError);
    EXPECT_DOUBLE_EQ(kept.GetNumber(), 55.0);
    EXPECT_EQ(kept.GetFlags() & ZDataValue::Preview, 0u);
    EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 2, 2, Action::Modified, true } }));

    // Without a newer preview sample the kept value stands for the preview.
    ZStringValue text;
    EXPECT_EQ(set->GetCurrentPreviewDataValue(current), Error::NoError);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 55.0);
    EXPECT_EQ(set->GetCurrentPreviewDataValue(text), Error::NoError);
    // Samples up to the kept time are dropped; later ones arrive.
    provider.SendBlock({ { 1.5, 15.0 }, { 2.0, 20.0 }, { 2.5, 25.0 } });
    ExpectNear(Independents(*set), { 0.0, 1.0, 2.0, 2.5 });
}

TEST_F(DataSetAcquisitionTest, ClearingPreviewAttributesReportsTheRangeOrTheSwitch)
{
    FakeDataStreamProvider provider;
    auto set = MakeSet({ 0.0, 1.0 });
    set->ClearAllPreviewAttributes();
    EXPECT_TRUE(mLog.changes.IsEmpty());

    mContainer.mSwitchingFromPreStart = true;
    set->ClearAllPreviewAttributes();
    EXPECT_EQ(
        mLog.changes.Entries(), QList<Change>({ { kNone, kNone, Action::Attribute_Preview, true, true } }));

    mContainer.mSwitchingFromPreStart = false;
    set->ConnectToProvider(&provider);
    set->SetPreviewMode(true);
    provider.SendRamp(2.0, 1.0, 2);
    mLog.changes.Clear();
    set->ClearAllPreviewAttributes();
    EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 2, 3, Action::Attribute_Preview, true } }));
    EXPECT_EQ(set->GetNonPreviewDataSize(), 4u);
}

// ---------------------------------------------------------------------------
// Stop time

TEST_F(DataSetAcquisitionTest, StopTimeCutsThePointsAfterIt)
{
    struct Case
    {
        double stop;
        unsigned int kept;
    };
    const Case cases[] = { { 5.0, 6 }, { 5.5, 6 }, { 9.0, 10 }, { 20.0, 10 }, { 0.0, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        auto set = MakeSet(Range(0.0, 1.0, 10));
        set->SetStopTime(c.stop);
        EXPECT_EQ(set->GetDataSizeFullAccess(), c.kept);
    }
    // Only time sets are cut.
    auto rows = MakeSet(Range(0.0, 1.0, 10), 0, static_cast<ZData::IndependentVariableType::Enum>(2));
    rows->SetStopTime(5.0);
    EXPECT_EQ(rows->GetDataSizeFullAccess(), 10u);
}

// ---------------------------------------------------------------------------
// Receiver interval storages

TEST_F(DataSetAcquisitionTest, ReceiverIntervalEndStopsAtTheStopTimeAndNotifiesOnce)
{
    auto set = MakeSetOver(new ZIntervalCache(1.0), new ZIntervalCache(1.0));
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(0.0), ZDataValue(3.0), false, true),
        Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 4u);
    set->SetStopTime(5.0);
    mLog.changes.Clear();

    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(8.0), false, true), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 6u);
    EXPECT_EQ(mContainer.mStopTimeNotices, 1);
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(9.0), false, true), Error::NoError);
    EXPECT_EQ(mContainer.mStopTimeNotices, 1);

    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(2.0), false, true), Error::NoError);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 3u);
    EXPECT_EQ(
        mLog.changes.Entries(), QList<Change>({ { 4, 5, Action::Appended }, { 3, 5, Action::Deleted } }));

    // Restarting clears the points and reports the new range as modified.
    mLog.changes.Clear();
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(1.0), ZDataValue(2.0), false, true),
        Error::NoError);
    EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 0, 1, Action::Modified } }));
    ExpectNear(Independents(*set), { 1.0, 2.0 });
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(2.0), ZDataValue(1.0), false, true),
        Error::InvalidOperation);
}

TEST_F(DataSetAcquisitionTest, ReceiverIntervalEndRefusesAReadOnlySetUnlessInternal)
{
    auto set = MakeSetOver(
        new ZIntervalCache(1.0), new ZIntervalCache(1.0), ZData::IndependentVariableType::Time, true);
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(0.0), ZDataValue(3.0), false, false),
        Error::DataIsReadOnly);
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(0.0), ZDataValue(3.0), false, true),
        Error::NoError);
    EXPECT_EQ(set->_SetReceiverIntervalStorageEndValue(ZDataValue(5.0), false, false), Error::DataIsReadOnly);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 4u);
}

// ---------------------------------------------------------------------------
// Replay

TEST_F(DataSetAcquisitionTest, ReplayWindowFollowsTheReplayTime)
{
    auto set = MakeSet(Range(1.0, 1.0, 5));
    FakeDataReplayControl control;
    set->StartDataReplay(&control);
    EXPECT_TRUE(set->IsReplaying());
    EXPECT_TRUE(set->IsUpdatingData());
    EXPECT_EQ(set->GetDataSize(), 5u);
    EXPECT_TRUE(mLog.changes.IsEmpty());

    struct Step
    {
        double time;
        unsigned int visible;
        Change change;
    };
    const Step steps[] = {
        { 0.5, 0, { 0, 4, Action::Deleted, false, false, true } },
        { 10.0, 5, { 0, 4, Action::Appended, false, false, true } },
        { 2.5, 2, { 2, 4, Action::Deleted, false, false, true } },
        { 3.0, 3, { 2, 2, Action::Appended, false, false, true } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        mLog.changes.Clear();
        control.FireTimeUpdated(step.time);
        EXPECT_EQ(set->GetDataSize(), step.visible);
        EXPECT_EQ(set->GetDataSizeFullAccess(), 5u);
        EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ step.change }));
    }

    mLog.changes.Clear();
    set->StopDataReplay();
    EXPECT_FALSE(set->IsReplaying());
    EXPECT_FALSE(set->IsUpdatingData());
    EXPECT_EQ(set->GetDataSize(), 5u);
    EXPECT_EQ(mLog.changes.Entries(), QList<Change>({ { 3, 4, Action::Appended, false, false, true } }));
    mLog.changes.Clear();
    control.FireTimeUpdated(0.5);
    EXPECT_TRUE(mLog.changes.IsEmpty());
    EXPECT_EQ(set->GetDataSize(), 5u);
}

TEST_F(DataSetAcquisitionTest, ReplaySizeFollowsTheControlWhenReevaluated)
{
    auto set = MakeSet(Range(1.0, 1.0, 5));
    FakeDataReplayControl control;
    set->StartDataReplay(&control);
    control.currentTime = 2.2;
    set->UpdateReplayTime();
    EXPECT_EQ(set->GetDataSize(), 2u);
    control.currentTime = 0.0;
    set->UpdateReplayTime();
    EXPECT_EQ(set->GetDataSize(), 0u);
    set->StopDataReplay();

    // Only time sets replay.
    auto rows = MakeSet(Range(1.0, 1.0, 5), 0, static_cast<ZData::IndependentVariableType::Enum>(2));
    rows->StartDataReplay(&control);
    EXPECT_FALSE(rows->IsReplaying());
}

} // namespace DataSetAcquisitionTestNs
