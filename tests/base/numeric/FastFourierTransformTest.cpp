#include "base/numeric/FastFourierTransform.h"

#include <gtest/gtest.h>

#include <kissfft/kissfft.hh>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace FastFourierTransformTestNs {

const double kPi = 3.14159265358979323846;

// Direct O(n^2) transform X(k) = sum x(j) exp(+2 pi i j k / n), in long double.
std::vector<std::complex<long double>> DirectTransform(const std::vector<std::complex<long double>>& values)
{
    const std::size_t n = values.size();
    std::vector<std::complex<long double>> result(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle
                = 2.0L * 3.14159265358979323846264338L * static_cast<long double>((j * k) % n) / n;
            sum += values[j] * std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        result[k] = sum;
    }
    return result;
}

// Deterministic samples in [-1, 1).
std::vector<double> Samples(std::size_t n, std::uint32_t seed)
{
    std::vector<double> samples(n);
    for (double& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return samples;
}

// The samples in entries 1 ... n of an array whose entry 0 is a marker.
std::vector<double> OneBased(const std::vector<double>& samples)
{
    std::vector<double> data(1, -99.0);
    data.insert(data.end(), samples.begin(), samples.end());
    return data;
}

// The transform this class computed before its tables and radix-4 passes: a
// radix-2 transform whose twiddle factors follow a recurrence, kept here as
// the reference the faster one must agree with.
void PreviousFft(double* data, unsigned long nn)
{
    unsigned long reversed = 0;
    for (unsigned long index = 0; index < nn; ++index) {
        if (reversed > index) {
            std::swap(data[2 * index + 1], data[2 * reversed + 1]);
            std::swap(data[2 * index + 2], data[2 * reversed + 2]);
        }
        unsigned long bit = nn >> 1;
        while (bit != 0 && (reversed & bit) != 0) {
            reversed ^= bit;
            bit >>= 1;
        }
        reversed |= bit;
    }
    for (unsigned long half = 1; half < nn; half <<= 1) {
        const unsigned long full = half << 1;
        const double angle = 6.28318530717959 / static_cast<double>(full);
        const double halfSine = std::sin(0.5 * angle);
        const double cosMinusOne = -2.0 * halfSine * halfSine;
        const double sine = std::sin(angle);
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
            const double oldReal = wReal;
            wReal += oldReal * cosMinusOne - wImaginary * sine;
            wImaginary += wImaginary * cosMinusOne + oldReal * sine;
        }
    }
}

// The previous amplitude spectrum, entries 1 ... n/2 + 1 (entry 0 and the
// entries above are left as the transform leaves them).
void PreviousSpectrum(double* data, unsigned long n)
{
    const unsigned long halfN = n >> 1;
    PreviousFft(data, halfN);
    const double angle = 3.141592653589793 / static_cast<double>(halfN);
    const double halfSine = std::sin(0.5 * angle);
    const double cosMinusOne = -2.0 * halfSine * halfSine;
    const double sine = std::sin(angle);
    double wReal = 1.0 + cosMinusOne;
    double wImaginary = sine;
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
        const double oldReal = wReal;
        wReal += oldReal * cosMinusOne - wImaginary * sine;
        wImaginary += wImaginary * cosMinusOne + oldReal * sine;
    }
    const double evenSum = data[1];
    const double oddSum = data[2];
    const double count = static_cast<double>(n);
    data[1] = std::fabs(evenSum + oddSum) / count;
    for (unsigned long k = 2; k <= halfN; ++k)
        data[k] = 2.0 * std::sqrt(data[2 * k - 1] * data[2 * k - 1] + data[2 * k] * data[2 * k]) / count;
    data[halfN + 1] = 2.0 * std::fabs(evenSum - oddSum) / count;
}

// KissFFT's (double) amplitudes of the same samples, laid out as ours.
std::vector<double> KissAmplitudes(const std::vector<double>& samples)
{
    const std::size_t n = samples.size();
    kissfft<double> transform(n / 2, false);
    std::vector<std::complex<double>> out(n / 2);
    transform.transform_real(samples.data(), out.data());
    std::vector<double> amplitudes(n / 2 + 2, 0.0);
    amplitudes[1] = std::fabs(out[0].real()) / static_cast<double>(n);
    for (std::size_t k = 2; k <= n / 2; ++k)
        amplitudes[k] = 2.0 * std::abs(out[k - 1]) / static_cast<double>(n);
    amplitudes[n / 2 + 1] = 2.0 * std::fabs(out[0].imag()) / static_cast<double>(n);
    return amplitudes;
}

double RelativeDifference(double a, double b)
{
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return scale == 0.0 ? 0.0 : std::fabs(a - b) / scale;
}

} // namespace FastFourierTransformTestNs

TEST(FastFourierTransformTest, SmallSpectraHaveTheDocumentedLayout)
{
    struct Case
    {
        const char* name;
        std::vector<double> samples;
        std::vector<double> expected;
    };
    std::vector<double> cosine;
    for (int k = 0; k < 8; ++k)
        cosine.push_back(std::cos(2 * FastFourierTransformTestNs::kPi * k * 2 / 8));
    const Case cases[] = {
        // entry 0 (strongest index), 1 (mean), 2 ... 4 (bins 1 ... 3), 5 (Nyquist)
        { "constant", { 3, 3, 3, 3, 3, 3, 3, 3 }, { 1, 3, 0, 0, 0, 0 } },
        { "cosine at bin 2", cosine, { 3, 0, 0, 1, 0, 0 } },
        { "alternating", { 1, -1, 1, -1, 1, -1, 1, -1 }, { 5, 0, 0, 0, 0, 2 } },
        { "negative mean", { -2, -2, -2, -2, -2, -2, -2, -2 }, { 1, 2, 0, 0, 0, 0 } },
        { "four samples", { 1, 0, -1, 0 }, { 2, 0, 1, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> data = FastFourierTransformTestNs::OneBased(c.samples);
        const auto n = static_cast<unsigned long>(c.samples.size());
        ASSERT_TRUE(FastFourierTransform::ComputeSpectrum(data.data(), n));
        for (std::size_t entry = 0; entry <= n / 2 + 1; ++entry)
            EXPECT_NEAR(data[entry], c.expected[entry], 1e-12) << "entry " << entry;
    }
}

TEST(FastFourierTransformTest, SpectrumMatchesADirectTransformIncludingTheEntriesLeftBehind)
{
    for (std::size_t n : { 4u, 8u, 16u, 64u, 1024u }) {
        SCOPED_TRACE(n);
        const std::vector<double> samples
            = FastFourierTransformTestNs::Samples(n, static_cast<std::uint32_t>(n));
        std::vector<std::complex<long double>> input(samples.begin(), samples.end());
        const auto expected = FastFourierTransformTestNs::DirectTransform(input);

        std::vector<double> data = FastFourierTransformTestNs::OneBased(samples);
        FastFourierTransform transform(data.data(), static_cast<unsigned long>(n));
        EXPECT_EQ(transform.GetStatus(), 0);
        EXPECT_EQ(transform.GetSpectrum(), nullptr);

        const double tolerance = 1e-12 * static_cast<double>(n);
        EXPECT_NEAR(data[1], std::fabs(static_cast<double>(expected[0].real())) / n, tolerance);
        double largest = 0;
        std::size_t largestIndex = 1;
        for (std::size_t entry = 2; entry <= n / 2 + 1; ++entry) {
            const double amplitude = 2.0 * static_cast<double>(std::abs(expected[entry - 1])) / n;
            EXPECT_NEAR(data[entry], amplitude, tolerance) << "entry " << entry;
            if (amplitude > largest) {
                largest = amplitude;
                largestIndex = entry;
            }
        }
        EXPECT_EQ(data[0], static_cast<double>(largestIndex));
        // Above the Nyquist entry the packed transform stays: entry 2j + 1 the
        // real and 2j + 2 the imaginary part of bin j.
        for (std::size_t entry = n / 2 + 2; entry <= n; ++entry) {
            const auto& bin = expected[(entry - 1) / 2];
            const long double part = (entry % 2 == 1) ? bin.real() : bin.imag();
            EXPECT_NEAR(data[entry], static_cast<double>(part), tolerance) << "entry " << entry;
        }
    }
}

TEST(FastFourierTransformTest, ComplexTransformMatchesADirectTransform)
{
    const std::size_t nn = 32;
    const std::vector<double> interleaved = FastFourierTransformTestNs::Samples(2 * nn, 7);
    std::vector<std::complex<long double>> input;
    for (std::size_t k = 0; k < nn; ++k)
        input.emplace_back(interleaved[2 * k], interleaved[2 * k + 1]);
    const auto expected = FastFourierTransformTestNs::DirectTransform(input);

    std::vector<double> data = FastFourierTransformTestNs::OneBased(interleaved);
    ASSERT_TRUE(FastFourierTransform::FFT(data.data(), nn));
    EXPECT_EQ(data[0], -99.0);
    for (std::size_t k = 0; k < nn; ++k) {
        EXPECT_NEAR(data[2 * k + 1], static_cast<double>(expected[k].real()), 1e-12) << k;
        EXPECT_NEAR(data[2 * k + 2], static_cast<double>(expected[k].imag()), 1e-12) << k;
    }
}

TEST(FastFourierTransformTest, UnsupportedLengthsLeaveTheArrayUnchanged)
{
    // Lengths that are not powers of two would make the reordering run past
    // the end of the array, so they are refused like lengths below 4.
    for (unsigned long n : { 0ul, 1ul, 2ul, 3ul, 6ul, 12ul }) {
        SCOPED_TRACE(n);
        const std::vector<double> original
            = FastFourierTransformTestNs::OneBased(FastFourierTransformTestNs::Samples(16, 3));
        std::vector<double> data = original;
        EXPECT_FALSE(FastFourierTransform::ComputeSpectrum(data.data(), n));
        EXPECT_EQ(data, original);
    }
    for (unsigned long nn : { 0ul, 1ul, 3ul }) {
        SCOPED_TRACE(nn);
        const std::vector<double> original
            = FastFourierTransformTestNs::OneBased(FastFourierTransformTestNs::Samples(8, 4));
        std::vector<double> data = original;
        EXPECT_FALSE(FastFourierTransform::FFT(data.data(), nn));
        EXPECT_EQ(data, original);
    }
}

TEST(FastFourierTransformTest, TimeStampedPointsChooseLengthAndInterval)
{
    struct Case
    {
        std::size_t points;
        int status;
        std::size_t length;
    };
    const Case cases[] = { { 0, -1, 0 }, { 15, -1, 0 }, { 16, 0, 16 }, { 20, 0, 16 }, { 8192, 0, 8192 },
        { 10000, 0, 8192 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<DataPoint> points;
        for (std::size_t index = 0; index < c.points; ++index)
            points.push_back({ 0.1 * static_cast<double>(index), 1.0 });
        FastFourierTransform transform(points);
        EXPECT_EQ(transform.GetStatus(), c.status);
        EXPECT_EQ(transform.GetLength(), c.length);
        if (c.status == 0) {
            // length points span length - 1 intervals of 0.1 s.
            EXPECT_NEAR(transform.GetInterval(), 0.1, 1e-12);
            ASSERT_NE(transform.GetSpectrum(), nullptr);
            EXPECT_NEAR(transform.GetSpectrum()[1], 1.0, 1e-12);
        } else {
            EXPECT_EQ(transform.GetSpectrum(), nullptr);
        }
    }
}

TEST(FastFourierTransformTest, PeaksAreReportedStrongestFirstInHertz)
{
    // 64 points 0.01 s apart: bin j lies at j / 0.64 Hz. Sines at bins 5 and
    // 12 with amplitudes 2 and 0.5 on a mean of 3, and 40 further points that
    // the transform leaves out.
    std::vector<DataPoint> points;
    for (int index = 0; index < 104; ++index) {
        const double phase = 2 * FastFourierTransformTestNs::kPi * index / 64.0;
        points.push_back({ 0.01 * index, 3 + 2 * std::sin(5 * phase) + 0.5 * std::cos(12 * phase) });
    }
    FastFourierTransform transform(points);
    ASSERT_EQ(transform.GetLength(), 64u);

    double frequencies[2] = { -1, -1 };
    double amplitudes[2] = { -1, -1 };
    transform.GetFrequencyInfo(frequencies, amplitudes, 2);
    EXPECT_NEAR(frequencies[0], 5 / 0.64, 1e-9);
    EXPECT_NEAR(amplitudes[0], 2.0, 1e-9);
    EXPECT_NEAR(frequencies[1], 12 / 0.64, 1e-9);
    EXPECT_NEAR(amplitudes[1], 0.5, 1e-9);

    double untouched = 42;
    transform.GetFrequencyInfo(&untouched, &untouched, 0);
    EXPECT_EQ(untouched, 42);
}

TEST(FastFourierTransformTest, PeaksThatCannotBeFoundAreReportedAsZero)
{
    // Without an owned spectrum there is nothing to search; a spectrum whose
    // bins are all zero has one peak of 0 and then nothing smaller.
    std::vector<DataPoint> tooFew(10, DataPoint { 0, 1 });
    FastFourierTransform empty(tooFew);
    double frequencies[2] = { -1, -1 };
    double amplitudes[2] = { -1, -1 };
    empty.GetFrequencyInfo(frequencies, amplitudes, 2);
    EXPECT_EQ(frequencies[0], 0);
    EXPECT_EQ(amplitudes[0], 0);
    EXPECT_EQ(frequencies[1], 0);
    EXPECT_EQ(amplitudes[1], 0);

    std::vector<DataPoint> constant;
    for (int index = 0; index < 16; ++index)
        constant.push_back({ 0.5 * index, 4.0 });
    FastFourierTransform flat(constant);
    double flatFrequencies[3] = { -1, -1, -1 };
    double flatAmplitudes[3] = { -1, -1, -1 };
    flat.GetFrequencyInfo(flatFrequencies, flatAmplitudes, 3);
    EXPECT_EQ(flatAmplitudes[0], 0);
    EXPECT_DOUBLE_EQ(flatFrequencies[0], 1 / (16 * 0.5));
    for (int peak = 1; peak < 3; ++peak) {
        EXPECT_EQ(flatFrequencies[peak], 0) << peak;
        EXPECT_EQ(flatAmplitudes[peak], 0) << peak;
    }
}

TEST(FastFourierTransformTest, LargeSpectraAgreeWithThePreviousTransformAndKissFftPerBin)
{
    using namespace FastFourierTransformTestNs;
    // Both an odd (2^13) and an even (2^16) number of radix-2 stages.
    for (unsigned long n : { 8192ul, 65536ul }) {
        SCOPED_TRACE(n);
        const std::vector<double> samples = Samples(n, static_cast<std::uint32_t>(n) + 3u);
        std::vector<double> ours = OneBased(samples);
        ASSERT_TRUE(FastFourierTransform::ComputeSpectrum(ours.data(), n));
        std::vector<double> previous = OneBased(samples);
        PreviousSpectrum(previous.data(), n);
        const std::vector<double> kiss = KissAmplitudes(samples);

        double worstPrevious = 0.0;
        double worstKiss = 0.0;
        for (unsigned long entry = 1; entry <= n / 2 + 1; ++entry) {
            worstPrevious = std::max(worstPrevious, RelativeDifference(ours[entry], previous[entry]));
            worstKiss = std::max(worstKiss, RelativeDifference(ours[entry], kiss[entry]));
        }
        EXPECT_LE(worstPrevious, 1e-9);
        EXPECT_LE(worstKiss, 1e-9);
        // The strongest bin is the one the amplitudes name.
        const auto strongest
            = std::max_element(ours.begin() + 1, ours.begin() + static_cast<long>(n / 2 + 2));
        EXPECT_EQ(ours[0], static_cast<double>(strongest - ours.begin()));
    }
}

TEST(FastFourierTransformTest, LargeComplexTransformsAgreeWithThePreviousTransform)
{
    using namespace FastFourierTransformTestNs;
    for (unsigned long nn : { 2ul, 4ul, 2048ul, 4096ul }) {
        SCOPED_TRACE(nn);
        const std::vector<double> values = Samples(2 * nn, static_cast<std::uint32_t>(nn));
        std::vector<double> ours = OneBased(values);
        ASSERT_TRUE(FastFourierTransform::FFT(ours.data(), nn));
        std::vector<double> previous = OneBased(values);
        PreviousFft(previous.data(), nn);
        double scale = 0.0;
        for (double v : previous)
            scale = std::max(scale, std::fabs(v));
        for (std::size_t entry = 1; entry <= 2 * nn; ++entry)
            ASSERT_NEAR(ours[entry], previous[entry], 1e-12 * scale) << "entry " << entry;
    }
}
