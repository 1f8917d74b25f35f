#include "datacommon/values/ZSmoothOperator.h"

#include "base/numeric/ZSavitskyGolayHelper.h"
#include "datacommon/values/ZDataValue.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace ZSmoothOperatorNs {

// Doubles of the block for a span n: a work area of (n | 1) + 2 for the
// weights of end windows, then as many for the window weights.
std::size_t BlockLength(unsigned int n)
{
    return static_cast<std::size_t>(n | 1u) * 2u + 4u;
}

std::size_t WorkAreaLength(unsigned int n)
{
    return static_cast<std::size_t>(n | 1u) + 2u;
}

} // namespace ZSmoothOperatorNs

ZSmoothOperator::ZSmoothOperator()
{
    // The block does not exist yet, so the span of 5 is set up in full.
    SetCurrentSmoothingSpan(kDefaultSpan, true);
}

ZSmoothOperator::~ZSmoothOperator() = default;

bool ZSmoothOperator::SetSmoothingSpanAlgorithm(unsigned int n, SmoothingType type)
{
    if (n < 2 || n > kMaxSpan)
        return false;
    if (n == mSmoothingSpan && mCoefficientBlock && type == mSmoothingType)
        return true;
    // Room first, so that a span the block cannot take changes nothing.
    if (!ReallocCoefficientArrays(n))
        return false;
    const bool grow = mSmoothingSpan < n;
    const bool typeChanged = type != mSmoothingType;
    mSmoothingSpan = n;
    mSmoothingType = type;
    // The span in use may already be n; the weights must still follow the type.
    if (!SetCurrentSmoothingSpan(n, grow) && typeChanged)
        ComputeWindowCoefficients(mCurrentSmoothingSpan);
    return true;
}

bool ZSmoothOperator::SetSmoothingSpan(unsigned int n)
{
    if (n < 2 || n > kMaxSpan)
        return false;
    if (n == mSmoothingSpan && mCoefficientBlock)
        return true;
    if (!ReallocCoefficientArrays(n))
        return false;
    mSmoothingSpan = n;
    SetCurrentSmoothingSpan(n, true);
    return true;
}

bool ZSmoothOperator::SetSmoothingAlgorithm(SmoothingType type)
{
    if (type != mSmoothingType) {
        mSmoothingType = type;
        ComputeWindowCoefficients(mCurrentSmoothingSpan);
    }
    return true;
}

bool ZSmoothOperator::SetSmoothingPolynomialOrder(int order)
{
    if (order < 0 || order > kMaxPolynomialOrder)
        return false;
    if (order != mPolynomialOrder) {
        mPolynomialOrder = order;
        if (mSmoothingType == kSmoothSavitzkyGolay)
            ComputeWindowCoefficients(mCurrentSmoothingSpan);
    }
    return true;
}

bool ZSmoothOperator::SetCurrentSmoothingSpan(unsigned int n, bool grow)
{
    if (n == mCurrentSmoothingSpan && mCoefficientBlock)
        return false;
    if (n < 1 || !ReallocCoefficientArrays(n))
        return false;
    mCurrentSmoothingSpan = n;
    mCurrentOddSpan = n | 1u;
    mHalfSpan = n >> 1;
    if (mSmoothingType == kSmoothSavitzkyGolay)
        SetCoefficientsForSavGolAlgorithm(grow, n);
    else
        SetCoefficientsForSimpleAverage(grow, n);
    return true;
}

bool ZSmoothOperator::SetCoefficientsForSimpleAverage(bool grow, unsigned int n)
{
    // Room is made whenever the span needs it, whether or not grow asks.
    Q_UNUSED(grow);
    if (n < 1 || !ReallocCoefficientArrays(n))
        return false;
    const double weight = 1.0 / n;
    if (n & 1u) {
        std::fill(mCoefficients, mCoefficients + n, weight);
    } else {
        // n + 1 window values, the two outer ones at half weight.
        mCoefficients[0] = weight / 2.0;
        std::fill(mCoefficients + 1, mCoefficients + n, weight);
        mCoefficients[n] = weight / 2.0;
    }
    return true;
}

bool ZSmoothOperator::SetCoefficientsForSavGolAlgorithm(bool grow, unsigned int n)
{
    Q_UNUSED(grow);
    if (n < 1 || !ReallocCoefficientArrays(n))
        return false;
    const int points = static_cast<int>(n | 1u);
    const int half = static_cast<int>(n >> 1);
    return Savgol(mCoefficients, points, half, half);
}

bool ZSmoothOperator::ReallocCoefficientArrays(unsigned int n)
{
    if (n > kMaxSpan)
        return false;
    const std::size_t need = ZSmoothOperatorNs::BlockLength(n);
    if (mCoefficientBlock && need <= mCoefficientCapacity)
        return true;
    std::unique_ptr<double[]> block(new (std::nothrow) double[need]);
    if (!block)
        return false;
    std::fill(block.get(), block.get() + need, 0.0);
    mCoefficientBlock = std::move(block);
    mCoefficients = mCoefficientBlock.get() + ZSmoothOperatorNs::WorkAreaLength(n);
    mCoefficientCapacity = static_cast<unsigned int>(need);
    return true;
}

bool ZSmoothOperator::Savgol(double* c, int n, int nl, int nr) const
{
    if (!c || n < 1)
        return false;
    const int points = (nl >= 0 && nr >= 0) ? nl + nr + 1 : 0;
    // A polynomial of order m needs m + 1 points: on short data the order
    // comes down to what the points determine instead of leaving a singular
    // fit.
    const int order = std::min(mPolynomialOrder, points - 1);
    if (points >= 1 && points <= n && order >= 0 && ZSavitskyGolayHelper::savgol(c, n, nl, nr, 0, order))
        return true;
    std::fill(c + 1, c + n + 1, 0.0);
    c[1] = 1.0;
    return false;
}

bool ZSmoothOperator::NotifyDataSize(unsigned int size)
{
    if (mSmoothingSpan > size) {
        if (mSmoothingType == kSmoothSavitzkyGolay && size >= 3)
            return SetCurrentSmoothingSpan((size & 1u) ? size : size - 1, false);
        if (size < 2)
            return false;
        if (mSmoothingType == kSmoothSavitzkyGolay)
            return false; // two values: the span in use stays and nothing is smoothed
        return SetCurrentSmoothingSpan(size, false);
    }
    if ((size & 1u) == 0 && size == mSmoothingSpan)
        return SetCurrentSmoothingSpan(size - 1, false);
    if (mCurrentSmoothingSpan == mSmoothingSpan)
        return false;
    return SetCurrentSmoothingSpan(mSmoothingSpan, false);
}

bool ZSmoothOperator::GetNumLeftRightSuggestion(int index, int size, int& left, int& right) const
{
    // The window is always 2h + 1 values wide, also for an even span of
    // equal weights (n + 1 values), so it is measured against the data by
    // that width: it never reaches beyond either end.
    const long long width = mCurrentOddSpan;
    if (width > size)
        return false;
    const long long half = mHalfSpan;
    long long l = half;
    long long r = half;
    if (half > index) {
        const long long d = half - index;
        l = half - d;
        r = half + d;
        if (l < 0) {
            r += l;
            l = 0;
        }
    } else {
        long long e = static_cast<long long>(index) + half - size;
        if (e >= 0) {
            e += 1;
            l = half + e;
            r = half - e;
            if (r < 0) {
                l += r;
                r = 0;
            }
        }
    }
    left = static_cast<int>(l);
    right = static_cast<int>(r);
    return true;
}

ZDataValue ZSmoothOperator::Smooth(int index, int left, int right, const QVector<ZDataValue>& values) const
{
    return Smooth(index, left, right, values.constData(), values.size());
}

ZDataValue ZSmoothOperator::Smooth(int index, int left, int right, const ZDataValue* values, int count) const
{
    Q_UNUSED(index);
    ZDataValue result(0.0);
    if (left < 0 || right < 0 || count != left + right + 1 || count > static_cast<int>(mCurrentOddSpan)
        || !mCoefficientBlock)
        return result;

    const ZDataValue* window = values;
    // Windows of plain numbers (the usual case) are summed as doubles, in
    // the same order as the data-value arithmetic would; the result is then
    // a real value with the centre's attributes, which is what that
    // arithmetic and the attribute rule below give for such windows.
    const bool plain = std::all_of(window, window + count, [](const ZDataValue& value) {
        return value.GetKind() == ZDataValue::RealKind || value.GetKind() == ZDataValue::TextKind;
    });
    double sum = 0.0;
    const auto add = [&](const ZDataValue& value, double weight) {
        if (plain)
            sum += value.GetNumber() * weight;
        else
            result += value * weight;
    };

    const int half = static_cast<int>(mHalfSpan);
    int centre = left;
    if (mSmoothingType == kSmoothSavitzkyGolay) {
        const double* c = mCoefficients;
        int np = static_cast<int>(mCurrentOddSpan);
        if (left != half || right != half) {
            // A window cut short at an end of the data: its own weights, into
            // the work area in front of the window weights.
            double* work = mCoefficientBlock.get();
            np = count;
            Savgol(work, np, left, right);
            c = work;
        }
        add(window[centre], c[1]);
        for (int j = 1; j <= left; ++j)
            add(window[centre - j], c[j + 1]);
        for (int j = 1; j <= right; ++j)
            add(window[centre + j], c[np - j + 1]);
    } else {
        centre = count / 2;
        for (int i = 0; i < count; ++i)
            add(window[i], mCoefficients[i]);
    }

    if (plain)
        return ZDataValue(window[centre].GetAttributes(), sum);
    // Attributes survive only where the centre value carries them too.
    const quint32 flags = result.GetFlags();
    result.SetFlags(
        flags & ((flags & ZDataValue::KindMask) | (window[centre].GetFlags() & ZDataValue::AttributeMask)));
    return result;
}

namespace ZSmoothOperatorNs {

// The weighted sums of windows of width gathered numbers: sums[i] is
// values[i + offset[0]] * weight[0] + values[i + offset[1]] * weight[1] + ...,
// added in the order of the offsets (the order Smooth adds them in), from
// 0.0. The loop over the windows is the inner one, so that it vectorises;
// each window's sum still takes its terms in the same order.
// Narrow windows: every term of one window in registers, the weights and
// offsets fixed at compile time.
template<int N>
void NarrowWeightedSums(
    const double* values, int length, const int* offset, const double* weight, double* sums)
{
    int o[N];
    double w[N];
    for (int m = 0; m < N; ++m) {
        o[m] = offset[m];
        w[m] = weight[m];
    }
    for (int i = 0; i < length; ++i) {
        const double* window = values + i;
        double sum = 0.0;
        for (int m = 0; m < N; ++m)
            sum += window[o[m]] * w[m];
        sums[i] = sum;
    }
}

void WeightedSums(
    const double* values, int length, int width, const int* offset, const double* weight, double* sums)
{
    switch (width) {
    case 5:
        NarrowWeightedSums<5>(values, length, offset, weight, sums);
        return;
    case 7:
        NarrowWeightedSums<7>(values, length, offset, weight, sums);
        return;
    case 9:
        NarrowWeightedSums<9>(values, length, offset, weight, sums);
        return;
    default:
        break;
    }
    for (int i = 0; i < length; ++i)
        sums[i] = 0.0;
    int m = 0;
    // Four terms a pass keep the running sum in a register between them.
    for (; m + 4 <= width; m += 4) {
        const double* from0 = values + offset[m];
        const double* from1 = values + offset[m + 1];
        const double* from2 = values + offset[m + 2];
        const double* from3 = values + offset[m + 3];
        const double w0 = weight[m];
        const double w1 = weight[m + 1];
        const double w2 = weight[m + 2];
        const double w3 = weight[m + 3];
        for (int i = 0; i < length; ++i) {
            double sum = sums[i];
            sum += from0[i] * w0;
            sum += from1[i] * w1;
            sum += from2[i] * w2;
            sum += from3[i] * w3;
            sums[i] = sum;
        }
    }
    for (; m < width; ++m) {
        const double* from = values + offset[m];
        const double w = weight[m];
        for (int i = 0; i < length; ++i)
            sums[i] += from[i] * w;
    }
}

// out[i] = ZDataValue(attributesOf[i].GetAttributes(), numbers[i]), each
// written as its record (flags word, then the number) in one pass.
inline void WriteRealValues(const ZDataValue* attributesOf, const double* numbers, int count, ZDataValue* out)
{
    unsigned char* record = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, record += sizeof(ZDataValue)) {
        const quint32 flags = attributesOf[i].GetAttributes() | ZDataValue::RealKind;
        std::memcpy(record, &flags, sizeof flags);
        std::memcpy(record + sizeof flags, numbers + i, sizeof(double));
    }
}

// Copies the numbers of count values to numbers; whether every value is
// plain (real or text). No branch per value, so the copy runs straight on.
inline bool GatherPlainNumbers(const ZDataValue* values, int count, double* numbers)
{
    static_assert(ZDataValue::RealKind + 1 == ZDataValue::TextKind, "plain kinds are adjacent");
    quint32 other = 0;
    for (int j = 0; j < count; ++j) {
        const quint32 kind = values[j].GetFlags() & ZDataValue::KindMask;
        other |= static_cast<quint32>(kind - ZDataValue::RealKind > 1u);
        numbers[j] = values[j].GetNumber();
    }
    return other == 0;
}

} // namespace ZSmoothOperatorNs

void ZSmoothOperator::SmoothWindows(const ZDataValue* values, int count, ZDataValue* out) const
{
    const int half = static_cast<int>(mHalfSpan);
    const int width = 2 * half + 1;
    if (count <= 0)
        return;
    if (!mCoefficientBlock || width > static_cast<int>(mCurrentOddSpan)) {
        for (int i = 0; i < count; ++i)
            out[i] = Smooth(half + i, half, half, values + i, width);
        return;
    }
    // The weights in the order Smooth adds them, as offsets from the
    // window's first value.
    int offsets[kMaxWindowsOnStack];
    double weights[kMaxWindowsOnStack];
    std::vector<int> offsetsOnHeap;
    std::vector<double> weightsOnHeap;
    int* offset = offsets;
    double* weight = weights;
    if (width > kMaxWindowsOnStack) {
        offsetsOnHeap.resize(static_cast<std::size_t>(width));
        weightsOnHeap.resize(static_cast<std::size_t>(width));
        offset = offsetsOnHeap.data();
        weight = weightsOnHeap.data();
    }
    if (mSmoothingType == kSmoothSavitzkyGolay) {
        const int np = static_cast<int>(mCurrentOddSpan);
        int m = 0;
        offset[m] = half;
        weight[m++] = mCoefficients[1];
        for (int j = 1; j <= half; ++j) {
            offset[m] = half - j;
            weight[m++] = mCoefficients[j + 1];
        }
        for (int j = 1; j <= half; ++j) {
            offset[m] = half + j;
            weight[m++] = mCoefficients[np - j + 1];
        }
    } else {
        for (int i = 0; i < width; ++i) {
            offset[i] = i;
            weight[i] = mCoefficients[i];
        }
    }
    // Windows go in chunks: their numbers gathered into plain doubles, then
    // weighted; a chunk holding any other value goes value by value through
    // Smooth.
    constexpr int kChunk = 2048;
    double numbers[kChunk + kMaxWindowsOnStack];
    double sums[kChunk];
    std::vector<double> numbersOnHeap;
    double* gatheredNumbers = numbers;
    for (int k = 0; k < count;) {
        const int length = std::min(kChunk, count - k);
        const int gathered = length + width - 1;
        if (gathered > kChunk + kMaxWindowsOnStack) {
            numbersOnHeap.resize(static_cast<std::size_t>(gathered));
            gatheredNumbers = numbersOnHeap.data();
        }
        const ZDataValue* from = values + k;
        if (ZSmoothOperatorNs::GatherPlainNumbers(from, gathered, gatheredNumbers)) {
            ZSmoothOperatorNs::WeightedSums(gatheredNumbers, length, width, offset, weight, sums);
            ZSmoothOperatorNs::WriteRealValues(from + half, sums, length, out + k);
        } else {
            for (int i = 0; i < length; ++i)
                out[k + i] = Smooth(half + k + i, half, half, from + i, width);
        }
        k += length;
    }
}

void ZSmoothOperator::SmoothColumn(
    const ZDataValue* column, int size, int first, int count, ZDataValue* out) const
{
    const int half = static_cast<int>(mHalfSpan);
    const int width = 2 * half + 1;
    const bool fullWindows = mCoefficientBlock && width <= static_cast<int>(mCurrentOddSpan) && size >= width;
    const int end = std::min(first + count, size);
    int k = first;
    while (k < end) {
        if (fullWindows && k >= half && k + half < size) {
            // Every window from here to the last full one.
            const int stop = std::min(end, size - half);
            SmoothWindows(column + (k - half), stop - k, out + (k - first));
            k = stop;
            continue;
        }
        int left = 0;
        int right = 0;
        if (!GetNumLeftRightSuggestion(k, size, left, right))
            out[k - first] = column[k];
        else
            out[k - first] = Smooth(k, left, right, column + (k - left), left + 1 + right);
        ++k;
    }
}

void ZSmoothOperator::ComputeWindowCoefficients(unsigned int n)
{
    if (mSmoothingType == kSmoothSavitzkyGolay)
        SetCoefficientsForSavGolAlgorithm(false, n);
    else
        SetCoefficientsForSimpleAverage(false, n);
}
