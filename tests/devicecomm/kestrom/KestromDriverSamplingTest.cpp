#include "kestrom/KestromDriverFixture.h"

#include "support/SpinUntil.h"

namespace KestromDriverSamplingTestNs {

using LvTest::Bytes;

class KestromDriverSamplingTest : public LvTest::KestromDriverFixture
{
protected:
    KestromDriverSamplingTest()
        : KestromDriverFixture(true)
    { }

    // Starts every channel at frame 5.
    bool Start(int queues)
    {
        mDriver->CreateSampleQueues(queues);
        QVector<quint16> frames(queues, 5);
        return mDriver->StartSampling(frames.constData());
    }

    // Takes every byte of the channel that arrives until sampling ends.
    QByteArray Drain(int channel)
    {
        QByteArray all;
        char buffer[64];
        qint64 received = 0;
        while (mDriver->GetSampleData(channel, buffer, sizeof buffer, 1, &received))
            all.append(buffer, int(received));
        return all;
    }

    bool WaitForStop()
    {
        return LvTest::SpinUntil([this] { return !mDriver->IsSampling(); });
    }
};

TEST_F(KestromDriverSamplingTest, RecordsAreSplitIntoChannelQueuesAcrossReads)
{
    const QByteArray stream
        = Bytes({ 0xC3, 0, 2, 0, 0xAA, 0xBB, 0xC3, 1, 1, 0, 0xCC, 0xC3, 1, 0, 0, 0xC3, 0, 1, 0, 0xDD });
    for (int split = 1; split < stream.size(); split += 3) {
        SCOPED_TRACE(split);
        for (int at = 0; at < stream.size(); at += split)
            mDevice->QueueBulkIn(0x82, stream.mid(at, split));
        ASSERT_TRUE(Start(2));
        ASSERT_TRUE(LvTest::SpinUntil([this] {
            std::lock_guard<std::mutex> lock(mDevice->mutex);
            return mDevice->bulkIn.empty();
        }));
        EXPECT_TRUE(mDriver->StopSampling(0, 0));
        mDevice->QueueBulkIn(0x82, Bytes({ 0xC3 })); // ends the read in progress
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(Drain(0), Bytes({ 0xAA, 0xBB, 0xDD }));
        EXPECT_EQ(Drain(1), Bytes({ 0xCC }));
        EXPECT_EQ(mDriver->GetLastSampleError(), 0);
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        mDevice->bulkIn.clear();
    }
}

TEST_F(KestromDriverSamplingTest, MalformedStreamEndsSamplingWithItsError)
{
    struct Case
    {
        const char* what;
        int queues;
        QByteArray stream;
        int error;
        QByteArray channel0;
    };
    const Case cases[] = {
        { "bad signature", 2, Bytes({ 0x00, 0xC3, 0, 1, 0, 0xAA }), 4, QByteArray() },
        { "hardware FIFO overflow", 2, Bytes({ 0xC3, 0, 1, 0, 0xAA, 0xC3, 0xF0, 0xC3 }), 2, Bytes({ 0xAA }) },
        { "unknown channel", 4, Bytes({ 0xC3, 5, 1, 0, 0xAA }), 4, QByteArray() },
        { "payload after a bad record is dropped", 2,
            Bytes({ 0xC3, 0, 1, 0, 0xAA, 0x11, 0xC3, 0, 1, 0, 0xBB }), 4, Bytes({ 0xAA }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mDevice->QueueBulkIn(0x82, c.stream);
        ASSERT_TRUE(Start(c.queues));
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(mDriver->GetLastSampleError(), c.error);
        EXPECT_EQ(Drain(0), c.channel0);
    }
}

TEST_F(KestromDriverSamplingTest, OneQueueTakesTheStreamAsItCame)
{
    mDevice->QueueBulkIn(0x82, Bytes({ 0xC3, 0xF0, 1, 2 }));
    ASSERT_TRUE(Start(1));
    EXPECT_EQ(Controls().last().value, 5);
    EXPECT_TRUE(Controls().last().data.isEmpty());
    ASSERT_TRUE(LvTest::SpinUntil([this] {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->bulkIn.empty();
    }));
    mDevice->Unplug(); // the read in progress fails: error 1, status unreadable
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(mDriver->GetLastSampleError(), 1);
    EXPECT_EQ(Drain(0), Bytes({ 0xC3, 0xF0, 1, 2 }));
}

TEST_F(KestromDriverSamplingTest, FullQueueEndsSamplingWithError3)
{
    const QByteArray chunk(KestromDriver::kReadChunk, 'x');
    for (int i = 0; i <= KestromDriver::kQueueSize / KestromDriver::kReadChunk; ++i)
        mDevice->QueueBulkIn(0x82, chunk);
    ASSERT_TRUE(Start(1));
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(mDriver->GetLastSampleError(), 3);
    QByteArray all(KestromDriver::kQueueSize + 10, '\0');
    qint64 received = 0;
    EXPECT_TRUE(mDriver->GetSampleData(0, all.data(), all.size(), 1, &received));
    EXPECT_EQ(received, KestromDriver::kQueueSize);
}

TEST_F(KestromDriverSamplingTest, ReadErrorAsksTheChannelStatus)
{
    struct Case
    {
        int conversionState;
        int error;
    };
    for (const Case& c : { Case { 2, 2 }, Case { 1, 1 } }) {
        SCOPED_TRACE(c.conversionState);
        mDevice->controlIn = [c](const LvTest::ScriptedControl& control, QByteArray& reply) {
            if (control.request != 0xF1)
                return 0;
            reply = QByteArray(16, '\0');
            reply[0] = char(c.conversionState);
            return 16;
        };
        {
            std::lock_guard<std::mutex> lock(mDevice->mutex);
            mDevice->failNextBulkIn = true;
            mDevice->clearedHalts.clear();
        }
        ASSERT_TRUE(Start(2));
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(mDriver->GetLastSampleError(), c.error);
        EXPECT_EQ(Controls().last().request, 0xF1);
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        EXPECT_EQ(mDevice->clearedHalts, (QVector<int> { 0x82, 0x82 })); // at start and after the error
    }
}

TEST_F(KestromDriverSamplingTest, StoppingTheThreadCancelsTheReadOfASilentDevice)
{
    // The stream read waits 15 s for a silent device; the limit stays well below.
    ASSERT_TRUE(Start(2));
    ASSERT_TRUE(mDevice->WaitForWaitingRead(KestromDriver::kStreamEndpoint));
    const int controlsBefore = Controls().size();
    ASSERT_TRUE(LvTest::EndsWithin([this] { mDriver->StopSampleThread(); }, 10000));
    EXPECT_EQ(mDriver->GetLastSampleError(), 0); // a cancelled read is no stream error
    EXPECT_EQ(Controls().size(), controlsBefore); // and asks no channel status
    std::lock_guard<std::mutex> lock(mDevice->mutex);
    EXPECT_GE(mDevice->readsCancelled, 1);
}

TEST_F(KestromDriverSamplingTest, StartSendsFramesOnlyWhenSomeChannelSamples)
{
    mDriver->CreateSampleQueues(2);
    const quint16 none[2] = { 0xFFFF, 0xFFFF };
    EXPECT_TRUE(mDriver->StartSampling(none));
    EXPECT_TRUE(Controls().isEmpty());
    EXPECT_FALSE(mDriver->IsSampling());
    EXPECT_FALSE(mDriver->StartSampling(nullptr));

    const quint16 frames[2] = { 0x0123, 0xFFFF };
    EXPECT_TRUE(mDriver->StartSampling(frames));
    const auto controls = Controls();
    ASSERT_EQ(controls.size(), 1);
    EXPECT_EQ(controls[0].request, 0x82);
    EXPECT_EQ(controls[0].value, 0);
    EXPECT_EQ(controls[0].data, Bytes({ 0x23, 0x01, 0xFF, 0xFF }));
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        EXPECT_EQ(mDevice->clearedHalts, QVector<int> { 0x82 });
    }

    EXPECT_TRUE(mDriver->StopSampling(1, 0x1805));
    EXPECT_EQ(Controls().last().request, 0x83);
    EXPECT_EQ(Controls().last().value, 0x005);
    EXPECT_EQ(Controls().last().index, 1);
    EXPECT_TRUE(Controls().last().data.isEmpty());
}

TEST_F(KestromDriverSamplingTest, SampleDataComesInWholeSamples)
{
    mDevice->QueueBulkIn(0x82, QByteArray("0123456789"));
    ASSERT_TRUE(Start(1));
    ASSERT_TRUE(LvTest::SpinUntil([this] {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->bulkIn.empty();
    }));
    mDriver->StopSampling(0, 0);
    mDevice->Unplug();
    ASSERT_TRUE(WaitForStop());
    char buffer[16] = {};
    qint64 received = 0;
    EXPECT_TRUE(mDriver->GetSampleData(0, buffer, 8, 3, &received));
    EXPECT_EQ(received, 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("012345"));
    EXPECT_TRUE(mDriver->GetSampleData(0, buffer, 8, 3, &received));
    EXPECT_EQ(received, 3);
    EXPECT_FALSE(mDriver->GetSampleData(0, buffer, 8, 3, &received)); // one byte: no whole sample
    EXPECT_EQ(received, 0);
    EXPECT_FALSE(mDriver->GetSampleData(1, buffer, 8, 3, &received)); // no such queue
}

class TabletLoggerStopTest : public LvTest::KestromDriverFixture
{
protected:
    TabletLoggerStopTest()
        : KestromDriverFixture(false, 8)
    { }
};

TEST_F(TabletLoggerStopTest, StopSendsADataByteAndDrainsTheStream)
{
    struct Case
    {
        QByteArray version;
        int drainedReads;
    };
    const Case cases[] = { { Bytes({ 0, 2 }), 2 }, { Bytes({ 0, 1 }), 0 }, { Bytes({ 0xFF, 9 }), 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toHex().constData());
        AnswerRequest(0xF2, { c.version });
        EXPECT_TRUE(mDriver->DoVeskPrep());
        mDevice->QueueBulkIn(0x82, QByteArray(1500, 'a'));
        mDevice->QueueBulkIn(0x82, QByteArray(10, 'b'));
        EXPECT_TRUE(mDriver->StopSampling(0, 0));
        EXPECT_EQ(Controls().last().request, 0x83);
        EXPECT_EQ(Controls().last().data, QByteArray(1, '\0'));
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        int left = 0;
        for (const auto& queued : mDevice->bulkIn)
            left += queued.second.size();
        EXPECT_EQ(left, c.drainedReads == 2 ? 10 : 1510); // two reads of up to 1,000 bytes
        mDevice->bulkIn.clear();
    }
}

} // namespace KestromDriverSamplingTestNs
