#include "datarepository/dataset/ZDataSet.h"

#include "StorageTestSupport.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZIntervalCache.h"
#include "doubles/FakeDataStreamProvider.h"
#include "support/SpinUntil.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace DataSetConcurrencyTestNs {

using ZData::DataError;

constexpr unsigned int kNone = 0xFFFFFFFFu;
constexpr double kPeriod = 0.001;
constexpr int kBlocks = 2000;
constexpr int kBlockSize = 250;
constexpr unsigned int kTotal = unsigned(kBlocks) * unsigned(kBlockSize);
constexpr int kReaders = 3;

// The fake provider's samples have dependent = 10 x independent; on the
// interval axis the independent value of index k is k x period.
bool Consistent(double independent, double dependent)
{
    return std::fabs(dependent - 10.0 * independent) <= 1e-9 * std::fmax(1.0, std::fabs(dependent));
}

// The first fault a reader saw, for the main thread to report.
class FaultLog
{
public:
    void Report(const QString& fault)
    {
        QMutexLocker locker(&mMutex);
        if (mFirst.isEmpty())
            mFirst = fault;
        ++mCount;
    }
    QString First()
    {
        QMutexLocker locker(&mMutex);
        return mFirst;
    }
    int Count()
    {
        QMutexLocker locker(&mMutex);
        return mCount;
    }

private:
    QMutex mMutex;
    QString mFirst;
    int mCount = 0;
};

// One reader's pass over what the set holds right now: the size never
// shrinks, and every value read belongs with the others read with it.
void ReadOnce(ZDataSet& set, unsigned int& lastSize, unsigned int& step, FaultLog& faults)
{
    const unsigned int size = set.GetDataSize();
    if (size < lastSize)
        faults.Report(QStringLiteral("size shrank from %1 to %2").arg(lastSize).arg(size));
    lastSize = size;
    if (size == 0)
        return;

    // Every other range ends at the newest point, where the appends land
    // and the storage grows; the others move through the data.
    ++step;
    const unsigned int first = step % 2 == 0 ? (size > 600 ? size - 600 : 0u) : (step * 7919u) % size;
    unsigned int count = 600;
    QVector<ZDataValue> dependents;
    QVector<ZDataValue> independents;
    if (set.GetDataRangeAtIndex(first, count, dependents) != DataError::NoError || count == 0
        || dependents.size() != int(count)) {
        faults.Report(QStringLiteral("range read at %1 failed").arg(first));
        return;
    }
    unsigned int independentCount = count;
    if (set.GetIndependentDataRangeAtIndex(first, independentCount, independents) != DataError::NoError
        || independentCount != count) {
        faults.Report(QStringLiteral("independent range read at %1 failed").arg(first));
        return;
    }
    for (int k = 0; k < dependents.size(); ++k) {
        const double x = independents.at(k).GetNumber();
        if (!Consistent(x, dependents.at(k).GetNumber()) || std::fabs(x - (first + k) * kPeriod) > 1e-9) {
            faults.Report(QStringLiteral("values at %1 do not belong together").arg(first + k));
            return;
        }
    }

    // The last point seen, and the look-ups by its time.
    ZDataValue last;
    ZDataValue lastTime;
    if (set.GetDataAtIndex(size - 1, last) != DataError::NoError
        || set.GetIndependentValueAtIndex(size - 1, lastTime) != DataError::NoError
        || !Consistent(lastTime.GetNumber(), last.GetNumber())) {
        faults.Report(QStringLiteral("the point at %1 could not be read whole").arg(size - 1));
        return;
    }
    const unsigned int nearest = set.GetIndexOfNearestIndependentValue(lastTime, false, true);
    if (nearest != size - 1)
        faults.Report(QStringLiteral("nearest index of point %1 was %2").arg(size - 1).arg(nearest));
    const unsigned int latest = set.GetMaxIndexOfAnyTime(lastTime);
    if (latest != size - 1)
        faults.Report(QStringLiteral("time look-up of point %1 gave %2").arg(size - 1).arg(latest));
    unsigned int found = kNone;
    ZDataValue value;
    if (set.GetDataByIndependentVar(lastTime, found, value) != DataError::NoError || found != size - 1
        || !Consistent(lastTime.GetNumber(), value.GetNumber()))
        faults.Report(QStringLiteral("look-up by the time of point %1 failed").arg(size - 1));
}

// The reader threads; whatever way the test leaves, they are told to stop
// and joined before the set they read goes away.
class ReaderThreads
{
public:
    ~ReaderThreads() { StopAndJoin(); }
    void StopAndJoin()
    {
        done = true;
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    std::atomic<bool> done { false };
    std::vector<std::thread> threads;
};

class DataSetConcurrencyTest : public LvTest::StorageStagingFixture
{
};

// Worker threads read a set while the main thread appends live blocks to it.
TEST_F(DataSetConcurrencyTest, ReadersSeeWholePointsWhileBlocksArrive)
{
    // Declared first so that it outlives the set that follows it.
    FakeDataStreamProvider provider;
    auto* dependent = new ZDataCache(false);
    dependent->SetEpsilon(1e-9);
    dependent->SetDeleteFileOnDelete(true);
    auto* independent = new ZIntervalCache(kPeriod);
    independent->SetEpsilon(1e-9);
    ZDataSet set(ExperimentUID(QUuid::createUuid()), 1u, ZData::DataParameter::DataGroup::NoGroup, false,
        ZData::IndependentVariableType::Time, independent, dependent, nullptr);
    set.ConnectToProvider(&provider);

    FaultLog faults;
    std::atomic<int> started { 0 };
    std::atomic<int> passes { 0 };
    ReaderThreads readers;
    std::atomic<bool>& done = readers.done;
    for (int r = 0; r < kReaders; ++r) {
        readers.threads.emplace_back([&set, &faults, &done, &started, &passes] {
            unsigned int lastSize = 0;
            unsigned int step = 0;
            ++started;
            // One more pass after the writer finished reads the whole set.
            bool finalPass = false;
            while (!finalPass) {
                finalPass = done.load();
                ReadOnce(set, lastSize, step, faults);
                ++passes;
            }
        });
    }
    ASSERT_TRUE(LvTest::SpinUntil([&] { return started.load() == kReaders; }, 30000));

    for (int block = 0; block < kBlocks; ++block) {
        provider.SendRamp(double(block) * kBlockSize * kPeriod, kPeriod, kBlockSize);
        // Now and then the readers get to read the set as it stands, so
        // reads surely fall between appends and not only after the last.
        if (block % 200 == 0) {
            const int before = passes.load();
            ASSERT_TRUE(LvTest::SpinUntil([&] { return passes.load() >= before + kReaders; }, 30000));
        }
    }
    readers.StopAndJoin();

    EXPECT_EQ(faults.Count(), 0) << faults.First().toStdString();
    EXPECT_EQ(set.GetDataSize(), kTotal);
    ZDataValue last;
    ASSERT_EQ(set.GetDataAtIndex(kTotal - 1, last), DataError::NoError);
    EXPECT_TRUE(Consistent((kTotal - 1) * kPeriod, last.GetNumber()));
    set.DisconnectFromProvider();
}

} // namespace DataSetConcurrencyTestNs
