#include "datarepository/StorageTestSupport.h"
#include "datarepository/doubles/PointwiseCalculationExpression.h"
#include "datarepository/doubles/TestDataBundle.h"
#include "datarepository/doubles/TestRepository.h"
#include "support/SpinUntil.h"

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datarepository/calculations/ZCalculationThread.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace CalculationThreadInputsTestNs {

QVector<ZDataValue> Numbers(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

// The worker follows the data sets its bundle reads: it keeps looking for
// orders while one of them is still being filled.
class CalculationThreadInputsTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    const ExperimentUID mRun { QUuid::createUuid() };
};

TEST_F(CalculationThreadInputsTest, WorkerPollsWhileAnInputIsFilledAndEndsOnceItIsComplete)
{
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    ZDataSet* input = sensor->AddTimedRunSet(1, Numbers({ 0, 1, 2 }), Numbers({ 10, 20, 30 }), mRun);
    TestDataBundle bundle;
    ASSERT_EQ(bundle.AddDataInput(sensor->Token(mRun)), 0);
    ASSERT_EQ(bundle.GetInputDataInfo(0), static_cast<ZData::IDataInfo*>(input));

    auto target = std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, true, ZData::IndependentVariableType::None,
        new ZDataCache(true), new ZDataCache(true), nullptr);
    target->SetUpdatingData(true);
    PointwiseCalculationExpression expression;
    expression.mA = { 1.0, 2.0, 3.0 };
    expression.mB = { 1.0, 1.0, 1.0 };

    input->SetUpdatingData(true);
    ZCalculationThread thread(QStringLiteral("calc"), false, nullptr);
    ASSERT_TRUE(thread.StartWorkerThread(&expression, nullptr, &bundle, {}, target.get()));
    thread.OnNewWorkOrder(ZData::DataValueChangeAction::Appended, 0, 2, false, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return target->GetDataSize() == 3; }));
    // Several polls later the worker still waits for the input.
    LvTest::SpinFor(3 * int(ZCalculationThread::sPollIntervalMs));
    EXPECT_TRUE(thread.GetCalcInProgress());
    EXPECT_TRUE(target->IsUpdatingData());
    // A running worker does not take new arguments.
    EXPECT_FALSE(thread.StartWorkerThread(&expression, nullptr, &bundle, {}, target.get()));

    input->SetUpdatingData(false);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !thread.GetCalcInProgress() && !target->IsUpdatingData(); }));
}

} // namespace CalculationThreadInputsTestNs
