#include "datarepository/storage/ZIntervalCache.h"

#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZDataCache.h"
#include "support/EnglishTexts.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace IntervalCacheTestNs {

using Err = ZData::DataError;
constexpr unsigned int kNoIndex = IDataStorage::NoIndex;
constexpr unsigned int kExcluded = ZDataValue::Excluded;
constexpr unsigned int kPreview = ZDataValue::Preview;

// A storage of count values start, start + interval, ...
std::unique_ptr<ZIntervalCache> MakeGrid(double start, double interval, unsigned int count)
{
    auto cache = std::make_unique<ZIntervalCache>(interval);
    if (count > 0) {
        cache->AddData(ZDataValue(start));
        cache->SetDataSize(count);
    }
    return cache;
}

std::vector<double> Numbers(IDataStorage& storage)
{
    std::vector<double> out;
    unsigned int n = storage.GetDataSize();
    QVector<ZDataValue> values;
    if (n > 0) {
        EXPECT_EQ(storage.GetDataRangeAtIndex(0, n, values), Err::NoError);
    }
    for (const ZDataValue& v : values)
        out.push_back(v.GetNumber());
    return out;
}

std::vector<unsigned int> Attributes(IDataStorage& storage)
{
    std::vector<unsigned int> out;
    unsigned int n = storage.GetDataSize();
    QVector<ZDataValue> values;
    if (n > 0)
        storage.GetDataRangeAtIndex(0, n, values);
    for (const ZDataValue& v : values)
        out.push_back(v.GetAttributes());
    return out;
}

QDomElement NewElement(QDomDocument& doc)
{
    QDomElement element = doc.createElement(QStringLiteral("Storage"));
    doc.appendChild(element);
    return element;
}

TEST(IntervalCacheTest, ReadsAndIndexLookups)
{
    auto cache = MakeGrid(2.0, 0.1, 5);
    ZDataValue v;
    ASSERT_EQ(cache->GetDataAtIndex(3, v), Err::NoError);
    EXPECT_EQ(v.GetNumber(), 2.0 + 3 * 0.1);
    EXPECT_EQ(v.GetKind(), ZDataValue::RealKind);
    EXPECT_EQ(cache->GetDataAtIndex(5, v), Err::InvalidIndex);
    EXPECT_TRUE(v.IsEmpty());

    struct Case
    {
        double x;
        unsigned int ofData, ofAny, nearestNext, nearestNextMustExist;
    };
    const Case cases[] = {
        { 2.3, 3, 3, 3, 3 },
        { 2.35, kNoIndex, kNoIndex, 4, 4 },
        { 2.9, kNoIndex, 9, 9, kNoIndex },
        { 1.5, kNoIndex, kNoIndex, kNoIndex, kNoIndex }, // below the start
        { 2.0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(cache->GetIndexOfData(ZDataValue(c.x)), c.ofData);
        EXPECT_EQ(cache->GetIndexOfAnyData(ZDataValue(c.x)), c.ofAny);
        EXPECT_EQ(cache->GetNearestIndexOfAnyData(ZDataValue(c.x), true, false), c.nearestNext);
        EXPECT_EQ(cache->GetNearestIndexOfAnyData(ZDataValue(c.x), true, true), c.nearestNextMustExist);
    }
    EXPECT_EQ(cache->GetIndexOfData(ZStringValue(QStringLiteral("2.3"))), kNoIndex);

    // Text reads use the application's number texts.
    ASSERT_TRUE(LvTest::LoadEnglishTexts());
    ZStringValue text;
    ASSERT_EQ(cache->GetDataAtIndex(1, text), Err::NoError);
    EXPECT_TRUE(text.GetText().startsWith(QStringLiteral("2.1"))) << text.GetText().toStdString();
    EXPECT_EQ(text.GetFlags() & ZDataValue::KindMask, ZDataValue::TextKind);

    unsigned int n = 10;
    QVector<ZDataValue> values;
    EXPECT_EQ(cache->GetDataRangeAtIndex(3, n, values), Err::NoError);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(values.size(), 2);
    n = 1;
    EXPECT_EQ(cache->GetDataRangeAtIndex(5, n, values), Err::InvalidIndex);
    EXPECT_TRUE(values.isEmpty());
}

// A range is offered for computing only where every value read carries no
// attribute, and the computed values are then exactly the values read.
TEST(IntervalCacheTest, ComputedRangesGiveTheValuesRead)
{
    struct Case
    {
        const char* name;
        unsigned int first;
        unsigned int count;
        unsigned int previewAt; // kNoIndex: none
        bool computed;
    };
    const Case cases[] = {
        { "whole storage", 0, 1000, kNoIndex, true },
        { "inside", 17, 500, kNoIndex, true },
        { "up to the end", 999, 1, kNoIndex, true },
        { "past the end", 990, 11, kNoIndex, false },
        { "at the end", 1000, 1, kNoIndex, false },
        { "no values", 5, 0, kNoIndex, false },
        { "a preview value elsewhere", 0, 10, 900, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = MakeGrid(12.345, 0.07, 1000);
        if (c.previewAt != kNoIndex) {
            ASSERT_EQ(
                cache->ModifyDataAtIndex(c.previewAt, ZDataValue(kPreview, 12.345 + c.previewAt * 0.07)),
                Err::NoError);
        }
        double start = 0.0;
        double interval = 0.0;
        ASSERT_EQ(cache->GetComputedRange(c.first, c.count, start, interval), c.computed);
        if (!c.computed)
            continue;
        unsigned int n = c.count;
        QVector<ZDataValue> values;
        ASSERT_EQ(cache->GetDataRangeAtIndex(c.first, n, values), Err::NoError);
        ASSERT_EQ(values.size(), int(c.count));
        for (unsigned int k = 0; k < c.count; ++k) {
            const ZDataValue computed(static_cast<double>(c.first + k) * interval + start);
            ASSERT_EQ(values[int(k)].GetFlags(), computed.GetFlags()) << "at " << k;
            ASSERT_EQ(values[int(k)].GetNumber(), computed.GetNumber()) << "at " << k;
        }
    }
}

TEST(IntervalCacheTest, FindIndexForValueAcceptsWholeMultiplesOnly)
{
    auto cache = MakeGrid(1.0, 0.5, 4); // 1.0 .. 2.5
    struct Case
    {
        double x;
        unsigned int index;
        int found;
    }; // found -1: untouched
    const Case cases[] = {
        { 1.5, 1, 1 },
        { 2.5, 3, 1 },
        { 3.0, 4, 0 },
        { 0.5, 0, 0 },
        { 1.25, kNoIndex, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        bool found = true;
        EXPECT_EQ(cache->FindIndexForValue(ZDataValue(c.x), found), c.index);
        if (c.found >= 0) {
            EXPECT_EQ(found, c.found == 1);
        }
    }
    // An interval of 0 finds nothing instead of dividing by zero.
    auto flat = MakeGrid(1.0, 0.0, 3);
    bool found = false;
    EXPECT_EQ(flat->FindIndexForValue(ZDataValue(1.0), found), kNoIndex);
    EXPECT_EQ(flat->GetIndexOfAnyData(ZDataValue(1.0)), kNoIndex);
    EXPECT_FALSE(flat->IsValidOffset(1.0));
    EXPECT_TRUE(cache->IsValidOffset(-1.5));
    EXPECT_FALSE(cache->IsValidOffset(0.7));
}

TEST(IntervalCacheTest, AppendsUseOnlyTheFirstNumber)
{
    ZIntervalCache cache(0.5);
    EXPECT_EQ(cache.AddData(ZDataValue(5.0)), Err::NoError);
    EXPECT_EQ(cache.AddData(ZDataValue(99.0)), Err::NoError);
    QVector<ZDataValue> more { ZDataValue(99.0), ZDataValue(kExcluded, 42.0) };
    EXPECT_EQ(cache.AddDataRange(more), Err::NoError);
    double raw[] = { 7.0, 8.0 };
    EXPECT_EQ(cache.AddRawDataRange(raw, raw + 2, 2, 1, kPreview), Err::NoError);
    EXPECT_EQ(Numbers(cache), (std::vector<double> { 5.0, 5.5, 6.0, 6.5, 7.0, 7.5 }));
    EXPECT_EQ(Attributes(cache), (std::vector<unsigned int> { 0, 0, 0, kExcluded, kPreview, kPreview }));
    EXPECT_EQ(cache.GetNonPreviewDataSize(), 4u);

    ZIntervalCache raw2(0.25);
    EXPECT_EQ(raw2.AddRawDataRange(raw, raw + 2, 2, 1, 0), Err::NoError);
    EXPECT_EQ(Numbers(raw2), (std::vector<double> { 7.0, 7.25 }));

    ZStringValue text(QStringLiteral("a"));
    QVector<ZStringValue> texts { text };
    EXPECT_EQ(cache.AddData(text), Err::InvalidOperation);
    EXPECT_EQ(cache.AddDataRange(texts), Err::InvalidOperation);
    EXPECT_EQ(cache.InsertDataAtIndex(0, text), Err::InvalidOperation);
    EXPECT_EQ(cache.InsertDataRangeAtIndex(0, more), Err::InvalidOperation);
    EXPECT_EQ(cache.InsertDataRangeAtIndex(0, texts), Err::InvalidOperation);
    EXPECT_EQ(cache.ModifyDataAtIndex(0, text), Err::InvalidOperation);
    EXPECT_EQ(cache.ModifyDataRangeAtIndex(0, texts), Err::InvalidOperation);
    ZDataValue result(1.0);
    EXPECT_EQ(cache.EvaluateAt(ZDataValue(1.0), result), Err::InvalidOperation);
    EXPECT_EQ(cache.GetDataSize(), 6u);
}

TEST(IntervalCacheTest, SetIntervalEndValueWithPreview)
{
    ZIntervalCache cache(0.25);
    EXPECT_EQ(cache.SetIntervalEndValue(ZDataValue(1.0), true), Err::NoError);
    EXPECT_EQ(cache.GetDataSize(), 5u);
    EXPECT_EQ(cache.GetCurrentValueOffset(), 0.0);
    EXPECT_EQ(cache.GetNonPreviewDataSize(), 0u);
    EXPECT_EQ(Attributes(cache), (std::vector<unsigned int>(5, kPreview)));

    // Shrinking with preview drops the bits of the lost points.
    EXPECT_EQ(cache.SetIntervalEndValue(ZDataValue(0.5), true), Err::NoError);
    EXPECT_EQ(cache.GetDataSize(), 3u);
    EXPECT_EQ(cache.GetNonPreviewDataSize(), 0u);

    unsigned int first = 0, last = 0;
    cache.ConvertAllPreviewDataToKeptData(first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(cache.GetNonPreviewDataSize(), 3u);

    // An end below the start is refused and changes nothing.
    auto grid = MakeGrid(2.0, 0.5, 3);
    EXPECT_EQ(grid->SetIntervalEndValue(ZDataValue(1.0), false), Err::InvalidValue);
    EXPECT_EQ(grid->GetDataSize(), 3u);
    EXPECT_EQ(grid->GetCurrentValueOffset(), 2.0);

    // An interval of 0 cannot give a count: refused instead of dividing by zero.
    ZIntervalCache flat(0.0);
    EXPECT_EQ(flat.SetIntervalEndValue(ZDataValue(1.0), false), Err::InvalidValue);
    EXPECT_EQ(flat.GetDataSize(), 0u);
    EXPECT_EQ(grid->SetIntervalEndValue(ZDataValue(1e300), false), Err::InvalidValue);
}

TEST(IntervalCacheTest, DeleteAllPreviewDataRemovesThePreviewTail)
{
    auto cache = MakeGrid(0.0, 1.0, 3);
    cache->SetIntervalEndValue(ZDataValue(5.0), true);
    EXPECT_EQ(cache->GetDataSize(), 6u);
    unsigned int first = 0, last = 0;
    cache->DeleteAllPreviewData(first, last);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 5u);
    EXPECT_EQ(Numbers(*cache), (std::vector<double> { 0, 1, 2 }));
    EXPECT_EQ(cache->GetNonPreviewDataSize(), 3u);
}

TEST(IntervalCacheTest, DeletesInsertsAndModifies)
{
    struct Case
    {
        unsigned int first, last;
        Err::Enum result;
        std::vector<double> after;
    };
    const Case cases[] = {
        { 2, 3, Err::InvalidOperation, { 0, 1, 2, 3, 4 } },
        { 3, 20, Err::NoError, { 0, 1, 2 } },
        { 0, 1, Err::NoError, { 2, 3, 4 } },
        { 0, 9, Err::NoError, {} },
        { 5, 6, Err::InvalidIndex, { 0, 1, 2, 3, 4 } },
        { 3, 2, Err::InvalidIndex, { 0, 1, 2, 3, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        auto cache = MakeGrid(0.0, 1.0, 5);
        EXPECT_EQ(cache->DeleteDataRange(c.first, c.last), c.result);
        EXPECT_EQ(Numbers(*cache), c.after);
    }

    auto cache = MakeGrid(1.0, 0.5, 3);
    EXPECT_EQ(cache->DeleteDataAtIndex(0), Err::NoError);
    EXPECT_EQ(cache->GetCurrentValueOffset(), 1.5);
    EXPECT_EQ(cache->GetDataSize(), 2u);
    EXPECT_EQ(cache->DeleteDataAtIndex(2), Err::InvalidIndex);

    // Exclusion bits follow the points through deletes and inserts.
    auto grid = MakeGrid(0.0, 1.0, 6);
    QVector<IncludeExcludeRecoveryRec> recs;
    grid->ExcludeDataRange(4, 1, recs);
    EXPECT_EQ(grid->DeleteDataAtIndex(0), Err::NoError);
    EXPECT_EQ(Attributes(*grid), (std::vector<unsigned int> { 0, 0, 0, kExcluded, 0 }));
    EXPECT_EQ(grid->InsertDataAtIndex(1, ZDataValue(kPreview, 0.0)), Err::NoError);
    EXPECT_EQ(Attributes(*grid), (std::vector<unsigned int> { 0, kPreview, 0, 0, kExcluded, 0 }));
    // An insert past the end grows the count to the index.
    EXPECT_EQ(grid->InsertDataAtIndex(9, ZDataValue(1.0)), Err::NoError);
    EXPECT_EQ(grid->GetDataSize(), 10u);

    EXPECT_EQ(grid->ModifyDataAtIndex(10, ZDataValue(1.0)), Err::InvalidIndex);
    EXPECT_EQ(grid->ModifyDataAtIndex(0, ZDataValue(kExcluded, 7.0)), Err::NoError);
    ZDataValue v;
    grid->GetDataAtIndex(0, v);
    EXPECT_EQ(v.GetNumber(), 7.0);
    EXPECT_EQ(v.GetAttributes(), kExcluded);
    QVector<ZDataValue> values { ZDataValue(1.0), ZDataValue(2.0) };
    EXPECT_EQ(grid->ModifyDataRangeAtIndex(9, values), Err::NoError);
    EXPECT_EQ(grid->GetDataSize(), 11u);
    EXPECT_EQ(grid->InsertDataAtIndex(kNoIndex, ZDataValue(1.0)), Err::InvalidIndex);

    grid->OffsetValues(-3.0);
    EXPECT_EQ(grid->GetCurrentValueOffset(), -3.0);
    EXPECT_TRUE(grid->CanOffsetValues());
}

TEST(IntervalCacheTest, ExcludeAndIncludeThroughTheExceptionList)
{
    auto cache = MakeGrid(0.0, 1.0, 10);
    QVector<IncludeExcludeRecoveryRec> recs;
    EXPECT_EQ(cache->ExcludeDataRange(2, 0, recs), Err::InvalidIndex);
    EXPECT_EQ(cache->ExcludeDataRange(10, 1, recs), Err::InvalidIndex);
    EXPECT_EQ(cache->ExcludeDataRange(3, 3, recs), Err::NoError);
    EXPECT_EQ(cache->ExcludeDataRange(8, 100, recs), Err::NoError); // clipped to the last point
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[1].first, 8u);
    EXPECT_EQ(recs[1].last, 9u);
    EXPECT_TRUE(cache->HasExcludedData());
    EXPECT_TRUE(cache->HasExcludedDataInRange(0, 3));
    EXPECT_FALSE(cache->HasExcludedDataInRange(6, 7));
    EXPECT_FALSE(cache->HasNonExcludedDataInRange(3, 5));
    recs.clear();
    EXPECT_EQ(cache->IncludeDataRange(0, 10, recs), Err::NoError);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].action, IncludeExcludeRecoveryRec::NewlyIncluded);
    EXPECT_EQ(recs[0].first, 3u);
    EXPECT_EQ(recs[0].last, 5u);
    EXPECT_FALSE(cache->HasExcludedData());
}

TEST(IntervalCacheTest, SaveOpenAndCloneKeepEveryAttribute)
{
    auto cache = MakeGrid(-1.25, 0.1, 8);
    cache->SetEpsilon(1e-6);
    QVector<IncludeExcludeRecoveryRec> recs;
    cache->ExcludeDataRange(2, 2, recs);
    cache->SetIntervalEndValue(ZDataValue(-1.25 + 9 * 0.1), true);

    QDomDocument doc;
    QDomElement element = NewElement(doc);
    cache->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("CacheDataCount")), QStringLiteral("10"));
    EXPECT_EQ(element.attribute(QStringLiteral("CacheNumSigDigits")), QStringLiteral("1"));
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("AttributeExceptionList")).isNull());

    ZIntervalCache reopened;
    reopened.Open(element);
    std::unique_ptr<IDataStorage> clone(cache->Clone());
    for (IDataStorage* copy : { static_cast<IDataStorage*>(&reopened), clone.get() }) {
        EXPECT_EQ(copy->GetStorageType(), ZData::DataStorageType::IntervalCache);
        EXPECT_EQ(Numbers(*copy), Numbers(*cache));
        EXPECT_EQ(Attributes(*copy), Attributes(*cache));
        EXPECT_EQ(copy->GetInterval(), 0.1);
        EXPECT_EQ(copy->GetEpsilon(), 1e-6);
        EXPECT_EQ(copy->GetNonPreviewDataSize(), 8u);
    }
    EXPECT_EQ(reopened.GetNumberOfSignificantDigits(), 1);

    // Without "CacheEpsilon": 1e-9. Without a list: no bits.
    QDomDocument doc2;
    QDomElement plain = NewElement(doc2);
    plain.setAttribute(QStringLiteral("CacheDataCount"), 3);
    plain.setAttribute(QStringLiteral("IntervalCacheInterval"), 2.0);
    ZIntervalCache opened;
    opened.Open(plain);
    EXPECT_EQ(opened.GetEpsilon(), 1e-9);
    EXPECT_EQ(Numbers(opened), (std::vector<double> { 0, 2, 4 }));
    EXPECT_FALSE(opened.HasExcludedData());
}

TEST(IntervalCacheTest, OpenOfHostileAttributes)
{
    struct Case
    {
        const char* count;
        const char* interval;
        const char* start;
        const char* epsilon;
        unsigned int expectCount;
        double expectInterval;
        double expectStart;
        double expectEpsilon;
    };
    const Case cases[] = {
        { "-5", "0.5", "1", "1e-6", 0, 0.5, 1, 1e-6 },
        { "99999999999", "nan", "inf", "-1", 0, 0, 0, 1e-9 },
        { "4294967295", "0.5", "1e400", "nan", 4294967295u, 0.5, 0, 1e-9 },
        { "abc", "1", "2", "inf", 0, 1, 2, 1e-9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        QDomDocument doc;
        QDomElement element = NewElement(doc);
        element.setAttribute(QStringLiteral("CacheDataCount"), QString::fromLatin1(c.count));
        element.setAttribute(QStringLiteral("IntervalCacheInterval"), QString::fromLatin1(c.interval));
        element.setAttribute(QStringLiteral("IntervalCacheStartValue"), QString::fromLatin1(c.start));
        element.setAttribute(QStringLiteral("CacheEpsilon"), QString::fromLatin1(c.epsilon));
        ZIntervalCache cache;
        cache.Open(element);
        EXPECT_EQ(cache.GetDataSize(), c.expectCount);
        EXPECT_EQ(cache.GetInterval(), c.expectInterval);
        EXPECT_EQ(cache.GetStartValue().GetNumber(), c.expectStart);
        EXPECT_EQ(cache.GetEpsilon(), c.expectEpsilon);
    }

    // Exception records beyond the count are dropped so that the preview
    // count cannot exceed the value count.
    QDomDocument doc;
    QDomElement element = NewElement(doc);
    element.setAttribute(QStringLiteral("CacheDataCount"), 2);
    element.setAttribute(QStringLiteral("IntervalCacheInterval"), 1.0);
    QDomElement list = doc.createElement(QStringLiteral("AttributeExceptionList"));
    element.appendChild(list);
    for (unsigned int index : { 1u, 5u, 4000000000u }) {
        QDomElement rec = doc.createElement(QStringLiteral("AttributeExceptionRecord"));
        rec.setAttribute(QStringLiteral("AttributeExceptionIndex"), index);
        rec.setAttribute(QStringLiteral("AttributeExceptionAttributes"), kPreview);
        list.appendChild(rec);
    }
    ZIntervalCache cache;
    cache.Open(element);
    EXPECT_EQ(cache.GetNonPreviewDataSize(), 1u);
    EXPECT_EQ(cache.GetExceptions().GetRecords().size(), 1);
}

} // namespace IntervalCacheTestNs

namespace IntervalCacheTestNs {

class IntervalToDataCacheTest : public LvTest::StorageStagingFixture
{
};

TEST_F(IntervalToDataCacheTest, CopiesValuesAndAttributesIntoANumericStorage)
{
    auto grid = MakeGrid(2.0, 0.5, 4);
    QVector<IncludeExcludeRecoveryRec> records;
    ASSERT_EQ(grid->ExcludeDataRange(1, 1, records), Err::NoError);
    grid->SetEpsilon(1e-6);

    std::unique_ptr<ZDataCache> numbers(grid->ToDataCache());
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->GetDataSize(), 4u);
    EXPECT_EQ(numbers->GetNonPreviewDataSize(), 4u);
    EXPECT_EQ(numbers->GetEpsilon(), 1e-6);
    for (unsigned int i = 0; i < 4; ++i) {
        ZDataValue value;
        ASSERT_EQ(numbers->GetDataAtIndex(i, value), Err::NoError);
        EXPECT_DOUBLE_EQ(value.ToDouble(), 2.0 + 0.5 * i);
    }
    EXPECT_EQ(Attributes(*numbers), (std::vector<unsigned int> { 0, kExcluded, 0, 0 }));
}

TEST_F(IntervalToDataCacheTest, FailsWhenTheFileCannotHoldTheValues)
{
    UseFakeFiles();
    mFakeFiles.failResizeAbove = 100;
    auto grid = MakeGrid(0.0, 1.0, 10);
    EXPECT_EQ(grid->ToDataCache(), nullptr);
}

} // namespace IntervalCacheTestNs
