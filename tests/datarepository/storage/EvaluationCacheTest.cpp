#include "datarepository/doubles/TestCalculationExpression.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZEvaluationCache.h"

#include "datarepository/calculations/ZExpressionEvaluationLock.h"

#include <QDomDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace EvaluationCacheTestNs {

using Error = ZData::DataError;
constexpr unsigned int kNoIndex = 0xFFFFFFFFu;

TEST(EvaluationCache, EvaluatesTheExpressionAtTheGivenValue)
{
    TestCalculationExpression expression;
    ZDataValue seen;
    expression.mEvaluate = [&](const ZDataValue& x, ZDataValue& y) {
        seen = x;
        y = ZDataValue(x.GetNumber() * x.GetNumber());
        return 0;
    };
    ZEvaluationCache cache(&expression);
    ZDataValue result(-1.0);
    ASSERT_EQ(cache.EvaluateAt(ZDataValue(3.0), result), Error::NoError);
    EXPECT_DOUBLE_EQ(result.GetNumber(), 9.0);
    EXPECT_DOUBLE_EQ(seen.GetNumber(), 3.0);
    EXPECT_EQ(expression.mEvaluateCalls, 1);
}

TEST(EvaluationCache, ReportsWhatTheExpressionCouldNotDo)
{
    struct Case
    {
        const char* name;
        bool withExpression;
        int status;
        bool writes;
        Error::Enum expected;
        bool resultEmpty;
    };
    const Case cases[] = {
        { "no expression", false, 0, false, Error::NoDataConnection, true },
        { "nothing written", true, 1, false, Error::InvalidValue, true },
        // Whatever the expression wrote stays in the result.
        { "status 2 with a value", true, 2, true, Error::InvalidValue, false },
        { "stop status", true, 3, false, Error::InvalidValue, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCalculationExpression expression;
        expression.mEvaluate = [&](const ZDataValue&, ZDataValue& y) {
            if (c.writes)
                y = ZDataValue(7.0);
            return c.status;
        };
        ZEvaluationCache cache(c.withExpression ? &expression : nullptr);
        ZDataValue result(-1.0);
        EXPECT_EQ(cache.EvaluateAt(ZDataValue(1.0), result), c.expected);
        EXPECT_EQ(result.IsEmpty(), c.resultEmpty);
        EXPECT_EQ(expression.mEvaluateCalls, c.withExpression ? 1 : 0);
    }
}

TEST(EvaluationCache, AClonePromisesNoExpressionAndTheDefaultResolution)
{
    TestCalculationExpression expression;
    expression.mEvaluate = [](const ZDataValue&, ZDataValue& y) {
        y = ZDataValue(1.0);
        return 0;
    };
    ZEvaluationCache cache(&expression);
    cache.SetEpsilon(0.25);
    std::unique_ptr<IDataStorage> clone(cache.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetStorageType(), ZData::DataStorageType::EvaluationCache);
    EXPECT_DOUBLE_EQ(clone->GetEpsilon(), 1e-7);
    ZDataValue result(5.0);
    EXPECT_EQ(clone->EvaluateAt(ZDataValue(1.0), result), Error::NoDataConnection);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(expression.mEvaluateCalls, 0);
}

TEST(EvaluationCache, ResolutionIsSavedAndOpened)
{
    struct Case
    {
        const char* name;
        const char* attribute; // null: no attribute
        double epsilon;
    };
    const Case cases[] = {
        { "no attribute", nullptr, ZData::MaxMeasurementResolution },
        { "not a number", "abc", 0.0 },
        { "a number", "0.5", 0.5 },
    };
    QDomDocument document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDomElement element = document.createElement(QStringLiteral("Storage"));
        if (c.attribute)
            element.setAttribute(QStringLiteral("CacheEpsilon"), QString::fromLatin1(c.attribute));
        ZEvaluationCache cache(nullptr);
        EXPECT_DOUBLE_EQ(cache.GetEpsilon(), 1e-7);
        cache.Open(element);
        EXPECT_DOUBLE_EQ(cache.GetEpsilon(), c.epsilon);
    }

    ZEvaluationCache saved(nullptr);
    saved.SetEpsilon(3.5e-6);
    QDomElement element = document.createElement(QStringLiteral("Storage"));
    saved.Save(element);
    EXPECT_EQ(element.attributes().count(), 1);
    ZEvaluationCache opened(nullptr);
    opened.Open(element);
    EXPECT_DOUBLE_EQ(opened.GetEpsilon(), 3.5e-6);
}

// It stores nothing: sizes stay 0, reads and edits are refused, searches find nothing.
TEST(EvaluationCache, HoldsNoValuesAndRefusesEveryIndexedReadAndEdit)
{
    ZEvaluationCache cache(nullptr);
    EXPECT_EQ(cache.GetStorageType(), ZData::DataStorageType::EvaluationCache);
    EXPECT_FALSE(ZData::DataStorageType::IsActualStorageType(cache.GetStorageType()));
    EXPECT_TRUE(cache.IsComputedStorage());
    EXPECT_FALSE(cache.IsStringStorage());
    EXPECT_FALSE(cache.HasRegularInterval());
    EXPECT_DOUBLE_EQ(cache.GetInterval(), 0.0);
    EXPECT_FALSE(cache.IsSortedAscending());
    EXPECT_FALSE(cache.CanOffsetValues());
    cache.OffsetValues(2.0);
    EXPECT_DOUBLE_EQ(cache.GetCurrentValueOffset(), 0.0);

    ZDataValue number(1.0);
    ZStringValue text(QStringLiteral("a"));
    QVector<ZDataValue> numbers { ZDataValue(1.0) };
    QVector<ZStringValue> texts { text };
    QVector<IncludeExcludeRecoveryRec> records;
    double raw[] = { 1.0, 2.0 };
    unsigned int count = 2;
    struct Case
    {
        const char* name;
        std::function<Error::Enum()> call;
    };
    const Case refused[] = {
        { "read number", [&] { return cache.GetDataAtIndex(0, number); } },
        { "read text", [&] { return cache.GetDataAtIndex(0, text); } },
        { "range numbers", [&] { return cache.GetDataRangeAtIndex(0, count, numbers); } },
        { "range texts", [&] { return cache.GetDataRangeAtIndex(0, count, texts); } },
        { "add number", [&] { return cache.AddData(number); } },
        { "add text", [&] { return cache.AddData(text); } },
        { "add numbers", [&] { return cache.AddDataRange(numbers); } },
        { "add texts", [&] { return cache.AddDataRange(texts); } },
        { "add raw", [&] { return cache.AddRawDataRange(raw, raw + 2, 2, 1, 0); } },
        { "insert number", [&] { return cache.InsertDataAtIndex(0, number); } },
        { "insert text", [&] { return cache.InsertDataAtIndex(0, text); } },
        { "insert numbers", [&] { return cache.InsertDataRangeAtIndex(0, numbers); } },
        { "insert texts", [&] { return cache.InsertDataRangeAtIndex(0, texts); } },
        { "interval end", [&] { return cache.SetIntervalEndValue(number, false); } },
        { "modify number", [&] { return cache.ModifyDataAtIndex(0, number); } },
        { "modify text", [&] { return cache.ModifyDataAtIndex(0, text); } },
        { "modify numbers", [&] { return cache.ModifyDataRangeAtIndex(0, numbers); } },
        { "modify texts", [&] { return cache.ModifyDataRangeAtIndex(0, texts); } },
        { "delete one", [&] { return cache.DeleteDataAtIndex(0); } },
        { "delete range", [&] { return cache.DeleteDataRange(0, 1); } },
        { "exclude", [&] { return cache.ExcludeDataRange(0, 1, records); } },
        { "include", [&] { return cache.IncludeDataRange(0, 1, records); } },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), Error::InvalidOperation);
        EXPECT_EQ(cache.GetDataSize(), 0u);
        EXPECT_EQ(cache.GetNonPreviewDataSize(), 0u);
    }
    EXPECT_DOUBLE_EQ(number.GetNumber(), 1.0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(numbers.size(), 1);
    EXPECT_TRUE(records.isEmpty());
    cache.SetDataSize(10);
    EXPECT_EQ(cache.GetDataSize(), 0u);

    EXPECT_EQ(cache.GetIndexOfData(number), kNoIndex);
    EXPECT_EQ(cache.GetIndexOfData(text), kNoIndex);
    EXPECT_EQ(cache.GetIndexOfAnyData(number), kNoIndex);
    EXPECT_EQ(cache.GetIndexOfAnyData(text), kNoIndex);
    // A position answer: never an error code that would read as position 10.
    EXPECT_EQ(cache.GetNearestIndexOfAnyData(number, true, false), kNoIndex);
    bool found = true;
    EXPECT_EQ(cache.FindIndexForValue(number, found), kNoIndex);
    EXPECT_FALSE(found);
    EXPECT_FALSE(cache.HasExcludedData());
    EXPECT_FALSE(cache.HasExcludedDataInRange(0, 5));
    EXPECT_FALSE(cache.HasNonExcludedDataInRange(0, 5));
}

// Notes how many evaluations of the one expression overlap.
class OverlapCountingExpression : public TestCalculationExpression
{
public:
    int32_t OnEvaluate(ZDataValue independent, ZDataValue& dependent) override
    {
        const int inside = ++mInside;
        int widest = mWidest.load();
        while (inside > widest && !mWidest.compare_exchange_weak(widest, inside)) { }
        // Gives the other readers every chance to come in.
        QThread::yieldCurrentThread();
        dependent = ZDataValue(independent.GetNumber() + 1.0);
        ++mEvaluations;
        --mInside;
        return 0;
    }
    std::atomic<int> mInside { 0 };
    std::atomic<int> mWidest { 0 };
    std::atomic<int> mEvaluations { 0 };
};

// Caches over one expression read on several threads at once, beside a
// calculation thread's hold of the same evaluation lock: the expression
// is never evaluated by two threads at a time, and every answer is right.
TEST(EvaluationCache, ReadersOnSeveralThreadsTakeTurnsWithTheExpression)
{
    OverlapCountingExpression expression;
    constexpr int kThreads = 4;
    constexpr int kReads = 2000;
    std::atomic<int> wrong { 0 };
    std::vector<std::unique_ptr<ZEvaluationCache>> caches;
    std::vector<std::unique_ptr<QThread>> readers;
    for (int t = 0; t < kThreads; ++t)
        caches.push_back(std::make_unique<ZEvaluationCache>(&expression));
    for (int t = 0; t < kThreads; ++t) {
        ZEvaluationCache* cache = caches[std::size_t(t)].get();
        readers.emplace_back(QThread::create([cache, &wrong] {
            for (int i = 0; i < kReads; ++i) {
                ZDataValue result;
                if (cache->EvaluateAt(ZDataValue(double(i)), result) != Error::NoError
                    || result.GetNumber() != double(i) + 1.0)
                    ++wrong;
            }
        }));
    }
    for (auto& reader : readers)
        reader->start();
    // A calculation thread evaluating the same expression holds its lock.
    std::shared_ptr<QMutex> lock = ZExpressionEvaluationLock::ForExpression(&expression);
    for (int i = 0; i < 200; ++i) {
        QMutexLocker locker(lock.get());
        ZDataValue result;
        expression.OnEvaluate(ZDataValue(-1.0), result);
    }
    for (auto& reader : readers)
        ASSERT_TRUE(reader->wait());
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(expression.mEvaluations.load(), kThreads * kReads + 200);
    EXPECT_EQ(expression.mWidest.load(), 1);
}

} // namespace EvaluationCacheTestNs
