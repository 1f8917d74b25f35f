#pragma once

#include "interface/sensors/TalvoMeasurement.h"
#include "support/ZEventSpy.h"

#include <QVector>

#include <memory>
#include <vector>

// Helpers for tests of the sample path: the NewData blocks of a hardware
// measurement, and raw sample bytes.
namespace SampleBlocks {

using Points = QVector<ZPointEx<double>>;
using Blocks = LvTest::ZEventSpy<Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs&, Points>;

// Every NewData block of the measurement, copied during the call.
inline std::unique_ptr<Blocks> WatchBlocks(TalvoMeasurement& measurement)
{
    return std::make_unique<Blocks>(
        measurement.NewData, [](Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs& args) {
            return Points(args.mPoints, args.mPoints + args.mCount);
        });
}

// Little-endian 2-byte raw samples.
inline std::vector<unsigned char> Samples(std::initializer_list<int> raw)
{
    std::vector<unsigned char> bytes;
    for (int value : raw) {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
    }
    return bytes;
}

} // namespace SampleBlocks
