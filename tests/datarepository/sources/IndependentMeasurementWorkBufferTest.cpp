#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/doubles/FakeDataSetContainer.h"
#include "datarepository/doubles/TestIndependentMeasurement.h"
#include "datarepository/sources/DataSetCache.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace IndependentMeasurementWorkBufferTestNs {

using Error = ZData::DataError;

QVector<ZDataValue> ValuesOf(const QVector<double>& numbers)
{
    QVector<ZDataValue> values;
    for (double number : numbers)
        values.append(ZDataValue(number));
    return values;
}

QVector<ZDataValue> Ramp(unsigned int first, unsigned int count)
{
    QVector<ZDataValue> values;
    values.reserve(int(count));
    for (unsigned int i = 0; i < count; ++i)
        values.append(ZDataValue(double(first + i)));
    return values;
}

class IndependentMeasurementWorkBufferTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        UseFakeFiles();
    }

    // A read-only, buffered independent set holding the values.
    std::unique_ptr<ZDataSet> MakeSet(const QVector<double>& values)
    {
        IDataStorage* independent = IndependentTestSets::NewNumbers();
        IDataStorage* dependent = IndependentTestSets::NewNumbers();
        for (double value : values) {
            independent->AddData(ZDataValue(value));
            dependent->AddData(ZDataValue(value));
        }
        return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
            ZData::DataParameter::DataGroup::Run, true, ZData::IndependentVariableType::Time, independent,
            dependent, &mContainer);
    }

    FakeDataSetContainer mContainer;
};

TEST_F(IndependentMeasurementWorkBufferTest, InvalidIndexLeavesTheWindowAlone)
{
    auto set = MakeSet({ 0.0, 1.0, 2.0 });
    DataSetCache cache(*set);
    EXPECT_EQ(cache.GetSize(), 3u);
    ZDataValue value(5.0);
    EXPECT_EQ(cache.GetDataAtIndex(DataSetCache::NoIndex, value), Error::InvalidIndex);
    EXPECT_EQ(cache.GetWindowCount(), 0);
    EXPECT_EQ(cache.GetBaseIndex(), DataSetCache::NoIndex);

    EXPECT_EQ(cache.GetDataAtIndex(1, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
    EXPECT_EQ(cache.GetDataAtIndex(3, value), Error::InvalidIndex) << "beyond the set";
    ZDataValue current;
    cache.GetCurrentDataValue(current);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 2.0);
}

TEST_F(IndependentMeasurementWorkBufferTest, InsertsAndModificationsReachTheSetOnFlush)
{
    auto set = MakeSet({ 0.0, 1.0, 2.0, 3.0 });
    DataSetCache cache(*set);
    ASSERT_EQ(cache.InsertDataAtIndex(2, ZDataValue(1.5), ZDataValue(1.5)), Error::NoError);
    ASSERT_EQ(cache.InsertDataAtIndex(0, ZDataValue(-1.0), ZDataValue(-1.0)), Error::NoError);
    ASSERT_EQ(cache.ModifyDataAtIndex(4, ZDataValue(2.5), ZDataValue(2.5)), Error::NoError);
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(cache.GetSize(), 6u);
    EXPECT_EQ(cache.GetFirstChangedIndex(), 0u);
    EXPECT_EQ(set->GetDataSizeFullAccess(), 4u) << "nothing written before the flush";

    ASSERT_EQ(cache.FlushCache(), Error::NoError);
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(cache.GetBaseIndex(), DataSetCache::NoIndex);
    EXPECT_EQ(
        IndependentTestSets::IndependentsOf(set.get()), QVector<double>({ -1.0, 0.0, 1.0, 1.5, 2.5, 3.0 }));
    EXPECT_EQ(cache.GetSize(), 6u);
}

TEST_F(IndependentMeasurementWorkBufferTest, AppendsFollowTheLastPointEvenFromAWindowInTheMiddle)
{
    auto set = MakeSet({ 0.0, 1.0, 2.0 });
    DataSetCache cache(*set);
    ASSERT_EQ(cache.InsertDataAtIndex(1, ZDataValue(0.5), ZDataValue(0.5)), Error::NoError);
    ASSERT_EQ(cache.AppendDataRange(ValuesOf({ 3.0, 4.0 }), ValuesOf({ 3.0, 4.0 })), Error::NoError);
    ASSERT_EQ(cache.FlushCache(), Error::NoError);
    EXPECT_EQ(
        IndependentTestSets::IndependentsOf(set.get()), QVector<double>({ 0.0, 0.5, 1.0, 2.0, 3.0, 4.0 }));
    ZDataValue current;
    cache.GetCurrentDataValue(current);
    EXPECT_DOUBLE_EQ(current.GetNumber(), 4.0);
}

TEST_F(IndependentMeasurementWorkBufferTest, AWindowPastTheThresholdIsWrittenAtOnce)
{
    auto set = MakeSet({});
    DataSetCache cache(*set);
    ASSERT_EQ(cache.AppendDataRange(Ramp(0, 110000), Ramp(0, 110000)), Error::NoError);
    EXPECT_TRUE(cache.IsDirty());
    EXPECT_EQ(set->GetDataSizeFullAccess(), 0u);
    ASSERT_EQ(cache.AppendDataRange(Ramp(110000, 1), Ramp(110000, 1)), Error::NoError);
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(set->GetDataSizeFullAccess(), 110001u);

    // Windows of 100,000 are placed half a window before the wanted index.
    ZDataValue value;
    ASSERT_EQ(cache.GetDataAtIndex(100, value), Error::NoError);
    EXPECT_EQ(cache.GetBaseIndex(), 0u);
    ASSERT_EQ(cache.GetDataAtIndex(110000, value), Error::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 110000.0);
    EXPECT_EQ(cache.GetBaseIndex(), 10001u);
    EXPECT_EQ(cache.GetWindowCount(), 100000);

    unsigned int first = 0;
    unsigned int last = 0;
    cache.CacheDataAroundDataValue(ZDataValue(5.0), first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 99999u);
    cache.CacheDataAroundDataValue(ZDataValue(), first, last);
    EXPECT_EQ(first, DataSetCache::NoIndex);
}

TEST_F(IndependentMeasurementWorkBufferTest, InsertPointsAreFoundByAppendScanOrSearch)
{
    auto set = MakeSet({ 0.0, 0.1, 0.2, 0.3 });
    TestIndependentMeasurement measurement;
    DataSetCache* cache = measurement.FindOrCreateDataSetCache(*set);
    struct Case
    {
        double value;
        int lastSearchOffset;
        unsigned int hint;
        unsigned int index;
        bool exists;
        bool append;
    };
    const Case cases[] = {
        { -1.0, -1, 0, 0, false, false }, // before every point: the binary search gives 0
        { 0.15, -1, 0, 2, false, false }, { 0.15, 0, 1, 2, false, false }, // the forward scan from the hint
        { 0.2, -1, 0, 2, true, false },
        { 0.2 + 5e-10, 0, 0, 2, true, false }, // within the measurement epsilon
        { 0.3, -1, 0, 3, true, false }, // the last point
        { 0.5, -1, 0, 4, false, true }, // after the last point: append
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " hint " << c.hint);
        cache->SetLastSearchOffset(c.lastSearchOffset);
        ZDataValue value(c.value);
        bool exists = true;
        bool append = true;
        EXPECT_EQ(measurement.FindInsertPoint(cache, value, c.hint, exists, append), c.index);
        EXPECT_EQ(exists, c.exists);
        EXPECT_EQ(append, c.append);
        EXPECT_EQ(cache->GetLastSearchOffset(), int(c.index - c.hint));
    }

    bool exists = true;
    bool append = true;
    ZDataValue value(1.0);
    EXPECT_EQ(measurement.FindInsertPoint(nullptr, value, 0, exists, append), DataSetCache::NoIndex);
    EXPECT_FALSE(exists);
    EXPECT_FALSE(append);
}

TEST_F(IndependentMeasurementWorkBufferTest, APreviewPointReplacesAKeptOneAtTheSameTime)
{
    auto set = MakeSet({ 0.0, 0.1, 0.2 });
    TestIndependentMeasurement measurement;
    DataSetCache* cache = measurement.FindOrCreateDataSetCache(*set);
    ZDataValue preview(ZDataValue::Preview, 0.1);
    bool exists = false;
    bool append = false;
    EXPECT_EQ(measurement.FindInsertPoint(cache, preview, 0, exists, append), 1u);
    EXPECT_TRUE(exists);
    ASSERT_EQ(cache->FlushCache(), Error::NoError);
    ZDataValue stored;
    ASSERT_EQ(set->GetIndependentValueAtIndexFullAccess(1, stored), Error::NoError);
    EXPECT_NE(stored.GetAttributes() & ZDataValue::Preview, 0u);
}

TEST_F(IndependentMeasurementWorkBufferTest, ADeletedSetTakesItsWorkBufferAlong)
{
    TestIndependentMeasurement measurement;
    const ExperimentUID id(QUuid::createUuid());
    auto* set = new ZDataSet(id, 1u, ZData::DataParameter::DataGroup::Run, true,
        ZData::IndependentVariableType::Time, IndependentTestSets::NewNumbers(),
        IndependentTestSets::NewNumbers(), &measurement);
    measurement.AddDataSetToList(set);
    DataSetCache* cache = measurement.FindOrCreateDataSetCache(*set);
    ASSERT_EQ(cache->AppendDataRange(ValuesOf({ 1.0 }), ValuesOf({ 1.0 })), Error::NoError);
    EXPECT_EQ(measurement.FindOrCreateDataSetCache(*set), cache) << "one buffer per set";

    measurement.DeleteDataSet(id, false, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(measurement.GetDataSet(id), nullptr);
    EXPECT_EQ(measurement.GetDataSetCache(id), nullptr);
}

} // namespace IndependentMeasurementWorkBufferTestNs
