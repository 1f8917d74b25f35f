#include "StorageTestSupport.h"
#include "base/application/ZModuleInstance.h"
#include "base/application/ZStagingFolder.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/storage/ZReferenceCache.h"
#include "doubles/FakeDataRead.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace ReferenceCacheTestNs {

ZDataValue Ref(double index)
{
    return ZDataValue(ZDataValue::Reference, index);
}

QVector<ZDataValue> Numbers(int count, double scale)
{
    QVector<ZDataValue> out;
    for (int i = 0; i < count; ++i)
        out.append(ZDataValue(i * scale));
    return out;
}

class ReferenceCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStaging.IsValid());
        ZModuleInstance::CreateStagingSubDirectories();
        mReader.values = Numbers(6, 10.0); // 0, 10, ... 50
    }

    std::unique_ptr<ZReferenceCache> Make(const QVector<ZDataValue>& rows, ZData::IDataRead* reader)
    {
        auto cache = std::make_unique<ZReferenceCache>(reader);
        EXPECT_TRUE(cache->Initialize(10));
        QVector<ZDataValue> copy = rows;
        EXPECT_EQ(cache->AddDataRange(copy), ZData::DataError::NoError);
        return cache;
    }

    ZStagingFolder mStaging;
    FakeDataRead mReader;
};

TEST_F(ReferenceCacheTest, ReferencesReadThroughTheReaderAndPlainRowsAsStored)
{
    auto cache = Make({ Ref(4), ZDataValue(), Ref(5), ZDataValue(7.5) }, &mReader);
    EXPECT_EQ(cache->GetDataSize(), 4u);
    EXPECT_EQ(cache->GetStorageType(), ZData::DataStorageType::ReferenceCache);

    ZDataValue value;
    ASSERT_EQ(cache->GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
    ASSERT_EQ(cache->GetDataAtIndex(1, value), ZData::DataError::NoError);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_EQ(cache->GetDataAtIndex(3, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 7.5);
    EXPECT_EQ(cache->GetDataAtIndex(4, value), ZData::DataError::InvalidIndex);

    QVector<ZDataValue> range;
    unsigned int count = 3;
    mReader.rangeReads = 0;
    ASSERT_EQ(cache->GetDataRangeAtIndex(0, count, range), ZData::DataError::NoError);
    EXPECT_EQ(mReader.rangeReads, 1); // one read for the whole range
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(range.size(), 3);
    EXPECT_DOUBLE_EQ(range[0].GetNumber(), 40.0);
    EXPECT_TRUE(range[1].IsEmpty());
    EXPECT_DOUBLE_EQ(range[2].GetNumber(), 50.0);
}

TEST_F(ReferenceCacheTest, UnresolvableReferencesAreDroppedOrBlanked)
{
    auto cache = Make({ Ref(4), Ref(9) }, &mReader);
    QVector<ZDataValue> range;
    unsigned int count = 2;
    ASSERT_EQ(cache->GetDataRangeAtIndex(0, count, range), ZData::DataError::NoError);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(range.size(), 1);
    EXPECT_DOUBLE_EQ(range[0].GetNumber(), 40.0);

    // A reference that cannot be read, followed by a plain row, becomes empty.
    auto blanked = Make({ Ref(2), Ref(8), ZDataValue(1.0) }, &mReader);
    count = 3;
    ASSERT_EQ(blanked->GetDataRangeAtIndex(0, count, range), ZData::DataError::NoError);
    ASSERT_EQ(count, 3u);
    EXPECT_DOUBLE_EQ(range[0].GetNumber(), 20.0);
    EXPECT_TRUE(range[1].IsEmpty());
    EXPECT_EQ(range[1].GetFlags() & ZDataValue::Reference, 0u);
    EXPECT_DOUBLE_EQ(range[2].GetNumber(), 1.0);

    // Hostile numbers in reference rows name no index instead of wrapping.
    auto hostile = Make({ Ref(-1.0), Ref(std::numeric_limits<double>::quiet_NaN()), Ref(1e300) }, &mReader);
    ZDataValue value;
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(hostile->GetDataAtIndex(i, value), ZData::DataError::InvalidIndex) << i;
}

TEST_F(ReferenceCacheTest, ReaderErrorsAndMissingReader)
{
    auto cache = Make({ Ref(1), ZDataValue(3.0) }, nullptr);
    ZDataValue value(9.0);
    EXPECT_EQ(cache->GetDataAtIndex(0, value), ZData::DataError::UnitializedStorage);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_EQ(cache->GetDataAtIndex(1, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 3.0);
    QVector<ZDataValue> range;
    unsigned int count = 2;
    EXPECT_EQ(cache->GetDataRangeAtIndex(0, count, range), ZData::DataError::UnitializedStorage);
    EXPECT_EQ(cache->GetNonPreviewDataSize(), 0u);

    // Plain rows need no reader.
    auto plain = Make({ ZDataValue(1.0), ZDataValue(2.0) }, nullptr);
    count = 2;
    ASSERT_EQ(plain->GetDataRangeAtIndex(0, count, range), ZData::DataError::NoError);
    EXPECT_EQ(range.size(), 2);

    // A failing reader's answer is passed on.
    auto failing = Make({ Ref(1) }, &mReader);
    mReader.failReadsWith = ZData::DataError::StorageBufferError;
    EXPECT_EQ(failing->GetDataAtIndex(0, value), ZData::DataError::StorageBufferError);
    count = 1;
    EXPECT_EQ(failing->GetDataRangeAtIndex(0, count, range), ZData::DataError::StorageBufferError);
    // A reader that offers no data information counts no kept rows.
    EXPECT_EQ(failing->GetNonPreviewDataSize(), 0u);
}

TEST_F(ReferenceCacheTest, ReferenceSearches)
{
    auto cache = Make({ ZDataValue(), ZDataValue(), Ref(7) }, &mReader);
    struct Case
    {
        unsigned int index;
        bool forward;
        unsigned int expected;
    };
    const Case cases[] = {
        { 1, true, 7u },
        { 1, false, IDataStorage::NoIndex },
        { 2, false, 7u },
        { 9, false, 7u },
        { 9, true, IDataStorage::NoIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.forward ? " forward" : " backward"));
        EXPECT_EQ(cache->GetReferenceIndexAtIndex(c.index, c.forward), c.expected);
    }
    EXPECT_EQ(cache->GetLastValidReferenceIndex(), 7u);
    EXPECT_EQ(cache->GetLastValidReferenceIndex(1), IDataStorage::NoIndex);

    auto repeated = Make({ Ref(5), Ref(6), Ref(5) }, &mReader);
    EXPECT_EQ(repeated->GetIndexOfValidReference(ZDataValue(5.0)), 2u);
    EXPECT_EQ(repeated->GetIndexOfValidReference(ZDataValue(6.0)), 1u);
    EXPECT_EQ(repeated->GetIndexOfValidReference(ZDataValue(4.0)), IDataStorage::NoIndex);

    ZReferenceCache empty(&mReader);
    EXPECT_EQ(empty.GetReferenceIndexAtIndex(0, false), IDataStorage::NoIndex);
    EXPECT_EQ(empty.GetLastValidReferenceIndex(), IDataStorage::NoIndex);
}

TEST_F(ReferenceCacheTest, RangeEmptyQuery)
{
    struct Case
    {
        const char* what;
        QVector<ZDataValue> rows;
        bool empty;
    };
    const Case cases[] = {
        { "plain rows, one empty", { ZDataValue(1.0), ZDataValue() }, true },
        { "plain rows, none empty", { ZDataValue(1.0), ZDataValue(2.0) }, false },
        { "reference to a value", { ZDataValue(), Ref(3) }, false },
        { "reference to an empty value", { Ref(0) }, true },
    };
    mReader.values[0].SetEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cache = Make(c.rows, &mReader);
        unsigned int count = 10;
        bool empty = !c.empty;
        ASSERT_EQ(cache->GetDataRangeEmptyAtIndex(0, count, empty), ZData::DataError::NoError);
        EXPECT_EQ(empty, c.empty);
    }
}

TEST_F(ReferenceCacheTest, OnlyAppendAndRangeDeleteEditTheRows)
{
    auto cache = Make({ Ref(0), Ref(1), Ref(2), Ref(3), Ref(4) }, &mReader);
    ASSERT_EQ(cache->AddData(ZDataValue(99.0)), ZData::DataError::NoError);
    EXPECT_EQ(cache->DeleteDataRange(3, 2), ZData::DataError::InvalidIndex);
    EXPECT_EQ(cache->DeleteDataRange(6, 7), ZData::DataError::InvalidIndex);
    ASSERT_EQ(cache->DeleteDataRange(1, 2), ZData::DataError::NoError);
    QVector<ZDataValue> range;
    unsigned int count = 10;
    ASSERT_EQ(cache->GetDataRangeAtIndex(0, count, range), ZData::DataError::NoError);
    ASSERT_EQ(count, 4u);
    EXPECT_DOUBLE_EQ(range[0].GetNumber(), 0.0);
    EXPECT_DOUBLE_EQ(range[1].GetNumber(), 30.0);
    EXPECT_DOUBLE_EQ(range[2].GetNumber(), 40.0);
    EXPECT_DOUBLE_EQ(range[3].GetNumber(), 99.0);
    ASSERT_EQ(cache->DeleteDataRange(2, 100), ZData::DataError::NoError);
    EXPECT_EQ(cache->GetDataSize(), 2u);

    QVector<ZStringValue> texts { ZStringValue(QStringLiteral("x")) };
    QVector<ZDataValue> values { ZDataValue(1.0) };
    QVector<IncludeExcludeRecoveryRec> recovery;
    ZStringValue text;
    ZDataValue out;
    double raw[] = { 1.0, 2.0 };
    const ZData::DataError::Enum results[] = {
        cache->AddData(ZStringValue(QStringLiteral("x"))),
        cache->AddDataRange(texts),
        cache->AddRawDataRange(raw, raw + 2, 1, 2, 0),
        cache->InsertDataAtIndex(0, ZDataValue(1.0)),
        cache->InsertDataRangeAtIndex(0, values),
        cache->ModifyDataAtIndex(0, ZDataValue(1.0)),
        cache->ModifyDataRangeAtIndex(0, values),
        cache->SetIntervalEndValue(ZDataValue(1.0), false),
        cache->DeleteDataAtIndex(0),
        cache->EvaluateAt(ZDataValue(1.0), out),
        cache->ExcludeDataRange(0, 1, recovery),
        cache->IncludeDataRange(0, 1, recovery),
        cache->GetDataAtIndex(0, text),
    };
    for (ZData::DataError::Enum result : results)
        EXPECT_EQ(result, ZData::DataError::InvalidOperation);
    EXPECT_EQ(cache->GetDataSize(), 2u);
    EXPECT_FALSE(cache->HasExcludedData());
    EXPECT_EQ(cache->GetIndexOfData(ZDataValue(0.0)), IDataStorage::NoIndex);
    EXPECT_EQ(cache->Clone(), nullptr);
}

TEST_F(ReferenceCacheTest, SaveAndOpenDoNothing)
{
    auto cache = Make({ Ref(1), ZDataValue(2.0) }, &mReader);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Storage"));
    cache->Save(element);
    EXPECT_TRUE(element.attributes().isEmpty());

    element.setAttribute(QStringLiteral("FileName"), QStringLiteral("data/Z_0000beef_1.tmp"));
    element.setAttribute(QStringLiteral("DataCacheDataSize"), QStringLiteral("50"));
    cache->Open(element);
    EXPECT_EQ(cache->GetDataSize(), 2u);
    ZDataValue value;
    ASSERT_EQ(cache->GetDataAtIndex(0, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 10.0);
    EXPECT_FALSE(
        QFile::exists(ZModuleInstance::GetAbsoluteStagingFilePath(QStringLiteral("data/Z_0000beef_1.tmp"))));
}

class ReferenceCacheFaultTest : public LvTest::StorageStagingFixture
{
};

TEST_F(ReferenceCacheFaultTest, AppendThatCannotGrowFailsAndKeepsTheRows)
{
    UseFakeFiles();
    FakeDataRead reader;
    reader.values = Numbers(2000, 1.0);
    ZReferenceCache cache(&reader);
    ASSERT_TRUE(cache.Initialize(1000));
    mFakeFiles.failResizeAbove = mFakeFiles.SizeOf(cache.GetAbsolutePath());
    QVector<ZDataValue> rows;
    for (int i = 0; i < 999; ++i)
        rows.append(Ref(i));
    ASSERT_EQ(cache.AddDataRange(rows), ZData::DataError::NoError);
    ASSERT_EQ(cache.AddData(Ref(999)), ZData::DataError::NoError);
    EXPECT_EQ(cache.AddData(Ref(1000)), ZData::DataError::FileSystemError);
    EXPECT_EQ(cache.AddDataRange(rows), ZData::DataError::FileSystemError);
    EXPECT_TRUE(cache.IsOverflowed());
    ASSERT_EQ(cache.GetDataSize(), 1000u);
    ZDataValue value;
    ASSERT_EQ(cache.GetDataAtIndex(999, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 999.0);
}

// Replacing all rows leaves what a clear and an append of the same rows
// leave, whether the rows grow past the mapping, shrink, keep their count or
// go; a replacement the storage cannot grow for fails as the append does.
TEST_F(ReferenceCacheFaultTest, ReplacingAllRowsLeavesWhatAClearAndAnAppendLeave)
{
    FakeDataRead reader;
    reader.values = Numbers(5000, 0.5);
    ZReferenceCache replaced(&reader);
    ZReferenceCache appended(&reader);
    ASSERT_TRUE(replaced.Initialize(10));
    ASSERT_TRUE(appended.Initialize(10));
    // Rows: references, plain numbers and empty rows in turn, shifted by seed
    // so that each step's rows differ from the step before.
    const auto rowsOf = [](int count, int seed) {
        QVector<ZDataValue> rows;
        for (int i = 0; i < count; ++i) {
            const int kind = (i + seed) % 3;
            rows.append(kind == 0 ? Ref((i * 7 + seed) % 5000)
                    : kind == 1   ? ZDataValue(-1.25 * (i + seed))
                                  : ZDataValue());
        }
        return rows;
    };
    struct Step
    {
        int count;
        int seed;
    };
    const Step steps[] = { { 5, 0 }, { 1500, 1 }, { 1500, 2 }, { 7, 3 }, { 0, 4 }, { 4000, 5 }, { 4000, 6 },
        { 2, 7 }, { 3999, 8 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.count << " rows, seed " << step.seed);
        QVector<ZDataValue> rows = rowsOf(step.count, step.seed);
        QVector<ZDataValue> copy = rows;
        ASSERT_EQ(replaced.ReplaceAllData(rows), ZData::DataError::NoError);
        EXPECT_EQ(rows.size(), step.count);
        appended.ClearCache();
        ASSERT_EQ(appended.AddDataRange(copy), ZData::DataError::NoError);
        ASSERT_EQ(replaced.GetDataSize(), appended.GetDataSize());
        if (step.count == 0)
            continue;
        QVector<ZDataValue> got, expected;
        unsigned int gotCount = 100000, expectedCount = 100000;
        ASSERT_EQ(replaced.GetDataRangeAtIndex(0, gotCount, got), ZData::DataError::NoError);
        ASSERT_EQ(appended.GetDataRangeAtIndex(0, expectedCount, expected), ZData::DataError::NoError);
        ASSERT_EQ(gotCount, expectedCount);
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].GetFlags(), expected[i].GetFlags()) << "row " << i;
            ASSERT_EQ(got[i].GetNumber(), expected[i].GetNumber()) << "row " << i;
        }
    }

    // A storage that cannot grow: the replacement fails and leaves no row,
    // as a clear and a failed append do; the next one that fits succeeds.
    UseFakeFiles();
    ZReferenceCache small(&reader);
    ASSERT_TRUE(small.Initialize(1000));
    QVector<ZDataValue> few = rowsOf(900, 1);
    ASSERT_EQ(small.ReplaceAllData(few), ZData::DataError::NoError);
    mFakeFiles.failResizeAbove = mFakeFiles.SizeOf(small.GetAbsolutePath());
    QVector<ZDataValue> many = rowsOf(1000, 2);
    EXPECT_EQ(small.ReplaceAllData(many), ZData::DataError::FileSystemError);
    EXPECT_EQ(small.GetDataSize(), 0u);
    QVector<ZDataValue> fewer = rowsOf(999, 3);
    ASSERT_EQ(small.ReplaceAllData(fewer), ZData::DataError::NoError);
    ASSERT_EQ(small.GetDataSize(), 999u);
    ZDataValue value;
    ASSERT_EQ(small.GetDataAtIndex(998, value), ZData::DataError::NoError);
    EXPECT_EQ(value.GetFlags(), fewer[998].GetFlags());
    EXPECT_EQ(value.GetNumber(), fewer[998].GetNumber());
}

// Numbers written straight into the records read as the values of their
// quotients do, bit for bit: signed zeros, infinities, NaN and tiny numbers,
// a divisor of 1 and others, over more, fewer and as many rows as before.
TEST_F(ReferenceCacheFaultTest, ReplacingAllRowsByNumbersLeavesTheirQuotientsValues)
{
    ZReferenceCache numbered(nullptr);
    ZReferenceCache valued(nullptr);
    ASSERT_TRUE(numbered.Initialize(10));
    ASSERT_TRUE(valued.Initialize(10));
    const double specials[] = { 0.0, -0.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(), -1e308, 1.0 / 3.0 };
    struct Step
    {
        unsigned int count;
        double divisor;
    };
    const Step steps[] = { { 9, 1.0 }, { 1500, 2.5 }, { 1500, 1.0 }, { 7, -3.0 }, { 0, 1.0 }, { 4000, 1.0 },
        { 4000, 0.0 }, { 3999, 7.0 } };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.count << " rows / " << step.divisor);
        std::vector<double> numbers(step.count);
        QVector<ZDataValue> values;
        for (unsigned int k = 0; k < step.count; ++k) {
            numbers[k] = k < 8 ? specials[k] : std::sin(0.1 * k) * step.count;
            values.append(ZDataValue(numbers[k] / step.divisor));
        }
        ASSERT_EQ(
            numbered.ReplaceAllNumbers(numbers.data(), step.count, step.divisor), ZData::DataError::NoError);
        ASSERT_EQ(valued.ReplaceAllData(values), ZData::DataError::NoError);
        ASSERT_EQ(numbered.GetDataSize(), step.count);
        for (unsigned int k = 0; k < step.count; ++k) {
            ZDataValue got, expected;
            ASSERT_EQ(numbered.GetDataAtIndex(k, got), ZData::DataError::NoError);
            ASSERT_EQ(valued.GetDataAtIndex(k, expected), ZData::DataError::NoError);
            ASSERT_EQ(got.GetFlags(), expected.GetFlags()) << "row " << k;
            const double a = got.GetNumber(), b = expected.GetNumber();
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "row " << k;
        }
    }

    // A storage that cannot grow fails and keeps no row, as ReplaceAllData.
    UseFakeFiles();
    ZReferenceCache small(nullptr);
    ASSERT_TRUE(small.Initialize(1000));
    mFakeFiles.failResizeAbove = mFakeFiles.SizeOf(small.GetAbsolutePath());
    const std::vector<double> many(1000, 4.0);
    ASSERT_EQ(small.ReplaceAllNumbers(many.data(), 999, 2.0), ZData::DataError::NoError);
    EXPECT_EQ(small.ReplaceAllNumbers(many.data(), 1000, 2.0), ZData::DataError::FileSystemError);
    EXPECT_EQ(small.GetDataSize(), 0u);
}

} // namespace ReferenceCacheTestNs
