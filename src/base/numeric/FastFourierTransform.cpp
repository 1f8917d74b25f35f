#include "base/numeric/FastFourierTransform.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace FastFourierTransformNs {

bool FastFourierIsPowerOfTwo(unsigned long n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// What a transform of nn points needs besides the data, computed once per
// size and kept for the life of the program; any thread may ask.
//
// The twiddle factors, each stage's own run back to back so that a
// butterfly pass reads them in order: for the stage combining halves of h
// points, entries h - 1 ... 2h - 2 hold exp(2 pi i m / 2h), m = 0 ... h - 1,
// as (real, imaginary) pairs, each computed directly rather than by a
// recurrence. The swaps: the pairs (index, bit-reversed index) with the
// index the smaller.
struct FastFourierPlan
{
    std::vector<double> twiddles;
    std::vector<unsigned int> swaps;
    // exp(i pi m / nn), m = 0 ... nn/2 - 1: the turns that finish the
    // spectrum of 2 nn real samples from their transform as nn complex ones.
    std::vector<double> halfTurns;
};

const FastFourierPlan& FastFourierPlanFor(unsigned long nn)
{
    static std::mutex lock;
    static std::map<unsigned long, FastFourierPlan> plans;
    std::lock_guard<std::mutex> guard(lock);
    FastFourierPlan& plan = plans[nn];
    if (plan.twiddles.empty()) {
        plan.twiddles.resize(2 * nn);
        for (unsigned long half = 1; half < nn; half <<= 1) {
            double* run = plan.twiddles.data() + 2 * (half - 1);
            const double step = 3.141592653589793 / static_cast<double>(half);
            for (unsigned long m = 0; m < half; ++m) {
                run[2 * m] = std::cos(step * static_cast<double>(m));
                run[2 * m + 1] = std::sin(step * static_cast<double>(m));
            }
        }
        plan.halfTurns.resize(nn);
        const double turn = 3.141592653589793 / static_cast<double>(nn);
        for (unsigned long m = 0; m < nn / 2; ++m) {
            plan.halfTurns[2 * m] = std::cos(turn * static_cast<double>(m));
            plan.halfTurns[2 * m + 1] = std::sin(turn * static_cast<double>(m));
        }
        unsigned long reversed = 0;
        for (unsigned long index = 0; index < nn; ++index) {
            if (reversed > index) {
                plan.swaps.push_back(static_cast<unsigned int>(index));
                plan.swaps.push_back(static_cast<unsigned int>(reversed));
            }
            // Increment reversed, counting from its top bit downwards.
            unsigned long bit = nn >> 1;
            while (bit != 0 && (reversed & bit) != 0) {
                reversed ^= bit;
                bit >>= 1;
            }
            reversed |= bit;
        }
    }
    return plan;
}

// Two radix-2 stages at once (halves of h and 2h points into transforms of
// 4h points) over complex values at z[0 ...] as (real, imaginary) pairs.
// w1 holds the twiddles of the stage of h points, w2 those of 2h points.
void FastFourierRadix4Stage(double* z, unsigned long nn, unsigned long h, const double* w1, const double* w2)
{
    const unsigned long quad = 4 * h;
    for (unsigned long top = 0; top < nn; top += quad) {
        double* a = z + 2 * top;
        double* b = a + 2 * h;
        double* c = b + 2 * h;
        double* d = c + 2 * h;
        for (unsigned long m = 0; m < h; ++m) {
            const double wr = w1[2 * m];
            const double wi = w1[2 * m + 1];
            // First stage: (a, b) and (c, d) with exp(2 pi i m / 2h).
            const double br = wr * b[2 * m] - wi * b[2 * m + 1];
            const double bi = wr * b[2 * m + 1] + wi * b[2 * m];
            const double dr = wr * d[2 * m] - wi * d[2 * m + 1];
            const double di = wr * d[2 * m + 1] + wi * d[2 * m];
            const double a0r = a[2 * m] + br;
            const double a0i = a[2 * m + 1] + bi;
            const double b0r = a[2 * m] - br;
            const double b0i = a[2 * m + 1] - bi;
            const double c0r = c[2 * m] + dr;
            const double c0i = c[2 * m + 1] + di;
            const double d0r = c[2 * m] - dr;
            const double d0i = c[2 * m + 1] - di;
            // Second stage: (a, c) with exp(2 pi i m / 4h) and (b, d) with
            // exp(2 pi i (m + h) / 4h), which is i times the first.
            const double ur = w2[2 * m];
            const double ui = w2[2 * m + 1];
            const double cr = ur * c0r - ui * c0i;
            const double ci = ur * c0i + ui * c0r;
            const double er = -(ur * d0i + ui * d0r);
            const double ei = ur * d0r - ui * d0i;
            a[2 * m] = a0r + cr;
            a[2 * m + 1] = a0i + ci;
            c[2 * m] = a0r - cr;
            c[2 * m + 1] = a0i - ci;
            b[2 * m] = b0r + er;
            b[2 * m + 1] = b0i + ei;
            d[2 * m] = b0r - er;
            d[2 * m + 1] = b0i - ei;
        }
    }
}

// The first two stages at once, where every twiddle factor is 1 or i.
void FastFourierFirstRadix4Stage(double* z, unsigned long nn)
{
    for (unsigned long top = 0; top < nn; top += 4) {
        double* p = z + 2 * top;
        const double a0r = p[0] + p[2];
        const double a0i = p[1] + p[3];
        const double b0r = p[0] - p[2];
        const double b0i = p[1] - p[3];
        const double c0r = p[4] + p[6];
        const double c0i = p[5] + p[7];
        const double d0r = p[4] - p[6];
        const double d0i = p[5] - p[7];
        p[0] = a0r + c0r;
        p[1] = a0i + c0i;
        p[4] = a0r - c0r;
        p[5] = a0i - c0i;
        // i times d0.
        p[2] = b0r - d0i;
        p[3] = b0i + d0r;
        p[6] = b0r + d0i;
        p[7] = b0i - d0r;
    }
}

// The first stage alone, where the twiddle factor is 1.
void FastFourierFirstRadix2Stage(double* z, unsigned long nn)
{
    for (unsigned long top = 0; top < nn; top += 2) {
        double* p = z + 2 * top;
        const double r = p[2];
        const double i = p[3];
        p[2] = p[0] - r;
        p[3] = p[1] - i;
        p[0] += r;
        p[1] += i;
    }
}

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
    const FastFourierTransformNs::FastFourierPlan& plan = FastFourierTransformNs::FastFourierPlanFor(nn);
    double* z = data + 1;
    const unsigned int* swap = plan.swaps.data();
    const unsigned int* swapEnd = swap + plan.swaps.size();
    for (; swap != swapEnd; swap += 2) {
        std::swap(z[2 * swap[0]], z[2 * swap[1]]);
        std::swap(z[2 * swap[0] + 1], z[2 * swap[1] + 1]);
    }

    // Combine pairs of transforms of half length into ones of full length:
    // X(m) = E(m) + w^m O(m), X(m + half) = E(m) - w^m O(m), w = exp(2 pi i / full),
    // two stages at a time where they can be.
    const double* twiddles = plan.twiddles.data();
    unsigned long half = 1;
    if ((nn & 0x5555555555555555ul) == 0) {
        // An odd number of stages: the first goes alone.
        FastFourierTransformNs::FastFourierFirstRadix2Stage(z, nn);
        half = 2;
    } else if (nn >= 4) {
        FastFourierTransformNs::FastFourierFirstRadix4Stage(z, nn);
        half = 4;
    }
    for (; half < nn; half <<= 2)
        FastFourierTransformNs::FastFourierRadix4Stage(
            z, nn, half, twiddles + 2 * (half - 1), twiddles + 2 * (2 * half - 1));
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

    const double* turns = FastFourierTransformNs::FastFourierPlanFor(halfN).halfTurns.data();
    for (unsigned long k = 1; k < (n >> 2); ++k) {
        const double wReal = turns[2 * k];
        const double wImaginary = turns[2 * k + 1];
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
