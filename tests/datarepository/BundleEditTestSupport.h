#pragma once

#include "StorageTestSupport.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"
#include "doubles/TestChainAdapters.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QUuid>
#include <QVector>

#include <memory>

namespace LvTest {

// A sensor measurement whose runs live in real data caches, so deletions
// can be kept for recovery and exclusions reversed. Rows are indexed by time
// 0, 1, 2 ...
class CachedBundleMeasurement : public BundleMeasurement
{
public:
    ZDataSet* AddCachedRunSet(
        const QVector<double>& numbers, const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
    {
        auto* independent = new ZDataCache(true);
        auto* dependent = new ZDataCache(true);
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (int i = 0; i < numbers.size(); ++i) {
            times.append(ZDataValue(double(i)));
            values.append(ZDataValue(numbers.at(i)));
        }
        if (!numbers.isEmpty()) {
            EXPECT_EQ(independent->AddDataRange(times), ZData::DataError::NoError);
            EXPECT_EQ(dependent->AddDataRange(values), ZData::DataError::NoError);
        }
        auto* set = new ZDataSet(id, 1, ZData::DataParameter::DataGroup::Run, false,
            ZData::IndependentVariableType::Time, independent, dependent, this);
        AddDataSetToList(set);
        return set;
    }
};

// A link that fails every range read starting at or beyond failFrom, and
// every single read at or beyond it too.
class FailingReadAdapter : public TestShiftAdapter
{
public:
    explicit FailingReadAdapter(unsigned int failFrom)
        : TestShiftAdapter(QStringLiteral("failing"), 50)
        , mFailFrom(failFrom)
    { }
    using TestShiftAdapter::GetDataAtIndex;
    using TestShiftAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZDataValue& value) override
    {
        if (index >= mFailFrom)
            return ZData::DataError::StorageBufferError;
        return TestShiftAdapter::GetDataAtIndex(index, value);
    }
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        if (first >= mFailFrom)
            return ZData::DataError::StorageBufferError;
        return TestShiftAdapter::GetDataRangeAtIndex(first, count, values);
    }
    ZDataAdapter* CopyAdapter() override { return nullptr; }

private:
    unsigned int mFailFrom;
};

// A link that refuses deletions and inclusions with a fixed code.
class RefusingEditAdapter : public TestShiftAdapter
{
public:
    explicit RefusingEditAdapter(ZData::DataError::Enum code)
        : TestShiftAdapter(QStringLiteral("refusing"), 50)
        , mCode(code)
    { }
    ZData::DataError::Enum DeleteDataRange(ExperimentUID&, unsigned int, unsigned int, bool) override
    {
        return mCode;
    }
    ZData::DataError::Enum IncludeDataRange(ExperimentUID&, unsigned int, unsigned int) override
    {
        return mCode;
    }
    ZDataAdapter* CopyAdapter() override { return nullptr; }

private:
    ZData::DataError::Enum mCode;
};

// A bundle over sensors kept in storage files under a private staging folder.
class BundleEditFixture : public StorageStagingFixture
{
protected:
    void SetUp() override
    {
        StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }
    void TearDown() override
    {
        mBundle.reset();
        StorageStagingFixture::TearDown();
    }

    // A new sensor with one run of those values, and an input on it.
    CachedBundleMeasurement* AddSensorInput(const QVector<double>& numbers)
    {
        CachedBundleMeasurement* sensor = AddSensor(numbers);
        EXPECT_GE(Bundle().AddDataInput(sensor->Token()), 0);
        return sensor;
    }
    CachedBundleMeasurement* AddSensor(const QVector<double>& numbers)
    {
        auto* sensor = new CachedBundleMeasurement();
        mScope.Repository().Install(sensor);
        sensor->AddCachedRunSet(numbers);
        return sensor;
    }
    TestDataBundle& Bundle()
    {
        if (!mBundle)
            mBundle = std::make_unique<TestDataBundle>();
        return *mBundle;
    }
    // Every value the input shows now.
    QVector<double> Numbers(unsigned int input)
    {
        QVector<double> numbers;
        const unsigned int size = Bundle().GetDataSizeForInput(input);
        for (unsigned int row = 0; row < size; ++row) {
            ZDataValue value;
            EXPECT_EQ(Bundle().GetDataFromInput(input, row, value), ZData::DataError::NoError);
            numbers.append(value.GetNumber());
        }
        return numbers;
    }
    // The rows of the input whose values carry the excluded attribute.
    QVector<unsigned int> ExcludedRows(unsigned int input)
    {
        QVector<unsigned int> rows;
        const unsigned int size = Bundle().GetDataSizeForInput(input);
        for (unsigned int row = 0; row < size; ++row) {
            ZDataValue value;
            Bundle().GetDataFromInput(input, row, value);
            if (value.GetFlags() & ZDataValue::Excluded)
                rows.append(row);
        }
        return rows;
    }
    static QVector<double> Count(int n, double first = 0.0)
    {
        QVector<double> numbers;
        for (int i = 0; i < n; ++i)
            numbers.append(first + i);
        return numbers;
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    std::unique_ptr<TestDataBundle> mBundle;
};

} // namespace LvTest
