#include "ParameterManagerTestSupport.h"
#include "RunDataTestSupport.h"
#include "StorageTestSupport.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/dataset/ZDataSegment.h"
#include "datarepository/parameters/ZParameterReferenceCache.h"
#include "datarepository/storage/ZRunReferenceCache.h"

#include <QDomDocument>
#include <QVariant>

#include <cmath>
#include <memory>

namespace RunAndParameterReferenceCacheTestNs {

using ZData::DataError;
using Cache = ZData::DataParameterCacheType;
using ParameterManagerTestSupport::AddRun;
using ParameterManagerTestSupport::AddTrial;
using ParameterManagerTestSupport::Id;

ZDataValue RunRef(unsigned int run)
{
    return ZDataValue(ZDataValue::Reference, run);
}

ZDataValue PresetRef(unsigned int trial)
{
    return ZDataValue(ZDataValue::Reference | ZDataValue::PresetReference, trial);
}

// The stored entries, read as they are (cache type 2 reads entries directly).
QVector<double> StoredNumbers(ZParameterReferenceCache& cache)
{
    QVector<double> numbers;
    unsigned int count = cache.GetDataSize();
    QVector<ZDataValue> entries;
    if (count > 0)
        cache.GetReferenceIndexRange(0, count, entries);
    for (const ZDataValue& entry : entries)
        numbers.append(entry.IsEmpty() ? -1.0 : entry.GetNumber());
    return numbers;
}

// A staging folder and a parameter manager with trial 1 (runs 1 and 2),
// trial 2 without runs, and a numeric user run parameter "Mass" whose run 1
// reads 2.5 and run 2 reads the text "heavy"; trial 2 has 7 preset.
class ParameterCacheFixture : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        ZDataParameterManager::Start();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
        mTrial1 = AddTrial(*mManager, 1);
        mTrial2 = AddTrial(*mManager, 2);
        AddRun(*mManager, 1, mTrial1);
        AddRun(*mManager, 2, mTrial1);
        ASSERT_EQ(
            mManager->AddRunParameter(mMass, "Mass", ZData::DataParameter::Attribute::UserParameter), 0u);
        QVariant first(2.5);
        QVariant second(QStringLiteral("heavy"));
        QVariant preset(7.0);
        ASSERT_EQ(mManager->SetRunParameterValue(1, mMass, first), 0u);
        ASSERT_EQ(mManager->SetRunParameterValue(2, mMass, second), 0u);
        ASSERT_EQ(mManager->PresetDataParameterValue(mMass, mTrial2, preset), 0u);
    }
    void TearDown() override
    {
        ZDataParameterManager::Stop();
        LvTest::StorageStagingFixture::TearDown();
    }

    // Entries: run 1, run 2, the preset of trial 2, then a plain value.
    std::unique_ptr<ZParameterReferenceCache> MakeCache(Cache::Enum type)
    {
        auto cache = std::make_unique<ZParameterReferenceCache>(
            mMass, ZData::DataSourceType::RunParameterMeasurement, type);
        QVector<ZDataValue> entries { RunRef(1), RunRef(2), PresetRef(2), ZDataValue(4.0) };
        EXPECT_EQ(cache->AddDataRange(entries), DataError::NoError);
        return cache;
    }

    QVariant MassOfRun(unsigned int run)
    {
        QVariant value(QStringLiteral("NoFormat"));
        mManager->GetRunParameterValue(value, run, mMass);
        return value;
    }

    ZDataParameterManager* mManager = nullptr;
    ExperimentUID mTrial1;
    ExperimentUID mTrial2;
    const ExperimentUID mMass = Id(0x500);
};

TEST_F(ParameterCacheFixture, KindAnswersAndFixedResults)
{
    ZRunReferenceCache runCache(Id(0x42));
    ZParameterReferenceCache shown(
        mMass, ZData::DataSourceType::RunParameterMeasurement, Cache::ParameterMeasurement);
    ZParameterReferenceCache visible(
        mMass, ZData::DataSourceType::RunParameterCalculation, Cache::VisibleCalculation);
    ZParameterReferenceCache internal(
        mMass, ZData::DataSourceType::RunParameterCalculation, Cache::InternalCalculation);

    for (ZBaseReferenceCache* cache :
        { static_cast<ZBaseReferenceCache*>(&runCache), static_cast<ZBaseReferenceCache*>(&shown),
            static_cast<ZBaseReferenceCache*>(&visible), static_cast<ZBaseReferenceCache*>(&internal) }) {
        EXPECT_EQ(cache->GetStorageType(), ZData::DataStorageType::ParameterReferenceCache);
        EXPECT_DOUBLE_EQ(cache->GetEpsilon(), 1e-9);
        EXPECT_EQ(cache->Clone(), nullptr);
        EXPECT_FALSE(cache->CanOffsetValues());
        EXPECT_EQ(cache->GetIndexOfData(ZDataValue(1.0)), 0xFFFFFFFFu);
        EXPECT_EQ(cache->GetIndexOfAnyData(ZStringValue(QStringLiteral("x"))), 0xFFFFFFFFu);
        bool found = true;
        EXPECT_EQ(cache->FindIndexForValue(ZDataValue(1.0), found), 0xFFFFFFFFu);
        EXPECT_FALSE(found);
        EXPECT_EQ(cache->AddData(ZStringValue(QStringLiteral("x"))), DataError::InvalidOperation);
        EXPECT_EQ(
            cache->InsertDataAtIndex(0, ZStringValue(QStringLiteral("x"))), DataError::InvalidOperation);
        ZDataValue result;
        EXPECT_EQ(cache->EvaluateAt(ZDataValue(1.0), result), DataError::InvalidOperation);
        EXPECT_EQ(cache->GetDataSize(), 0u);
    }
    EXPECT_EQ(runCache.GetReferencedID(), Id(0x42));
    EXPECT_TRUE(runCache.IsRunReferenceCache());
    EXPECT_FALSE(shown.IsRunReferenceCache());

    // Only the measurements' caches are text storages; only an internal
    // calculation's reads the entries as stored.
    EXPECT_FALSE(runCache.IsStringStorage());
    EXPECT_TRUE(shown.IsStringStorage());
    EXPECT_FALSE(visible.IsStringStorage());
    EXPECT_FALSE(internal.IsStringStorage());
    EXPECT_FALSE(shown.ReadsEntriesDirectly());
    EXPECT_TRUE(internal.ReadsEntriesDirectly());

    std::unique_ptr<ZStorageCacheBase> like(internal.CreateLikeCache());
    auto* likeParameter = dynamic_cast<ZParameterReferenceCache*>(like.get());
    ASSERT_NE(likeParameter, nullptr);
    EXPECT_EQ(likeParameter->GetReferencedID(), mMass);
    EXPECT_EQ(likeParameter->GetSourceType(), ZData::DataSourceType::RunParameterCalculation);
    EXPECT_EQ(likeParameter->GetCacheType(), Cache::InternalCalculation);
    std::unique_ptr<ZStorageCacheBase> likeRun(runCache.CreateLikeCache());
    auto* likeRunCache = dynamic_cast<ZRunReferenceCache*>(likeRun.get());
    ASSERT_NE(likeRunCache, nullptr);
    EXPECT_EQ(likeRunCache->GetReferencedID(), Id(0x42));
}

TEST_F(ParameterCacheFixture, EntriesAreInsertedAndDeletedByPosition)
{
    ZParameterReferenceCache cache(
        mMass, ZData::DataSourceType::RunParameterCalculation, Cache::InternalCalculation);
    ASSERT_EQ(cache.AddData(RunRef(1)), DataError::NoError);
    ASSERT_EQ(cache.AddData(RunRef(2)), DataError::NoError);

    // Past the end: empty entries fill the gap.
    EXPECT_EQ(cache.InsertDataAtIndex(5, RunRef(9)), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 1, 2, -1, -1, -1, 9 }));
    EXPECT_EQ(cache.InsertDataAtIndex(1, RunRef(7)), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 1, 7, 2, -1, -1, -1, 9 }));
    QVector<ZDataValue> two { RunRef(20), RunRef(21) };
    EXPECT_EQ(cache.InsertDataRangeAtIndex(0, two), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 20, 21, 1, 7, 2, -1, -1, -1, 9 }));
    QVector<ZDataValue> tail { RunRef(30) };
    EXPECT_EQ(cache.InsertDataRangeAtIndex(11, tail), DataError::NoError);
    EXPECT_EQ(cache.GetDataSize(), 12u);

    struct Case
    {
        unsigned int first;
        unsigned int last;
        DataError::Enum result;
        unsigned int size;
    };
    const Case cases[] = {
        { 4, 3, DataError::InvalidIndex, 12 }, // last below first
        { 12, 12, DataError::InvalidIndex, 12 }, // first past the end
        { 5, 100, DataError::NoError, 5 }, // last clipped
        { 0, 0, DataError::NoError, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        EXPECT_EQ(cache.DeleteDataRange(c.first, c.last), c.result);
        EXPECT_EQ(cache.GetDataSize(), c.size);
    }
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 21, 1, 7, 2 }));
    EXPECT_EQ(cache.DeleteDataAtIndex(4), DataError::InvalidIndex);
    EXPECT_EQ(cache.DeleteDataAtIndex(1), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 21, 7, 2 }));

    // The range modify writes values themselves, growing past the end.
    QVector<ZDataValue> values { ZDataValue(5.0), ZDataValue(6.0) };
    EXPECT_EQ(cache.ModifyDataRangeAtIndex(2, values), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 21, 7, 5, 6 }));
    EXPECT_EQ(cache.ModifyDataRangeAtIndex(6, values), DataError::NoError);
    EXPECT_EQ(StoredNumbers(cache), (QVector<double> { 21, 7, 5, 6, -1, -1, 5, 6 }));
}

TEST_F(ParameterCacheFixture, NumericReadsResolveRunsAndPresets)
{
    for (Cache::Enum type : { Cache::ParameterMeasurement, Cache::VisibleCalculation }) {
        SCOPED_TRACE(type);
        auto cache = MakeCache(type);
        struct Case
        {
            unsigned int index;
            DataError::Enum result;
            bool empty;
            double number;
        };
        const Case cases[] = {
            { 0, DataError::NoError, false, 2.5 },
            { 1, DataError::NoError, true, 0.0 }, // "heavy" is no number: read as empty
            { 2, DataError::NoError, false, 7.0 }, // the trial's preset
            { 3, DataError::UndefinedResult, true, 0.0 }, // not a reference
            { 4, DataError::InvalidIndex, true, 0.0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            ZDataValue value(99.0);
            EXPECT_EQ(cache->GetDataAtIndex(c.index, value), c.result);
            EXPECT_EQ(value.IsEmpty(), c.empty);
            if (!c.empty) {
                EXPECT_DOUBLE_EQ(value.GetNumber(), c.number);
            }
        }

        // The range read empties what is no number and goes on; a plain
        // entry ends it.
        unsigned int count = 3;
        QVector<ZDataValue> values;
        EXPECT_EQ(cache->GetDataRangeAtIndex(0, count, values), DataError::NoError);
        ASSERT_EQ(values.size(), 3);
        EXPECT_DOUBLE_EQ(values[0].GetNumber(), 2.5);
        EXPECT_TRUE(values[1].IsEmpty());
        EXPECT_DOUBLE_EQ(values[2].GetNumber(), 7.0);
        count = 100;
        EXPECT_EQ(cache->GetDataRangeAtIndex(1, count, values), DataError::ValueNotFound);
        EXPECT_EQ(count, 3u);
    }

    // An internal calculation reads the stored entries as they are.
    auto internal = MakeCache(Cache::InternalCalculation);
    ZDataValue value;
    EXPECT_EQ(internal->GetDataAtIndex(3, value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 4.0);
    EXPECT_EQ(internal->GetDataAtIndex(0, value), DataError::NoError);
    EXPECT_TRUE(ZBaseReferenceCache::IsReferenceEntry(value));
}

// The text range read sizes its output to the entries it reads, whatever
// the caller's vector held before.
TEST_F(ParameterCacheFixture, TextReadsResolveAndSizeTheirOutputToTheCountRead)
{
    auto cache = MakeCache(Cache::ParameterMeasurement);
    ZStringValue text;
    EXPECT_EQ(cache->GetDataAtIndex(1, text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("heavy"));
    EXPECT_EQ(cache->GetDataAtIndex(3, text), DataError::UndefinedResult);
    EXPECT_TRUE(text.IsEmpty());

    for (int before : { 0, 1, 10 }) {
        SCOPED_TRACE(before);
        QVector<ZStringValue> values(before, ZStringValue(QStringLiteral("stale")));
        unsigned int count = 3;
        EXPECT_EQ(cache->GetDataRangeAtIndex(0, count, values), DataError::NoError);
        EXPECT_EQ(count, 3u);
        ASSERT_EQ(values.size(), 3);
        EXPECT_EQ(values[0].GetText().toDouble(), 2.5);
        EXPECT_EQ(values[1].GetText(), QStringLiteral("heavy"));
        EXPECT_EQ(values[2].GetText().toDouble(), 7.0);
    }
    QVector<ZStringValue> values(8);
    unsigned int count = 10;
    EXPECT_EQ(cache->GetDataRangeAtIndex(2, count, values), DataError::ValueNotFound);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(values.size(), 2);
    count = 1;
    EXPECT_EQ(cache->GetDataRangeAtIndex(4, count, values), DataError::InvalidIndex);
}

TEST_F(ParameterCacheFixture, WritesGoToTheParameterThroughTheReferences)
{
    auto cache = MakeCache(Cache::VisibleCalculation);
    EXPECT_EQ(cache->ModifyDataAtIndex(0, ZDataValue(3.25)), DataError::NoError);
    EXPECT_EQ(MassOfRun(1), QVariant(3.25));
    // An imaginary value is written as NaN.
    ZDataValue imaginary(1.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    EXPECT_EQ(cache->ModifyDataAtIndex(1, imaginary), DataError::NoError);
    EXPECT_TRUE(std::isnan(MassOfRun(2).toDouble()));
    EXPECT_EQ(cache->ModifyDataAtIndex(2, ZDataValue(8.0)), DataError::NoError);
    QVariant preset;
    EXPECT_EQ(mManager->RetrieveDataParameterValue(mMass, mTrial2, preset), 0u);
    EXPECT_EQ(preset.toDouble(), 8.0);
    EXPECT_EQ(cache->ModifyDataAtIndex(3, ZDataValue(1.0)), DataError::UndefinedResult);

    // Texts: a plain entry is skipped without using up a value.
    auto measurementCache = MakeCache(Cache::ParameterMeasurement);
    QVector<ZDataValue> plainFirst { ZDataValue(4.0) };
    ASSERT_EQ(measurementCache->InsertDataRangeAtIndex(0, plainFirst), DataError::NoError);
    QVector<ZStringValue> texts { ZStringValue(QStringLiteral("light")),
        ZStringValue(QStringLiteral("medium")) };
    EXPECT_EQ(measurementCache->ModifyDataRangeAtIndex(0, texts), DataError::NoError);
    EXPECT_EQ(MassOfRun(1), QVariant(QStringLiteral("light")));
    EXPECT_EQ(MassOfRun(2), QVariant(QStringLiteral("medium")));
    EXPECT_EQ(measurementCache->ModifyDataRangeAtIndex(5, texts), DataError::InvalidOperation);
    QVector<ZStringValue> none;
    EXPECT_EQ(measurementCache->ModifyDataRangeAtIndex(0, none), DataError::InvalidOperation);
    EXPECT_EQ(measurementCache->ModifyDataAtIndex(3, ZStringValue(QStringLiteral("5"))), DataError::NoError);
    EXPECT_EQ(mManager->RetrieveDataParameterValue(mMass, mTrial2, preset), 0u);
    EXPECT_EQ(preset, QVariant(QStringLiteral("5")));

    // A parameter the manager does not know refuses every write.
    ZParameterReferenceCache unknown(
        Id(0x999), ZData::DataSourceType::RunParameterCalculation, Cache::VisibleCalculation);
    ASSERT_EQ(unknown.AddData(RunRef(1)), DataError::NoError);
    EXPECT_EQ(unknown.ModifyDataAtIndex(0, ZDataValue(1.0)), DataError::UndefinedResult);
    ZDataValue value;
    EXPECT_EQ(unknown.GetDataAtIndex(0, value), DataError::UndefinedResult);
}

TEST_F(ParameterCacheFixture, MeasurementCacheStoresANumericModifyItself)
{
    auto cache = MakeCache(Cache::ParameterMeasurement);
    EXPECT_EQ(cache->ModifyDataAtIndex(0, ZDataValue(6.0)), DataError::NoError);
    // The parameter is untouched; the entry now holds the value.
    EXPECT_EQ(MassOfRun(1), QVariant(2.5));
    unsigned int count = 1;
    QVector<ZDataValue> entries;
    ASSERT_EQ(cache->GetReferenceIndexRange(0, count, entries), DataError::NoError);
    EXPECT_FALSE(ZBaseReferenceCache::IsReferenceEntry(entries[0]));
    EXPECT_DOUBLE_EQ(entries[0].GetNumber(), 6.0);
    EXPECT_EQ(cache->ModifyDataAtIndex(4, ZDataValue(6.0)), DataError::InvalidIndex);
}

TEST_F(ParameterCacheFixture, SavedCacheOpensWithItsEntriesAndTypes)
{
    auto cache = MakeCache(Cache::VisibleCalculation);
    QDomElement element = NewElement();
    cache->Save(element);
    EXPECT_EQ(element.attribute(QStringLiteral("EUID")), mMass.toString());
    EXPECT_EQ(element.attribute(QStringLiteral("DataMeasSourceType")), QStringLiteral("1014"));
    EXPECT_EQ(element.attribute(QStringLiteral("DataParamCacheType")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("DataCacheDataSize")), QStringLiteral("4"));

    ZParameterReferenceCache opened;
    opened.Open(element);
    EXPECT_EQ(opened.GetReferencedID(), mMass);
    EXPECT_EQ(opened.GetSourceType(), ZData::DataSourceType::RunParameterMeasurement);
    EXPECT_EQ(opened.GetCacheType(), Cache::VisibleCalculation);
    ZDataValue value;
    EXPECT_EQ(opened.GetDataAtIndex(0, value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 2.5);

    // Without a cache type the one it had stays; a bad source type reads 0.
    element.removeAttribute(QStringLiteral("DataParamCacheType"));
    element.setAttribute(QStringLiteral("DataMeasSourceType"), QStringLiteral("x"));
    ZParameterReferenceCache internal(
        Id(1), ZData::DataSourceType::RunParameterCalculation, Cache::InternalCalculation);
    internal.Open(element);
    EXPECT_EQ(internal.GetCacheType(), Cache::InternalCalculation);
    EXPECT_EQ(internal.GetSourceType(), ZData::DataSourceType::Enum(0));

    ZRunReferenceCache runCache(Id(0x42));
    QDomElement runElement = NewElement();
    runCache.Save(runElement);
    EXPECT_EQ(runElement.attribute(QStringLiteral("EUID")), Id(0x42).toString());
    ZRunReferenceCache openedRun;
    openedRun.Open(runElement);
    EXPECT_EQ(openedRun.GetReferencedID(), Id(0x42));
    runElement.setAttribute(QStringLiteral("EUID"), QStringLiteral("not an id"));
    openedRun.Open(runElement);
    EXPECT_TRUE(openedRun.GetReferencedID().isNull());
}

TEST_F(ParameterCacheFixture, SegmentOpensASavedReferenceStorageAsParameterCache)
{
    auto cache = MakeCache(Cache::ParameterMeasurement);
    QDomDocument document;
    QDomElement segmentElement = document.createElement(QStringLiteral("DataSegmentElement"));
    document.appendChild(segmentElement);
    QDomElement dependent = document.createElement(QStringLiteral("DependentStorageElement"));
    dependent.setAttribute(QStringLiteral("StorageType"), QStringLiteral("8"));
    cache->Save(dependent);
    segmentElement.appendChild(dependent);
    QDomElement independent = document.createElement(QStringLiteral("IndependentStorageElement"));
    independent.setAttribute(QStringLiteral("StorageType"), QStringLiteral("4"));
    segmentElement.appendChild(independent);

    ZDataSegment segment(nullptr, nullptr, nullptr);
    segment.Open(segmentElement);
    EXPECT_EQ(segment.GetOpenResult(), DataError::NoError);
    auto* opened = dynamic_cast<ZParameterReferenceCache*>(segment.GetDependentStorage());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetDataSize(), 4u);
    ZStringValue text;
    EXPECT_EQ(opened->GetDataAtIndex(1, text), DataError::NoError);
    EXPECT_EQ(text.GetText(), QStringLiteral("heavy"));
}

TEST_F(ParameterCacheFixture, BufferThatCannotGrowLeavesTheEntries)
{
    UseFakeFiles();
    mFakeFiles.failResizeAbove = 12000;
    ZParameterReferenceCache cache(
        mMass, ZData::DataSourceType::RunParameterCalculation, Cache::InternalCalculation);
    QVector<ZDataValue> full(1000, RunRef(1));
    ASSERT_EQ(cache.AddDataRange(full), DataError::NoError);
    EXPECT_EQ(cache.AddData(RunRef(2)), DataError::FileSystemError);
    EXPECT_EQ(cache.InsertDataAtIndex(3, RunRef(2)), DataError::FileSystemError);
    QVector<ZDataValue> more { RunRef(2) };
    EXPECT_EQ(cache.AddDataRange(more), DataError::FileSystemError);
    EXPECT_EQ(cache.InsertDataRangeAtIndex(0, more), DataError::FileSystemError);
    EXPECT_EQ(cache.ModifyDataRangeAtIndex(1000, more), DataError::FileSystemError);
    EXPECT_EQ(cache.GetDataSize(), 1000u);
    ZDataValue value;
    EXPECT_EQ(cache.GetDataAtIndex(999, value), DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.0);
}

// Runs 1 to 3 recorded by the force sensor; the run cache shows the last
// value of each run.
class RunReferenceCacheTest : public LvTest::RunDataFixture
{
};

TEST_F(RunReferenceCacheTest, EntriesReadTheLastValueOfTheirRun)
{
    RecordThreeRuns();
    ZRunReferenceCache cache(mMeasurement->GetDataSourceEUID());
    QVector<ZDataValue> entries { RunRef(1), RunRef(2), RunRef(3), RunRef(9), PresetRef(1) };
    ASSERT_EQ(cache.AddDataRange(entries), DataError::NoError);

    struct Case
    {
        unsigned int index;
        DataError::Enum result;
        double number;
    };
    const Case cases[] = {
        { 0, DataError::NoError, 10.0 }, // run 1: 0, 0.5, 1.0
        { 1, DataError::NoError, 5.0 }, // run 2: 0, 0.5
        { 2, DataError::NoError, 15.0 }, // run 3: 0 .. 1.5
        { 3, ZBaseReferenceCache::NoDataSetForRun, 0.0 },
        { 4, ZBaseReferenceCache::NotSupportedByRunCache, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ZDataValue value;
        EXPECT_EQ(cache.GetDataAtIndex(c.index, value), c.result);
        if (c.result == DataError::NoError) {
            EXPECT_DOUBLE_EQ(value.GetNumber(), c.number);
        } else {
            EXPECT_TRUE(value.IsEmpty());
        }
        ZStringValue text;
        EXPECT_EQ(cache.GetDataAtIndex(c.index, text), c.result);
        if (c.result == DataError::NoError) {
            EXPECT_DOUBLE_EQ(text.GetText().toDouble(), c.number);
        }
    }

    // A preset entry does not end the numeric range read; a run without
    // data does.
    QVector<ZDataValue> reordered { RunRef(1), PresetRef(1), RunRef(3) };
    ZRunReferenceCache second(mMeasurement->GetDataSourceEUID());
    ASSERT_EQ(second.AddDataRange(reordered), DataError::NoError);
    unsigned int count = 3;
    QVector<ZDataValue> values;
    EXPECT_EQ(second.GetDataRangeAtIndex(0, count, values), DataError::NoError);
    ASSERT_EQ(values.size(), 3);
    EXPECT_DOUBLE_EQ(values[2].GetNumber(), 15.0);
    count = 4;
    EXPECT_EQ(cache.GetDataRangeAtIndex(1, count, values), ZBaseReferenceCache::NoDataSetForRun);

    // Nothing is written through a run cache.
    EXPECT_EQ(cache.ModifyDataAtIndex(0, ZDataValue(1.0)), ZBaseReferenceCache::NotSupportedByRunCache);
    EXPECT_EQ(cache.ModifyDataAtIndex(0, ZStringValue(QStringLiteral("1"))),
        ZBaseReferenceCache::NotSupportedByRunCache);

    // A measurement that is gone answers 11 for every entry.
    ZRunReferenceCache orphan(Id(0x77));
    ASSERT_EQ(orphan.AddData(RunRef(1)), DataError::NoError);
    ZDataValue value;
    EXPECT_EQ(orphan.GetDataAtIndex(0, value), DataError::UndefinedResult);
}

} // namespace RunAndParameterReferenceCacheTestNs
