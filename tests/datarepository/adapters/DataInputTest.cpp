#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/statistics/ZDataStats.h"

#include "StorageTestSupport.h"
#include "UnitTestSupport.h"
#include "doubles/FakeDataReplayControl.h"
#include "doubles/FakeSingleValueSource.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/ScriptedMeasurement.h"
#include "doubles/TestChainAdapters.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZBundleEnums.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
#include "datarepository/adapters/ZUnitConverterAdapter.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <QVector>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace DataInputTestNs {

using namespace LvTest::ShippedUnits;

using Error = ZData::DataError;
using Action = ZData::DataValueChangeAction;
using Mode = ZDataSetAdapterAccessMode;
using LvTest::ExpectConvertedNear;

constexpr unsigned int NoIndex = 0xFFFFFFFFu;

double Fahrenheit(double celsius)
{
    return celsius * 1.8 + 32.0;
}

ZDataCache* Storage(const QVector<double>& values)
{
    auto* storage = new ZDataCache(true);
    for (double v : values)
        storage->AddData(ZDataValue(v));
    return storage;
}

// Times 0.0, 0.1 ... and values 10, 11 ... (°C) for the points first to last.
QVector<double> Times(unsigned int first, unsigned int last)
{
    QVector<double> times;
    for (unsigned int i = first; i <= last; ++i)
        times.append(0.1 * i);
    return times;
}
QVector<double> Values(unsigned int first, unsigned int last)
{
    QVector<double> values;
    for (unsigned int i = first; i <= last; ++i)
        values.append(10.0 + i);
    return values;
}

// A link's plain range read next to its range read of values: the same
// answer, plain as expected, and where plain the values' numbers bit for bit
// with nothing written past the count.
void ExpectPlainReadMatchesValues(
    ZDataAdapter& link, unsigned int first, unsigned int count, bool expectPlain)
{
    SCOPED_TRACE(testing::Message() << "rows " << first << " +" << count);
    QVector<ZDataValue> values;
    unsigned int valueCount = count;
    const Error::Enum valuesResult = link.GetDataRangeAtIndex(first, valueCount, values);
    constexpr double untouched = -777.25;
    std::vector<double> numbers(count + 1, untouched);
    unsigned int plainCount = count;
    bool plain = !expectPlain;
    EXPECT_EQ(link.GetPlainDataRangeAtIndex(first, plainCount, numbers.data(), plain), valuesResult);
    EXPECT_EQ(plain, expectPlain);
    if (!plain || !expectPlain)
        return;
    ASSERT_EQ(plainCount, static_cast<unsigned int>(values.size()));
    for (unsigned int k = 0; k < plainCount; ++k)
        EXPECT_EQ(numbers[k], values.at(static_cast<int>(k)).GetNumber()) << "row " << first + k;
    EXPECT_EQ(numbers[plainCount], untouched);
}

// Debug lines written while it lives.
class DebugLineCapture
{
public:
    DebugLineCapture()
    {
        sLines.clear();
        mPrevious = qInstallMessageHandler(&DebugLineCapture::Handler);
    }
    ~DebugLineCapture() { qInstallMessageHandler(mPrevious); }
    QStringList Lines() const { return sLines; }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& text) { sLines.append(text); }
    static inline QStringList sLines;
    QtMessageHandler mPrevious = nullptr;
};

// A link that remembers where every range read of dependent values started,
// so a test can see when the input went upstream.
class RangeReadSpy : public ZDataAdapter
{
public:
    RangeReadSpy()
        : ZDataAdapter(10)
    { }
    std::vector<unsigned int> rangeStarts;

    using ZDataAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        rangeStarts.push_back(first);
        return ZDataAdapter::GetDataRangeAtIndex(first, count, values);
    }
    ZDataAdapter* CopyAdapter() override { return nullptr; }
    ZData::DataAdapterType::Enum GetAdapterType() const override { return ZData::DataAdapterType::XOffset; }
    ZAdapterToken GetAdapterToken() const override { return ZAdapterToken(); }
    bool IsRemovable() override { return true; }
    unsigned int GetAdapterParameterCount() override { return 0; }
    bool PreservesDataInterval() override { return true; }
};

// A time set of three segments (points 0-3, 4-8, 9-11, values in °C)
// measured by a scripted sensor, read by an input through a unit converter
// that shows °F.
class DataInputTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ASSERT_TRUE(LvTest::LoadShippedUnitTable());
        measurement.mBaseUnit = DegC;
        measurement.mDefaultUnit = DegF;
        set = MakeSet(Times(0, 3), Values(0, 3));
        set->AddNewSegment(Storage(Values(4, 8)), Storage(Times(4, 8)));
        set->AddNewSegment(Storage(Values(9, 11)), Storage(Times(9, 11)));
    }

    std::unique_ptr<ZDataSet> MakeSet(const QVector<double>& times = {}, const QVector<double>& values = {})
    {
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::Run, false, ZData::IndependentVariableType::Time, Storage(times),
            Storage(values), nullptr);
    }

    // Connects the input to the set and puts a °C → °F converter in its chain.
    ZUnitConverterAdapter* ConnectWithConverter(ZDataInput& target, ZDataSet& dataSet)
    {
        measurement.OfferRoot(dataSet.GetDataSetID(), new ZDataSetAdapter(&dataSet));
        target.ConnectToData(&measurement, dataSet.GetDataSetID(), false);
        auto* converter = new ZUnitConverterAdapter();
        converter->mUnitConverter.SetInUnit(DegC);
        converter->mUnitConverter.SetOutUnit(DegF);
        target.AddUpstreamAdapter(converter);
        return converter;
    }

    ScriptedMeasurement measurement;
    RecordingInputOwner owner;
    std::unique_ptr<ZDataSet> set;
};

TEST_F(DataInputTest, ReadsValuesRangesAndTextsThroughARankOrderedChainAcrossSegments)
{
    ZDataInput input(&owner);
    ZUnitConverterAdapter* converter = ConnectWithConverter(input, *set);
    auto* offset = new TestShiftAdapter(QStringLiteral("offset"), 20, 1000.0);
    input.AddUpstreamAdapter(offset);

    // Rank order from the input to the root, whatever order they came in.
    ASSERT_EQ(input.GetUpstreamAdapter(), converter);
    ASSERT_EQ(converter->GetUpstreamAdapter(), offset);
    ASSERT_NE(offset->GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(offset->GetUpstreamAdapter()->GetAdapterType(), ZData::DataAdapterType::DataSet);
    EXPECT_TRUE(input.IsConnectedToData());
    EXPECT_EQ(input.GetDataInfo(), static_cast<ZData::IDataInfo*>(set.get()));
    EXPECT_EQ(input.GetCurrentUnit(), DegF);

    EXPECT_EQ(input.GetDataSize(), 12u);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(5, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(1015.0));

    unsigned int count = 6;
    QVector<ZDataValue> values;
    ASSERT_EQ(input.GetDataRangeAtIndex(2, count, values), Error::NoError); // segments 1, 2 and 3
    ASSERT_EQ(values.size(), 6);
    for (int k = 0; k < 6; ++k)
        ExpectConvertedNear(values[k].GetNumber(), Fahrenheit(1012.0 + k));

    ASSERT_EQ(input.GetCurrentDataValue(value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(21.0));

    // Texts come formatted with the input's own formatter.
    ZNumberFormatter threeDecimals;
    threeDecimals.SetNumericOutputFormatMode(FixedDecimalsOutput);
    threeDecimals.SetFixedPrecision(3);
    input.SetNumberFormatter(threeDecimals, false);
    ZStringValue text;
    ASSERT_EQ(input.GetDataAtIndex(9, text), Error::NoError);
    EXPECT_EQ(text.GetText(), threeDecimals.GetTextualRepresentation(Fahrenheit(1019.0)));
    QVector<ZStringValue> texts;
    count = 3;
    ASSERT_EQ(input.GetDataRangeAtIndex(3, count, texts), Error::NoError);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1].GetText(), threeDecimals.GetTextualRepresentation(Fahrenheit(1014.0)));

    // An empty value reads as an empty text.
    ASSERT_EQ(set->ClearDataAtIndex(4), Error::NoError);
    ASSERT_EQ(input.GetDataAtIndex(4, text), Error::NoError);
    EXPECT_TRUE(text.GetText().isEmpty());

    // Reads by independent value go through the chain too (the test offset
    // link shifts only index and range reads).
    unsigned int index = NoIndex;
    ASSERT_EQ(input.GetDataByIndependentVar(ZDataValue(1.1), index, value), Error::NoError);
    EXPECT_EQ(index, 11u);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(21.0));
}

TEST_F(DataInputTest, TextReadsFollowTheSourcesValueType)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    ZStringValue text;

    measurement.mDataType = ZData::DataType::Enum(7);
    EXPECT_EQ(input.GetDataAtIndex(0, text), Error::InvalidIndex);

    ZDataInput unconnected(&owner);
    EXPECT_EQ(unconnected.GetDataAtIndex(0, text), Error::NoDataConnection);

    // A link without a source behind the input: nothing says how to read text.
    ZDataInput sourceless(&owner);
    TestRootAdapter root;
    root.dependents = { ZDataValue(1.0) };
    sourceless.AddUpstreamAdapter(&root);
    EXPECT_EQ(sourceless.GetDataAtIndex(0, text), Error::InvalidIndex);
    ZDataValue number;
    EXPECT_EQ(sourceless.GetDataAtIndex(0, number), Error::NoError);
    root.RemoveAdapter();
}

TEST_F(DataInputTest, ConnectionFollowsTheSourceAndTheSet)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    EXPECT_EQ(measurement.mReferences, 1);
    ZDataAdapter* root = input.GetLastAdapter(true);

    // The same set again changes nothing.
    input.ConnectToData(&measurement, set->GetDataSetID(), false);
    EXPECT_EQ(input.GetLastAdapter(true), root);
    EXPECT_EQ(measurement.mReferences, 1);

    const ZDataToken token = input.GetDataToken();
    EXPECT_EQ(token.GetDataSourceID(), measurement.mID);
    EXPECT_EQ(token.GetDataSetID(), set->GetDataSetID());
    EXPECT_EQ(token.GetDataSourceType(), ZData::DataSourceType::SensorMeasurement);
    EXPECT_EQ(token.GetUnitType(), DegF);
    EXPECT_TRUE(input.MatchesToken(ZDataToken(measurement.mID, ZData::NullSetID, measurement.mType, DegC)));
    EXPECT_TRUE(input.MatchesToken(
        ZDataToken(ZDataToken::WildCardDataSourceID, ZData::NullSetID, measurement.mType, DegC)));
    EXPECT_FALSE(input.MatchesToken(ZDataToken()));

    // Another set of the same measurement replaces only the root.
    auto other = MakeSet(Times(0, 1), Values(50, 51));
    measurement.OfferRoot(other->GetDataSetID(), new ZDataSetAdapter(other.get()));
    input.ConnectToData(&measurement, other->GetDataSetID(), false);
    EXPECT_EQ(input.GetDataSize(), 2u);
    EXPECT_NE(input.FindDataAdapter(ZData::DataAdapterType::UnitConverter, true), nullptr);
    EXPECT_EQ(input.GetDataInfo(), static_cast<ZData::IDataInfo*>(other.get()));

    // A set the measurement cannot give yet stays pending.
    const ExperimentUID later(QUuid::createUuid());
    input.ConnectToData(&measurement, later, true);
    EXPECT_FALSE(input.IsConnectedToData());
    EXPECT_EQ(input.GetDataSource(), &measurement);
    EXPECT_EQ(input.GetPendingDataSetID(), later);
    EXPECT_EQ(input.GetDataInfo(), nullptr);

    // Audio and video files are refused without a change.
    ScriptedMeasurement video(ZData::DataSourceType::VideoFile);
    input.ConnectToData(&video, ZData::NullSetID, false);
    EXPECT_EQ(input.GetDataSource(), &measurement);
    EXPECT_EQ(video.mReferences, 0);

    // A null source lets go of everything.
    input.ConnectToData(nullptr, ZData::NullSetID, false);
    EXPECT_EQ(input.GetDataSource(), nullptr);
    EXPECT_EQ(input.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(measurement.mReferences, 0);
    EXPECT_TRUE(input.MatchesToken(ZDataToken()));
    ZDataValue value;
    EXPECT_EQ(input.GetDataAtIndex(0, value), Error::NoDataConnection);
}

TEST_F(DataInputTest, ReplayAndCompletedFrameViewsAreChosenThroughTheInput)
{
    auto frames = MakeSet();
    ZDataInput input(&owner);
    ConnectWithConverter(input, *frames);
    frames->StartDataFrame();
    for (double v : { 1.0, 2.0, 3.0 })
        frames->AppendDataValue(ZDataValue(v / 10), ZDataValue(v));
    frames->EndDataFrame();
    frames->StartDataFrame();
    frames->AppendDataValue(ZDataValue(0.5), ZDataValue(40.0));

    ZDataValue value;
    EXPECT_EQ(input.GetDataSize(), 1u);
    input.SetDataAccessMode(Mode::CompletedBufferAccess);
    EXPECT_EQ(input.GetDataSize(), 3u);
    ASSERT_EQ(input.GetDataAtIndex(2, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(3.0));
    input.SetDataAccessMode(Mode::DataSetAccess);
    EXPECT_EQ(input.GetDataSize(), 1u);

    // During a replay the full view shows every point.
    ZDataInput replaying(&owner);
    ConnectWithConverter(replaying, *set);
    FakeDataReplayControl control;
    set->StartDataReplay(&control);
    control.FireTimeUpdated(0.45);
    const unsigned int visible = replaying.GetDataSize();
    ASSERT_LT(visible, 12u);
    replaying.SetDataAccessMode(Mode::FullReplayAccess);
    EXPECT_EQ(replaying.GetDataSize(), 12u);
    ASSERT_EQ(replaying.GetDataAtIndex(11, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(21.0));
    set->StopDataReplay();
}

TEST_F(DataInputTest, GuardedEditsCheckIndexesThenConnectionThenSourceKind)
{
    ZDataInput unconnected(&owner);
    ExperimentUID id;
    ZDataValue x(0.0), y(1.0);
    ZStringValue yText(QStringLiteral("1"));

    struct Case
    {
        const char* what;
        std::function<ZData::DataError::Enum(ZDataInput&)> edit;
    };
    const Case indexCases[] = {
        { "set -1", [&](ZDataInput& in) { return in.SetDataAtIndex(NoIndex, x, y); } },
        { "set text -1", [&](ZDataInput& in) { return in.SetDataAtIndex(NoIndex, x, yText); } },
        { "insert -1", [&](ZDataInput& in) { return in.InsertDataAtIndex(NoIndex, x, y); } },
        { "clear 5-4", [&](ZDataInput& in) { return in.ClearDataRangeAtIndex(5, 4); } },
        { "delete -1", [&](ZDataInput& in) { return in.DeleteDataRange(id, NoIndex, 3, true); } },
        { "exclude 5-4", [&](ZDataInput& in) { return in.ExcludeData(id, 5, 4); } },
        { "include 0..-1", [&](ZDataInput& in) { return in.IncludeData(id, 0, NoIndex); } },
    };
    for (const Case& c : indexCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.edit(unconnected), Error::InvalidIndex);
    }
    EXPECT_EQ(unconnected.SetDataAtIndex(0, x, y), Error::NoDataConnection);
    EXPECT_EQ(unconnected.RecoverDeletedDataBlock(id), Error::NoDataConnection);
    EXPECT_EQ(unconnected.ReverseIncludeExcludeTransaction(id), Error::NoDataConnection);

    // Time and index data are never edited through an input.
    for (auto type : { ZData::DataSourceType::Time, ZData::DataSourceType::Index }) {
        ScriptedMeasurement independent(type);
        ZDataInput input(&owner);
        independent.OfferRoot(set->GetDataSetID(), new ZDataSetAdapter(set.get()));
        input.ConnectToData(&independent, set->GetDataSetID(), false);
        EXPECT_EQ(input.SetDataAtIndex(0, x, y), Error::InvalidOperation);
        EXPECT_EQ(input.InsertDataAtIndex(0, x, yText), Error::InvalidOperation);
        EXPECT_EQ(input.ExcludeData(id, 0, 1), Error::InvalidOperation);
        EXPECT_EQ(input.ClearDataRangeAtIndex(0, 1), Error::InvalidOperation);
    }
}

TEST_F(DataInputTest, EditsReachTheSetInItsUnitAndAFailureWritesOneDebugLine)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    ZDataValue value;

    // Written in °F, stored in °C.
    ASSERT_EQ(input.SetDataAtIndex(2, ZDataValue(0.2), ZDataValue(Fahrenheit(100.0))), Error::NoError);
    ASSERT_EQ(set->GetDataAtIndex(2, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), 100.0);

    ExperimentUID transaction;
    ASSERT_EQ(input.ExcludeData(transaction, 3, 5), Error::NoError);
    EXPECT_TRUE(input.HasExcludedData());
    EXPECT_TRUE(input.HasExcludedDataInRange(0, 4));
    ASSERT_EQ(input.ReverseIncludeExcludeTransaction(transaction), Error::NoError);
    EXPECT_FALSE(input.HasExcludedData());

    ExperimentUID deletion;
    ASSERT_EQ(input.DeleteDataRange(deletion, 0, 1, true), Error::NoError);
    EXPECT_EQ(input.GetDataSize(), 10u);
    ASSERT_EQ(input.RecoverDeletedDataBlock(deletion), Error::NoError);
    EXPECT_EQ(input.GetDataSize(), 12u);

    {
        DebugLineCapture capture;
        const ExperimentUID unknown(QUuid::createUuid());
        const ZData::DataError::Enum result = input.RecoverDeletedDataBlock(unknown);
        ASSERT_NE(result, Error::NoError);
        ASSERT_EQ(capture.Lines().size(), 1);
        EXPECT_EQ(capture.Lines().first(),
            QStringLiteral("ZDataInput::RecoverDeletedDataBlock: Error deleting data range, error(%1) = %2, "
                           "transaction ID = %3")
                .arg(QString::number(result), ZData::DataError::names[result], unknown.toString()));
    }
    {
        DebugLineCapture capture;
        const ZData::DataError::Enum result = input.ClearDataRangeAtIndex(40, 50);
        ASSERT_NE(result, Error::NoError);
        ASSERT_EQ(capture.Lines().size(), 1);
        EXPECT_TRUE(capture.Lines().first().startsWith(
            QStringLiteral("ZDataInput::ClearDataRangeAtIndex: Error clearing data range, error(%1)")
                .arg(result)));
        EXPECT_TRUE(capture.Lines().first().endsWith(QStringLiteral("begin index = 40, end index = 50")));
    }
    {
        // Reads never log, failing or not.
        DebugLineCapture capture;
        ZStringValue text;
        unsigned int count = 5;
        QVector<ZDataValue> values;
        input.GetDataAtIndex(400, value);
        input.GetDataAtIndex(400, text);
        input.GetDataRangeAtIndex(400, count, values);
        input.GetDataAtIndexFromDataStream(400, value);
        EXPECT_TRUE(capture.Lines().isEmpty());
    }
}

TEST_F(DataInputTest, DataFrameAndStatisticsEventsReachTheOwnerInOrder)
{
    auto growing = MakeSet();
    ZDataInput input(&owner);
    input.SetInputIndex(2);
    ZUnitConverterAdapter* converter = ConnectWithConverter(input, *growing);
    LvTest::ZEventSpy changes(input.DataValuesChanged);
    LvTest::ZEventSpy frames(input.FrameBegin);

    growing->StartDataFrame();
    EXPECT_FALSE(input.IsFrameDone());
    growing->AppendDataValue(ZDataValue(0.0), ZDataValue(1.0));
    growing->AppendDataValue(ZDataValue(0.1), ZDataValue(2.0));
    ASSERT_EQ(growing->ModifyDataAtIndex(0, ZDataValue(0.0), ZDataValue(5.0)), Error::NoError);
    growing->EndDataFrame();
    EXPECT_TRUE(input.IsFrameDone());

    EXPECT_EQ(owner.lines,
        QStringList({ QStringLiteral("frame started"), QStringLiteral("values 0-0 a1"),
            QStringLiteral("values 1-1 a1"), QStringLiteral("values 0-0 a3"),
            QStringLiteral("frame done") }));
    for (ZDataInput* sender : owner.senders)
        EXPECT_EQ(sender, &input);
    // Downstream, a data change still names the link that raised it.
    ASSERT_EQ(changes.Count(), 3);
    EXPECT_EQ(changes.At(0).sender, static_cast<ZData::IDataRead*>(converter));
    ASSERT_EQ(frames.Count(), 1);
    EXPECT_EQ(frames.At(0), static_cast<ZData::IDataRead*>(&input));

    // A statistics result is not reported before statistics were asked for.
    owner.lines.clear();
    ZData::ZDataStatsEventArgs early(ZStatisticsInfo(), false);
    input.StatsCalculationComplete.Fire(input, early);
    EXPECT_TRUE(owner.lines.isEmpty());

    // Once asked for, a result gets the input's and the set's facts; while
    // the set is still collecting it is never complete.
    input.RequestStatisticsEvent();
    ZDataStats* stats = input.GetStats();
    ASSERT_NE(stats, nullptr);
    const QList<ZPhysicalQuantity> list = ZStatisticsInfo().mStatistics;
    stats->DoStatsComplete(list, true, 100);
    const ZStatisticsInfo finished = owner.lastStatistics;
    growing->SetCollectingData(true);
    stats->DoStatsComplete(list, true, 100);
    const ZStatisticsInfo whileCollecting = owner.lastStatistics;

    EXPECT_EQ(owner.lines, QStringList({ QStringLiteral("statistics"), QStringLiteral("statistics") }));
    EXPECT_TRUE(finished.mComplete);
    EXPECT_EQ(finished.mInput, 2);
    EXPECT_EQ(finished.mDataSetID, growing->GetDataSetID());
    EXPECT_FALSE(whileCollecting.mComplete);
    EXPECT_TRUE(whileCollecting.mCollecting);
    growing->SetCollectingData(false);
}

TEST_F(DataInputTest, SourceAndMeasurementEventsReachTheOwner)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);

    measurement.FireTypeChanging();
    measurement.FireBaseUnitChanged();
    measurement.FireSetAdded(ExperimentUID(QUuid::createUuid()));
    measurement.FireSetDeleted(ExperimentUID(QUuid::createUuid())); // not the connected set
    measurement.FireSetDeleted(set->GetDataSetID());
    ZData::ZDataSetSingletonValueChangedEventArgs singleton(
        set->GetDataSetID(), set->GetDataGroup(), 1, set.get(), nullptr);
    measurement.DataSetSingletonValueChangedEvent.Fire(measurement, singleton);
    ZData::ZIndependentVariableTypeChangedEventArgs independentType(
        ZData::IndependentVariableType::Time, ZData::IndependentVariableType::Enum(2));
    measurement.IndependentVariableTypeChangedEvent.Fire(measurement, independentType);
    measurement.FireDeleted();
    EXPECT_EQ(owner.lines,
        QStringList({ QStringLiteral("type changing"), QStringLiteral("base unit"),
            QStringLiteral("set added"), QStringLiteral("set deleted"), QStringLiteral("singleton"),
            QStringLiteral("independent type"), QStringLiteral("source deleted") }));

    // Without an owner the input lets go by itself.
    ZDataInput alone(nullptr);
    ConnectWithConverter(alone, *set);
    measurement.FireSetDeleted(set->GetDataSetID());
    EXPECT_FALSE(alone.IsConnectedToData());
    EXPECT_EQ(alone.GetDataSource(), &measurement);
    measurement.FireDeleted();
    EXPECT_EQ(alone.GetDataSource(), nullptr);
    EXPECT_EQ(alone.GetUpstreamAdapter(), nullptr);
}

TEST_F(DataInputTest, BlockReadCacheServesSequentialReadsAndSeesAppendsAndEdits)
{
    auto longSet = MakeSet(Times(0, 299), Values(0, 299));
    ZDataInput input(&owner);
    ConnectWithConverter(input, *longSet);
    auto* spy = new RangeReadSpy();
    input.AddUpstreamAdapter(spy);
    ASSERT_TRUE(input.IsReadCacheEnabled());

    // The first 100 points are fetched from the index itself, later ones 100
    // points earlier.
    ASSERT_EQ(input.FetchDataBlock(50), Error::NoError);
    ASSERT_EQ(input.FetchDataBlock(150), Error::NoError);
    EXPECT_EQ(spy->rangeStarts, std::vector<unsigned int>({ 50u, 50u }));

    // Reads inside the block stay there.
    ZDataValue value;
    spy->rangeStarts.clear();
    for (unsigned int i = 60; i < 300; ++i) {
        ASSERT_EQ(input.GetDataAtIndexFromDataStream(i, value), Error::NoError);
        ExpectConvertedNear(value.GetNumber(), Fahrenheit(10.0 + i));
    }
    EXPECT_TRUE(spy->rangeStarts.empty());
    ASSERT_EQ(input.GetIndependentVarAtIndexFromDataStream(120, value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 12.0, 1e-9);
    unsigned int index = NoIndex;
    ASSERT_EQ(input.GetDataByIndependentVarFromDataStream(ZDataValue(25.0), index, value), Error::NoError);
    EXPECT_EQ(index, 250u);
    EXPECT_EQ(
        input.GetDataByIndependentVarFromDataStream(ZDataValue(25.05), index, value), Error::ValueNotFound);
    EXPECT_TRUE(spy->rangeStarts.empty());

    // An append keeps the block; the new point is fetched when asked for, and
    // the last independent value is read again.
    ASSERT_EQ(input.GetLastIndependentValueFromDataStream(value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 29.9, 1e-9);
    longSet->AppendDataValue(ZDataValue(30.0), ZDataValue(99.0));
    ASSERT_EQ(input.GetLastIndependentValueFromDataStream(value), Error::NoError);
    EXPECT_NEAR(value.GetNumber(), 30.0, 1e-9);
    ASSERT_EQ(input.GetDataAtIndexFromDataStream(280, value), Error::NoError);
    EXPECT_TRUE(spy->rangeStarts.empty());
    ASSERT_EQ(input.GetDataAtIndexFromDataStream(300, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(99.0));

    // A modification clears the cache: the next read sees the new value.
    ASSERT_EQ(input.SetDataAtIndex(290, ZDataValue(29.0), ZDataValue(Fahrenheit(-5.0))), Error::NoError);
    spy->rangeStarts.clear();
    ASSERT_EQ(input.GetDataAtIndexFromDataStream(290, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(-5.0));
    EXPECT_EQ(spy->rangeStarts.size(), 1u);

    // Beyond the data: InvalidIndex and nothing cached is lost.
    EXPECT_EQ(input.GetDataAtIndexFromDataStream(5000, value), Error::InvalidIndex);
    spy->rangeStarts.clear();
    ASSERT_EQ(input.GetDataAtIndexFromDataStream(291, value), Error::NoError);
    EXPECT_TRUE(spy->rangeStarts.empty());

    // Switching views clears it as well.
    input.SetDataAccessMode(Mode::FullReplayAccess);
    ASSERT_EQ(input.GetDataAtIndexFromDataStream(291, value), Error::NoError);
    EXPECT_EQ(spy->rangeStarts.size(), 1u);
}

TEST_F(DataInputTest, BufferedStorageReplacesTheChainForReadersAndResolvesReferences)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    EXPECT_EQ(input.GetAlignedIndex(7), 7u);

    input.CreateOrClearBufferedStorage(false);
    EXPECT_EQ(input.GetAlignedIndex(7), NoIndex);
    EXPECT_EQ(input.GetDataSize(), 0u);

    // Row 0 refers to point 3, row 1 is an empty row, row 2 refers to point 7,
    // row 3 keeps its own value.
    input.AddBufferedData(ZDataValue(0.0), 3);
    input.AddBufferedData(ZDataValue(), NoIndex);
    input.AddBufferedData(ZDataValue(0.0), 7);
    input.AddBufferedData(ZDataValue(ZDataValue::KeepAsValue, 123.0), 9);
    EXPECT_EQ(input.GetAlignedDataSize(), 0u); // still waiting in the write cache
    ASSERT_EQ(input.FlushCache(), Error::NoError);

    EXPECT_EQ(input.GetDataSize(), 4u);
    EXPECT_EQ(input.GetAlignedDataSize(), 4u);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(13.0));
    ASSERT_EQ(input.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_EQ(input.GetDataAtIndex(3, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 123.0);
    ASSERT_EQ(input.GetCurrentDataValue(value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 123.0);
    EXPECT_EQ(input.GetAlignedIndex(7), 2u);
    EXPECT_EQ(input.GetReferenceIndex(2, true), 7u);

    unsigned int index = NoIndex;
    EXPECT_EQ(input.GetDataByIndependentVar(ZDataValue(0.3), index, value), Error::InvalidOperation);
    EXPECT_EQ(input.EvaluateAt(ZDataValue(0.3), value), Error::InvalidOperation);

    // References follow the chain as it is now.
    input.AddUpstreamAdapter(new TestShiftAdapter(QStringLiteral("offset"), 20, 100.0));
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(113.0));

    // Reset keeps rows up to the index, counting rows not yet flushed.
    input.AddBufferedData(ZDataValue(0.0), 1);
    EXPECT_EQ(input.ResetBufferedDataTo(3), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 4u);
    EXPECT_EQ(input.GetLastAlignedIndex(), 3);
    EXPECT_EQ(input.ResetBufferedDataTo(1), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 2u);
    EXPECT_EQ(input.GetLastAlignedIndex(), 1);
    EXPECT_EQ(input.GetAlignmentIndex(), -1);
    EXPECT_EQ(input.ResetBufferedDataTo(NoIndex), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 0u);

    // Disconnecting from the data drops the storage: readers see the chain.
    input.DisconnectFromData();
    EXPECT_FALSE(input.HasBufferedStorage());
    EXPECT_EQ(input.GetDataSize(), 0u);
}

TEST_F(DataInputTest, WriteCacheFlushesInBlocksAndDoubleBufferingSwapsAtOnce)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    for (unsigned int i = 0; i < ZDataInput::sBlockReadSize; ++i)
        input.AddBufferedData(ZDataValue(0.0), i % 12);
    EXPECT_EQ(input.GetAlignedDataSize(), 0u);
    input.AddBufferedData(ZDataValue(0.0), 0); // the 10001st
    EXPECT_EQ(input.GetAlignedDataSize(), ZDataInput::sBlockReadSize);

    // Double buffering: readers keep the old rows while the new ones are made.
    input.FlushCache();
    input.CreateOrClearBufferedStorage(true);
    EXPECT_TRUE(input.IsDoubleBuffering());
    for (unsigned int i : { 11u, 10u })
        input.AddBufferedData(ZDataValue(0.0), i);
    input.FlushCache();
    EXPECT_EQ(input.GetAlignedDataSize(), 2u);
    const unsigned int shownBefore = input.GetDataSize();
    input.SwapDataBuffers();
    EXPECT_EQ(input.GetDataSize(), 2u);
    EXPECT_NE(shownBefore, 2u);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(1, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(20.0));
    EXPECT_EQ(input.GetAlignedDataSize(), 0u);
    input.EndDoubleBuffering();
    EXPECT_FALSE(input.IsDoubleBuffering());
    EXPECT_EQ(input.GetDataSize(), 2u);
}

TEST_F(DataInputTest, AFailedWriteOfBufferedRowsRollsBackToTheLastStoredRowAndWaitsForRealignment)
{
    UseFakeFiles();
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    for (unsigned int i = 0; i < 900; ++i)
        input.AddBufferedData(ZDataValue(0.0), i % 12);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    ASSERT_EQ(input.GetAlignedDataSize(), 900u);
    input.SetLastAlignedIndex(899);

    // The storage cannot grow any more: the next block does not fit.
    ASSERT_FALSE(mFakeFiles.resizesTried.isEmpty());
    mFakeFiles.failResizeAbove = mFakeFiles.resizesTried.last();
    DebugLineCapture capture;
    ZData::DataError::Enum result = Error::NoError;
    for (unsigned int i = 0; i <= ZDataInput::sBlockReadSize && result == Error::NoError; ++i) {
        result = input.AddBufferedData(ZDataValue(0.0), i % 12);
        if (result == Error::NoError)
            input.SetLastAlignedIndex(900 + static_cast<int>(i));
    }
    ASSERT_NE(result, Error::NoError);

    // Nothing half-written stays, no later row slips into the gap.
    EXPECT_EQ(input.GetAlignedDataSize(), 900u);
    EXPECT_EQ(input.GetLastAlignedIndex(), 899);
    EXPECT_TRUE(input.IsRealignmentPending());
    EXPECT_EQ(owner.lastRolledBackRow, 899);
    EXPECT_EQ(owner.lines.filter(QStringLiteral("rolled back")).size(), 1);
    EXPECT_NE(input.AddBufferedData(ZDataValue(0.0), 1), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 900u);
    // One line of the input's own (the storage writes its own as well).
    const QStringList inputLines
        = capture.Lines().filter(QRegularExpression(QStringLiteral("^ZDataInput::")));
    ASSERT_EQ(inputLines.size(), 1);
    EXPECT_TRUE(inputLines.first().startsWith(
        QStringLiteral("ZDataInput::_FlushWriteCache failed to write to storage buffer: error = ")));
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(899, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(10.0 + 899 % 12));

    // The owner aligns again from the last stored row.
    EXPECT_EQ(input.ResetBufferedDataTo(899), Error::NoError);
    EXPECT_FALSE(input.IsRealignmentPending());
    mFakeFiles.failResizeAbove = std::numeric_limits<quint64>::max();
    EXPECT_EQ(input.AddBufferedData(ZDataValue(0.0), 5), Error::NoError);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 901u);
}

TEST_F(DataInputTest, ReplacingBufferedRowsStoresThemInOneGoAndAFailedStoreLeavesNoRow)
{
    UseFakeFiles();
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    for (unsigned int i = 0; i < 5; ++i)
        input.AddBufferedData(ZDataValue(0.0), i);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    input.AddBufferedData(ZDataValue(0.0), 6); // waiting, and replaced as well

    QVector<ZDataValue> rows { ZDataInput::BufferedForm(ZDataValue(0.0), 3), ZDataValue(),
        ZDataValue(ZDataValue::KeepAsValue, 123.0) };
    ASSERT_EQ(input.ReplaceBufferedRows(rows), Error::NoError);
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(input.GetPendingBufferedRowCount(), 0u);
    EXPECT_EQ(input.GetAlignedDataSize(), 3u);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(13.0));
    ASSERT_EQ(input.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_EQ(input.GetDataAtIndex(2, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 123.0);

    // A store the storage cannot take leaves no row, tells the owner and
    // refuses rows until the owner aligns again.
    ASSERT_FALSE(mFakeFiles.resizesTried.isEmpty());
    mFakeFiles.failResizeAbove = mFakeFiles.resizesTried.last();
    QVector<ZDataValue> tooMany(
        int(ZDataInput::sBlockReadSize), ZDataInput::BufferedForm(ZDataValue(0.0), 1));
    EXPECT_NE(input.ReplaceBufferedRows(tooMany), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 0u);
    EXPECT_TRUE(input.IsRealignmentPending());
    EXPECT_EQ(owner.lastRolledBackRow, -1);
    EXPECT_NE(input.AddBufferedData(ZDataValue(0.0), 1), Error::NoError);
    mFakeFiles.failResizeAbove = std::numeric_limits<quint64>::max();
    ASSERT_EQ(input.ReplaceBufferedRows(rows), Error::NoError);
    EXPECT_FALSE(input.IsRealignmentPending());
    EXPECT_EQ(input.GetAlignedDataSize(), 3u);

    // More rows than one store takes go in batches.
    QVector<ZDataValue> many(
        int(ZDataInput::sBlockReadSize) + 1, ZDataInput::BufferedForm(ZDataValue(0.0), 2));
    ASSERT_EQ(input.ReplaceBufferedRows(many), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), ZDataInput::sBlockReadSize + 1);
}

// A computed column (no upstream) replaced again and again reads as one
// cleared and refilled row by row: the count grows, shrinks, stays or goes to
// nothing, with rows waiting to be stored and reads in between.
TEST_F(DataInputTest, ReplacedRowsReadAsClearedAndRefilledRowsWhateverTheCountBefore)
{
    ZDataInput replaced(&owner);
    ZDataInput refilled(&owner);
    for (ZDataInput* input : { &replaced, &refilled })
        input->CreateOrClearBufferedStorage(false);
    struct Step
    {
        int count;
        double scale;
        bool waiting; // a row waits in the write cache first
    };
    const Step steps[] = { { 4094, 1.0, false }, { 4094, 2.0, true }, { 4094, 2.0, false },
        { 126, 3.0, false }, { 2046, 4.0, true }, { 0, 5.0, false }, { 3, 6.0, true }, { 8190, 7.0, false },
        { 8190, 8.0, false } };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.count << " rows, scale " << step.scale);
        QVector<ZDataValue> rows;
        for (int i = 0; i < step.count; ++i)
            rows.append(i % 97 == 5 ? ZDataValue() : ZDataValue(step.scale * std::sin(0.01 * i) - i));
        if (step.waiting) {
            for (ZDataInput* input : { &replaced, &refilled })
                ASSERT_EQ(input->AddBufferedData(ZDataValue(-9.0)), Error::NoError);
        }
        ASSERT_EQ(replaced.ReplaceBufferedRows(rows), Error::NoError);
        EXPECT_EQ(rows.size(), step.count);
        refilled.ClearBufferedData();
        ASSERT_EQ(refilled.AddBufferedRows(rows.constData(), static_cast<unsigned int>(rows.size())),
            Error::NoError);
        ASSERT_EQ(refilled.FlushCache(), Error::NoError);

        ASSERT_EQ(replaced.GetAlignedDataSize(), refilled.GetAlignedDataSize());
        EXPECT_EQ(replaced.GetPendingBufferedRowCount(), refilled.GetPendingBufferedRowCount());
        EXPECT_EQ(replaced.IsRealignmentPending(), refilled.IsRealignmentPending());
        const unsigned int size = refilled.GetAlignedDataSize();
        for (unsigned int row = 0; row <= size; ++row) {
            ZDataValue got, expected;
            const Error::Enum result = refilled.GetDataAtIndex(row, expected);
            ASSERT_EQ(replaced.GetDataAtIndex(row, got), result) << "row " << row;
            ASSERT_EQ(got.GetFlags(), expected.GetFlags()) << "row " << row;
            ASSERT_EQ(got.GetNumber(), expected.GetNumber()) << "row " << row;
        }
    }
}

// Plain numbers replacing a computed column read as the values of their
// quotients handed over as rows, also past one store's worth (which goes in
// batches) and down to none.
TEST_F(DataInputTest, ReplacedNumbersReadAsTheirQuotientsReplacedAsRows)
{
    ZDataInput numbered(&owner);
    ZDataInput valued(&owner);
    for (ZDataInput* input : { &numbered, &valued })
        input->CreateOrClearBufferedStorage(false);
    struct Step
    {
        unsigned int count;
        double divisor;
    };
    const Step steps[] = { { 4094, 1.0 }, { 4094, 3.5 }, { 126, 1.0 }, { 0, 2.0 },
        { ZDataInput::sBlockReadSize + 3, 0.5 }, { 8190, 1.0 }, { 2, -1.0 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.count << " rows / " << step.divisor);
        std::vector<double> numbers(step.count);
        QVector<ZDataValue> rows;
        for (unsigned int k = 0; k < step.count; ++k) {
            numbers[k] = std::cos(0.02 * k) * (k % 5 == 0 ? -1.0 : 1e3);
            rows.append(ZDataValue(numbers[k] / step.divisor));
        }
        ASSERT_EQ(numbered.AddBufferedData(ZDataValue(-9.0)), Error::NoError);
        ASSERT_EQ(numbered.ReplaceBufferedNumbers(numbers.data(), step.count, step.divisor), Error::NoError);
        ASSERT_EQ(valued.ReplaceBufferedRows(rows), Error::NoError);
        ASSERT_EQ(numbered.GetAlignedDataSize(), step.count);
        EXPECT_EQ(numbered.GetPendingBufferedRowCount(), valued.GetPendingBufferedRowCount());
        EXPECT_FALSE(numbered.IsRealignmentPending());
        for (unsigned int row = 0; row <= step.count; ++row) {
            ZDataValue got, expected;
            const Error::Enum result = valued.GetDataAtIndex(row, expected);
            ASSERT_EQ(numbered.GetDataAtIndex(row, got), result) << "row " << row;
            ASSERT_EQ(got.GetFlags(), expected.GetFlags()) << "row " << row;
            ASSERT_EQ(got.GetNumber(), expected.GetNumber()) << "row " << row;
        }
    }
}

// Rows handed over a batch at a time are stored as one AddBufferedData per
// row stores them: a full write cache goes to storage when the next row
// comes, rows already waiting are added to, and a batch larger than one
// store goes in several. The caller's vector comes back empty each time.
TEST_F(DataInputTest, TakenRowsAreStoredAsOneAddPerRowStoresThem)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    const unsigned int block = ZDataInput::sBlockReadSize;
    unsigned int total = 0;
    for (const unsigned int batch :
        { 5u, 3u, block - 8, 1u, block - 1, block, block + 1, 0u, 2 * block + 7 }) {
        SCOPED_TRACE(batch);
        QVector<ZDataValue> rows;
        for (unsigned int k = 0; k < batch; ++k) {
            const unsigned int row = total + k;
            rows.append(row % 1000 == 999 ? ZDataValue(ZDataValue::KeepAsValue, -double(row))
                                          : ZDataInput::BufferedForm(ZDataValue(0.0), row % 12));
        }
        ASSERT_EQ(input.TakeBufferedRows(rows), Error::NoError);
        EXPECT_TRUE(rows.isEmpty());
        total += batch;
        const unsigned int stored = total == 0 ? 0 : (total - 1) / block * block;
        EXPECT_EQ(input.GetAlignedDataSize(), stored);
        EXPECT_EQ(input.GetPendingBufferedRowCount(), total - stored);
    }
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    ASSERT_EQ(input.GetAlignedDataSize(), total);
    for (unsigned int row = 0; row < total; row += row % 1000 == 998 ? 1 : 331) {
        SCOPED_TRACE(row);
        ZDataValue value;
        ASSERT_EQ(input.GetDataAtIndex(row, value), Error::NoError);
        if (row % 1000 == 999)
            EXPECT_EQ(value.GetNumber(), -double(row));
        else
            ExpectConvertedNear(value.GetNumber(), Fahrenheit(10.0 + row % 12));
    }
}

// Without buffered storage nothing is stored and rows go on waiting, as
// with one add per row, also once a whole store's worth is waiting (a batch
// then used to find no room and loop for ever).
TEST_F(DataInputTest, RowsWaitWithoutBufferedStorageWhateverTheBatch)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    const unsigned int block = ZDataInput::sBlockReadSize;
    const QVector<ZDataValue> full(int(block), ZDataInput::BufferedForm(ZDataValue(0.0), 1));
    ASSERT_EQ(input.AddBufferedRows(full.constData(), block), Error::NoError);
    const ZDataValue more[] = { ZDataValue(1.0), ZDataValue(2.0) };
    EXPECT_EQ(input.AddBufferedRows(more, 2), Error::NoError);
    EXPECT_EQ(input.GetPendingBufferedRowCount(), block + 2);
    QVector<ZDataValue> rows(3, ZDataValue(3.0));
    EXPECT_EQ(input.TakeBufferedRows(rows), Error::NoError);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(input.GetPendingBufferedRowCount(), block + 5);
}

// A store that fails while rows are handed over ends as with one add per
// row: that store's rows go, the owner hears of it, and rows are refused
// (the caller's vector still comes back empty) until the owner aligns again.
TEST_F(DataInputTest, AFailedStoreOfTakenRowsRollsBackAndRefusesLaterRows)
{
    UseFakeFiles();
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    QVector<ZDataValue> rows(900, ZDataInput::BufferedForm(ZDataValue(0.0), 3));
    ASSERT_EQ(input.TakeBufferedRows(rows), Error::NoError);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    input.SetLastAlignedIndex(899);

    ASSERT_FALSE(mFakeFiles.resizesTried.isEmpty());
    mFakeFiles.failResizeAbove = mFakeFiles.resizesTried.last();
    rows = QVector<ZDataValue>(int(ZDataInput::sBlockReadSize), ZDataInput::BufferedForm(ZDataValue(0.0), 4));
    ASSERT_EQ(input.TakeBufferedRows(rows), Error::NoError); // waiting, not stored yet
    EXPECT_EQ(input.GetPendingBufferedRowCount(), ZDataInput::sBlockReadSize);
    rows = QVector<ZDataValue>(3, ZDataInput::BufferedForm(ZDataValue(0.0), 5));
    EXPECT_NE(input.TakeBufferedRows(rows), Error::NoError);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(input.GetAlignedDataSize(), 900u);
    EXPECT_EQ(input.GetPendingBufferedRowCount(), 0u);
    EXPECT_TRUE(input.IsRealignmentPending());
    EXPECT_EQ(owner.lastRolledBackRow, 899);

    rows = QVector<ZDataValue>(2, ZDataInput::BufferedForm(ZDataValue(0.0), 6));
    EXPECT_EQ(input.TakeBufferedRows(rows), Error::StorageBufferError);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(input.GetPendingBufferedRowCount(), 0u);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 900u);
}

TEST_F(DataInputTest, UserEnteredRangesCountAsFilledAndInformationOnlyInputsRefuseEdits)
{
    ScriptedMeasurement table(ZData::DataSourceType::UserEnteredData);
    ZDataInput input(&owner);
    table.OfferRoot(set->GetDataSetID(), new ZDataSetAdapter(set.get()));
    input.ConnectToData(&table, set->GetDataSetID(), false);
    ASSERT_EQ(set->ClearDataAtIndex(2), Error::NoError);
    bool empty = true;
    unsigned int count = 1;
    EXPECT_EQ(input.GetDataRangeEmptyAtIndex(2, count, empty), Error::NoError);
    EXPECT_FALSE(empty);
    EXPECT_EQ(input.GetDataRangeEmptyAtIndex(12, count, empty), Error::InvalidIndex);

    // A sensor's cleared point is empty.
    ZDataInput sensor(&owner);
    measurement.OfferRoot(set->GetDataSetID(), new ZDataSetAdapter(set.get()));
    sensor.ConnectToData(&measurement, set->GetDataSetID(), false);
    count = 1;
    EXPECT_EQ(sensor.GetDataRangeEmptyAtIndex(2, count, empty), Error::NoError);
    EXPECT_TRUE(empty);

    sensor.SetInputForStats(nullptr);
    sensor.SetInfoOnly(true);
    EXPECT_TRUE(sensor.IsInfoOnly());
    EXPECT_EQ(sensor.GetDataInfo(), static_cast<ZData::IDataInfo*>(set.get()));
    EXPECT_FALSE(sensor.IsConnectedToData());
    EXPECT_EQ(sensor.GetStats(), nullptr);
    EXPECT_EQ(sensor.SetDataAtIndex(0, ZDataValue(0.0), ZDataValue(1.0)), Error::NoDataConnection);
    sensor.SetInputForStats(nullptr);
    EXPECT_EQ(sensor.GetStats(), nullptr);
    EXPECT_TRUE(std::isnan(sensor.GetIndependentDataInterval()));
}

TEST_F(DataInputTest, DescribesItselfAsTheFixedDownstreamEnd)
{
    ZDataInput input(&owner);
    EXPECT_EQ(input.GetRank(), 2147483647u);
    EXPECT_EQ(input.GetAdapterType(), ZData::DataAdapterType::DataInput);
    EXPECT_EQ(input.CopyAdapter(), nullptr);
    EXPECT_FALSE(input.IsRemovable());
    EXPECT_EQ(input.GetAdapterToken().GetCode(), 2147483647);
    EXPECT_EQ(input.GetAdapterToken().GetAdapterType(), ZData::DataAdapterType::DataInput);
    EXPECT_EQ(input.GetInputIndex(), -1);
    EXPECT_EQ(input.GetTrackingMode(), 3);
    EXPECT_TRUE(input.IsFrameDone());
    EXPECT_TRUE(input.IsDiscreteData());
    EXPECT_EQ(input.GetCurrentUnit(), ZData::UnitType::NoUnit);

    // Nothing can be put downstream of it, and it never leaves its chain.
    TestShiftAdapter extra(QStringLiteral("extra"), 5);
    input.AddDownstreamAdapter(&extra);
    EXPECT_EQ(input.GetDownstreamAdapter(), nullptr);
    TestRootAdapter root;
    input.AddUpstreamAdapter(&root);
    input.RemoveAdapter();
    EXPECT_EQ(input.GetUpstreamAdapter(), &root);
    root.RemoveAdapter();
}

TEST_F(DataInputTest, RowsWaitingToBeStoredSurviveAChangeOfTheDataUpstream)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    ASSERT_TRUE(input.IsReadCacheEnabled());
    input.CreateOrClearBufferedStorage(false);
    for (unsigned int i : { 0u, 1u, 2u })
        input.AddBufferedData(ZDataValue(0.0), i);

    // A modification clears the read cache, not the rows of the storage.
    ASSERT_EQ(set->ModifyDataAtIndex(5, ZDataValue(0.5), ZDataValue(50.0)), Error::NoError);
    input.SetDataAccessMode(Mode::CompletedBufferAccess);
    input.SetDataAccessMode(Mode::DataSetAccess);
    ASSERT_EQ(input.FlushCache(), Error::NoError);
    EXPECT_EQ(input.GetAlignedDataSize(), 3u);
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(2, value), Error::NoError);
    ExpectConvertedNear(value.GetNumber(), Fahrenheit(12.0));
}

// The fixture's points 0-3, 4-8 and 9-11 lie in three segments.
TEST_F(DataInputTest, PlainRangeReadsGiveTheValuesNumbersAcrossSegmentsAndLinks)
{
    struct Range
    {
        unsigned int first;
        unsigned int count;
        bool plain;
    };
    const Range ranges[] = { { 0, 12, true }, { 2, 5, true }, { 7, 4, true }, { 4, 5, true }, { 10, 5, true },
        { 11, 1, true }, { 0, 0, true }, { 12, 1, false }, { 40, 3, false } };
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    for (const Range& r : ranges)
        ExpectPlainReadMatchesValues(input, r.first, r.count, r.plain);

    // A link without a plain form of its own answers from its values.
    auto* shift = new TestShiftAdapter(QStringLiteral("offset"), 20, 100.0);
    input.AddUpstreamAdapter(shift);
    for (const Range& r : ranges)
        ExpectPlainReadMatchesValues(input, r.first, r.count, r.plain);

    // An empty value makes every range that holds it not plain.
    ASSERT_EQ(set->ClearDataAtIndex(6), Error::NoError);
    ExpectPlainReadMatchesValues(input, 0, 12, false);
    ExpectPlainReadMatchesValues(input, 6, 1, false);
    ExpectPlainReadMatchesValues(input, 4, 2, true);
    ExpectPlainReadMatchesValues(input, 7, 5, true);
    shift->RemoveAdapter();
    delete shift;
    ExpectPlainReadMatchesValues(input, 2, 4, true);
    ExpectPlainReadMatchesValues(input, 5, 3, false);

    // Other views of the set answer as their range reads do.
    input.SetDataAccessMode(Mode::CompletedBufferAccess);
    ExpectPlainReadMatchesValues(input, 0, 3, false);
}

TEST_F(DataInputTest, PlainRangeReadsOfBufferedRowsResolveReferencesWhereTheValuesDo)
{
    ZDataInput input(&owner);
    ConnectWithConverter(input, *set);
    input.CreateOrClearBufferedStorage(false);
    // Rows 0-4 refer to points 3-7 in turn; then a kept value, references
    // out of order, an empty row, references far apart and one past the data.
    for (unsigned int point : { 3u, 4u, 5u, 6u, 7u })
        input.AddBufferedData(ZDataValue(0.0), point);
    input.AddBufferedData(ZDataValue(ZDataValue::KeepAsValue, 123.0), 9); // row 5
    for (unsigned int point : { 9u, 8u, 11u })
        input.AddBufferedData(ZDataValue(0.0), point); // rows 6-8
    input.AddBufferedData(ZDataValue(), NoIndex); // row 9
    for (unsigned int point : { 2u, 0u, 5000u, 20u })
        input.AddBufferedData(ZDataValue(0.0), point); // rows 10-13
    ASSERT_EQ(input.FlushCache(), Error::NoError);

    struct Range
    {
        unsigned int first;
        unsigned int count;
        bool plain;
    };
    const Range ranges[] = {
        { 0, 5, true }, // references one after another
        { 2, 2, true }, { 0, 9, true }, // mixed: a kept value and references within the span
        { 7, 2, true }, { 10, 1, true }, { 5, 4, false }, // row 7 refers before the first reference
        { 6, 2, false }, // the last reference lies before the first
        { 8, 2, false }, // the empty row
        { 9, 5, false }, { 11, 2, false }, // references far apart
        { 13, 1, false }, // past the data
        { 14, 1, false }, // past the rows
    };
    for (const Range& r : ranges)
        ExpectPlainReadMatchesValues(input, r.first, r.count, r.plain);

    // References follow the chain as it is now.
    input.AddUpstreamAdapter(new TestShiftAdapter(QStringLiteral("offset"), 20, 100.0));
    for (const Range& r : ranges)
        ExpectPlainReadMatchesValues(input, r.first, r.count, r.plain);
}

TEST_F(DataInputTest, AConstantConnectsThroughItsOwnRootWithoutADataSet)
{
    FakeSingleValueSource constant(9.81);
    ZDataInput input(&owner);
    input.ConnectToData(&constant, ZData::NullSetID, false);
    ASSERT_NE(input.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(input.GetUpstreamAdapter()->GetAdapterType(), ZData::DataAdapterType::Constant);

    EXPECT_EQ(input.GetDataSource(), &constant);
    EXPECT_EQ(input.GetDataMeasurement(), nullptr);
    EXPECT_EQ(constant.mReferences, 1);
    EXPECT_FALSE(input.IsConnectedToData()); // only data-set roots count
    ZDataValue value;
    ASSERT_EQ(input.GetDataAtIndex(0, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 9.81);
    const ZStatisticsInfo info = input.GetStatistics();
    EXPECT_EQ(info.mDataSetID, ZData::NullSetID);
    EXPECT_FALSE(info.mCollecting);

    // Disconnecting from data removes a constant's root too.
    input.DisconnectFromData();
    EXPECT_EQ(input.GetUpstreamAdapter(), nullptr);
    EXPECT_EQ(input.GetDataSource(), &constant);
    input.ConnectToData(nullptr, ZData::NullSetID, false);
    EXPECT_EQ(constant.mReferences, 0);
}

} // namespace DataInputTestNs
