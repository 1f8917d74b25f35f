#include "devicecomm/talvo/TalvoBLESensorInfo.h"

#include "doubles/DeviceCommLogCapture.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include <vector>

namespace TalvoBLESensorInfoTestNs {

// Feeds packets "sequence byte + one payload byte (= the sequence)" and
// records the acknowledgements due.
class SequenceFixture : public ::testing::Test
{
protected:
    struct AckSeen
    {
        quint32 map;
        int sequence;
    };

    void Feed(int sequenceByte)
    {
        const unsigned char packet[2]
            = { static_cast<unsigned char>(sequenceByte), static_cast<unsigned char>(sequenceByte & 0x1F) };
        TalvoBLESensorInfo::Ack ack;
        if (info.ReceivePacket(packet, 2, ack))
            acks.push_back({ ack.mMissingMap, ack.mSequence });
    }

    QByteArray Queue()
    {
        QByteArray out(info.GetSampleCount(), '\0');
        info.ReadSamples(out.data(), out.size(), 1);
        return out;
    }

    TalvoBLESensorInfo info;
    std::vector<AckSeen> acks;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

std::vector<int> Samples16(const QByteArray& bytes)
{
    std::vector<int> out;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

} // namespace TalvoBLESensorInfoTestNs

using TalvoBLESensorInfoTestNs::SequenceFixture;

TEST_F(SequenceFixture, EightInOrderPacketsGiveOneAcknowledgement)
{
    for (int s = 0; s < 8; ++s)
        Feed(s);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].map, 0u);
    EXPECT_EQ(acks[0].sequence, 7);
    EXPECT_EQ(Queue(), TalvoBLESensorInfoTestNs::Bytes({ 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST_F(SequenceFixture, ALostPacketIsReportedAndItsResendFillsTheGap)
{
    Feed(0);
    Feed(1);
    Feed(3); // 2 lost: 3 is parked
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].map, 1u << 2);
    EXPECT_EQ(acks[0].sequence, 3);
    EXPECT_EQ(Queue(), TalvoBLESensorInfoTestNs::Bytes({ 0, 1 }));

    Feed(0x80 | 2); // the resend
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[1].map, 0u);
    EXPECT_EQ(acks[1].sequence, 3);
    EXPECT_EQ(Queue(), TalvoBLESensorInfoTestNs::Bytes({ 2, 3 }));
}

TEST_F(SequenceFixture, UnexpectedRetriesAndDuplicatesAreDroppedWithoutAcknowledgement)
{
    LvTest::DeviceCommLogCapture log;
    for (int s = 0; s <= 10; ++s)
        Feed(s);
    acks.clear();
    Queue();
    Feed(0x80 | 5);
    Feed(10);
    Feed(8);
    EXPECT_TRUE(acks.empty());
    EXPECT_EQ(log.Count(QStringLiteral("Ignoring unexpected retry packet 05")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("Ignoring duplicate packet 0a")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("Ignoring duplicate packet 08")), 1);
    EXPECT_EQ(info.GetSampleCount(), 0);
    Feed(11); // still in order after the drops
    EXPECT_EQ(Queue(), TalvoBLESensorInfoTestNs::Bytes({ 11 }));
}

TEST_F(SequenceFixture, SequenceNumbersWrapWithoutAGap)
{
    for (int n = 0; n < 40; ++n)
        Feed(n & 31);
    EXPECT_EQ(info.GetSampleCount(), 40);
    for (const auto& ack : acks)
        EXPECT_EQ(ack.map, 0u);
}

TEST_F(SequenceFixture, AnAcknowledgementRequestIsAnsweredAtOnce)
{
    Feed(0);
    const unsigned char request[1] = { 0x01 };
    TalvoBLESensorInfo::Ack ack;
    ASSERT_TRUE(info.ReceivePacket(request, 1, ack));
    EXPECT_EQ(ack.mSequence, 0);
    EXPECT_EQ(ack.mMissingMap, 0u);
    EXPECT_EQ(info.GetSampleCount(), 1);
}

TEST_F(SequenceFixture, ReadTakesWholeSamplesOnly)
{
    for (int s = 0; s < 7; ++s)
        Feed(s);
    char out[16] = {};
    EXPECT_EQ(info.ReadSamples(out, sizeof(out), 2), 6);
    EXPECT_EQ(info.GetSampleCount(), 1);
    EXPECT_EQ(info.ReadSamples(out, sizeof(out), 0), 0);
}

TEST_F(SequenceFixture, ATriggeredChannelHoldsItsDataUntilTheBurstEnds)
{
    info.mTriggered = true;
    {
        QMutexLocker lock(&info.mMutex);
        info.BeginBurst(4);
    }
    for (int s = 0; s < 4; ++s)
        Feed(s);
    char out[8] = {};
    EXPECT_EQ(info.ReadSamples(out, sizeof(out), 1), 0);
    info.EndBurst();
    EXPECT_EQ(info.ReadSamples(out, sizeof(out), 1), 4);
}

TEST(TalvoBLESensorInfoDeltaTest, DeltaCodesRebuildSixteenBitSamples)
{
    TalvoBLESensorInfo info;
    info.mCompressed = true;
    const auto run = [&](std::initializer_list<int> bytes) {
        const QByteArray data = TalvoBLESensorInfoTestNs::Bytes(bytes);
        QMutexLocker lock(&info.mMutex);
        info.ProcessData(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    };
    const auto take = [&] {
        QByteArray out(info.GetSampleCount(), '\0');
        info.ReadSamples(out.data(), out.size(), 2);
        return TalvoBLESensorInfoTestNs::Samples16(out);
    };
    // Delta13 of 100: low 5 bits 4, extension 3 (3 << 5 = 96).
    run({ 0x84, 0x03 });
    EXPECT_EQ(take(), std::vector<int>({ 100 }));
    run({ 0xA3 }); // Delta5 +3
    run({ 0xBF }); // Delta5 -1
    EXPECT_EQ(take(), std::vector<int>({ 103, 102 }));
    run({ 0x0F }); // repeat 15 times
    EXPECT_EQ(take(), std::vector<int>(15, 102));
    run({ 0xC7 }); // Delta3: 0, then -1
    EXPECT_EQ(take(), std::vector<int>({ 102, 101 }));

    // Delta32 announces four extension bytes: two are not enough.
    run({ 0x21, 0x0A, 0x00 });
    EXPECT_TRUE(take().empty());
    run({ 0x00, 0x00 });
    EXPECT_EQ(take(), std::vector<int>({ 101 + 1 + (0x0A << 5) }));
}

TEST(TalvoBLESensorInfoDeltaTest, ShiftScalesEveryDelta)
{
    TalvoBLESensorInfo info;
    info.mCompressed = true;
    info.mShift = 2;
    const unsigned char plusOne[1] = { 0xA1 };
    {
        QMutexLocker lock(&info.mMutex);
        info.ProcessData(plusOne, 1);
    }
    char out[2] = {};
    ASSERT_EQ(info.ReadSamples(out, 2, 2), 2);
    EXPECT_EQ(out[0], 4);
}
