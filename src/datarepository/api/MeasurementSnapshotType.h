#pragma once

namespace ZData {

// What a snapshot measurement holds copies of: 1 histograms (bins and
// counts), 2 spectra (frequencies and amplitudes); 0 is no valid kind.
struct MeasurementSnapshotType
{
    enum Enum : int { None = 0, Histogram = 1, FFT = 2 };
};

} // namespace ZData
