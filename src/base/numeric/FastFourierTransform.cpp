#include "base/numeric/FastFourierTransform.h"

#include <cmath>
#include <limits>
#include <utility>

namespace FastFourierTransformNs {

bool FastFourierIsPowerOfTwo(unsigned long n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Twiddle factors are advanced by w <- w (1 + (cos t - 1) + i sin t), with
// cos t - 1 written as -2 sin^2(t/2) so that small angles lose no precision.
struct FastFourierRotation
{
    explicit FastFourierRotation(double angle)
    {
        const double halfSine = std::sin(0.5 * angle);
        mCosMinusOne = -2.0 * halfSine * halfSine;
        mSine = std::sin(angle);
    }

    void Advance(double& real, double& imaginary) const
    {
        const double oldReal = real;
        real += oldReal * mCosMinusOne - imaginary * mSine;
        imaginary += imaginary * mCosMinusOne + oldReal * mSine;
    }

    double mCosMinusOne;
    double mSine;
};

} // namespace FastFourierTransformNs

FastFourierTransform::FastFourierTransform(double* data, unsigned long n)
{
    ComputeSpectrum(data, n);
}

FastFourierTransform::FastFourierTransform(std::vector<DataPoint>& points)
{
    if (points.size() < MinimumPoints) {
        mStatus = -1;
        return;
    }
    std::size_t length = MaximumLength;
    while (length > points.size())
        length >>= 1;

    mLength = length;
    mBuffer.assign(length + 1, 0.0);
    for (std::size_t index = 0; index < length; ++index)
        mBuffer[index + 1] = points[index].value;
    // length samples span length - 1 sampling intervals.
    mInterval = (points[length - 1].time - points[0].time) / static_cast<double>(length - 1);

    ComputeSpectrum(mBuffer.data(), static_cast<unsigned long>(length));
    mStatus = 0;
}

bool FastFourierTransform::FFT(double* data, unsigned long nn)
{
    if (nn < 2 || !FastFourierTransformNs::FastFourierIsPowerOfTwo(nn))
        return false;

    // Complex value c lives in data[2c + 1] (real) and data[2c + 2]
    // (imaginary). First put the values into bit-reversed order of c.
    unsigned long reversed = 0;
    for (unsigned long index = 0; index < nn; ++index) {
        if (reversed > index) {
            std::swap(data[2 * index + 1], data[2 * reversed + 1]);
            std::swap(data[2 * index + 2], data[2 * reversed + 2]);
        }
        // Increment reversed, counting from its top bit downwards.
        unsigned long bit = nn >> 1;
        while (bit != 0 && (reversed & bit) != 0) {
            reversed ^= bit;
            bit >>= 1;
        }
        reversed |= bit;
    }

    // Combine pairs of transforms of half length into ones of full length:
    // X(m) = E(m) + w^m O(m), X(m + half) = E(m) - w^m O(m), w = exp(2 pi i / full).
    for (unsigned long half = 1; half < nn; half <<= 1) {
        const unsigned long full = half << 1;
        const FastFourierTransformNs::FastFourierRotation rotation(
            6.28318530717959 / static_cast<double>(full));
        double wReal = 1.0;
        double wImaginary = 0.0;
        for (unsigned long m = 0; m < half; ++m) {
            for (unsigned long top = m; top < nn; top += full) {
                double* upper = data + 2 * top + 1;
                double* lower = data + 2 * (top + half) + 1;
                const double productReal = wReal * lower[0] - wImaginary * lower[1];
                const double productImaginary = wReal * lower[1] + wImaginary * lower[0];
                lower[0] = upper[0] - productReal;
                lower[1] = upper[1] - productImaginary;
                upper[0] += productReal;
                upper[1] += productImaginary;
            }
            rotation.Advance(wReal, wImaginary);
        }
    }
    return true;
}

bool FastFourierTransform::ComputeSpectrum(double* data, unsigned long n)
{
    if (n < 4 || !FastFourierTransformNs::FastFourierIsPowerOfTwo(n))
        return false;

    // The n real samples are transformed as n/2 complex values
    // z(j) = x(2j) + i x(2j + 1). With Z their transform and N = n/2, the
    // transforms of the even and odd samples are
    //   E(k) = (Z(k) + conj Z(N - k)) / 2,  O(k) = (Z(k) - conj Z(N - k)) / 2i
    // and X(k) = E(k) + w^k O(k), X(N - k) = conj(E(k) - w^k O(k)) with
    // w = exp(i pi / N). Bin N/2 needs no change; bins 0 and N are finished below.
    const unsigned long halfN = n >> 1;
    FFT(data, halfN);

    const FastFourierTransformNs::FastFourierRotation rotation(
        3.141592653589793 / static_cast<double>(halfN));
    double wReal = 1.0;
    double wImaginary = 0.0;
    rotation.Advance(wReal, wImaginary);
    for (unsigned long k = 1; k < (n >> 2); ++k) {
        double* front = data + 2 * k + 1;
        double* back = data + n - 2 * k + 1;
        const double evenReal = 0.5 * (front[0] + back[0]);
        const double evenImaginary = 0.5 * (front[1] - back[1]);
        const double oddReal = 0.5 * (front[1] + back[1]);
        const double oddImaginary = -0.5 * (front[0] - back[0]);
        const double turnedReal = wReal * oddReal - wImaginary * oddImaginary;
        const double turnedImaginary = wReal * oddImaginary + wImaginary * oddReal;
        front[0] = evenReal + turnedReal;
        front[1] = evenImaginary + turnedImaginary;
        back[0] = evenReal - turnedReal;
        back[1] = -evenImaginary + turnedImaginary;
        rotation.Advance(wReal, wImaginary);
    }

    // Z(0) holds the sums of the even and of the odd samples: X(0) is their
    // sum, X(N) their difference.
    const double evenSum = data[1];
    const double oddSum = data[2];
    const double count = static_cast<double>(n);
    data[1] = std::fabs(evenSum + oddSum) / count;

    // Entry k takes the amplitude of bin k - 1 from entries 2k - 1 and 2k,
    // which lie at or beyond k + 1 and so have not been overwritten yet.
    double largest = 0.0;
    unsigned long largestIndex = 1;
    for (unsigned long k = 2; k <= halfN; ++k) {
        const double real = data[2 * k - 1];
        const double imaginary = data[2 * k];
        const double amplitude = 2.0 * std::sqrt(real * real + imaginary * imaginary) / count;
        data[k] = amplitude;
        if (amplitude > largest) {
            largest = amplitude;
            largestIndex = k;
        }
    }
    const double nyquist = 2.0 * std::fabs(evenSum - oddSum) / count;
    data[halfN + 1] = nyquist;
    if (nyquist > largest)
        largestIndex = halfN + 1;
    data[0] = static_cast<double>(largestIndex);
    return true;
}

void FastFourierTransform::GetFrequencyInfo(double* frequencies, double* amplitudes, int count) const
{
    if (count <= 0)
        return;

    double previousAmplitude = std::numeric_limits<double>::max();
    std::size_t previousIndex = 0;
    for (int peak = 0; peak < count; ++peak) {
        bool found = false;
        std::size_t bestIndex = 0;
        double bestAmplitude = 0.0;
        if (!mBuffer.empty()) {
            for (std::size_t index = 1; index <= mLength / 2; ++index) {
                const double amplitude = mBuffer[index];
                const std::size_t distance
                    = index > previousIndex ? index - previousIndex : previousIndex - index;
                if (amplitude < previousAmplitude && distance > 1 && (!found || amplitude > bestAmplitude)) {
                    found = true;
                    bestIndex = index;
                    bestAmplitude = amplitude;
                }
            }
        }
        if (!found) {
            // No further peak: report none rather than a frequency below zero.
            for (; peak < count; ++peak) {
                frequencies[peak] = 0.0;
                amplitudes[peak] = 0.0;
            }
            return;
        }
        frequencies[peak] = static_cast<double>(bestIndex - 1) / (static_cast<double>(mLength) * mInterval);
        amplitudes[peak] = bestAmplitude;
        previousAmplitude = bestAmplitude;
        previousIndex = bestIndex;
    }
}
