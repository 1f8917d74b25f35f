#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZModelRangeCache.h"

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace IndexAndModelRangeCacheTestNs {

using Err = ZData::DataError;
constexpr unsigned int kNoIndex = IDataStorage::NoIndex;
constexpr unsigned int kExcluded = ZDataValue::Excluded;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> RangeRead(IDataStorage& storage)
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

std::vector<double> SingleReads(IDataStorage& storage)
{
    std::vector<double> out;
    for (unsigned int i = 0; i < storage.GetDataSize(); ++i) {
        ZDataValue v;
        EXPECT_EQ(storage.GetDataAtIndex(i, v), Err::NoError);
        out.push_back(v.GetNumber());
    }
    return out;
}

QDomElement NewElement(QDomDocument& doc)
{
    QDomElement element = doc.createElement(QStringLiteral("Storage"));
    doc.appendChild(element);
    return element;
}

std::unique_ptr<ZModelRangeCache> SaveAndOpen(ZModelRangeCache& range, QDomElement* saved = nullptr)
{
    QDomDocument doc;
    QDomElement element = NewElement(doc);
    range.Save(element);
    if (saved)
        *saved = element;
    auto reopened = std::make_unique<ZModelRangeCache>();
    reopened->Open(element);
    return reopened;
}

TEST(IndexCacheTest, ReadsAndLookups)
{
    ZIndexCache cache(3);
    EXPECT_EQ(RangeRead(cache), (std::vector<double> { 0, 1, 2 }));
    ZDataValue v;
    EXPECT_EQ(cache.GetDataAtIndex(3, v), Err::InvalidIndex);

    struct Case
    {
        double x;
        unsigned int ofData, ofAny, nearestNext, nearestNextMustExist, nearestPrev;
    };
    const Case cases[] = {
        { 2.0, 2, 2, 2, 2, 2 },
        { 2.5, kNoIndex, kNoIndex, 3, kNoIndex, 2 },
        { 3.0, kNoIndex, 3, 3, kNoIndex, 3 },
        { -0.5, kNoIndex, kNoIndex, 0, 0, kNoIndex },
        { kNan, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex },
        { 1e12, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(cache.GetIndexOfData(ZDataValue(c.x)), c.ofData);
        EXPECT_EQ(cache.GetIndexOfAnyData(ZDataValue(c.x)), c.ofAny);
        EXPECT_EQ(cache.GetNearestIndexOfAnyData(ZDataValue(c.x), true, false), c.nearestNext);
        EXPECT_EQ(cache.GetNearestIndexOfAnyData(ZDataValue(c.x), true, true), c.nearestNextMustExist);
        EXPECT_EQ(cache.GetNearestIndexOfAnyData(ZDataValue(c.x), false, false), c.nearestPrev);
    }
    EXPECT_EQ(cache.GetIndexOfData(ZDataValue()), kNoIndex);
    bool found = true;
    EXPECT_EQ(cache.FindIndexForValue(ZDataValue(1.0), found), kNoIndex);
    EXPECT_FALSE(found);
}

TEST(IndexCacheTest, EditsChangeOnlyTheCount)
{
    ZIndexCache cache;
    ZStringValue text(QStringLiteral("1"));
    QVector<ZStringValue> texts { text };
    QVector<ZDataValue> two { ZDataValue(7.5), ZDataValue(8.5) };
    double raw[4] = {};
    QVector<IncludeExcludeRecoveryRec> recs;
    ZDataValue result;

    EXPECT_EQ(cache.AddData(ZDataValue(9.5)), Err::NoError);
    EXPECT_EQ(cache.AddDataRange(two), Err::NoError);
    EXPECT_EQ(cache.AddRawDataRange(raw, raw + 4, 99, 7, 0), Err::NoError);
    EXPECT_EQ(cache.GetDataSize(), 7u);

    struct Case
    {
        const char* what;
        Err::Enum result;
        unsigned int countAfter;
    };
    const std::vector<std::pair<Case, std::function<Err::Enum()>>> cases = {
        { { "insert non-integer", Err::InvalidValue, 7 },
            [&] { return cache.InsertDataAtIndex(0, ZDataValue(1.5)); } },
        { { "insert integer", Err::NoError, 8 },
            [&] { return cache.InsertDataAtIndex(0, ZDataValue(4.0)); } },
        { { "insert past end", Err::NoError, 21 },
            [&] { return cache.InsertDataAtIndex(20, ZDataValue(4.0)); } },
        { { "modify non-integer", Err::InvalidValue, 21 },
            [&] { return cache.ModifyDataAtIndex(0, ZDataValue(0.5)); } },
        { { "modify in range", Err::NoError, 21 },
            [&] { return cache.ModifyDataAtIndex(3, ZDataValue(9.0)); } },
        { { "modify past end", Err::InvalidIndex, 21 },
            [&] { return cache.ModifyDataAtIndex(21, ZDataValue(9.0)); } },
        { { "modify range grows", Err::NoError, 31 }, [&] { return cache.ModifyDataRangeAtIndex(29, two); } },
        { { "end value 9", Err::NoError, 10 },
            [&] { return cache.SetIntervalEndValue(ZDataValue(9.0), false); } },
        { { "end value 2.5", Err::InvalidValue, 10 },
            [&] { return cache.SetIntervalEndValue(ZDataValue(2.5), false); } },
        { { "end value -1", Err::InvalidValue, 10 },
            [&] { return cache.SetIntervalEndValue(ZDataValue(-1.0), false); } },
        { { "delete range", Err::NoError, 2 }, [&] { return cache.DeleteDataRange(2, 100); } },
        { { "delete past end", Err::InvalidIndex, 2 }, [&] { return cache.DeleteDataRange(2, 3); } },
        { { "delete one", Err::NoError, 1 }, [&] { return cache.DeleteDataAtIndex(1); } },
        { { "delete one past end", Err::InvalidIndex, 1 }, [&] { return cache.DeleteDataAtIndex(1); } },
        { { "text add", Err::InvalidOperation, 1 }, [&] { return cache.AddData(text); } },
        { { "text range add", Err::InvalidOperation, 1 }, [&] { return cache.AddDataRange(texts); } },
        { { "text insert", Err::InvalidOperation, 1 }, [&] { return cache.InsertDataAtIndex(0, text); } },
        { { "range insert", Err::InvalidOperation, 1 },
            [&] { return cache.InsertDataRangeAtIndex(0, two); } },
        { { "text modify", Err::InvalidOperation, 1 }, [&] { return cache.ModifyDataAtIndex(0, text); } },
        { { "text range modify", Err::InvalidOperation, 1 },
            [&] { return cache.ModifyDataRangeAtIndex(0, texts); } },
        { { "evaluate", Err::InvalidOperation, 1 },
            [&] { return cache.EvaluateAt(ZDataValue(1.0), result); } },
        { { "exclude", Err::InvalidOperation, 1 }, [&] { return cache.ExcludeDataRange(0, 1, recs); } },
        { { "include", Err::InvalidOperation, 1 }, [&] { return cache.IncludeDataRange(0, 1, recs); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.what);
        EXPECT_EQ(c.second(), c.first.result);
        EXPECT_EQ(cache.GetDataSize(), c.first.countAfter);
    }
    EXPECT_FALSE(cache.HasExcludedData());
}

TEST(IndexCacheTest, SaveOpenAndHostileCounts)
{
    ZIndexCache cache(12);
    QDomDocument doc;
    QDomElement element = NewElement(doc);
    cache.Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("CacheDataCount")), QStringLiteral("12"));
    ZIndexCache reopened;
    reopened.Open(element);
    EXPECT_EQ(reopened.GetDataSize(), 12u);
    std::unique_ptr<IDataStorage> clone(cache.Clone());
    EXPECT_EQ(clone->GetDataSize(), 12u);
    EXPECT_EQ(clone->GetStorageType(), ZData::DataStorageType::IndexCache);

    struct Case
    {
        const char* name;
        const char* text;
        unsigned int count;
    };
    const Case cases[] = {
        { "DataCacheDataSize", "7", 7 }, // the older form
        { "CacheDataCount", "-3", 0 },
        { "CacheDataCount", "1e9", 0 },
        { "CacheDataCount", "4294967296", 0 },
        { "Other", "5", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QDomDocument d;
        QDomElement e = NewElement(d);
        e.setAttribute(QString::fromLatin1(c.name), QString::fromLatin1(c.text));
        ZIndexCache opened(99);
        opened.Open(e);
        EXPECT_EQ(opened.GetDataSize(), c.count);
    }
}

TEST(ModelRangeCacheTest, ConstructorsGiveTheDocumentedPoints)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<ZModelRangeCache> range;
        std::vector<double> values;
        double interval;
        double epsilon;
    };
    std::vector<Case> cases;
    cases.push_back({ "4 steps", std::make_unique<ZModelRangeCache>(0.0, 1.0, 4u), { 0, 0.25, 0.5, 0.75, 1 },
        0.25, 1e-8 });
    cases.push_back({ "0 steps", std::make_unique<ZModelRangeCache>(3.0, 7.0, 0u), { 7 }, 0, 1e-8 });
    cases.push_back({ "increment 0.2", std::make_unique<ZModelRangeCache>(0.0, 1.0, 0.2),
        { 0, 0.2, 0.4, 0.6000000000000001, 0.8, 1 }, 0.2, 0.01 });
    cases.push_back({ "increment 0.3", std::make_unique<ZModelRangeCache>(0.0, 1.0, 0.3), { 0, 0.3, 0.6, 1 },
        0.3, 0.01 });
    cases.push_back({ "wrong sign", std::make_unique<ZModelRangeCache>(0.0, 1.0, -0.5), { 0, 1 }, 0, 1e-8 });
    cases.push_back({ "two values", std::make_unique<ZModelRangeCache>(3.0, 7.0), { 3, 7 }, 0, 1e-8 });
    cases.push_back(
        { "descending", std::make_unique<ZModelRangeCache>(1.0, 0.0, 2u), { 1, 0.5, 0 }, -0.5, 1e-8 });
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> range = RangeRead(*c.range);
        ASSERT_EQ(range.size(), c.values.size());
        for (size_t i = 0; i < range.size(); ++i)
            EXPECT_NEAR(range[i], c.values[i], 1e-12) << i;
        EXPECT_EQ(SingleReads(*c.range), range);
        EXPECT_EQ(c.range->GetInterval(), c.interval);
        EXPECT_NEAR(c.range->GetEpsilon(), c.epsilon, 1e-15);
        EXPECT_EQ(c.range->GetNonPreviewDataSize(), c.range->GetDataSize());
    }
    EXPECT_TRUE(cases[0].range->IsSortedAscending());
    EXPECT_FALSE(cases[6].range->IsSortedAscending());
    ZModelRangeCache open(0.0, std::numeric_limits<double>::infinity(), 0.5);
    EXPECT_EQ(open.GetDataSize(), 2u);
    EXPECT_TRUE(open.IsEndValueMode());
}

TEST(ModelRangeCacheTest, IndexLookupsNeverDivideByZero)
{
    ZModelRangeCache steps(0.0, 1.0, 4u);
    ZModelRangeCache twoValues(3.0, 7.0);
    ZModelRangeCache zeroSteps(3.0, 7.0, 0u);
    struct Case
    {
        const char* what;
        ZModelRangeCache* range;
        double x;
        unsigned int ofData, ofAny;
    };
    const Case cases[] = {
        { "steps 0.6", &steps, 0.6, 2, 2 }, { "steps 1.2", &steps, 1.2, kNoIndex, 5 },
        { "steps -0.1", &steps, -0.1, kNoIndex, 0 }, { "steps -2", &steps, -2.0, kNoIndex, kNoIndex },
        { "steps nan", &steps, kNan, kNoIndex, kNoIndex }, { "two begin", &twoValues, 3.0, 0, 0 },
        { "two end", &twoValues, 7.0 + 1e-9, 1, 1 }, { "two between", &twoValues, 5.0, kNoIndex, kNoIndex },
        { "two outside", &twoValues, 9.0, kNoIndex, kNoIndex },
        { "zero steps end", &zeroSteps, 7.0, 0, 0 }, // begin and end share the one index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.range->GetIndexOfData(ZDataValue(c.x)), c.ofData);
        EXPECT_EQ(c.range->GetIndexOfAnyData(ZDataValue(c.x)), c.ofAny);
    }
    EXPECT_EQ(steps.GetNearestIndexOfAnyData(ZDataValue(0.3), true, false), 2u);
    EXPECT_EQ(steps.GetNearestIndexOfAnyData(ZDataValue(0.5), true, false), 2u);
    EXPECT_EQ(steps.GetNearestIndexOfAnyData(ZDataValue(1.1), true, true), kNoIndex);
    EXPECT_EQ(twoValues.GetNearestIndexOfAnyData(ZDataValue(5.0), true, true), kNoIndex);
    EXPECT_EQ(steps.GetIndexOfData(ZStringValue(QStringLiteral("0.5"))), kNoIndex);
    bool found = true;
    EXPECT_EQ(steps.FindIndexForValue(ZDataValue(0.5), found), kNoIndex);
    EXPECT_FALSE(found);

    struct RangeCase
    {
        double x;
        quint32 flags;
        Err::Enum result;
    };
    const RangeCase rangeCases[] = {
        { 0.5, ZDataValue::RealKind, Err::NoError },
        { 1.0, ZDataValue::RealKind, Err::NoError },
        { 1.5, ZDataValue::RealKind, Err::InputValueOutOfRange },
        { kNan, ZDataValue::RealKind, Err::InvalidValue },
        { 0.5, ZDataValue::EmptyKind, Err::InvalidValue },
        { 0.5, ZDataValue::ImaginaryKind, Err::InvalidValue },
        { 0.5, ZDataValue::RealKind | 0x10000000u, Err::InvalidValue },
    };
    for (const RangeCase& c : rangeCases) {
        SCOPED_TRACE(c.x);
        ZDataValue v(c.x);
        v.SetFlags(c.flags);
        EXPECT_EQ(steps.IsValueInRange(v), c.result);
    }
}

TEST(ModelRangeCacheTest, WritesAreIgnoredOrRefused)
{
    ZModelRangeCache range(0.0, 1.0, 4u);
    ZStringValue text(QStringLiteral("1"));
    QVector<ZStringValue> texts { text };
    QVector<ZDataValue> values { ZDataValue(1.0) };
    double raw[2] = {};
    ZDataValue result;
    struct Case
    {
        const char* what;
        Err::Enum expected;
        std::function<Err::Enum()> call;
    };
    const std::vector<Case> cases = {
        { "add", Err::NoError, [&] { return range.AddData(ZDataValue(9.0)); } },
        { "add range", Err::NoError, [&] { return range.AddDataRange(values); } },
        { "raw", Err::NoError, [&] { return range.AddRawDataRange(raw, raw + 2, 2, 1, 0); } },
        { "insert", Err::NoError, [&] { return range.InsertDataAtIndex(0, ZDataValue(9.0)); } },
        { "modify", Err::NoError, [&] { return range.ModifyDataAtIndex(0, ZDataValue(9.0)); } },
        { "modify range", Err::NoError, [&] { return range.ModifyDataRangeAtIndex(0, values); } },
        { "modify text range", Err::NoError, [&] { return range.ModifyDataRangeAtIndex(0, texts); } },
        { "end value", Err::NoError, [&] { return range.SetIntervalEndValue(ZDataValue(9.0), true); } },
        { "delete", Err::NoError, [&] { return range.DeleteDataAtIndex(0); } },
        { "delete range", Err::NoError, [&] { return range.DeleteDataRange(0, 4); } },
        { "text add", Err::InvalidOperation, [&] { return range.AddData(text); } },
        { "text add range", Err::InvalidOperation, [&] { return range.AddDataRange(texts); } },
        { "text insert", Err::InvalidOperation, [&] { return range.InsertDataAtIndex(0, text); } },
        { "insert range", Err::InvalidOperation, [&] { return range.InsertDataRangeAtIndex(0, values); } },
        { "text insert range", Err::InvalidOperation,
            [&] { return range.InsertDataRangeAtIndex(0, texts); } },
        { "text modify", Err::InvalidOperation, [&] { return range.ModifyDataAtIndex(0, text); } },
        { "evaluate", Err::InvalidOperation, [&] { return range.EvaluateAt(ZDataValue(0.5), result); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    range.SetDataSize(100);
    range.OffsetValues(5.0);
    EXPECT_EQ(RangeRead(range), (std::vector<double> { 0, 0.25, 0.5, 0.75, 1 }));
    EXPECT_FALSE(range.CanOffsetValues());
    EXPECT_EQ(range.GetCurrentValueOffset(), 0.0);
}

TEST(ModelRangeCacheTest, ExclusionAndRangeReadsCarryTheBits)
{
    ZModelRangeCache range(0.0, 1.0, 4u);
    QVector<IncludeExcludeRecoveryRec> recs;
    EXPECT_EQ(range.ExcludeDataRange(5, 3, recs), Err::InvalidIndex);
    EXPECT_EQ(range.ExcludeDataRange(1, 0, recs), Err::InvalidIndex);
    EXPECT_EQ(range.ExcludeDataRange(3, 10, recs), Err::NoError);
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].first, 3u);
    EXPECT_EQ(recs[0].last, 4u);
    EXPECT_TRUE(range.HasExcludedData());
    EXPECT_FALSE(range.HasNonExcludedDataInRange(3, 4));
    EXPECT_TRUE(range.HasNonExcludedDataInRange(2, 4));

    unsigned int n = 2;
    QVector<ZDataValue> values;
    EXPECT_EQ(range.GetDataRangeAtIndex(3, n, values), Err::NoError);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(values[0].GetAttributes(), kExcluded);
    EXPECT_EQ(values[1].GetNumber(), 1.0);
    EXPECT_EQ(values[1].GetAttributes(), kExcluded);
    n = 9;
    EXPECT_EQ(range.GetDataRangeAtIndex(4, n, values), Err::NoError);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(values[0].GetAttributes(), kExcluded);
    EXPECT_EQ(range.GetDataRangeAtIndex(5, n, values), Err::InvalidIndex);
    ZDataValue v;
    EXPECT_EQ(range.GetDataAtIndex(5, v), Err::InvalidIndex);

    recs.clear();
    EXPECT_EQ(range.IncludeDataRange(4, 1, recs), Err::NoError);
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].action, IncludeExcludeRecoveryRec::NewlyIncluded);
    EXPECT_TRUE(range.HasExcludedDataInRange(0, 4));
    range.ClearCache();
    EXPECT_FALSE(range.HasExcludedData());
    EXPECT_EQ(range.GetDataSize(), 5u);
}

TEST(ModelRangeCacheTest, SaveOpenAndCloneGiveTheSamePoints)
{
    std::vector<std::unique_ptr<ZModelRangeCache>> ranges;
    ranges.push_back(std::make_unique<ZModelRangeCache>(0.0, 1.0, 4u));
    ranges.push_back(std::make_unique<ZModelRangeCache>(3.0, 7.0));
    ranges.push_back(std::make_unique<ZModelRangeCache>(3.0, 7.0, 0u));
    ranges.push_back(std::make_unique<ZModelRangeCache>(0.0, 1.0, 0.3));
    ranges.push_back(std::make_unique<ZModelRangeCache>(2.0, -1.0, 0.25)); // wrong sign: two values
    ranges.push_back(std::make_unique<ZModelRangeCache>(0.0, 1.0, 0.25));
    QVector<IncludeExcludeRecoveryRec> recs;
    ranges[0]->ExcludeDataRange(1, 2, recs);
    ranges[1]->ExcludeDataRange(1, 1, recs);
    for (auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range->GetBegin() << ".." << range->GetEnd());
        QDomElement saved;
        auto reopened = SaveAndOpen(*range, &saved);
        std::unique_ptr<IDataStorage> clone(range->Clone());
        for (IDataStorage* copy : { static_cast<IDataStorage*>(reopened.get()), clone.get() }) {
            EXPECT_EQ(copy->GetStorageType(), ZData::DataStorageType::ModelRangeCache);
            EXPECT_EQ(RangeRead(*copy), RangeRead(*range));
            EXPECT_EQ(SingleReads(*copy), RangeRead(*range));
            EXPECT_EQ(copy->GetInterval(), range->GetInterval());
            EXPECT_EQ(copy->GetEpsilon(), range->GetEpsilon());
            EXPECT_EQ(copy->HasExcludedDataInRange(0, range->GetSteps()), range->HasExcludedData());
            EXPECT_EQ(copy->GetIndexOfData(ZDataValue(range->GetEnd())), range->GetSteps());
        }
        // Derived on opening: on for increment 0 or when whole increments miss the end.
        EXPECT_EQ(reopened->IsEndValueMode(), range->GetInterval() == 0.0 || range.get() == ranges[3].get());
    }
    // A whole increment that reaches the end leaves the mode off; the
    // attribute names are those of the file format.
    QDomElement saved;
    auto reopened = SaveAndOpen(*ranges[5], &saved);
    EXPECT_FALSE(reopened->IsEndValueMode());
    EXPECT_EQ(saved.attribute(QStringLiteral("ModelRangeCacheInc")), QStringLiteral("0.25"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ModelRangeCacheSteps")), QStringLiteral("4"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ModelRangeCacheBegin")), QStringLiteral("0"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ModelRangeCacheEnd")), QStringLiteral("1"));
    EXPECT_EQ(reopened->GetInterval(), 0.25);
}

TEST(ModelRangeCacheTest, OpenOfHostileAttributes)
{
    struct Case
    {
        const char* steps;
        const char* begin;
        const char* inc;
        const char* epsilon;
        unsigned int count;
        double begin0;
        double interval;
        double eps;
    };
    const Case cases[] = {
        { "4", "0", "0.25", "", 5, 0, 0.25, 1e-8 }, // no "CacheEpsilon"
        { "4.9", "0", "0.25", "0.001", 5, 0, 0.25, 0.001 }, // steps truncated
        { "-3", "0", "0.25", "-1", 1, 0, 0.25, 1e-8 },
        { "1e300", "nan", "inf", "nan", 0xFFFFFFFFu, 0, 0, 1e-8 },
        { "4294967295", "1", "1", "inf", 0xFFFFFFFFu, 1, 1, 1e-8 },
        { "x", "1", "1", "0", 1, 1, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        QDomDocument doc;
        QDomElement element = NewElement(doc);
        element.setAttribute(QStringLiteral("ModelRangeCacheSteps"), QString::fromLatin1(c.steps));
        element.setAttribute(QStringLiteral("ModelRangeCacheBegin"), QString::fromLatin1(c.begin));
        element.setAttribute(QStringLiteral("ModelRangeCacheEnd"), QStringLiteral("1"));
        element.setAttribute(QStringLiteral("ModelRangeCacheInc"), QString::fromLatin1(c.inc));
        if (*c.epsilon)
            element.setAttribute(QStringLiteral("CacheEpsilon"), QString::fromLatin1(c.epsilon));
        ZModelRangeCache range;
        range.Open(element);
        EXPECT_EQ(range.GetDataSize(), c.count);
        EXPECT_EQ(range.GetBegin(), c.begin0);
        EXPECT_EQ(range.GetInterval(), c.interval);
        EXPECT_EQ(range.GetEpsilon(), c.eps);
        ZDataValue last;
        EXPECT_EQ(range.GetDataAtIndex(range.GetSteps(), last), Err::NoError);
        EXPECT_EQ(last.GetNumber(), 1.0);
        // Lookups stay defined whatever was read.
        range.GetIndexOfData(ZDataValue(0.5));
        range.GetIndexOfAnyData(ZDataValue(-1e308));
        range.GetNearestIndexOfAnyData(ZDataValue(1e308), true, true);
    }

    // Bits of points past the last one are dropped on open.
    QDomDocument doc;
    QDomElement element = NewElement(doc);
    element.setAttribute(QStringLiteral("ModelRangeCacheSteps"), 1);
    element.setAttribute(QStringLiteral("ModelRangeCacheEnd"), 1);
    element.setAttribute(QStringLiteral("ModelRangeCacheInc"), 1);
    QDomElement list = doc.createElement(QStringLiteral("AttributeExceptionList"));
    element.appendChild(list);
    for (unsigned int index : { 1u, 2u, 70000u }) {
        QDomElement rec = doc.createElement(QStringLiteral("AttributeExceptionRecord"));
        rec.setAttribute(QStringLiteral("AttributeExceptionIndex"), index);
        rec.setAttribute(QStringLiteral("AttributeExceptionAttributes"), kExcluded);
        list.appendChild(rec);
    }
    ZModelRangeCache range;
    range.Open(element);
    EXPECT_EQ(range.GetExceptions().GetRecords().size(), 1);
    EXPECT_TRUE(range.HasExcludedData());
}

} // namespace IndexAndModelRangeCacheTestNs
