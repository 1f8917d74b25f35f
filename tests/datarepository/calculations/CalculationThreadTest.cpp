#include "datarepository/StorageTestSupport.h"
#include "datarepository/doubles/PointwiseCalculationExpression.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/calculations/ICalculationThreadOwner.h"
#include "datarepository/calculations/ZCalculationThread.h"
#include "datarepository/calculations/ZCalculationWorkPlan.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/ZDataCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace CalculationThreadTestNs {

using Action = ZData::DataValueChangeAction;

// Records every completed order; answers what the test says.
class RecordingThreadOwner : public ICalculationThreadOwner
{
public:
    struct Completed
    {
        ZDataSet* set;
        unsigned int start;
        unsigned int end;
        unsigned int sizeAfter;
    };

    bool OnWorkOrderCompleted(
        ZData::IDataBundlenD*, ZDataSet* set, ZData::ZDataIndex start, ZData::ZDataIndex end) override
    {
        completed.append({ set, start, end, set ? set->GetDataSize() : 0u });
        return answer;
    }

    QVector<Completed> completed;
    bool answer = false;
};

std::unique_ptr<ZDataSet> MakeSet(unsigned int count = 0, double dependent = -1.0)
{
    auto* independents = new ZDataCache(true);
    auto* dependents = new ZDataCache(true);
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    for (unsigned int i = 0; i < count; ++i) {
        xs.append(ZDataValue(double(i)));
        ys.append(ZDataValue(dependent));
    }
    if (count > 0) {
        EXPECT_EQ(independents->AddDataRange(xs), ZData::DataError::NoError);
        EXPECT_EQ(dependents->AddDataRange(ys), ZData::DataError::NoError);
    }
    return std::make_unique<ZDataSet>(ExperimentUID(QUuid::createUuid()), 1u,
        ZData::DataParameter::DataGroup::NoGroup, true, ZData::IndependentVariableType::None, independents,
        dependents, nullptr);
}

QVector<double> Dependents(ZDataSet& set)
{
    QVector<double> numbers;
    for (unsigned int i = 0; i < set.GetDataSize(); ++i) {
        ZDataValue value;
        set.GetDataAtIndex(i, value);
        numbers.append(value.GetNumber());
    }
    return numbers;
}

QVector<double> Column(int count, double first, double step)
{
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        values.append(first + step * i);
    return values;
}

// The main thread's message queue carries the workers' notices.
class CalculationThreadTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
        mExpression.mA = Column(1000, 0.0, 1.0);
        mExpression.mB = Column(1000, 1000.0, 0.0);
    }

    bool WaitForOrders(int count)
    {
        return LvTest::SpinUntil([&] { return mOwner.completed.size() >= count; });
    }

    _ThreadWithMessageQueueQT mMainQueue;
    PointwiseCalculationExpression mExpression;
    RecordingThreadOwner mOwner;
};

TEST_F(CalculationThreadTest, WorkerComputesQueuedOrdersAndWritesThemOnTheOwnersThread)
{
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    ASSERT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, set.get()));
    thread.OnNewWorkOrder(Action::Appended, 0, 99, false, false);
    thread.OnNewWorkOrder(Action::Appended, 100, 199, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    // The two appends were merged into one write, or written in turn; the
    // data set ends up with the 200 sums either way.
    ASSERT_TRUE(LvTest::SpinUntil([&] { return set->GetDataSize() == 200; }));
    EXPECT_EQ(Dependents(*set), Column(200, 1000.0, 1.0));
    ZDataValue independent;
    set->GetIndependentValueAtIndex(150, independent);
    EXPECT_EQ(independent.GetNumber(), 150.0);
    EXPECT_EQ(mOwner.completed.first().set, set.get());
    EXPECT_EQ(mOwner.completed.first().start, 0u);

    // A worker without inputs still collecting ends by itself.
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !thread.GetCalcInProgress(); }));
    // An order after the worker ended is picked up by a new worker.
    mExpression.mCombine = [](double a, double) { return -a; };
    thread.OnNewWorkOrder(Action::Modified, 10, 10, false, false);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Dependents(*set).value(10) == -10.0; }));
}

TEST_F(CalculationThreadTest, OwnerAnsweringTrueIsNeverCalledAgain)
{
    auto set = MakeSet();
    mOwner.answer = true;
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Appended, 0, 9, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    thread.OnNewWorkOrder(Action::Modified, 20, 29, false, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return set->GetDataSize() == 30; }));
    EXPECT_EQ(mOwner.completed.size(), 1);
}

TEST_F(CalculationThreadTest, ImmediateThreadWritesBeforeTheOrderCallReturns)
{
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), true, &mOwner);
    EXPECT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, set.get()));
    EXPECT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, set.get()));
    thread.OnNewWorkOrder(Action::Appended, 0, 4, false, false);
    EXPECT_EQ(Dependents(*set), Column(5, 1000.0, 1.0));
    ASSERT_EQ(mOwner.completed.size(), 1);
    EXPECT_EQ(mOwner.completed[0].sizeAfter, 5u);
    // Orders that change no data still reach the owner in this mode.
    thread.OnNewWorkOrder(Action::FrameComplete, 0, 0, false, false);
    EXPECT_EQ(mOwner.completed.size(), 2);
    EXPECT_FALSE(thread.GetCalcInProgress());
}

TEST_F(CalculationThreadTest, WritesFollowTheOrdersAction)
{
    struct Case
    {
        const char* what;
        Action::Enum action;
        unsigned int start;
        unsigned int end;
        bool realigning;
        QVector<double> expected;
    };
    // Ten points of -1 before the order; the expression gives 1000 + i.
    const Case cases[] = {
        { "append truncates after the range", Action::Appended, 2, 3, false, { -1, -1, 1002, 1003 } },
        { "insert keeps later points", Action::Inserted, 8, 9, false,
            { -1, -1, -1, -1, -1, -1, -1, -1, 1008, 1009 } },
        { "modify keeps later points", Action::Modified, 0, 1, false,
            { 1000, 1001, -1, -1, -1, -1, -1, -1, -1, -1 } },
        { "realigning modify truncates", Action::Modified, 0, 1, true, { 1000, 1001 } },
        { "delete removes the range", Action::Deleted, 1, 8, false, { -1, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto set = MakeSet(10);
        ZCalculationThread thread(QStringLiteral("calc"), true, nullptr);
        thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
        thread.OnNewWorkOrder(c.action, c.start, c.end, c.realigning, false);
        // Inserted writes over from the start index: the set's own insert
        // would shift, the calculation only places its rows.
        EXPECT_EQ(Dependents(*set), c.expected);
    }
}

TEST_F(CalculationThreadTest, SingleValueAnswersLeaveOnePointAtIndexZero)
{
    auto set = MakeSet(10);
    mExpression.mAnswerAt = [](unsigned int index, ZDataPoint2D& point) {
        point = ZDataPoint2D(ZDataValue(0.0), ZDataValue(100.0 + index));
        return 2;
    };
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Modified, 0, 9, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    // The last index's answer wins.
    EXPECT_EQ(Dependents(*set), QVector<double>({ 109.0 }));
}

TEST_F(CalculationThreadTest, AnswerOfThreeOrMoreEndsTheOrderButKeepsItsValues)
{
    auto set = MakeSet();
    mExpression.mA = Column(5, 0.0, 1.0);
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Appended, 0, 99, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    EXPECT_EQ(Dependents(*set), Column(5, 1000.0, 1.0));
    // Index 5 answered "beyond the inputs": nothing past it was asked.
    EXPECT_EQ(mExpression.mPointEvaluations.load(), 6);
}

TEST_F(CalculationThreadTest, StopDuringAnOrderWritesNothingAndLaterNoticesFindNothing)
{
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    // Index 10 waits until the stop has been asked.
    mExpression.mHoldIndex = 10;
    mExpression.mHoldAt = [&] { return !thread.GetCalcInProgress(); };
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Appended, 0, 99, false, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mExpression.mHolding.load(); }));
    EXPECT_TRUE(thread.StopWorkerThread(true));
    EXPECT_FALSE(thread.isRunning());
    LvTest::SpinFor(20);
    EXPECT_EQ(set->GetDataSize(), 0u);
    EXPECT_TRUE(mOwner.completed.isEmpty());
    // Orders after a stop wait for the next start.
    mExpression.mHoldAt = nullptr;
    thread.OnNewWorkOrder(Action::Appended, 0, 9, false, false);
    LvTest::SpinFor(20);
    EXPECT_EQ(set->GetDataSize(), 0u);
    EXPECT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, set.get()));
    EXPECT_TRUE(LvTest::SpinUntil([&] { return set->GetDataSize() == 10; }));
}

TEST_F(CalculationThreadTest, DeletingTheThreadWaitsForTheEvaluationItInterrupts)
{
    auto set = MakeSet();
    auto thread = std::make_unique<ZCalculationThread>(QStringLiteral("calc"), false, &mOwner);
    ZCalculationThread* raw = thread.get();
    mExpression.mHoldIndex = 3;
    mExpression.mHoldAt = [raw] { return !raw->GetCalcInProgress(); };
    thread->StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread->OnNewWorkOrder(Action::Appended, 0, 99, false, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mExpression.mHolding.load(); }));
    thread.reset();
    // The worker was inside the expression; it has left it for good.
    EXPECT_EQ(mExpression.mActive.load(), 0);
    const long long evaluations = mExpression.mPointEvaluations.load();
    LvTest::SpinFor(20);
    EXPECT_EQ(mExpression.mPointEvaluations.load(), evaluations);
    EXPECT_EQ(set->GetDataSize(), 0u);
    EXPECT_TRUE(mOwner.completed.isEmpty());
}

TEST_F(CalculationThreadTest, DataSetDestroyedBeforeItsResultsLandTakesNothing)
{
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(ZData::DataValueChangeAction::Appended, 0, 99, false, false);
    QElapsedTimer waited;
    waited.start();
    while (mExpression.mPointEvaluations.load() < 100 && waited.elapsed() < 5000)
        QThread::yieldCurrentThread();
    set.reset();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !thread.GetCalcInProgress(); }));
    LvTest::SpinFor(20);
    EXPECT_TRUE(mOwner.completed.isEmpty());
    // A new data set takes the next results.
    auto next = MakeSet();
    ASSERT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, next.get()));
    thread.OnNewWorkOrder(ZData::DataValueChangeAction::Appended, 0, 9, false, false);
    EXPECT_TRUE(WaitForOrders(1));
    EXPECT_EQ(next->GetDataSize(), 10u);
}

TEST_F(CalculationThreadTest, ThreadsOfOneExpressionNeverEvaluateItAtOnce)
{
    mExpression.mA = Column(200000, 0.0, 1.0);
    mExpression.mB = Column(200000, 0.0, 2.0);
    auto first = MakeSet();
    auto second = MakeSet();
    PointwiseCalculationExpression other;
    other.mA = mExpression.mA;
    other.mB = mExpression.mB;
    auto third = MakeSet();
    ZCalculationThread a(QStringLiteral("a"), false, &mOwner);
    ZCalculationThread b(QStringLiteral("b"), false, &mOwner);
    ZCalculationThread c(QStringLiteral("c"), false, &mOwner);
    a.StartWorkerThread(&mExpression, nullptr, {}, first.get());
    b.StartWorkerThread(&mExpression, nullptr, {}, second.get());
    c.StartWorkerThread(&other, nullptr, {}, third.get());
    a.OnNewWorkOrder(Action::Appended, 0, 199999, false, false);
    b.OnNewWorkOrder(Action::Appended, 0, 199999, false, false);
    c.OnNewWorkOrder(Action::Appended, 0, 199999, false, false);
    ASSERT_TRUE(LvTest::SpinUntil(
        [&] {
            return first->GetDataSize() == 200000 && second->GetDataSize() == 200000
                && third->GetDataSize() == 200000;
        },
        30000));
    EXPECT_EQ(mExpression.mMostActive.load(), 1);
    EXPECT_EQ(Dependents(*second).value(199999), 3.0 * 199999);
}

TEST_F(CalculationThreadTest, EditMadeWhileAResultIsPendingWinsOverThatResult)
{
    auto set = MakeSet(10);
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    // The worker computes the order; its notice waits in the main queue
    // because no events run until the edit is made.
    thread.OnNewWorkOrder(Action::Modified, 0, 9, false, false);
    QElapsedTimer waited;
    waited.start();
    while (mExpression.mPointEvaluations.load() < 10 && waited.elapsed() < 5000)
        QThread::yieldCurrentThread();
    ASSERT_EQ(mExpression.mPointEvaluations.load(), 10);
    set->_ModifyDataAtIndex(4, ZDataValue(4.0), ZDataValue(77.0), true);
    // Let the pending notice (and any later one) run.
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !thread.GetCalcInProgress(); }));
    LvTest::SpinFor(20);
    EXPECT_EQ(Dependents(*set).value(4), 77.0);
    EXPECT_TRUE(mOwner.completed.isEmpty());

    // An order made after the edit is the later one: it overwrites.
    thread.OnNewWorkOrder(Action::Modified, 0, 9, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    EXPECT_EQ(Dependents(*set), Column(10, 1000.0, 1.0));
}

TEST_F(CalculationThreadTest, EditOutsideAPendingResultsRowsLetsItLand)
{
    auto set = MakeSet(20);
    ZCalculationThread thread(QStringLiteral("calc"), true, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    // Immediate orders write at once; edits before them are older.
    set->_ModifyDataAtIndex(15, ZDataValue(15.0), ZDataValue(55.0), true);
    thread.OnNewWorkOrder(Action::Modified, 0, 9, false, false);
    EXPECT_EQ(Dependents(*set).mid(0, 10), Column(10, 1000.0, 1.0));
    EXPECT_EQ(Dependents(*set).value(15), 55.0);
    EXPECT_EQ(mOwner.completed.size(), 1);
}

TEST_F(CalculationThreadTest, LongOrderLandsInSlicesAndIsReportedOnce)
{
    const int points = 2 * ZCalculationThread::sLandingSlice + 500;
    mExpression.mA = Column(points, 0.0, 1.0);
    mExpression.mB = Column(points, 0.0, 0.0);
    auto set = MakeSet(unsigned(points) + 1000);
    LvTest::ZEventSpy<ZDataSet&, ZData::ZDataChangedEventArgs&, unsigned int> spy(set->DataSetValuesChanged,
        [](ZDataSet&, ZData::ZDataChangedEventArgs& args) { return args.mFirstIndex; });
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Appended, 0, unsigned(points) - 1, false, false);
    ASSERT_TRUE(WaitForOrders(1));
    // Three writes; the last one removed the thousand old points after it.
    EXPECT_GE(spy.Count(), 3);
    EXPECT_EQ(set->GetDataSize(), unsigned(points));
    EXPECT_EQ(Dependents(*set).value(points - 1), double(points - 1));
    ASSERT_EQ(mOwner.completed.size(), 1);
    EXPECT_EQ(mOwner.completed[0].start, 0u);
    EXPECT_EQ(mOwner.completed[0].end, unsigned(points) - 1);
}

TEST_F(CalculationThreadTest, EditBetweenSlicesDropsTheRestOfTheLandingOrder)
{
    const int points = 2 * ZCalculationThread::sLandingSlice + 500;
    mExpression.mA = Column(points, 0.0, 1.0);
    mExpression.mB = Column(points, 0.0, 0.0);
    auto set = MakeSet(unsigned(points));
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    const unsigned int edited = unsigned(ZCalculationThread::sLandingSlice) + 10;
    bool editQueued = false;
    // After the first slice is written, the user's edit runs before the
    // next slice's turn.
    auto onChanged = [&](ZDataSet& changed, ZData::ZDataChangedEventArgs&) {
        if (editQueued)
            return;
        editQueued = true;
        ZDataSet* target = &changed;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, edited] { target->_ModifyDataAtIndex(edited, ZDataValue(0.0), ZDataValue(-5.0), true); },
            Qt::QueuedConnection);
    };
    LvTest::ZEventSpy<ZDataSet&, ZData::ZDataChangedEventArgs&, unsigned int> spy(
        set->DataSetValuesChanged, [&](ZDataSet& changed, ZData::ZDataChangedEventArgs& args) {
            onChanged(changed, args);
            return args.mFirstIndex;
        });
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Modified, 0, unsigned(points) - 1, false, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !thread.GetCalcInProgress() && editQueued; }));
    LvTest::SpinFor(50);
    const QVector<double> values = Dependents(*set);
    EXPECT_EQ(
        values.value(ZCalculationThread::sLandingSlice - 1), double(ZCalculationThread::sLandingSlice - 1));
    EXPECT_EQ(values.value(int(edited)), -5.0);
    // The rows after the first slice kept what they had.
    EXPECT_EQ(values.value(points - 1), -1.0);
    EXPECT_TRUE(mOwner.completed.isEmpty());
}

// Logs how long the owner's thread is held while one order of 500,000
// points lands in the data set: no event may run in that time. The figure
// for the goal (under 50 ms) comes from the Release benchmark.
TEST_F(CalculationThreadTest, LandingHalfAMillionPointsIsMeasured)
{
    const int points = 500000;
    mExpression.mA = Column(points, 0.0, 1.0);
    mExpression.mB = Column(points, 0.0, 1.0);
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    thread.StartWorkerThread(&mExpression, nullptr, {}, set.get());
    thread.OnNewWorkOrder(Action::Appended, 0, points - 1, false, false);
    qint64 longest = 0;
    QElapsedTimer total;
    total.start();
    while (mOwner.completed.isEmpty() && total.elapsed() < 60000) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = qMax(longest, pass.elapsed());
    }
    ASSERT_EQ(mOwner.completed.size(), 1);
    EXPECT_EQ(set->GetDataSize(), unsigned(points));
    qCInfo(lcDataRepository) << "Main thread held" << longest << "ms while 500,000 calculated points landed";
}

} // namespace CalculationThreadTestNs

namespace CalculationThreadTestNs {

TEST_F(CalculationThreadTest, OrdersArePendingUntilTheirResultsHaveLanded)
{
    auto set = MakeSet();
    ZCalculationThread thread(QStringLiteral("calc"), false, &mOwner);
    EXPECT_FALSE(thread.HasPendingWorkOrders());
    std::atomic<bool> release { false };
    mExpression.mHoldIndex = 5;
    mExpression.mHoldAt = [&] { return release.load(); };
    ASSERT_TRUE(thread.StartWorkerThread(&mExpression, nullptr, {}, set.get()));
    thread.OnNewWorkOrder(Action::Appended, 0, 9, false, false);
    EXPECT_TRUE(thread.HasPendingWorkOrders());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return mExpression.mHolding.load(); }));
    // Taken from the queue, being evaluated.
    EXPECT_TRUE(thread.HasPendingWorkOrders());
    EXPECT_EQ(set->GetDataSize(), 0u);

    release = true;
    EXPECT_TRUE(LvTest::SpinUntil([&] { return !thread.HasPendingWorkOrders(); }));
    EXPECT_EQ(set->GetDataSize(), 10u);
    mExpression.mHoldAt = nullptr;
}

} // namespace CalculationThreadTestNs
