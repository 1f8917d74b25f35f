#include "StorageTestSupport.h"
#include "doubles/FakeDataMeasurement.h"
#include "doubles/FakeDataParameterControl.h"
#include "doubles/FakeDataSetContainer.h"
#include "doubles/FakeDataStreamProvider.h"
#include "support/ZEventSpy.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/dataset/ZDataSetPrivate.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace DataSetCoreTestNs {

ZDataToken Token(const ExperimentUID& source, const ExperimentUID& set)
{
    return ZDataToken(source, set, ZData::DataSourceType::SensorMeasurement, ZData::UnitType::Enum(0));
}

using Group = ZData::DataParameter::DataGroup;
using Action = ZData::DataValueChangeAction;

// One data-changed notice as a listener saw it.
struct Change
{
    QString event;
    unsigned int first;
    unsigned int last;
    int action;
    bool live;
    bool switching;

    bool operator==(const Change& other) const
    {
        return event == other.event && first == other.first && last == other.last && action == other.action
            && live == other.live && switching == other.switching;
    }
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.event.toStdString() << "(" << c.first << "," << c.last << ",a" << c.action
        << (c.live ? ",live" : "") << (c.switching ? ",switching" : "") << ")";
}

Change Values(unsigned int first, unsigned int last, int action, bool live = true, bool switching = false)
{
    return { QStringLiteral("values"), first, last, action, live, switching };
}
Change Read(unsigned int first, unsigned int last, int action, bool live = true, bool switching = false)
{
    return { QStringLiteral("read"), first, last, action, live, switching };
}
Change Cleared(unsigned int first, unsigned int last)
{
    return { QStringLiteral("cleared"), first, last, Action::Deleted, false, false };
}

// One deletion notice: the identifier it carried and whether it named the
// whole set that raised it.
struct Deletion
{
    ExperimentUID id;
    bool whole = false;
};

// Records every event a data set raises, in order.
class EventLog
{
public:
    void Attach(ZDataSet& set)
    {
        mChanges.Watch(set.DataSetValuesChanged,
            [](ZDataSet&, ZData::ZDataChangedEventArgs& a) { return Make("values", a); });
        mChanges.Watch(static_cast<ZData::IDataRead&>(set).DataValuesChanged,
            [](ZData::IDataRead&, ZData::ZDataChangedEventArgs& a) { return Make("read", a); });
        mChanges.Watch(set.DataSetCleared,
            [](ZDataSet&, ZData::ZDataChangedEventArgs& a) { return Make("cleared", a); });
        mNames.Watch(set.NameChanged,
            [](ZData::IDataInfo&, ZData::ZDataSetNameChangedEventArgs& a) { return a.mNewName; });
        mSymbols.Watch(set.SymbolChanged,
            [](ZData::IDataInfo&, ZData::ZDataSymbolChangedEventArgs& a) { return a.mNewSymbol; });
        mDeletions.Watch(set.DataSetDeleted, [](ZDataSet& sender, ZData::ZDataSetDeletedEventArgs& a) {
            return Deletion { a.mDataSetID, a.mDataSet == &sender && sender.GetDataSetID() == a.mDataSetID };
        });
    }
    void AttachMeasurement(ZData::IDataMeasurement& measurement)
    {
        mMeasurementNames.Watch(measurement.DataSetNameChangedEvent,
            [](ZData::IDataMeasurement&, ZData::ZDataSetUndeletedEventArgs& a) { return a.mDataSetID; });
    }

    QVector<Change> Changes() const { return QVector<Change>::fromList(mChanges.Entries()); }
    void ClearChanges() { mChanges.Clear(); }
    QStringList Names() const { return mNames.Entries(); }
    QVector<ZDataSymbol> Symbols() const { return QVector<ZDataSymbol>::fromList(mSymbols.Entries()); }
    QVector<ExperimentUID> DeletedIDs() const
    {
        QVector<ExperimentUID> ids;
        for (const Deletion& deletion : mDeletions)
            ids.append(deletion.id);
        return ids;
    }
    // Whether the latest deletion notice named the whole set that raised it.
    bool DeletedSetWasWhole() const { return !mDeletions.IsEmpty() && mDeletions.Last().whole; }
    QVector<ExperimentUID> MeasurementNameIDs() const
    {
        return QVector<ExperimentUID>::fromList(mMeasurementNames.Entries());
    }

private:
    static Change Make(const char* event, const ZData::ZDataChangedEventArgs& a)
    {
        return { QLatin1String(event), a.mFirstIndex, a.mLastIndex, a.mAction, a.mLive,
            a.mSwitchingFromPreStart };
    }

    LvTest::ZEventJournal<Change> mChanges;
    LvTest::ZEventJournal<QString> mNames;
    LvTest::ZEventJournal<ZDataSymbol> mSymbols;
    LvTest::ZEventJournal<Deletion> mDeletions;
    LvTest::ZEventJournal<ExperimentUID> mMeasurementNames;
};

// Reaches the segment list, as segments and the set's own helpers do.
class DataSetProbe : public ZDataSet
{
public:
    using ZDataSet::_SetName;
    using ZDataSet::ZDataSet;
    int SegmentCount() const { return Internals().mSegments.size(); }
    ZDataSegment* SegmentAt(int i) const { return Internals().mSegments.at(i); }
    ZDataSegment* Find(unsigned int index) const { return FindSegment(index); }
    QList<ZDataSegment*> Range(unsigned int first, unsigned int last) const
    {
        QList<ZDataSegment*> list;
        GetSegmentRange(first, last, list);
        return list;
    }
};

// A numeric storage holding the values given.
ZDataCache* NumbersStorage(const QVector<double>& values)
{
    auto* storage = new ZDataCache(true);
    for (double v : values)
        storage->AddData(ZDataValue(v));
    return storage;
}

QVector<double> StoredNumbers(IDataStorage* storage)
{
    QVector<double> numbers;
    for (unsigned int i = 0; i < storage->GetDataSize(); ++i) {
        ZDataValue value;
        storage->GetDataAtIndex(i, value);
        numbers.append(value.GetNumber());
    }
    return numbers;
}

class DataSetCoreTest : public LvTest::StorageStagingFixture
{
protected:
    // A time set of numeric storages; the test keeps the storage pointers
    // to look at what the set stored.
    std::unique_ptr<DataSetProbe> MakeSet(Group::Enum group = Group::Run, unsigned int number = 1,
        IDataSetContainer* container = nullptr, bool useContainer = true)
    {
        mIndependent = new ZDataCache(true);
        mDependent = new ZDataCache(true);
        return std::make_unique<DataSetProbe>(mSetID, number, group, false,
            ZData::IndependentVariableType::Time, mIndependent, mDependent,
            useContainer ? (container ? container : &mContainer) : nullptr);
    }

    ExperimentUID mSetID { QUuid::createUuid() };
    FakeDataSetContainer mContainer;
    FakeDataStreamProvider mProvider;
    ZDataCache* mIndependent = nullptr;
    ZDataCache* mDependent = nullptr;
};

// ---------------------------------------------------------------------------
// Live appending

TEST_F(DataSetCoreTest, EachLiveBlockIsAppendedWithOnePairOfLiveEvents)
{
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    set->ConnectToProvider(&mProvider);

    mProvider.SendRamp(0.0, 0.1, 3);
    mProvider.SendRamp(0.3, 0.1, 2);
    mContainer.mSwitchingFromPreStart = true;
    mProvider.SendRamp(0.5, 0.1, 1);

    const QVector<Change> expected = { Values(0, 2, Action::Appended), Read(0, 2, Action::Appended),
        Values(3, 4, Action::Appended), Read(3, 4, Action::Appended),
        Values(5, 5, Action::Appended, true, true), Read(5, 5, Action::Appended, true, true) };
    EXPECT_EQ(log.Changes(), expected);
    const QVector<double> times = StoredNumbers(mIndependent);
    ASSERT_EQ(times.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(times[i], 0.1 * i, 1e-12);
    const QVector<double> values = StoredNumbers(mDependent);
    ASSERT_EQ(values.size(), 6);
    EXPECT_NEAR(values[4], 4.0, 1e-12);
}

TEST_F(DataSetCoreTest, EmptyOrPointerlessBlocksChangeNothing)
{
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    set->ConnectToProvider(&mProvider);

    mProvider.SendBlock(QVector<FakeDataStreamProvider::Sample>());
    mProvider.SendNullBlock(5);

    EXPECT_TRUE(log.Changes().isEmpty());
    EXPECT_EQ(mDependent->GetDataSize(), 0u);
}

TEST_F(DataSetCoreTest, PreviewModeMarksAppendedSamples)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    set->SetPreviewMode(true);
    mProvider.SendRamp(0.0, 1.0, 1);
    set->SetPreviewMode(false);
    mProvider.SendRamp(1.0, 1.0, 1);

    ZDataValue first;
    ZDataValue second;
    ASSERT_EQ(mDependent->GetDataAtIndex(0, first), ZData::DataError::NoError);
    ASSERT_EQ(mDependent->GetDataAtIndex(1, second), ZData::DataError::NoError);
    EXPECT_TRUE(first.GetAttributes() & ZDataValue::Preview);
    EXPECT_FALSE(second.GetAttributes() & ZDataValue::Preview);
}

TEST_F(DataSetCoreTest, BlockTheStorageRefusesIsReportedAsOverflowOncePerBlock)
{
    UseFakeFiles();
    mFakeFiles.failAllMaps = true;
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    set->ConnectToProvider(&mProvider);

    mProvider.SendRamp(0.0, 0.1, 4);
    mProvider.SendRamp(0.4, 0.1, 4);

    EXPECT_EQ(mContainer.mOverflowCount, 2);
    EXPECT_TRUE(log.Changes().isEmpty());
    EXPECT_EQ(mDependent->GetDataSize(), 0u);
    EXPECT_EQ(mIndependent->GetDataSize(), 0u);
}

TEST_F(DataSetCoreTest, ResetIntervalOnNextDataStartsAgainWithTheContainerInterval)
{
    auto* intervals = new ZIntervalCache(0.1);
    mDependent = new ZDataCache(true);
    ZDataSet set(mSetID, 1, Group::Run, false, ZData::IndependentVariableType::Time, intervals, mDependent,
        &mContainer);
    set.ConnectToProvider(&mProvider);
    mProvider.SendRamp(0.0, 0.1, 3);

    EventLog log;
    log.Attach(set);
    mContainer.mRegularInterval = 0.5;
    set.SetResetIntervalOnNextData(true);
    mProvider.SendRamp(7.0, 0.5, 2);

    const QVector<Change> expected
        = { Cleared(0, 2), Values(0, 1, Action::Appended), Read(0, 1, Action::Appended) };
    EXPECT_EQ(log.Changes(), expected);
    EXPECT_DOUBLE_EQ(intervals->GetInterval(), 0.5);
    EXPECT_EQ(intervals->GetDataSize(), 2u);
    EXPECT_EQ(StoredNumbers(mDependent), (QVector<double> { 70.0, 75.0 }));

    // The flag is used up: the next block simply appends.
    log.ClearChanges();
    mProvider.SendRamp(8.0, 0.5, 1);
    EXPECT_EQ(log.Changes().value(0), Values(2, 2, Action::Appended));
}

TEST_F(DataSetCoreTest, ResetIntervalKeepsTheOldIntervalWhenTheContainerHasNoUsableOne)
{
    const double unusable[]
        = { 0.0, -0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    for (double interval : unusable) {
        SCOPED_TRACE(interval);
        auto* intervals = new ZIntervalCache(0.1);
        auto* dependent = new ZDataCache(true);
        ZDataSet set(mSetID, 1, Group::Run, false, ZData::IndependentVariableType::Time, intervals, dependent,
            &mContainer);
        set.ConnectToProvider(&mProvider);
        mProvider.SendRamp(0.0, 0.1, 3);
        mContainer.mRegularInterval = interval;
        set.SetResetIntervalOnNextData(true);
        mProvider.SendRamp(5.0, 0.1, 2);

        EXPECT_DOUBLE_EQ(intervals->GetInterval(), 0.1);
        EXPECT_EQ(dependent->GetDataSize(), 2u);
        set.DisconnectFromProvider();
    }
}

TEST_F(DataSetCoreTest, ResetIntervalFlagOnABufferedTimeAxisDoesNotClear)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    mProvider.SendRamp(0.0, 0.1, 3);
    EventLog log;
    log.Attach(*set);
    set->SetResetIntervalOnNextData(true);
    mProvider.SendRamp(0.3, 0.1, 2);

    EXPECT_EQ(log.Changes().value(0), Values(3, 4, Action::Appended));
    EXPECT_EQ(mDependent->GetDataSize(), 5u);
}

QVector<double> IndependentValues(ZDataSet& set)
{
    QVector<double> numbers;
    for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        set.GetIndependentValueAtIndexFullAccess(i, value);
        numbers.append(value.GetNumber());
    }
    return numbers;
}

TEST_F(DataSetCoreTest, StopTimeKeepsSamplesUpToItAndTellsTheOwnerOnce)
{
    struct Case
    {
        const char* name;
        double stopTime;
        QVector<double> stored;
        int notices;
    };
    // Samples at 0, 1, 2, 3, 4 in one block.
    const Case cases[] = {
        { "exactly on a sample", 2.0, { 0, 1, 2 }, 1 },
        { "within the tolerance of a sample", 2.0 + 1e-10, { 0, 1, 2 }, 1 },
        { "between samples", 2.5, { 0, 1, 2 }, 1 },
        { "on the last sample", 4.0, { 0, 1, 2, 3, 4 }, 1 },
        { "before every sample", -1.0, {}, 1 },
        { "past every sample", 10.0, { 0, 1, 2, 3, 4 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataSetContainer container;
        auto set = MakeSet(Group::Run, 1, &container);
        EventLog log;
        log.Attach(*set);
        set->SetStopTime(c.stopTime);
        set->ConnectToProvider(&mProvider);

        mProvider.SendRamp(0.0, 1.0, 5);
        EXPECT_EQ(IndependentValues(*set), c.stored);
        EXPECT_EQ(container.mStopTimeNotices, c.notices);
        if (c.stored.isEmpty())
            EXPECT_TRUE(log.Changes().isEmpty());
        else
            EXPECT_EQ(log.Changes().value(0), Values(0, c.stored.size() - 1, Action::Appended));

        // Later blocks past the stop time are dropped, without a second notice.
        log.ClearChanges();
        mProvider.SendRamp(20.0, 1.0, 3);
        EXPECT_EQ(IndependentValues(*set), c.stored);
        EXPECT_TRUE(log.Changes().isEmpty());
        EXPECT_EQ(container.mStopTimeNotices, c.notices == 0 ? 1 : c.notices);
        set->DisconnectFromProvider();
    }
}

TEST_F(DataSetCoreTest, TimeZeroOffsetShiftsTheStopTimeComparisonOfTimeSetsOnly)
{
    struct Case
    {
        ZData::IndependentVariableType::Enum type;
        QVector<double> stored;
    };
    // Raw samples 3, 4, 5, 6; zero set at 2; stop time 3.
    const Case cases[] = { { ZData::IndependentVariableType::Time, { 3, 4, 5 } },
        { ZData::IndependentVariableType::None, { 3 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ZDataSet set(
            mSetID, 1, Group::Run, false, c.type, new ZDataCache(true), new ZDataCache(true), &mContainer);
        set.SetTimeZeroOffset(2.0);
        set.SetStopTime(3.0);
        set.ConnectToProvider(&mProvider);
        mProvider.SendRamp(3.0, 1.0, 4);
        // The raw values are stored; the offset only places them in time.
        EXPECT_EQ(IndependentValues(set), c.stored);
        set.DisconnectFromProvider();
    }
}

TEST_F(DataSetCoreTest, SamplesUpToTheLastKeptPointAreSkipped)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    set->SetPreviewMode(true);
    mProvider.SendRamp(0.0, 1.0, 5);
    // The user keeps the sample at 4 as point 0; the previews go.
    ZDataValue keptAt(4.0);
    ASSERT_EQ(set->KeepCurrentPreviewValue(0, keptAt), ZData::DataError::NoError);
    ASSERT_EQ(IndependentValues(*set), (QVector<double> { 4 }));

    EventLog log;
    log.Attach(*set);
    // Everything at or before the kept point: nothing to add.
    mProvider.SendBlock({ { 3.0, 30.0 }, { 4.0 + 1e-10, 40.0 } });
    EXPECT_TRUE(log.Changes().isEmpty());

    // The leading samples are skipped, the rest appended.
    mProvider.SendBlock({ { 3.0, 30.0 }, { 4.0, 40.0 }, { 5.0, 50.0 }, { 6.0, 60.0 } });
    EXPECT_EQ(log.Changes().value(0), Values(1, 2, Action::Appended));
    EXPECT_EQ(IndependentValues(*set), (QVector<double> { 4, 5, 6 }));

    // Disconnecting forgets the kept point.
    set->DisconnectFromProvider();
    set->ConnectToProvider(&mProvider);
    mProvider.SendBlock({ { 1.0, 10.0 } });
    EXPECT_EQ(IndependentValues(*set), (QVector<double> { 4, 5, 6, 1 }));
}

TEST_F(DataSetCoreTest, DefaultValueIsTheFirstSampleOfTheDefaultEvent)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    ZDataValue value;

    mProvider.SendDefault({ { 0.5, 7.25 }, { 0.6, 9.0 } });
    ASSERT_EQ(set->GetDefaultDataValue(value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 7.25);

    mProvider.SendDefault({});
    ASSERT_EQ(set->GetDefaultDataValue(value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 0.0);
    // The default value is no data.
    EXPECT_FALSE(set->HasData());
}

TEST_F(DataSetCoreTest, BurstsFromTheProviderRunFrames)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    mProvider.SendBurstStarted();
    mProvider.SendRamp(0.0, 1.0, 3);
    mProvider.SendBurstDone();
    EXPECT_EQ(set->GetFrameCount(), 1u);
    EXPECT_EQ(set->GetDataSizeCompletedBuffer(), 3u);
    mProvider.SendBurstStarted();
    EXPECT_EQ(set->GetFrameCount(), 2u);
}

// ---------------------------------------------------------------------------
// Provider connection and destruction

TEST_F(DataSetCoreTest, ConnectingSubscribesOnceAndDisconnectingOrDestroyingUnsubscribes)
{
    auto set = MakeSet();
    set->ConnectToProvider(&mProvider);
    set->ConnectToProvider(&mProvider);
    EXPECT_EQ(mProvider.SubscriberCount(), 4);

    set->DisconnectFromProvider();
    EXPECT_EQ(mProvider.SubscriberCount(), 0);
    mProvider.SendRamp(0.0, 0.1, 2);
    EXPECT_EQ(mDependent->GetDataSize(), 0u);

    FakeDataStreamProvider other;
    set->ConnectToProvider(&mProvider);
    set->ConnectToProvider(&other);
    EXPECT_EQ(mProvider.SubscriberCount(), 0);
    EXPECT_EQ(other.SubscriberCount(), 4);
    set.reset();
    EXPECT_EQ(other.SubscriberCount(), 0);
}

TEST_F(DataSetCoreTest, DestructionAnnouncesTheWholeSetFirst)
{
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    set.reset();
    ASSERT_EQ(log.DeletedIDs().size(), 1);
    EXPECT_EQ(log.DeletedIDs().first(), mSetID);
    EXPECT_TRUE(log.DeletedSetWasWhole());
}

// ---------------------------------------------------------------------------
// Clearing and copying

TEST_F(DataSetCoreTest, ClearAllDataOnAnEmptySetRaisesNothing)
{
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    EXPECT_EQ(set->ClearAllData(), ZData::DataError::NoError);
    EXPECT_TRUE(log.Changes().isEmpty());
}

TEST_F(DataSetCoreTest, ClearAllDataRaisesOnlyClearedAndLeavesOneEmptySegment)
{
    auto set = MakeSet();
    set->AddNewSegment(NumbersStorage({ 1, 2 }), NumbersStorage({ 3, 4 }));
    set->AddNewSegment(NumbersStorage({ 5 }), NumbersStorage({ 6 }));
    set->ConnectToProvider(&mProvider);
    mProvider.SendRamp(7.0, 1.0, 2); // into the last segment
    EventLog log;
    log.Attach(*set);

    EXPECT_EQ(set->ClearAllData(), ZData::DataError::NoError);

    EXPECT_EQ(log.Changes(), QVector<Change> { Cleared(0, 4) });
    ASSERT_EQ(set->SegmentCount(), 1);
    EXPECT_EQ(set->SegmentAt(0)->GetStartIndex(), 0u);
    EXPECT_EQ(set->SegmentAt(0)->GetDependentStorage()->GetDataSize(), 0u);

    // Live data go on into the remaining segment from index 0.
    log.ClearChanges();
    mProvider.SendRamp(9.0, 1.0, 1);
    EXPECT_EQ(log.Changes().value(0), Values(0, 0, Action::Appended));
}

TEST_F(DataSetCoreTest, CopyDataSetClonesEverySegmentAndRaisesOneAppendedEvent)
{
    auto source = MakeSet(Group::Run, 4);
    source->_SetName(QStringLiteral("source name"));
    source->AddNewSegment(NumbersStorage({ 10, 20 }), NumbersStorage({ 1, 2 }));
    source->AddNewSegment(NumbersStorage({ 30 }), NumbersStorage({ 3 }));
    ZDataSymbol symbol(ZDataSymbol::SymbolShape(2));
    symbol.SetColor(ZColor(0xff102030u));
    source->SetDataSetSymbol(symbol);

    FakeDataSetContainer copyContainer;
    DataSetProbe copy(&copyContainer);
    EventLog log;
    log.Attach(copy);
    const ExperimentUID copyID(QUuid::createUuid());
    copy.CopyDataSet(*source, copyID, true, true, false);

    EXPECT_EQ(log.Changes(), QVector<Change> { Values(0, 2, Action::Appended, false) });
    EXPECT_EQ(copy.GetDataSetID(), copyID);
    EXPECT_EQ(copy.GetDataGroup(), Group::Run);
    EXPECT_EQ(copy.GetDataGroupNumber(), 4u);
    EXPECT_FALSE(copy.IsReadOnly());
    EXPECT_EQ(copy.GetIndependentVariableType(), ZData::IndependentVariableType::Time);
    EXPECT_TRUE(copy.GetDataSetSymbol() == symbol);

    // The first (empty) segment of the source is copied as well.
    ASSERT_EQ(copy.SegmentCount(), 3);
    EXPECT_EQ(copy.SegmentAt(1)->GetStartIndex(), 0u);
    EXPECT_EQ(copy.SegmentAt(2)->GetStartIndex(), 2u);
    EXPECT_EQ(StoredNumbers(copy.SegmentAt(1)->GetDependentStorage()), (QVector<double> { 10, 20 }));
    EXPECT_EQ(StoredNumbers(copy.SegmentAt(2)->GetIndependentStorage()), (QVector<double> { 3 }));

    ASSERT_EQ(copy.GetDataSize(), 3u);
    ZDataValue value;
    ASSERT_EQ(copy.GetDataAtIndex(2, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 30.0);
    EXPECT_TRUE(copy.HasData());

    // Independent copies: changing the copy leaves the source alone.
    EXPECT_NE(copy.SegmentAt(1)->GetDependentStorage(), source->SegmentAt(1)->GetDependentStorage());
    copy.ClearAllData();
    EXPECT_EQ(StoredNumbers(source->SegmentAt(1)->GetDependentStorage()), (QVector<double> { 10, 20 }));

    // Live data go to the copy's last segment.
    copy.ConnectToProvider(&mProvider);
    log.ClearChanges();
    mProvider.SendRamp(5.0, 1.0, 1);
    EXPECT_EQ(log.Changes().value(0), Values(0, 0, Action::Appended));
}

TEST_F(DataSetCoreTest, CopyDataSetReplacesTheTargetsOwnData)
{
    auto source = MakeSet(Group::Run, 2);
    source->ConnectToProvider(&mProvider);
    mProvider.SendRamp(0.0, 1.0, 2);
    source->DisconnectFromProvider();

    FakeDataStreamProvider targetProvider;
    DataSetProbe target(ExperimentUID(QUuid::createUuid()), 9, Group::UserEnteredData, true,
        ZData::IndependentVariableType::Time, new ZDataCache(true), new ZDataCache(true), &mContainer);
    target._SetName(QStringLiteral("kept"));
    target.ConnectToProvider(&targetProvider);
    targetProvider.SendRamp(0.0, 1.0, 5);
    target.SetCollectingData(true);
    EventLog log;
    log.Attach(target);

    target.CopyDataSet(*source, mSetID, false, false, false);

    const QVector<Change> expected = { Cleared(0, 4), Values(0, 1, Action::Appended, false) };
    EXPECT_EQ(log.Changes(), expected);
    EXPECT_EQ(target.GetDataGroupNumber(), 9u);
    EXPECT_EQ(target.GetName(), QStringLiteral("kept"));
    EXPECT_FALSE(target.IsCollectingData());
    EXPECT_FALSE(target.IsReadOnly());
    // The copy no longer takes live data from its old provider.
    EXPECT_EQ(targetProvider.SubscriberCount(), 0);
}

TEST_F(DataSetCoreTest, CopyThatCannotGetStorageRoomKeepsASegmentAndWarnsTheOwner)
{
    auto source = MakeSet(Group::Run, 2);
    source->ConnectToProvider(&mProvider);
    mProvider.SendRamp(0.0, 1.0, 3);
    source->DisconnectFromProvider();

    // The target's storages exist already; the copies would need new files.
    FakeDataSetContainer targetContainer;
    auto* targetDependent = new ZDataCache(true);
    targetDependent->AddData(ZDataValue(1.0));
    auto* targetIndependent = new ZDataCache(true);
    targetIndependent->AddData(ZDataValue(1.0));
    DataSetProbe target(ExperimentUID(QUuid::createUuid()), 9, Group::Run, false,
        ZData::IndependentVariableType::Time, targetIndependent, targetDependent, &targetContainer);
    EventLog log;
    log.Attach(target);
    UseFakeFiles();
    mFakeFiles.failAllMaps = true;

    target.CopyDataSet(*source, mSetID, false, false, false);

    EXPECT_EQ(log.Changes(), QVector<Change> { Cleared(0, 0) });
    EXPECT_EQ(targetContainer.mOverflowCount, 1);
    ASSERT_EQ(target.SegmentCount(), 1);
    EXPECT_EQ(target.SegmentAt(0)->GetDependentStorage(), targetDependent);
    EXPECT_EQ(target.GetDataSize(), 0u);
}

// ---------------------------------------------------------------------------
// Segments

TEST_F(DataSetCoreTest, SegmentLookupFollowsTheNumbering)
{
    DataSetProbe set(ExperimentUID(QUuid::createUuid()), 1, Group::Run, false,
        ZData::IndependentVariableType::Time, NumbersStorage({ 0, 1, 2 }), NumbersStorage({ 0, 1, 2 }),
        nullptr);
    set.AddNewSegment(NumbersStorage({}), NumbersStorage({}));
    set.AddNewSegment(NumbersStorage({ 3, 4 }), NumbersStorage({ 3, 4 }));
    ZDataSegment* a = set.SegmentAt(0);
    ZDataSegment* empty = set.SegmentAt(1);
    ZDataSegment* c = set.SegmentAt(2);
    EXPECT_EQ(c->GetStartIndex(), 3u);

    struct Case
    {
        unsigned int index;
        ZDataSegment* expected;
    };
    const Case finds[]
        = { { 0, a }, { 2, a }, { 3, c }, { 4, c }, { 5, nullptr }, { ZDataSet::NoIndex, nullptr } };
    for (const Case& f : finds) {
        SCOPED_TRACE(f.index);
        EXPECT_EQ(set.Find(f.index), f.expected);
    }

    struct RangeCase
    {
        unsigned int first;
        unsigned int last;
        QList<ZDataSegment*> expected;
    };
    const RangeCase ranges[] = {
        { 0, 1, { a } },
        { 1, 4, { a, empty, c } },
        { 3, 4, { c } },
        { 4, 2, {} },
        { 5, 6, {} },
        { 0, ZDataSet::NoIndex, {} },
        // A last index past the data runs to the end of the list.
        { 2, 9, { a, empty, c } },
    };
    for (const RangeCase& r : ranges) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(r.first).arg(r.last).toStdString());
        EXPECT_EQ(set.Range(r.first, r.last), r.expected);
    }
}

TEST_F(DataSetCoreTest, LinkedSegmentDeletionRenumbersAndMovesTheAppendSegment)
{
    auto set = MakeSet();
    mIndependent->AddData(ZDataValue(0.0));
    mDependent->AddData(ZDataValue(0.0));
    set->AddNewSegment(NumbersStorage({ 1, 2 }), NumbersStorage({ 1, 2 }));
    set->AddNewSegment(NumbersStorage({ 3, 4, 5 }), NumbersStorage({ 3, 4, 5 }));
    ASSERT_EQ(set->SegmentCount(), 3);

    // A middle segment goes: the later one moves up.
    set->NotifyLinkedSegmentDeleted(*set->SegmentAt(1));
    ASSERT_EQ(set->SegmentCount(), 2);
    EXPECT_EQ(set->SegmentAt(1)->GetStartIndex(), 1u);

    // The append segment goes: live data go to the new last segment.
    set->NotifyLinkedSegmentDeleted(*set->SegmentAt(1));
    ASSERT_EQ(set->SegmentCount(), 1);
    EventLog log;
    log.Attach(*set);
    set->ConnectToProvider(&mProvider);
    mProvider.SendRamp(1.0, 1.0, 2);
    EXPECT_EQ(log.Changes().value(0), Values(1, 2, Action::Appended));
    EXPECT_EQ(mDependent->GetDataSize(), 3u);
}

// ---------------------------------------------------------------------------
// Names

class DataSetNameTest : public DataSetCoreTest
{
protected:
    void SetUp() override
    {
        DataSetCoreTest::SetUp();
        mContainer.mMeasurement = &mMeasurement;
    }
    void TearDown() override
    {
        ZDataRepository::SetCalibrationRunNameTemplate(QStringLiteral("!CalibrationRun!"));
        DataSetCoreTest::TearDown();
    }

    FakeDataParameterControl mParameters;
    FakeDataMeasurement mMeasurement;
};

TEST_F(DataSetNameTest, RunIsNamedByItsRunNameParameter)
{
    auto set = MakeSet(Group::Run, 3);
    mParameters.AddRun(3, mSetID);
    mParameters.PutValue(3, ZData::DataParameter::RunName, QStringLiteral("Pendulum"));
    EXPECT_EQ(set->GetName(), QStringLiteral("Pendulum"));
}

TEST_F(DataSetNameTest, RunWithoutRunNameFallsBackToTheStoredName)
{
    mMeasurement.mType = ZData::DataSourceType::UserEnteredData;
    mMeasurement.mDataSetsTrackRuns = true;
    auto set = MakeSet(Group::Run, 7);
    set->SetName(QStringLiteral("Typed in"));
    EXPECT_EQ(set->GetName(), QStringLiteral("Typed in"));

    mParameters.AddRun(7, mSetID);
    mParameters.PutValue(7, ZData::DataParameter::RunName, QString());
    EXPECT_EQ(set->GetName(), QStringLiteral("Typed in"));
}

TEST_F(DataSetNameTest, RunWithoutParameterRowIgnoresNamesUnlessUserEnteredAndTrackingRuns)
{
    struct Case
    {
        ZData::DataSourceType::Enum type;
        bool tracksRuns;
        bool stored;
    };
    const Case cases[] = { { ZData::DataSourceType::UserEnteredData, true, true },
        { ZData::DataSourceType::UserEnteredData, false, false },
        { ZData::DataSourceType::SensorMeasurement, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + int(c.tracksRuns));
        mMeasurement.mType = c.type;
        mMeasurement.mDataSetsTrackRuns = c.tracksRuns;
        auto set = MakeSet(Group::Run, 12);
        EventLog log;
        log.Attach(*set);
        set->SetName(QStringLiteral("Name"));
        EXPECT_EQ(set->GetName(), c.stored ? QStringLiteral("Name") : QString());
        EXPECT_EQ(log.Names().size(), c.stored ? 1 : 0);
    }
}

TEST_F(DataSetNameTest, RenamingARunWritesTheParameterAndTheNameComesBackAsEvents)
{
    auto set = MakeSet(Group::Run, 5);
    mParameters.AddRun(5, mSetID);
    EventLog log;
    log.Attach(*set);
    log.AttachMeasurement(mMeasurement);

    set->SetName(QStringLiteral("Second try"));

    EXPECT_EQ(
        mParameters.RawValue(5, ZData::DataParameter::RunName).toString(), QStringLiteral("Second try"));
    EXPECT_EQ(set->GetName(), QStringLiteral("Second try"));
    EXPECT_EQ(log.Names(), QStringList { QStringLiteral("Second try") });
    EXPECT_EQ(log.MeasurementNameIDs(), QVector<ExperimentUID> { mSetID });
}

TEST_F(DataSetNameTest, RunNameEventsOfOtherRowsOrGroupsAreIgnored)
{
    auto set = MakeSet(Group::Run, 5);
    mParameters.AddRun(5, mSetID);
    mParameters.AddRun(6, ExperimentUID(QUuid::createUuid()));
    EventLog log;
    log.Attach(*set);

    QVariant name(QStringLiteral("Other run"));
    mParameters.SetRunParameterValue(6, ZData::DataParameter::RunName, name);
    // Another parameter of this run is not its name.
    QVariant mode(2);
    mParameters.SetRunParameterValue(5, ZData::DataParameter::RecordingMode, mode);

    EXPECT_TRUE(log.Names().isEmpty());
}

TEST_F(DataSetNameTest, SetsNotInAGroupFollowNoRunNames)
{
    auto set = MakeSet(Group::NoGroup, 5);
    mParameters.AddRun(5, mSetID);
    EventLog log;
    log.Attach(*set);
    QVariant name(QStringLiteral("Run five"));
    mParameters.SetRunParameterValue(5, ZData::DataParameter::RunName, name);
    EXPECT_TRUE(log.Names().isEmpty());
}

TEST_F(DataSetNameTest, OtherGroupsStoreTheirNameAndRaiseOnlyOnChange)
{
    auto set = MakeSet(Group::UserEnteredData, 1);
    EventLog log;
    log.Attach(*set);
    log.AttachMeasurement(mMeasurement);

    set->SetName(QStringLiteral("Table"));
    set->SetName(QStringLiteral("Table"));

    EXPECT_EQ(set->GetName(), QStringLiteral("Table"));
    EXPECT_EQ(log.Names(), QStringList { QStringLiteral("Table") });
    EXPECT_EQ(log.MeasurementNameIDs().size(), 1);
}

TEST_F(DataSetNameTest, CalibrationRunsUseTheTemplateAndAreNotSaved)
{
    auto calibration = MakeSet(Group::CalibrationRun, 3);
    EXPECT_EQ(calibration->GetName(), QStringLiteral("!CalibrationRun!"));
    ZDataRepository::SetCalibrationRunNameTemplate(QStringLiteral("Calibration run %1"));
    EXPECT_EQ(calibration->GetName(), QStringLiteral("Calibration run 3"));
    EXPECT_FALSE(calibration->IsSaved());

    auto automatic = std::make_unique<ZDataSet>(ZData::AutoSetID, 1, Group::Run, false,
        ZData::IndependentVariableType::Time, new ZDataCache(true), new ZDataCache(true), &mContainer);
    EXPECT_FALSE(automatic->IsSaved());
    EXPECT_TRUE(MakeSet(Group::Run, 1)->IsSaved());
}

TEST_F(DataSetNameTest, RunTimesAndRecordingModeComeFromTheRunParameters)
{
    auto set = MakeSet(Group::Run, 2);
    mParameters.AddRun(2, mSetID);
    const QDateTime start(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);
    const QDateTime stop(QDate(2024, 3, 1), QTime(9, 45), Qt::UTC);
    mParameters.PutValue(2, ZData::DataParameter::RunStartTime, start);
    mParameters.PutValue(2, ZData::DataParameter::RunStopTime, stop);
    mParameters.PutValue(2, ZData::DataParameter::RecordingMode, int(ZData::RecordingMode::Manual));

    EXPECT_TRUE(set->GetStartTime().IsValid());
    EXPECT_TRUE(set->GetStopTime().IsValid());
    EXPECT_EQ(set->GetRecordingMode(), ZData::RecordingMode::Manual);

    mParameters.PutValue(2, ZData::DataParameter::RecordingMode, 77);
    EXPECT_EQ(set->GetRecordingMode(), ZData::RecordingMode::None);

    auto table = MakeSet(Group::UserEnteredData, 2);
    EXPECT_FALSE(table->GetStartTime().IsValid());
    EXPECT_FALSE(table->GetStopTime().IsValid());
    EXPECT_EQ(table->GetRecordingMode(), ZData::RecordingMode::None);
}

// ---------------------------------------------------------------------------
// Symbol and container answers

TEST_F(DataSetCoreTest, SymbolEqualToTheCurrentOneRaisesNothing)
{
    auto set = MakeSet();
    EventLog log;
    log.Attach(*set);
    ZDataSymbol symbol(ZDataSymbol::SymbolShape(3));
    symbol.SetColor(ZColor(0xff00ff00u));

    set->SetDataSetSymbol(symbol);
    set->SetDataSetSymbol(symbol);

    ASSERT_EQ(log.Symbols().size(), 1);
    EXPECT_TRUE(log.Symbols().first() == symbol);
    EXPECT_EQ(set->GetDataSetColor(), ZColor(0xff00ff00u));
}

TEST_F(DataSetCoreTest, FirstSymbolTakesThePreferredColourWhenTheOwnerAsks)
{
    mContainer.mUsePreferredColor = true;
    mContainer.mPreferredColor = ZColor(0xff123456u);
    auto set = MakeSet();
    EXPECT_EQ(set->GetDataSetColor(), ZColor(0xff123456u));
    // The symbol is made once.
    EXPECT_TRUE(set->GetDataSetSymbol() == set->GetDataSetSymbol());
}

TEST_F(DataSetCoreTest, SetWithoutContainerGivesEmptyOwnerAnswers)
{
    auto set = MakeSet(Group::Run, 1, nullptr, false);
    set->SetCollectingData(true);
    EXPECT_EQ(set->GetDataMeasurement(), nullptr);
    EXPECT_FALSE(set->IsSampled());
    EXPECT_DOUBLE_EQ(set->GetSampleRate().GetNumber(), 0.0);
    EXPECT_FALSE(set->IsCollectingPreviewData());
    EXPECT_FALSE(set->IsStartValueOnInterval());

    const ZDataToken token = set->GetDataToken();
    EXPECT_EQ(token.GetDataSetID(), mSetID);
    EXPECT_TRUE(set->IsSameSet(token));

    // Names change without an owner to tell.
    set->SetName(QStringLiteral("ignored for a run without parameters"));
    auto table = MakeSet(Group::UserEnteredData, 1, nullptr, false);
    table->SetName(QStringLiteral("Table"));
    EXPECT_EQ(table->GetName(), QStringLiteral("Table"));
}

TEST_F(DataSetCoreTest, OwnerAnswersArePassedOn)
{
    const ExperimentUID source(QUuid::createUuid());
    mContainer.mToken = Token(source, ExperimentUID(QUuid::createUuid()));
    mContainer.mSourceID = source;
    mContainer.mSensorTiming = true;
    auto set = MakeSet();

    const ZDataToken token = set->GetDataToken();
    EXPECT_EQ(token.GetDataSourceID(), source);
    EXPECT_EQ(token.GetDataSetID(), mSetID);
    EXPECT_TRUE(set->IsSameSet(token));
    EXPECT_FALSE(set->IsSameSet(Token(source, ExperimentUID(QUuid::createUuid()))));
    EXPECT_FALSE(set->IsSameSet(Token(ExperimentUID(QUuid::createUuid()), mSetID)));
    EXPECT_TRUE(set->IsSampled());

    set->GetSampleRate();
    EXPECT_EQ(mContainer.mSampleRateAskedFor, mSetID);

    // Preview collection needs both the owner's manual mode and the set's flag.
    mContainer.mCollectingManually = true;
    EXPECT_FALSE(set->IsCollectingPreviewData());
    set->SetCollectingData(true);
    EXPECT_TRUE(set->IsCollectingPreviewData());
}

TEST_F(DataSetCoreTest, EmptySetForOpenHasNoSegmentsAndNoIdentity)
{
    DataSetProbe set(&mContainer);
    EXPECT_EQ(set.GetDataSetID(), ZData::NullSetID);
    EXPECT_EQ(set.GetDataGroup(), Group::NoGroup);
    EXPECT_TRUE(set.IsReadOnly());
    EXPECT_EQ(set.SegmentCount(), 0);
    EXPECT_EQ(set.GetDependentStorageType(), 0u);
    EXPECT_EQ(set.GetIndexOfAnyIndependentData(ZDataValue(1.0)), ZDataSet::NoIndex);
    EXPECT_EQ(set.ClearAllData(), ZData::DataError::NoError);

    // Live data have nowhere to go and are ignored.
    EventLog log;
    log.Attach(set);
    set.ConnectToProvider(&mProvider);
    mProvider.SendRamp(0.0, 1.0, 3);
    EXPECT_TRUE(log.Changes().isEmpty());
}

TEST_F(DataSetCoreTest, SmallOperations)
{
    auto set = MakeSet();
    EXPECT_EQ(set->GetDependentStorageType(), 1u);
    EXPECT_EQ(set->GetDataSet(), set.get());
    EXPECT_EQ(set->GetAggregateDataSet(), nullptr);
    EXPECT_EQ(static_cast<ZData::IDataRead*>(set.get()), set->GetDataRead());
    EXPECT_TRUE(set->IsDataSetARun());
    EXPECT_TRUE(set->IsDataSetVisible());

    ZDataSet texts(mSetID, 1, Group::UserEnteredData, false, ZData::IndependentVariableType::None,
        new ZDataCache(true),
        ZDataRepository::CreateBufferDataStorage(ZData::BufferStorageType::Text, 10, 1e-9, false, false),
        nullptr);
    EXPECT_EQ(texts.GetDependentStorageType(), ZDataSet::NoIndex);
    EXPECT_FALSE(texts.IsDataSetARun());
}

} // namespace DataSetCoreTestNs
