#include "devicecomm/talvo/TalvoBLESensorInfo.h"

#include <QByteArray>
#include <QVector>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

// Decoding 1,000,000 sample packets of one channel (sequence byte and 18
// bytes of samples, the size of a default 20-byte link's notification less
// its own byte) into the channel's queue, drained in 4,096-byte reads as the
// wireless interface's poll does, against a plain copy of the same payload
// bytes into a buffer in the same iteration. "copy_pct" is copy time / decode
// time x 100; "slowdown" is decode time / copy time. Argument: packets lost
// per 100 (each lost packet comes back as a resend after the acknowledgement
// that reports it, as a device sends it).

namespace SampleStreamBenchNs {

constexpr int kPackets = 1000000;
constexpr int kPacketSize = 19;
constexpr int kReadSize = 4096;
constexpr int kPacketsPerRead = kReadSize / (kPacketSize - 1);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The packets as a device numbers them, back to back.
const std::vector<unsigned char>& Packets()
{
    static const std::vector<unsigned char> packets = [] {
        std::vector<unsigned char> out(size_t(kPackets) * kPacketSize);
        for (int n = 0; n < kPackets; ++n) {
            unsigned char* p = out.data() + size_t(n) * kPacketSize;
            p[0] = static_cast<unsigned char>(n & 31);
            for (int i = 1; i < kPacketSize; ++i)
                p[i] = static_cast<unsigned char>(n + i);
        }
        return out;
    }();
    return packets;
}

void BM_DecodeSamplePackets(benchmark::State& state)
{
    const int lossPerHundred = int(state.range(0));
    const std::vector<unsigned char>& packets = Packets();
    std::vector<unsigned char> copy(size_t(kPackets) * (kPacketSize - 1));
    QByteArray drained(kReadSize, '\0');
    double decodeTotal = 0.0;
    double copyTotal = 0.0;
    long long delivered = 0;
    for (auto _ : state) {
        TalvoBLESensorInfo info;
        long long drainedBytes = 0;
        // The last packet sent per sequence number, for resends.
        const unsigned char* sent[32] = {};
        const auto start = Clock::now();
        for (int n = 0; n < kPackets; ++n) {
            const unsigned char* p = packets.data() + size_t(n) * kPacketSize;
            sent[n & 31] = p;
            if (lossPerHundred > 0 && n % 100 < lossPerHundred && n % 32 != 31)
                continue; // lost on the air
            TalvoBLESensorInfo::Ack ack;
            if (info.ReceivePacket(p, kPacketSize, ack) && ack.mMissingMap != 0) {
                for (int s = 0; s < 32; ++s) {
                    if (!(ack.mMissingMap & (1u << s)) || !sent[s])
                        continue;
                    unsigned char resend[kPacketSize];
                    std::memcpy(resend, sent[s], kPacketSize);
                    resend[0] |= 0x80;
                    TalvoBLESensorInfo::Ack again;
                    info.ReceivePacket(resend, kPacketSize, again);
                }
            }
            // The poll takes a full read's worth about every 227 packets.
            if (n % kPacketsPerRead == kPacketsPerRead - 1)
                drainedBytes += info.ReadSamples(drained.data(), kReadSize, 2);
        }
        for (int taken = 1; taken > 0; drainedBytes += taken)
            taken = info.ReadSamples(drained.data(), kReadSize, 2);
        const auto decoded = Clock::now();
        for (int n = 0; n < kPackets; ++n)
            std::memcpy(copy.data() + size_t(n) * (kPacketSize - 1),
                packets.data() + size_t(n) * kPacketSize + 1, kPacketSize - 1);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        if (drainedBytes != (long long)kPackets * (kPacketSize - 1)) {
            state.SkipWithError("the stream lost samples");
            return;
        }
        decodeTotal += Seconds(start, decoded);
        copyTotal += Seconds(decoded, copied);
        delivered += kPackets;
        state.SetIterationTime(Seconds(start, decoded));
    }
    state.counters["copy_pct"] = decodeTotal > 0 ? 100.0 * copyTotal / decodeTotal : 0.0;
    state.counters["slowdown"] = copyTotal > 0 ? decodeTotal / copyTotal : 0.0;
    state.counters["packets_per_s"] = decodeTotal > 0 ? double(delivered) / decodeTotal : 0.0;
}

} // namespace SampleStreamBenchNs

BENCHMARK(SampleStreamBenchNs::BM_DecodeSamplePackets)
    ->Arg(0)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
