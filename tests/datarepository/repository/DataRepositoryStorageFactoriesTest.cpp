#include "StorageTestSupport.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIndexCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "datarepository/storage/ZModelRangeCache.h"
#include "datarepository/storage/ZReferenceCache.h"
#include "datarepository/storage/ZStringCache.h"
#include "support/ScopeExit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DataRepositoryFactoryTestNs {

class DataRepositoryFactoryTest : public LvTest::StorageStagingFixture
{
};

QVector<double> NumbersOf(IDataStorage& storage)
{
    QVector<double> numbers;
    for (unsigned int i = 0; i < storage.GetDataSize(); ++i) {
        ZDataValue value;
        storage.GetDataAtIndex(i, value);
        numbers.append(value.GetNumber());
    }
    return numbers;
}

TEST_F(DataRepositoryFactoryTest, BufferStoragesTakeTheirKindFlagsAndEpsilon)
{
    struct Case
    {
        ZData::BufferStorageType::Enum type;
        bool keepTrailingEmpty;
        bool deleteFile;
        ZData::DataStorageType::Enum expectedKind;
    };
    const Case cases[] = {
        { ZData::BufferStorageType::Numeric, true, false, ZData::DataStorageType::DataCache },
        { ZData::BufferStorageType::Numeric, false, true, ZData::DataStorageType::DataCache },
        { ZData::BufferStorageType::Text, true, true, ZData::DataStorageType::StringCache },
        { ZData::BufferStorageType::Text, false, false, ZData::DataStorageType::StringCache },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 100 + int(c.keepTrailingEmpty) * 10 + int(c.deleteFile));
        std::unique_ptr<IDataStorage> storage(
            ZDataRepository::CreateBufferDataStorage(c.type, 50, 1e-6, c.keepTrailingEmpty, c.deleteFile));
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(storage->GetStorageType(), c.expectedKind);
        EXPECT_DOUBLE_EQ(storage->GetEpsilon(), 1e-6);
        auto* buffered = dynamic_cast<ZStorageCacheBase*>(storage.get());
        ASSERT_NE(buffered, nullptr);
        EXPECT_EQ(buffered->GetKeepTrailingEmptyValues(), c.keepTrailingEmpty);
        EXPECT_EQ(buffered->GetDeleteFileOnDelete(), c.deleteFile);
        // Initialised: the file is mapped with room for at least the minimum.
        EXPECT_TRUE(buffered->IsMapped());
        EXPECT_EQ(storage->GetDataSize(), 0u);
    }
    EXPECT_EQ(
        ZDataRepository::CreateBufferDataStorage(ZData::BufferStorageType::Enum(0), 10, 1e-9, false, false),
        nullptr);
    EXPECT_EQ(
        ZDataRepository::CreateBufferDataStorage(ZData::BufferStorageType::Enum(2), 10, 1e-9, false, false),
        nullptr);
}

TEST_F(DataRepositoryFactoryTest, ComputedStoragesHoldWhatTheyWereMadeWith)
{
    std::unique_ptr<IDataStorage> interval(ZDataRepository::CreateIntervalDataStorage(0.25));
    EXPECT_EQ(interval->GetStorageType(), ZData::DataStorageType::IntervalCache);
    EXPECT_DOUBLE_EQ(interval->GetInterval(), 0.25);

    std::unique_ptr<IDataStorage> bySteps(ZDataRepository::CreateRangeDataStorage(0.0, 1.0, 4u));
    EXPECT_EQ(NumbersOf(*bySteps), (QVector<double> { 0.0, 0.25, 0.5, 0.75, 1.0 }));

    std::unique_ptr<IDataStorage> byIncrement(ZDataRepository::CreateRangeDataStorage(0.0, 1.0, 0.5));
    EXPECT_EQ(NumbersOf(*byIncrement), (QVector<double> { 0.0, 0.5, 1.0 }));

    std::unique_ptr<IDataStorage> index(ZDataRepository::CreateIndexDataStorage());
    EXPECT_EQ(index->GetStorageType(), ZData::DataStorageType::IndexCache);
    EXPECT_EQ(index->GetDataSize(), 0u);
}

// A storage like the model, empty where the kind holds values, null for the
// kinds that cannot be made so.
TEST_F(DataRepositoryFactoryTest, StorageFromStorageCopiesKindAndSettingsButNoValues)
{
    struct Case
    {
        const char* name;
        std::function<IDataStorage*()> makeModel;
        std::function<void(IDataStorage& model, IDataStorage& made)> check;
    };
    const Case cases[] = {
        { "numeric",
            [] {
                auto* model = new ZDataCache(true);
                model->SetDeleteFileOnDelete(true);
                model->SetEpsilon(1e-4);
                model->AddData(ZDataValue(5.0));
                return model;
            },
            [](IDataStorage&, IDataStorage& made) {
                auto& buffered = dynamic_cast<ZDataCache&>(made);
                EXPECT_TRUE(buffered.GetKeepTrailingEmptyValues());
                EXPECT_TRUE(buffered.GetDeleteFileOnDelete());
                EXPECT_DOUBLE_EQ(buffered.GetEpsilon(), 1e-4);
                EXPECT_EQ(made.GetDataSize(), 0u);
            } },
        { "text",
            [] {
                auto* model = new ZStringCache(false);
                model->SetEpsilon(1e-3);
                model->AddData(ZStringValue(QStringLiteral("a")));
                return model;
            },
            [](IDataStorage&, IDataStorage& made) {
                auto& buffered = dynamic_cast<ZStringCache&>(made);
                EXPECT_FALSE(buffered.GetKeepTrailingEmptyValues());
                EXPECT_FALSE(buffered.GetDeleteFileOnDelete());
                EXPECT_DOUBLE_EQ(buffered.GetEpsilon(), 1e-3);
                EXPECT_EQ(made.GetDataSize(), 0u);
            } },
        { "interval",
            [] {
                auto* model = new ZIntervalCache(0.02);
                model->AddData(ZDataValue(1.0));
                model->AddData(ZDataValue(1.02));
                return model;
            },
            [](IDataStorage&, IDataStorage& made) {
                EXPECT_DOUBLE_EQ(made.GetInterval(), 0.02);
                EXPECT_EQ(made.GetDataSize(), 0u);
            } },
        { "model range with an increment that does not divide it",
            [] { return new ZModelRangeCache(0.0, 1.0, 0.3); },
            [](IDataStorage& model, IDataStorage& made) { EXPECT_EQ(NumbersOf(made), NumbersOf(model)); } },
        { "two-value model range", [] { return new ZModelRangeCache(2.0, 5.0); },
            [](IDataStorage&, IDataStorage& made) {
                EXPECT_EQ(NumbersOf(made), (QVector<double> { 2.0, 5.0 }));
            } },
        { "index", [] { return new ZIndexCache(7); },
            [](IDataStorage&, IDataStorage& made) { EXPECT_EQ(made.GetDataSize(), 0u); } },
        { "reference", []() -> IDataStorage* { return new ZReferenceCache(nullptr); }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<IDataStorage> model(c.makeModel());
        std::unique_ptr<IDataStorage> made(ZDataRepository::CreateDataStorageFromStorage(model.get()));
        if (!c.check) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made.get(), model.get());
        EXPECT_EQ(made->GetStorageType(), model->GetStorageType());
        c.check(*model, *made);
    }
    EXPECT_EQ(ZDataRepository::CreateDataStorageFromStorage(nullptr), nullptr);
}

TEST_F(DataRepositoryFactoryTest, CalibrationRunTemplateDefaultsToItsKey)
{
    EXPECT_EQ(ZDataRepository::GetCalibrationRunNameTemplate(), QStringLiteral("!CalibrationRun!"));
    // The template is class-wide: the next test in the process finds it as it was.
    const LvTest::ScopeExit restore(
        [] { ZDataRepository::SetCalibrationRunNameTemplate(QStringLiteral("!CalibrationRun!")); });
    ZDataRepository::SetCalibrationRunNameTemplate(QStringLiteral("Kalibrierung %1"));
    EXPECT_EQ(ZDataRepository::GetCalibrationRunNameTemplate(), QStringLiteral("Kalibrierung %1"));
}

} // namespace DataRepositoryFactoryTestNs
