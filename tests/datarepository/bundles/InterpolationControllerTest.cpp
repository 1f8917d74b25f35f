#include "datarepository/bundles/ZInterpolationController.h"

#include "doubles/FakeDataInfo.h"
#include "doubles/RecordingInputOwner.h"
#include "doubles/RecordingRootAdapter.h"
#include "doubles/ScriptedMeasurement.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/events/ZOneArgDelegate.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/tokens/ZDataToken.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/adapters/ZDataInput.h"

#include <QThread>
#include <QUuid>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace InterpolationControllerTestNs {

using Error = ZData::DataError;
using Method = ZData::InterpolationMethod;
using Args = ZData::ZInterpolatedValuesResultArgs;

ZDataValue Excluded(double number)
{
    ZDataValue value(number);
    value.SetFlags(ZDataValue::Excluded | ZDataValue::RealKind);
    return value;
}

ZDataValue Imaginary(double number)
{
    ZDataValue value(number);
    value.SetFlags(ZDataValue::ImaginaryKind);
    return value;
}

QVector<ZDataValue> Values(const QVector<double>& numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

// Data-set information whose dependent-data order a test chooses.
class OrderedDataInfo : public FakeDataInfo
{
public:
    bool sortedAscending = false;
    bool IsDependentDataSortedAscending() override { return sortedAscending; }
};

// A root whose range reads can be held at a gate: the next range read waits
// until the test opens the gate. Counts range reads and those in progress.
class GatedRootAdapter : public RecordingRootAdapter
{
public:
    using RecordingRootAdapter::GetDataRangeAtIndex;
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& values) override
    {
        ++rangeReads;
        ++readsInProgress;
        if (holdNextRead.exchange(false)) {
            held = true;
            std::unique_lock<std::mutex> lock(mGateMutex);
            mGate.wait(lock, [this] { return mOpen; });
        }
        const ZData::DataError::Enum result = RecordingRootAdapter::GetDataRangeAtIndex(first, count, values);
        --readsInProgress;
        return result;
    }

    void OpenGate()
    {
        {
            std::lock_guard<std::mutex> lock(mGateMutex);
            mOpen = true;
        }
        mGate.notify_all();
    }

    std::atomic<bool> holdNextRead { false };
    std::atomic<bool> held { false };
    std::atomic<int> rangeReads { 0 };
    std::atomic<int> readsInProgress { 0 };

private:
    std::mutex mGateMutex;
    std::condition_variable mGate;
    bool mOpen = false;
};

// One input of a test: its values (and independent values, here times that
// differ from the values) over a gated root.
class TestInput
{
public:
    TestInput(const QVector<ZDataValue>& values, bool sortedAscending)
    {
        root = new GatedRootAdapter;
        root->dependents = values;
        for (int i = 0; i < values.size(); ++i)
            root->independents.append(ZDataValue(1000.0 + i));
        info.sortedAscending = sortedAscending;
        info.token = ZDataToken(
            measurement.mID, ExperimentUID(QUuid::createUuid()), measurement.mType, measurement.mDefaultUnit);
        root->dataInfo = &info;
        input = std::make_unique<ZDataInput>(&owner);
        measurement.OfferRoot(info.GetDataSetID(), root);
        input->ConnectToData(&measurement, info.GetDataSetID(), false);
    }

    ZDataInput* operator->() const { return input.get(); }
    ZDataInput* get() const { return input.get(); }

    ScriptedMeasurement measurement;
    OrderedDataInfo info;
    RecordingInputOwner owner;
    GatedRootAdapter* root = nullptr; // owned by the input
    std::unique_ptr<ZDataInput> input;
};

// Opens a gate when it goes out of scope, so a failing test never leaves a
// worker waiting at it while its controller waits for the worker.
struct GateOpener
{
    GatedRootAdapter* root;
    ~GateOpener() { root->OpenGate(); }
};

// The controller's answers, copied as they come, and its deletion requests.
struct ControllerEvents
{
    explicit ControllerEvents(ZInterpolationController& controller)
        : answers(controller.CompletedEvent, [](ZInterpolationController&, Args& args) { return args; })
        , deletionRequests(controller.RequestDeletionEvent)
    { }
    LvTest::ZEventSpy<ZInterpolationController&, Args&, Args> answers;
    LvTest::ZEventSpy<ZInterpolationController&, ZNullTypelist> deletionRequests;
};

QVector<double> Numbers(const QVector<ZDataValue>& values)
{
    QVector<double> numbers;
    for (const ZDataValue& v : values)
        numbers.append(v.GetNumber());
    return numbers;
}

// The main thread needs its message queue for the worker's answers.
class InterpolationControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { mMainQueue.AdoptThread(QThread::currentThread()); }

    // Asks and waits for the worker's answer.
    Args AskWorker(ZInterpolationController& controller, ControllerEvents& recorder, Method::Enum method,
        ZDataInput* y, ZDataInput* x, double v)
    {
        const int before = recorder.answers.Count();
        controller.RequestListOfInterpolatedValues(method, y, x, ZDataValue(v));
        EXPECT_TRUE(LvTest::SpinUntil([&] { return recorder.answers.Count() > before; }, 10000));
        return recorder.answers.Count() > before ? recorder.answers.Last() : Args();
    }

    _ThreadWithMessageQueueQT mMainQueue;
};

// The tests stay inside the namespace: a unity batch then never sees two
// files' helpers at once.

TEST_F(InterpolationControllerTest, SortedDataAnswerAtOnceAgainstHandComputedValues)
{
    // x sorted ascending; the data set's independent values (1000, 1001...)
    // differ from them, and the search must use the x values.
    TestInput x(Values({ 1.0, 2.0, 4.0, 8.0 }), true);
    TestInput y(Values({ 10.0, 20.0, 40.0, 80.0 }), false);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    struct Case
    {
        const char* what;
        Method::Enum method;
        double v;
        Error::Enum error;
        QVector<double> values;
        bool hasPrevious;
        bool hasNext;
    };
    const Case cases[] = {
        { "between, linear", Method::Linear, 3.0, Error::NoError, { 30.0 }, true, true },
        { "between, next", Method::NextValue, 3.0, Error::NoError, { 40.0 }, true, true },
        { "between, previous", Method::PreviousValue, 3.0, Error::NoError, { 20.0 }, true, true },
        { "between, nearest tie", Method::NearestPoint, 3.0, Error::NoError, { 20.0 }, true, true },
        { "between, nearest", Method::NearestPoint, 3.5, Error::NoError, { 40.0 }, true, true },
        { "between rows 2 and 3, linear", Method::Linear, 6.0, Error::NoError, { 60.0 }, true, true },
        { "on a sample", Method::Linear, 4.0, Error::NoError, { 40.0 }, true, true },
        { "on a sample, next", Method::NextValue, 4.0, Error::NoError, { 40.0 }, true, true },
        { "on the first sample", Method::NearestPoint, 1.0, Error::NoError, { 10.0 }, false, true },
        { "on the last sample", Method::PreviousValue, 8.0, Error::NoError, { 80.0 }, true, false },
        { "before the first sample", Method::Linear, 0.5, Error::ValueNotFound, {}, false, false },
        { "after the last sample", Method::Linear, 9.0, Error::ValueNotFound, {}, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.answers.Clear();
        controller.RequestListOfInterpolatedValues(c.method, y.get(), x.get(), ZDataValue(c.v));
        ASSERT_EQ(recorder.answers.Count(), 1); // at once, no event loop needed
        const Args& a = recorder.answers.First();
        EXPECT_EQ(a.mError, c.error);
        EXPECT_EQ(Numbers(a.mValues), c.values);
        EXPECT_EQ(a.mHasPrevious, c.hasPrevious);
        EXPECT_EQ(a.mHasNext, c.hasNext);
        EXPECT_FALSE(a.mAsynchronous);
        EXPECT_EQ(a.mMethod, c.method);
        EXPECT_DOUBLE_EQ(a.mRequestedValue.GetNumber(), c.v);
    }
    // Nothing went to a worker.
    EXPECT_EQ(x.root->rangeReads.load(), y.root->rangeReads.load());
}

TEST_F(InterpolationControllerTest, SortedDataAnswerSkipsUnusablePairsOnBothSides)
{
    // Row 2 has an excluded x, row 3 a NaN y, row 4 an imaginary x: the
    // segment joins rows 1 and 5.
    QVector<ZDataValue> xs = Values({ 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 });
    xs[2] = Excluded(3.0);
    xs[4] = Imaginary(5.0);
    QVector<ZDataValue> ys = Values({ 10.0, 20.0, 30.0, 0.0, 50.0, 60.0 });
    ys[3] = ZDataValue(ZDoubleHelper::Nan);
    TestInput x(xs, true);
    TestInput y(ys, false);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    controller.RequestListOfInterpolatedValues(Method::Linear, y.get(), x.get(), ZDataValue(4.0));
    ASSERT_EQ(recorder.answers.Count(), 1);
    EXPECT_EQ(recorder.answers.At(0).mError, Error::NoError);
    // (4 - 2) * ((60 - 20) / (6 - 2)) + 20
    EXPECT_EQ(Numbers(recorder.answers.At(0).mValues), QVector<double>({ 40.0 }));

    // Nothing usable after the row found: not found, though a previous row exists.
    QVector<ZDataValue> tail = Values({ 1.0, 2.0, 3.0 });
    tail[2] = Excluded(3.0);
    TestInput shortX(tail, true);
    recorder.answers.Clear();
    controller.RequestListOfInterpolatedValues(Method::Linear, y.get(), shortX.get(), ZDataValue(2.5));
    ASSERT_EQ(recorder.answers.Count(), 1);
    EXPECT_EQ(recorder.answers.At(0).mError, Error::ValueNotFound);
    EXPECT_TRUE(recorder.answers.At(0).mHasPrevious);
    EXPECT_TRUE(recorder.answers.At(0).mValues.isEmpty());
}

TEST_F(InterpolationControllerTest, InvalidRequestsAreAnsweredAtOnce)
{
    TestInput x(Values({ 1.0, 2.0 }), true);
    TestInput y(Values({ 10.0, 20.0 }), false);
    ZDataInput unconnected(&x.owner);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    struct Case
    {
        const char* what;
        Method::Enum method;
        ZDataInput* y;
        ZDataValue v;
        Error::Enum error;
    };
    ZDataValue marked(1.5);
    marked.SetFlags(0x10000000u | ZDataValue::RealKind);
    const Case cases[] = {
        { "imaginary value", Method::Linear, y.get(), Imaginary(1.5), Error::InvalidValue },
        { "empty value", Method::Linear, y.get(), ZDataValue(), Error::InvalidValue },
        { "NaN value", Method::Linear, y.get(), ZDataValue(ZDoubleHelper::Nan), Error::InvalidValue },
        { "invalid marks", Method::Linear, y.get(), marked, Error::InvalidValue },
        { "no method", Method::None, y.get(), ZDataValue(1.5), Error::InvalidValue },
        { "no y input", Method::Linear, nullptr, ZDataValue(1.5), Error::NoDataConnection },
        { "unconnected y input", Method::Linear, &unconnected, ZDataValue(1.5), Error::NoDataConnection },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.answers.Clear();
        controller.RequestListOfInterpolatedValues(c.method, c.y, x.get(), c.v);
        ASSERT_EQ(recorder.answers.Count(), 1);
        EXPECT_EQ(recorder.answers.At(0).mError, c.error);
        EXPECT_TRUE(recorder.answers.At(0).mValues.isEmpty());
        EXPECT_FALSE(recorder.answers.At(0).mAsynchronous);
    }
}

TEST_F(InterpolationControllerTest, WorkerFindsEveryCrossingOfUnsortedDataInRowOrder)
{
    // v = 5. Rows: 0 (0) and 1 (10) cross; 1 and 2 (2) cross back; row 3 is
    // at 5; 4 (8) and 5 (1) cross; row 6 is skipped (its y is excluded), so 5
    // (1) joins row 7 (9) and crosses; rows 8 (NaN x) and 9 (imaginary x) are
    // skipped; row 10 is at 5 and last.
    QVector<ZDataValue> xs = Values({ 0.0, 10.0, 2.0, 5.0, 8.0, 1.0, 3.0, 9.0, 0.0, 0.0, 5.0 });
    QVector<ZDataValue> ys = Values({ 0.0, 100.0, 40.0, 77.0, 80.0, 10.0, 0.0, 170.0, 1.0, 2.0, 33.0 });
    ys[6] = Excluded(500.0);
    xs[8] = ZDataValue(ZDoubleHelper::Nan);
    xs[9] = Imaginary(5.0);
    TestInput x(xs, false);
    TestInput y(ys, false);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    struct Case
    {
        Method::Enum method;
        QVector<double> values;
    };
    const Case cases[] = {
        { Method::Linear, { 50.0, 62.5, 77.0, 50.0, 90.0, 33.0 } },
        { Method::NextValue, { 100.0, 40.0, 77.0, 10.0, 170.0, 33.0 } },
        { Method::PreviousValue, { 0.0, 100.0, 77.0, 80.0, 10.0, 33.0 } },
        { Method::NearestPoint, { 0.0, 40.0, 77.0, 80.0, 10.0, 33.0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        const Args a = AskWorker(controller, recorder, c.method, y.get(), x.get(), 5.0);
        EXPECT_EQ(a.mError, Error::NoError);
        EXPECT_TRUE(a.mAsynchronous);
        EXPECT_EQ(a.mMethod, c.method);
        EXPECT_DOUBLE_EQ(a.mRequestedValue.GetNumber(), 5.0);
        EXPECT_EQ(Numbers(a.mValues), c.values);
        EXPECT_TRUE(a.mHasPrevious);
        EXPECT_TRUE(a.mHasNext);
    }
    // Linear results carry the interpolated mark, points at v keep their flags.
    const Args a = AskWorker(controller, recorder, Method::Linear, y.get(), x.get(), 5.0);
    ASSERT_EQ(a.mValues.size(), 6);
    EXPECT_EQ(a.mValues[0].GetFlags(), 0x100u | ZDataValue::RealKind);
    EXPECT_EQ(a.mValues[2].GetFlags(), static_cast<quint32>(ZDataValue::RealKind));

    // Only one side of v met: nothing found, and the flags tell which side.
    const Args below = AskWorker(controller, recorder, Method::Linear, y.get(), x.get(), 50.0);
    EXPECT_EQ(below.mError, Error::ValueNotFound);
    EXPECT_TRUE(below.mValues.isEmpty());
    EXPECT_TRUE(below.mHasPrevious);
    EXPECT_FALSE(below.mHasNext);
}

TEST_F(InterpolationControllerTest, WorkerCrossingsAcrossReadBlocksAreNeitherLostNorRepeated)
{
    // Block 1 (rows 0-99999) rises to v at its last row. Block 2 starts with
    // 500000 and is unusable after it; block 3 holds one row at 0, so the
    // pair (500000, 0) crosses v across the unusable rows and the block edge.
    const int n = 2 * 100000 + 1;
    QVector<ZDataValue> xs(n, ZDataValue(ZDoubleHelper::Nan));
    QVector<ZDataValue> ys(n, ZDataValue(1.0));
    for (int i = 0; i < 100000; ++i) {
        xs[i] = ZDataValue(static_cast<double>(i));
        ys[i] = ZDataValue(2.0 * i);
    }
    xs[100000] = ZDataValue(500000.0);
    ys[100000] = ZDataValue(1000.0);
    xs[n - 1] = ZDataValue(0.0);
    ys[n - 1] = ZDataValue(0.0);
    TestInput x(xs, false);
    TestInput y(ys, false);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    const double v = 99999.0;
    const Args a = AskWorker(controller, recorder, Method::Linear, y.get(), x.get(), v);
    EXPECT_EQ(a.mError, Error::NoError);
    // The point at v, then (v - 500000) * ((0 - 1000) / (0 - 500000)) + 1000.
    const double crossing = (v - 500000.0) * (-1000.0 / -500000.0) + 1000.0;
    EXPECT_EQ(Numbers(a.mValues), QVector<double>({ 2.0 * v, crossing }));
    EXPECT_EQ(x.root->rangeReads.load(), 3);
}

TEST_F(InterpolationControllerTest, WorkerAnswersEmptyAndUnconnectedInputs)
{
    TestInput x(Values({ 0.0, 10.0 }), false);
    TestInput empty(QVector<ZDataValue>(), false);
    ZDataInput unconnected(&x.owner);
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    const Args none = AskWorker(controller, recorder, Method::Linear, empty.get(), x.get(), 5.0);
    EXPECT_EQ(none.mError, Error::NoError);
    EXPECT_TRUE(none.mValues.isEmpty());
    EXPECT_TRUE(none.mAsynchronous);

    const Args noX = AskWorker(controller, recorder, Method::Linear, x.get(), &unconnected, 5.0);
    EXPECT_EQ(noX.mError, Error::NoDataConnection);
    const Args nullX = AskWorker(controller, recorder, Method::Linear, x.get(), nullptr, 5.0);
    EXPECT_EQ(nullX.mError, Error::NoDataConnection);

    // A failed read ends the pass with its error.
    x.root->failReadsWith = Error::StorageBufferError;
    TestInput y(Values({ 1.0, 2.0 }), false);
    const Args failed = AskWorker(controller, recorder, Method::Linear, y.get(), x.get(), 5.0);
    EXPECT_EQ(failed.mError, Error::StorageBufferError);
    EXPECT_TRUE(failed.mValues.isEmpty());
}

TEST_F(InterpolationControllerTest, NewRequestStopsTheRunningPassWithoutAnAnswer)
{
    TestInput x(Values({ 0.0, 10.0, 0.0 }), false);
    TestInput y(Values({ 0.0, 100.0, 0.0 }), false);
    ZInterpolationController controller;
    GateOpener opener { x.root };
    ControllerEvents recorder(controller);

    x.root->holdNextRead = true;
    controller.RequestListOfInterpolatedValues(Method::Linear, y.get(), x.get(), ZDataValue(5.0));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return x.root->held.load(); }));
    controller.RequestListOfInterpolatedValues(Method::Linear, y.get(), x.get(), ZDataValue(2.0));
    x.root->OpenGate();

    ASSERT_TRUE(LvTest::SpinUntil([&] { return !recorder.answers.IsEmpty(); }, 10000));
    LvTest::SpinFor(200);
    ASSERT_EQ(recorder.answers.Count(), 1);
    EXPECT_DOUBLE_EQ(recorder.answers.At(0).mRequestedValue.GetNumber(), 2.0);
    EXPECT_EQ(Numbers(recorder.answers.At(0).mValues), QVector<double>({ 20.0, 20.0 }));
}

TEST_F(InterpolationControllerTest, CancelledPassesAcknowledgeBeforeTheirInputsGo)
{
    auto x = std::make_unique<TestInput>(Values({ 0.0, 10.0, 0.0 }), false);
    auto y = std::make_unique<TestInput>(Values({ 0.0, 100.0, 0.0 }), false);
    GatedRootAdapter* xRoot = x->root;
    GatedRootAdapter* yRoot = y->root;
    ZInterpolationController controller;
    ControllerEvents recorder(controller);

    // Pass 1 is held inside its first read; pass 2 waits behind it.
    xRoot->holdNextRead = true;
    controller.RequestListOfInterpolatedValues(Method::Linear, y->get(), x->get(), ZDataValue(5.0));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return xRoot->held.load(); }));
    controller.RequestListOfInterpolatedValues(Method::Linear, y->get(), x->get(), ZDataValue(2.0));
    InterpolationParameters pending;
    controller.GetInterpolationParameters(pending);
    EXPECT_EQ(pending.mXInput, x->get());
    EXPECT_DOUBLE_EQ(pending.mValue.GetNumber(), 2.0);

    controller.CancelInterpolation();
    InterpolationParameters none;
    controller.GetInterpolationParameters(none);
    EXPECT_EQ(none.mXInput, nullptr);

    // The gate opens a little later, while this thread waits for the
    // acknowledgement; the wait must outlast the held read.
    std::thread opener([xRoot] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        xRoot->OpenGate();
    });
    controller.WaitForCancellation();
    EXPECT_EQ(xRoot->readsInProgress.load(), 0);
    EXPECT_EQ(yRoot->readsInProgress.load(), 0);
    opener.join();
    const int xReads = xRoot->rangeReads.load();
    const int yReads = yRoot->rangeReads.load();

    // The inputs can go now: neither pass reads them again or answers.
    x.reset();
    y.reset();
    LvTest::SpinFor(300);
    EXPECT_TRUE(recorder.answers.IsEmpty());
    EXPECT_EQ(xReads, 1);
    EXPECT_LE(yReads, 1);

    // The controller still serves later requests.
    TestInput x2(Values({ 0.0, 10.0 }), false);
    TestInput y2(Values({ 0.0, 100.0 }), false);
    const Args later = AskWorker(controller, recorder, Method::Linear, y2.get(), x2.get(), 5.0);
    EXPECT_EQ(Numbers(later.mValues), QVector<double>({ 50.0 }));
}

TEST_F(InterpolationControllerTest, DeletingTheControllerWaitsForTheRunningPass)
{
    TestInput x(Values({ 0.0, 10.0 }), false);
    TestInput y(Values({ 0.0, 100.0 }), false);
    auto controller = std::make_unique<ZInterpolationController>();
    ControllerEvents recorder(*controller);

    x.root->holdNextRead = true;
    controller->RequestListOfInterpolatedValues(Method::Linear, y.get(), x.get(), ZDataValue(5.0));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return x.root->held.load(); }));
    GatedRootAdapter* root = x.root;
    std::thread opener([root] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        root->OpenGate();
    });
    controller.reset();
    EXPECT_EQ(x.root->readsInProgress.load(), 0);
    EXPECT_EQ(y.root->readsInProgress.load(), 0);
    opener.join();
    LvTest::SpinFor(200);
    EXPECT_TRUE(recorder.answers.IsEmpty());
}

TEST_F(InterpolationControllerTest, IdleControllerAsksForDeletionAfterFifteenSeconds)
{
    TestInput x(Values({ 1.0, 2.0 }), true);
    TestInput y(Values({ 10.0, 20.0 }), false);
    // The controller reads idle time from this clock and looks at it on a
    // short real tick, so each step below waits a tick or two.
    quint64 nowMs = 1000;
    const int tickMs = 20;
    ZInterpolationController controller([&nowMs] { return nowMs; }, tickMs);
    ControllerEvents recorder(controller);

    controller.RequestListOfInterpolatedValues(Method::Linear, y.get(), x.get(), Imaginary(1.5));
    ASSERT_EQ(recorder.answers.Count(), 1);
    EXPECT_EQ(recorder.answers.At(0).mError, Error::InvalidValue);

    nowMs += ZInterpolationController::sIdleTimeoutMs - 1;
    LvTest::SpinFor(5 * tickMs);
    EXPECT_EQ(recorder.deletionRequests.Count(), 0); // not before fifteen seconds

    nowMs += 1;
    ASSERT_TRUE(LvTest::SpinUntil([&] { return recorder.deletionRequests.Count() > 0; }, 5000));
    nowMs += 60000;
    LvTest::SpinFor(5 * tickMs);
    EXPECT_EQ(recorder.deletionRequests.Count(), 1); // once, the timer stopped

    controller.SelfTerminate();
    EXPECT_EQ(recorder.deletionRequests.Count(), 2);
}

} // namespace InterpolationControllerTestNs
