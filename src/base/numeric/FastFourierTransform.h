#pragma once

#include <cstddef>
#include <vector>

// A time-stamped sample: the time in seconds, then the value.
struct DataPoint
{
    double time;
    double value;
};

// One-sided amplitude spectrum of equally spaced real samples, computed in
// place by a radix-2 FFT.
//
// Arrays are used from index 1: entries 1 ... n hold the n samples (n a power
// of two, at least 4); entry 0 is not read. After the transform:
//   entry 0            the index (2 ... n/2 + 1) of the largest amplitude, as a
//                      double; 1 when no amplitude is above 0
//   entry 1            |mean of the samples|
//   entries 2 ... n/2  amplitude of bin k - 1: 2 |X(k - 1)| / n
//   entry n/2 + 1      Nyquist amplitude: 2 |X(n/2)| / n
// Entries above n/2 + 1 keep intermediate values of the transform. Bin j lies
// at the frequency j / (n * sampling interval).
//
// The array form works on the caller's buffer and allocates nothing; the
// time-stamped form copies at most 8192 values into a buffer of its own, takes
// the sampling interval from the time stamps and can then name the strongest
// peaks in hertz.
class FastFourierTransform
{
public:
    // The time-stamped form needs this many points.
    static constexpr std::size_t MinimumPoints = 16;
    // The time-stamped form transforms at most this many points.
    static constexpr std::size_t MaximumLength = 8192;

    // Transforms data[1 ... n] in place (see ComputeSpectrum).
    FastFourierTransform(double* data, unsigned long n);
    // Transforms the values of the first power-of-two count of points (at most
    // MaximumLength) into the owned buffer. Status -1 with fewer than
    // MinimumPoints points.
    explicit FastFourierTransform(std::vector<DataPoint>& points);

    FastFourierTransform(const FastFourierTransform&) = delete;
    FastFourierTransform& operator=(const FastFourierTransform&) = delete;

    // The amplitude spectrum as laid out above. False, with the array
    // unchanged, when n is below 4 or not a power of two.
    static bool ComputeSpectrum(double* data, unsigned long n);

    // Forward complex transform X(k) = sum x(j) exp(+2 pi i j k / nn) of nn
    // complex values held as (real, imaginary) pairs in data[1 ... 2 nn].
    // False, with the array unchanged, when nn is below 2 or not a power of two.
    static bool FFT(double* data, unsigned long nn);

    // The count strongest peaks of the owned spectrum, strongest first. Each
    // peak is the largest amplitude among entries 1 ... length/2 below the
    // previous peak's amplitude whose index is more than one away from the
    // previous peak's. Writes the frequency in hertz and the amplitude; a peak
    // that cannot be found (or a transform without owned buffer) gives 0 and 0.
    void GetFrequencyInfo(double* frequencies, double* amplitudes, int count) const;

    // 0 after a transform, -1 when too few points were given.
    int GetStatus() const { return mStatus; }
    // The number of samples transformed by the time-stamped form, else 0.
    std::size_t GetLength() const { return mLength; }
    // The sampling interval taken from the time stamps, else 0.
    double GetInterval() const { return mInterval; }
    // The owned spectrum (length + 1 entries, layout above); null when none.
    const double* GetSpectrum() const { return mBuffer.empty() ? nullptr : mBuffer.data(); }

private:
    double mInterval = 0.0;
    std::size_t mLength = 0;
    int mStatus = 0;
    std::vector<double> mBuffer;
};
