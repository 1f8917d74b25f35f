#include "StorageTestSupport.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace DataCacheTestNs {

constexpr unsigned int kNone = IDataStorage::NoIndex;
constexpr quint32 kPreview = ZDataValue::Preview;
constexpr quint32 kExcluded = ZDataValue::Excluded;
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

class Fixture : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        ASSERT_TRUE(mCache.Initialize(0));
        mCache.SetEpsilon(1e-9);
    }

    void Add(std::initializer_list<double> numbers, quint32 attributes = 0)
    {
        for (double number : numbers)
            ASSERT_EQ(mCache.AddData(ZDataValue(attributes, number)), ZData::DataError::NoError);
    }

    // Numbers as read; empty values as NaN so a table shows them.
    std::vector<double> Numbers()
    {
        std::vector<double> numbers;
        for (unsigned int index = 0; index < mCache.GetDataSize(); ++index) {
            ZDataValue value;
            EXPECT_EQ(mCache.GetDataAtIndex(index, value), ZData::DataError::NoError);
            numbers.push_back(value.IsEmpty() ? DataCacheTestNs::kEmpty : value.GetNumber());
        }
        return numbers;
    }

    quint32 FlagsAt(unsigned int index)
    {
        ZDataValue value;
        EXPECT_EQ(mCache.GetDataAtIndex(index, value), ZData::DataError::NoError);
        return value.GetFlags();
    }

    ZDataCache mCache { false };
};

void ExpectNumbers(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        if (std::isnan(expected[k]))
            EXPECT_TRUE(std::isnan(actual[k]));
        else
            EXPECT_DOUBLE_EQ(actual[k], expected[k]);
    }
}

} // namespace DataCacheTestNs

using DataCacheTest = DataCacheTestNs::Fixture;
using DataCacheTestNs::ExpectNumbers;
using DataCacheTestNs::kExcluded;
using DataCacheTestNs::kNone;
using DataCacheTestNs::kPreview;

TEST_F(DataCacheTest, OffsetIsAddedOnReadAndSavedWithTheStorage)
{
    Add({ 1.0, 2.0 });
    mCache.OffsetValues(2.5);
    ExpectNumbers(Numbers(), { 3.5, 4.5 });
    EXPECT_EQ(mCache.GetIndexOfData(ZDataValue(3.5)), 0u);
    EXPECT_EQ(mCache.GetIndexOfData(ZDataValue(1.0)), kNone);
    unsigned int count = 5;
    QVector<ZDataValue> range;
    EXPECT_EQ(mCache.GetDataRangeAtIndex(1, count, range), ZData::DataError::NoError);
    ASSERT_EQ(count, 1u);
    EXPECT_DOUBLE_EQ(range[0].GetNumber(), 4.5);

    QDomElement element = NewElement();
    mCache.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("DataOffsetValue")).toDouble(), 2.5);
    ZDataCache reopened;
    reopened.Open(element);
    EXPECT_DOUBLE_EQ(reopened.GetCurrentValueOffset(), 2.5);
    EXPECT_EQ(reopened.GetNonPreviewDataSize(), 2u);
    ZDataValue value;
    ASSERT_EQ(reopened.GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.5);
}

TEST_F(DataCacheTest, ReadsOutsideTheValuesAreRefused)
{
    Add({ 1.0, 2.0, 3.0 });
    ZDataValue value(7.0);
    EXPECT_EQ(mCache.GetDataAtIndex(3, value), ZData::DataError::InvalidIndex);
    EXPECT_TRUE(value.IsEmpty());
    unsigned int count = 2;
    QVector<ZDataValue> range(4);
    EXPECT_EQ(mCache.GetDataRangeAtIndex(3, count, range), ZData::DataError::InvalidIndex);
    EXPECT_TRUE(range.isEmpty());
    count = 100;
    EXPECT_EQ(mCache.GetDataRangeAtIndex(1, count, range), ZData::DataError::NoError);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(range.size(), 2);
    QVector<ZStringValue> texts;
    count = 1;
    EXPECT_EQ(mCache.GetDataRangeAtIndex(2, count, texts), ZData::DataError::NoError);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].GetText().startsWith(QLatin1Char('3')));
}

// Plain reads give the numbers of real and text values, with the offset as
// the range read adds it; any other value makes the range not plain.
TEST_F(DataCacheTest, PlainRangeReadsGiveTheNumbersOfRealAndTextValuesOnly)
{
    ZDataValue text(2.0);
    text.SetFlags(ZDataValue::TextKind);
    ZDataValue imaginary(5.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    for (const ZDataValue& value : { ZDataValue(1.0), text, ZDataValue(-0.0), ZDataValue(kPreview, 4.0),
             imaginary, ZDataValue(), ZDataValue(7.0) })
        ASSERT_EQ(mCache.AddData(value), ZData::DataError::NoError);

    struct Case
    {
        double offset;
        unsigned int first;
        unsigned int count;
        ZData::DataError::Enum result;
        bool plain;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        { 0.0, 0, 4, ZData::DataError::NoError, true, { 1.0, 2.0, -0.0, 4.0 } },
        { 0.0, 6, 3, ZData::DataError::NoError, true, { 7.0 } },
        { 0.0, 3, 2, ZData::DataError::NoError, false, {} },
        { 0.0, 5, 1, ZData::DataError::NoError, false, {} },
        { 0.0, 7, 1, ZData::DataError::InvalidIndex, false, {} },
        { 2.5, 0, 4, ZData::DataError::NoError, true, { 3.5, 4.5, 2.5, 6.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " +" << c.count << " offset " << c.offset);
        mCache.OffsetValues(c.offset);
        std::vector<double> numbers(c.count, -1.0);
        unsigned int count = c.count;
        bool plain = !c.plain;
        EXPECT_EQ(mCache.GetPlainDataRangeAtIndex(c.first, count, numbers.data(), plain), c.result);
        EXPECT_EQ(plain, c.plain);
        if (!c.plain)
            continue;
        ASSERT_EQ(count, c.numbers.size());
        for (std::size_t k = 0; k < c.numbers.size(); ++k) {
            EXPECT_EQ(numbers[k], c.numbers[k]) << k;
            EXPECT_EQ(std::signbit(numbers[k]), std::signbit(c.numbers[k])) << k;
        }
    }
}

// A storage without a plain form of its own answers from its range read.
TEST(DataStoragePlainReadTest, TheDefaultTakesTheNumbersOfTheRangeRead)
{
    ZIndexCache indexes(5);
    std::vector<double> numbers(4, -1.0);
    unsigned int count = 4;
    bool plain = false;
    ASSERT_EQ(indexes.GetPlainDataRangeAtIndex(2, count, numbers.data(), plain), ZData::DataError::NoError);
    EXPECT_TRUE(plain);
    ASSERT_EQ(count, 3u);
    QVector<ZDataValue> values;
    unsigned int valueCount = 4;
    ASSERT_EQ(indexes.GetDataRangeAtIndex(2, valueCount, values), ZData::DataError::NoError);
    ASSERT_EQ(values.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(numbers[std::size_t(k)], values[k].GetNumber());
    EXPECT_EQ(numbers[3], -1.0);
    count = 1;
    EXPECT_EQ(
        indexes.GetPlainDataRangeAtIndex(5, count, numbers.data(), plain), ZData::DataError::InvalidIndex);
    EXPECT_FALSE(plain);
}

TEST_F(DataCacheTest, TextsConvertOrAreRefused)
{
    EXPECT_EQ(mCache.AddData(ZStringValue(QStringLiteral("3.5"))), ZData::DataError::NoError);
    EXPECT_EQ(mCache.AddData(ZStringValue(QStringLiteral("abc"))), ZData::DataError::NoError);
    EXPECT_EQ(mCache.GetDataSize(), 2u);
    ZDataValue value;
    mCache.GetDataAtIndex(1, value);
    EXPECT_TRUE(value.IsEmpty());
    QVector<ZStringValue> texts { ZStringValue(QStringLiteral("1")) };
    EXPECT_EQ(mCache.AddDataRange(texts), ZData::DataError::InvalidOperation);
    EXPECT_EQ(mCache.InsertDataRangeAtIndex(0, texts), ZData::DataError::InvalidOperation);
    EXPECT_EQ(mCache.ModifyDataRangeAtIndex(0, texts), ZData::DataError::InvalidOperation);
    EXPECT_EQ(mCache.GetIndexOfData(ZStringValue(QStringLiteral("3.5"))), kNone);
    ZDataValue result;
    EXPECT_EQ(mCache.EvaluateAt(ZDataValue(1.0), result), ZData::DataError::InvalidOperation);
    EXPECT_EQ(mCache.SetIntervalEndValue(ZDataValue(1.0), false), ZData::DataError::InvalidOperation);
}

TEST_F(DataCacheTest, SortStateDecidesTheSearches)
{
    Add({ 5.0 });
    EXPECT_TRUE(mCache.IsSortedAscending());
    Add({ 5.0 + 1e-12 });
    EXPECT_FALSE(mCache.IsSortedAscending());
    bool found = true;
    EXPECT_EQ(mCache.FindIndexForValue(ZDataValue(5.0), found), kNone);

    mCache.ClearCache();
    found = true;
    EXPECT_EQ(mCache.FindIndexForValue(ZDataValue(5.0), found), 0u);
    EXPECT_FALSE(found);
    EXPECT_FALSE(mCache.IsSortedAscending());

    Add({ 1.0, 2.0, 3.0 });
    EXPECT_TRUE(mCache.IsSortedAscending());
    EXPECT_EQ(mCache.FindIndexForValue(ZDataValue(2.0), found), 1u);
    EXPECT_TRUE(found);
    EXPECT_EQ(mCache.FindIndexForValue(ZDataValue(2.5), found), 2u);
    EXPECT_FALSE(found);
    const struct
    {
        double value;
        bool next;
        bool mustExist;
        unsigned int expected;
    } cases[] = {
        { 2.5, false, false, 1 },
        { 2.5, true, false, 2 },
        { 0.5, false, false, kNone },
        { 3.5, true, true, kNone },
        { 3.5, true, false, 3 },
        { 2.0, true, true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mCache.GetNearestIndexOfAnyData(ZDataValue(c.value), c.next, c.mustExist), c.expected);
    }
    // A change makes the order unknown again.
    ASSERT_EQ(mCache.ModifyDataAtIndex(2, ZDataValue(0.0)), ZData::DataError::NoError);
    EXPECT_FALSE(mCache.IsSortedAscending());
    EXPECT_EQ(mCache.GetNearestIndexOfAnyData(ZDataValue(2.5), false, false), kNone);
}

// Live appends continue a known order without a rescan, and an append that
// breaks it makes the searches see the new order.
TEST_F(DataCacheTest, AppendsKeepAKnownOrderOnlyWhileTheyContinueIt)
{
    Add({ 1.0, 2.0, 3.0 });
    ASSERT_TRUE(mCache.IsSortedAscending());
    Add({ 4.0, 5.0 });
    EXPECT_EQ(mCache.GetSortState(), ZDataCache::SortedAscending);
    double raw[] = { 6.0, 7.0 };
    ASSERT_EQ(mCache.AddRawDataRange(raw, raw + 2, 2, 1, 0), ZData::DataError::NoError);
    EXPECT_EQ(mCache.GetSortState(), ZDataCache::SortedAscending);
    EXPECT_EQ(mCache.GetNearestIndexOfAnyData(ZDataValue(6.5), true, true), 6u);

    ASSERT_EQ(mCache.AddData(ZDataValue(7.0)), ZData::DataError::NoError);
    EXPECT_FALSE(mCache.IsSortedAscending());
    EXPECT_EQ(mCache.GetNearestIndexOfAnyData(ZDataValue(6.5), true, true), kNone);

    mCache.ClearCache();
    Add({ 3.0, 2.0 });
    mCache.CheckSort();
    ASSERT_EQ(mCache.GetSortState(), ZDataCache::SortedDescending);
    Add({ 1.0 });
    EXPECT_EQ(mCache.GetSortState(), ZDataCache::SortedDescending);
    Add({ 1.5 });
    mCache.CheckSort();
    EXPECT_EQ(mCache.GetSortState(), ZDataCache::NotSorted);
}

TEST_F(DataCacheTest, InsertsFillGapsWithEmptyValues)
{
    Add({ 1.0, 2.0 });
    ASSERT_EQ(mCache.InsertDataAtIndex(5, ZDataValue(6.0)), ZData::DataError::NoError);
    ExpectNumbers(Numbers(),
        { 1.0, 2.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, 6.0 });
    ASSERT_EQ(mCache.InsertDataAtIndex(1, ZDataValue(1.5)), ZData::DataError::NoError);
    ExpectNumbers(Numbers(),
        { 1.0, 1.5, 2.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, 6.0 });

    QVector<ZDataValue> values { ZDataValue(kPreview, 0.1), ZDataValue(0.2) };
    ASSERT_EQ(mCache.InsertDataRangeAtIndex(0, values), ZData::DataError::NoError);
    ASSERT_EQ(mCache.InsertDataRangeAtIndex(11, values), ZData::DataError::NoError);
    ExpectNumbers(Numbers(),
        { 0.1, 0.2, 1.0, 1.5, 2.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty,
            6.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, 0.1, 0.2 });
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 11u);
}

TEST_F(DataCacheTest, ModifyingRangesOverwritesThenAppends)
{
    Add({ 1.0, 2.0 });
    QVector<ZDataValue> values { ZDataValue(10.0), ZDataValue(11.0) };
    ASSERT_EQ(mCache.ModifyDataRangeAtIndex(10, values), ZData::DataError::NoError);
    ExpectNumbers(Numbers(),
        { 1.0, 2.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty,
            DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty,
            DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, 10.0, 11.0 });
    QVector<ZDataValue> across { ZDataValue(kPreview, 20.0), ZDataValue(21.0), ZDataValue(22.0) };
    ASSERT_EQ(mCache.ModifyDataRangeAtIndex(10, across), ZData::DataError::NoError);
    ExpectNumbers(Numbers(),
        { 1.0, 2.0, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty,
            DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty,
            DataCacheTestNs::kEmpty, DataCacheTestNs::kEmpty, 20.0, 21.0, 22.0 });
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 12u);
    EXPECT_EQ(mCache.ModifyDataAtIndex(13, ZDataValue(1.0)), ZData::DataError::InvalidIndex);
}

// Range appends count the values that are not preview values, whether the
// preview values lie at odd or even places and the range is odd or even.
TEST_F(DataCacheTest, RangeAppendsCountEveryPreviewValueWhereverItLies)
{
    for (unsigned int n = 1; n <= 5; ++n) {
        for (unsigned int mask = 0; mask < (1u << n); ++mask) {
            SCOPED_TRACE(testing::Message() << n << " values, preview mask " << mask);
            QVector<ZDataValue> values;
            unsigned int previews = 0;
            for (unsigned int k = 0; k < n; ++k) {
                const bool preview = (mask >> k) & 1u;
                previews += preview ? 1u : 0u;
                values.append(ZDataValue(preview ? kPreview : 0u, double(k)));
            }
            ZDataCache appended(false);
            ASSERT_TRUE(appended.Initialize(0));
            ASSERT_EQ(appended.AddDataRange(values), ZData::DataError::NoError);
            EXPECT_EQ(appended.GetNonPreviewDataSize(), n - previews);
            ZDataCache modified(false);
            ASSERT_TRUE(modified.Initialize(0));
            ASSERT_EQ(modified.AddData(ZDataValue(9.0)), ZData::DataError::NoError);
            ASSERT_EQ(modified.ModifyDataRangeAtIndex(1, values), ZData::DataError::NoError);
            EXPECT_EQ(modified.GetNonPreviewDataSize(), 1 + n - previews);
        }
    }
}

// A write whose caller counted its preview values leaves the same records
// and the same count as one the storage counts itself: appended, after a
// gap of empty values, and partly over stored values (where the caller's
// count covers more than is appended).
TEST_F(DataCacheTest, CountedRangeWritesLeaveWhatCountingWrites)
{
    struct Case
    {
        const char* name;
        unsigned int stored;
        unsigned int index;
    };
    const Case cases[] = {
        { "into an empty storage", 0, 0 },
        { "appended", 3, 3 },
        { "after a gap", 3, 6 },
        { "partly over stored values", 4, 1 },
        { "over stored values only", 9, 2 },
    };
    QVector<ZDataValue> values;
    unsigned int previews = 0;
    for (unsigned int k = 0; k < 7; ++k) {
        const bool preview = k == 0 || k == 3 || k == 4;
        previews += preview ? 1u : 0u;
        values.append(ZDataValue(preview ? kPreview : 0u, 10.0 + k));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDataCache counting(false);
        ZDataCache counted(false);
        for (ZDataCache* cache : { &counting, &counted }) {
            ASSERT_TRUE(cache->Initialize(0));
            for (unsigned int k = 0; k < c.stored; ++k)
                ASSERT_EQ(
                    cache->AddData(ZDataValue(k % 2 ? kPreview : 0u, double(k))), ZData::DataError::NoError);
        }
        QVector<ZDataValue> written = values;
        ASSERT_EQ(counting.ModifyDataRangeAtIndex(c.index, written), ZData::DataError::NoError);
        written = values;
        ASSERT_EQ(
            counted.ModifyCountedDataRangeAtIndex(c.index, written, previews), ZData::DataError::NoError);
        ASSERT_EQ(counted.GetDataSize(), counting.GetDataSize());
        EXPECT_EQ(counted.GetNonPreviewDataSize(), counting.GetNonPreviewDataSize());
        for (unsigned int index = 0; index < counting.GetDataSize(); ++index) {
            ZDataValue expected;
            ZDataValue actual;
            ASSERT_EQ(counting.GetDataAtIndex(index, expected), ZData::DataError::NoError);
            ASSERT_EQ(counted.GetDataAtIndex(index, actual), ZData::DataError::NoError);
            EXPECT_EQ(actual.GetFlags(), expected.GetFlags()) << "at " << index;
            EXPECT_EQ(actual.GetNumber(), expected.GetNumber()) << "at " << index;
        }
    }
}

TEST_F(DataCacheTest, EmptiedLastValueTakesTrailingEmptiesWithIt)
{
    for (bool keep : { false, true }) {
        SCOPED_TRACE(keep);
        ZDataCache cache(keep);
        ASSERT_TRUE(cache.Initialize(0));
        ASSERT_EQ(cache.AddData(ZDataValue(1.0)), ZData::DataError::NoError);
        ASSERT_EQ(cache.InsertDataAtIndex(3, ZDataValue(4.0)), ZData::DataError::NoError);
        ASSERT_EQ(cache.ModifyDataAtIndex(3, ZDataValue()), ZData::DataError::NoError);
        EXPECT_EQ(cache.GetDataSize(), keep ? 4u : 1u);
        EXPECT_EQ(cache.GetNonPreviewDataSize(), cache.GetDataSize());
    }
}

TEST_F(DataCacheTest, DeletionsMoveTheTailDown)
{
    Add({ 0, 1, 2, 3, 4, 5 });
    Add({ 6 }, kPreview);
    EXPECT_EQ(mCache.DeleteDataAtIndex(6), ZData::DataError::NoError);
    EXPECT_EQ(mCache.DeleteDataAtIndex(6), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mCache.DeleteDataRange(4, 1), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mCache.DeleteDataRange(6, 7), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mCache.DeleteDataRange(1, 2), ZData::DataError::NoError);
    ExpectNumbers(Numbers(), { 0, 3, 4, 5 });
    EXPECT_EQ(mCache.DeleteDataRange(2, 100), ZData::DataError::NoError);
    ExpectNumbers(Numbers(), { 0, 3 });
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 2u);
    EXPECT_EQ(mCache.DeleteDataAtIndex(0), ZData::DataError::NoError);
    ExpectNumbers(Numbers(), { 3 });
    EXPECT_EQ(mCache.AddData(ZDataValue(9.0)), ZData::DataError::NoError);
    ExpectNumbers(Numbers(), { 3, 9 });
}

TEST_F(DataCacheTest, ExclusionRecordsOneRunPerChangedStretch)
{
    Add({ 0, 1, 2, 3, 4, 5 });
    QVector<IncludeExcludeRecoveryRec> records;
    ASSERT_EQ(mCache.ExcludeDataRange(2, 2, records), ZData::DataError::NoError);
    records.clear();
    ASSERT_EQ(mCache.ExcludeDataRange(0, 6, records), ZData::DataError::NoError);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].action, IncludeExcludeRecoveryRec::NewlyExcluded);
    EXPECT_EQ(records[0].first, 0u);
    EXPECT_EQ(records[0].last, 1u);
    EXPECT_EQ(records[1].first, 4u);
    EXPECT_EQ(records[1].last, 5u);
    EXPECT_TRUE(mCache.HasExcludedData());
    EXPECT_FALSE(mCache.HasNonExcludedDataInRange(0, 100));

    records.clear();
    ASSERT_EQ(mCache.IncludeDataRange(3, 1000, records), ZData::DataError::NoError);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].action, IncludeExcludeRecoveryRec::NewlyIncluded);
    EXPECT_EQ(records[0].first, 3u);
    EXPECT_EQ(records[0].last, 5u);
    EXPECT_TRUE(mCache.HasExcludedDataInRange(0, 2));
    EXPECT_FALSE(mCache.HasExcludedDataInRange(3, 5));
    EXPECT_FALSE(mCache.HasExcludedDataInRange(2, 1));
    EXPECT_FALSE(mCache.HasExcludedDataInRange(0, kNone));
    EXPECT_EQ(FlagsAt(2) & kExcluded, kExcluded);
    EXPECT_EQ(mCache.ExcludeDataRange(6, 1, records), ZData::DataError::InvalidIndex);
    EXPECT_EQ(mCache.IncludeDataRange(6, 1, records), ZData::DataError::InvalidIndex);
}

TEST_F(DataCacheTest, PreviewValuesAreKeptOrDeletedByRun)
{
    Add({ 0 });
    Add({ 1, 2 }, kPreview);
    Add({ 3 });
    Add({ 4 }, kPreview);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 2u);
    unsigned int first = 0;
    unsigned int last = 0;
    mCache.DeleteAllPreviewData(first, last);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    ExpectNumbers(Numbers(), { 0, 3, 4 });

    mCache.ConvertAllPreviewDataToKeptData(first, last);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(FlagsAt(2) & kPreview, 0u);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 3u);
    mCache.ConvertAllPreviewDataToKeptData(first, last);
    EXPECT_EQ(first, kNone);
    mCache.DeleteAllPreviewData(first, last);
    EXPECT_EQ(first, kNone);
    EXPECT_EQ(last, kNone);
}

TEST_F(DataCacheTest, RawPairsAppendEverySecondDoubleWithTheAttributes)
{
    // (t, y) pairs as the hardware delivers them; the y values are stored.
    std::vector<double> pairs;
    for (int k = 0; k < 1500; ++k) {
        pairs.push_back(k * 0.1);
        pairs.push_back(k * 2.0);
    }
    ASSERT_EQ(
        mCache.AddRawDataRange(pairs.data() + 1, pairs.data() + pairs.size(), 1500, 2, kPreview | 0x7Fu),
        ZData::DataError::NoError);
    ASSERT_EQ(mCache.GetDataSize(), 1500u);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 0u);
    EXPECT_EQ(FlagsAt(1499), kPreview | ZDataValue::RealKind);
    ZDataValue value;
    mCache.GetDataAtIndex(1499, value);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2998.0);

    // A count that understates the positions still never writes past the
    // mapping: room follows the positions read.
    const unsigned int before = mCache.GetDataSize();
    const unsigned int roomLeft = mCache.GetMappedSize() / 12 - before;
    std::vector<double> many(2 * (roomLeft + 10), 1.0);
    ASSERT_EQ(
        mCache.AddRawDataRange(many.data(), many.data() + many.size(), 1, 2, 0), ZData::DataError::NoError);
    EXPECT_EQ(mCache.GetDataSize(), before + roomLeft + 10);
    EXPECT_EQ(mCache.AddRawDataRange(many.data(), many.data() + 4, 2, 0, 0), ZData::DataError::InvalidValue);
}

TEST_F(DataCacheTest, BlocksAppendInOneGoAndGrowOnce)
{
    QVector<ZDataValue> block;
    for (int k = 0; k < 2500; ++k)
        block.append(ZDataValue(k % 2 ? kPreview : 0u, double(k)));
    ASSERT_EQ(mCache.AddDataRange(block), ZData::DataError::NoError);
    EXPECT_EQ(mCache.GetDataSize(), 2500u);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 1250u);
    unsigned int count = 2500;
    QVector<ZDataValue> back;
    ASSERT_EQ(mCache.GetDataRangeAtIndex(0, count, back), ZData::DataError::NoError);
    EXPECT_EQ(back[2499].GetNumber(), 2499.0);
    EXPECT_EQ(back[2499].GetFlags(), kPreview | ZDataValue::RealKind);
}

TEST_F(DataCacheTest, DirectlyWrittenRecordsAreCountedWithinTheMapping)
{
    unsigned char* start = mCache.GetDataPtr(0);
    ASSERT_NE(start, nullptr);
    ZDataValue(1.0).StoreValueInBuffer(start);
    ZDataValue(kPreview, 2.0).StoreValueInBuffer(start + 12);
    mCache.ReviewNewRawDataBytesAfterWrite(start, start + 24);
    EXPECT_EQ(mCache.GetDataSize(), 2u);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 1u);
    // A range reaching past the mapping stops at its end.
    unsigned char* end = start + mCache.GetMappedSize();
    mCache.ReviewNewRawDataBytesAfterWrite(start + 24, end + 1200);
    EXPECT_EQ(mCache.GetDataSize(), 1000u);
    mCache.ReviewExistingRawDataBytesAfterWrite(5000000);
    EXPECT_EQ(mCache.GetDataSize(), 1000u);
    mCache.ReviewExistingRawDataBytesAfterWrite(2);
    EXPECT_EQ(mCache.GetNonPreviewDataSize(), 1u);
    EXPECT_EQ(mCache.GetDataPtr(1001), nullptr);
}

TEST_F(DataCacheTest, CloneStartsWithAFreshOffsetAndItsOwnCounts)
{
    Add({ 1.0 });
    Add({ 2.0 }, kPreview);
    mCache.OffsetValues(10.0);
    std::unique_ptr<IDataStorage> copy(mCache.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetStorageType(), ZData::DataStorageType::DataCache);
    EXPECT_DOUBLE_EQ(copy->GetCurrentValueOffset(), 0.0);
    EXPECT_EQ(copy->GetNonPreviewDataSize(), 1u);
    ZDataValue value;
    ASSERT_EQ(copy->GetDataAtIndex(1, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.0);
}

namespace DataCacheTestNs {

// Old and new answer of GetIndexOfData: the first record within the
// tolerance of the wanted number, an imaginary record counting as NaN.
unsigned int FirstWithin(ZDataCache& cache, double wanted, double epsilon)
{
    for (unsigned int index = 0; index < cache.GetDataSize(); ++index) {
        ZDataValue value;
        EXPECT_EQ(cache.GetDataAtIndex(index, value), ZData::DataError::NoError);
        if (ZDoubleHelper::Compare(value.ToDouble(), wanted, epsilon) == 0)
            return index;
    }
    return kNone;
}

struct SearchCase
{
    const char* name;
    std::vector<double> numbers;
    double offset;
    // Index of a record stored as imaginary, or -1.
    int imaginaryAt;
};

} // namespace DataCacheTestNs

TEST_F(DataCacheTest, SearchForAValueFindsTheFirstRecordWithinTheTolerance)
{
    using DataCacheTestNs::SearchCase;
    constexpr double eps = 1e-9;
    std::vector<double> fine;
    for (int k = 0; k < 5000; ++k)
        fine.push_back(-2.5 + 0.001 * k);
    const std::vector<SearchCase> cases {
        { "rising", { 1.0, 2.0, 3.0, 4.0, 5.0 }, 0.0, -1 },
        { "rising by one and a half tolerances",
            { 10.0, 10.0 + 1.5 * eps, 10.0 + 3.0 * eps, 10.0 + 4.5 * eps }, 0.0, -1 },
        { "rising with an offset", { 1.0, 2.0, 3.0 }, 2.5, -1 },
        { "rising, many", fine, 0.0, -1 },
        { "one record", { 7.0 }, 0.0, -1 },
        { "one imaginary record", { 7.0 }, 0.0, 0 },
        { "imaginary inside a rising run", { 1.0, 2.0, 3.0, 4.0 }, 0.0, 2 },
        { "falling", { 5.0, 4.0, 3.0, 2.0 }, 0.0, -1 },
        { "rising, then back again", { 1.0, 2.0, 3.0, 2.0, 3.0 + 0.5 * eps }, 0.0, -1 },
        { "ties within the tolerance", { 1.0, 1.0 + 0.5 * eps, 2.0 }, 0.0, -1 },
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        mCache.ClearCache();
        for (std::size_t k = 0; k < c.numbers.size(); ++k) {
            ZDataValue value(c.numbers[k]);
            if (int(k) == c.imaginaryAt)
                value.SetFlags(ZDataValue::ImaginaryKind);
            ASSERT_EQ(mCache.AddData(value), ZData::DataError::NoError);
        }
        mCache.OffsetValues(c.offset);
        std::vector<double> wanted { -1e300, 1e300, std::numeric_limits<double>::quiet_NaN() };
        for (std::size_t k = 0; k < c.numbers.size(); ++k) {
            const double at = c.numbers[k] + c.offset;
            for (double shift : { 0.0, 0.4, -0.4, 0.75, -0.75, 0.99, -0.99, 1.01, -1.01, 2.0, -2.0 })
                wanted.push_back(at + shift * eps);
            if (k + 1 < c.numbers.size())
                wanted.push_back(0.5 * (at + c.numbers[k + 1] + c.offset));
        }
        for (double w : wanted)
            EXPECT_EQ(mCache.GetIndexOfData(ZDataValue(w)), DataCacheTestNs::FirstWithin(mCache, w, eps))
                << "wanted " << w;
        // A change that breaks the order is seen by the next search.
        if (c.numbers.size() > 2 && c.imaginaryAt < 0) {
            ASSERT_EQ(mCache.ModifyDataAtIndex(0, ZDataValue(c.numbers.back())), ZData::DataError::NoError);
            const double last = c.numbers.back() + c.offset;
            EXPECT_EQ(mCache.GetIndexOfData(ZDataValue(last)), 0u);
            EXPECT_EQ(
                mCache.GetIndexOfData(ZDataValue(last)), DataCacheTestNs::FirstWithin(mCache, last, eps));
        }
    }
}
