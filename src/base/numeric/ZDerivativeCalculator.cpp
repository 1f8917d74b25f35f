#include "base/numeric/ZDerivativeCalculator.h"

#include "base/log/ZBaseLog.h"

#include <QDebug>

#include <algorithm>

namespace ZDerivativeCalculatorNs {

struct SpanRange
{
    int minimum;
    int maximum;
    bool odd;
};

SpanRange RangeOf(ZDerivativeAlgorithm::Enum algorithm)
{
    switch (algorithm) {
    case ZDerivativeAlgorithm::Legacy:
        return { 2, 128, true };
    case ZDerivativeAlgorithm::Averaging:
        return { 2, 128, false };
    case ZDerivativeAlgorithm::SavitskyGolay:
        return { 5, 13, true };
    case ZDerivativeAlgorithm::Duvazud:
        return { 3, 13, true };
    case ZDerivativeAlgorithm::CalculatorLegacy:
        break;
    }
    return { 3, 128, false };
}

} // namespace ZDerivativeCalculatorNs

const double ZDerivativeCalculator::SavitskyGolay1st5[5] = {
    1.0 / 12,
    -8.0 / 12,
    0.0,
    8.0 / 12,
    -1.0 / 12,
};
const double ZDerivativeCalculator::SavitskyGolay1st7[7] = {
    22.0 / 252,
    -67.0 / 252,
    -58.0 / 252,
    0.0,
    58.0 / 252,
    67.0 / 252,
    -22.0 / 252,
};
const double ZDerivativeCalculator::SavitskyGolay1st9[9] = {
    86.0 / 1188,
    -142.0 / 1188,
    -193.0 / 1188,
    -126.0 / 1188,
    0.0,
    126.0 / 1188,
    193.0 / 1188,
    142.0 / 1188,
    -86.0 / 1188,
};
const double ZDerivativeCalculator::SavitskyGolay1st11[11] = {
    300.0 / 5148,
    -294.0 / 5148,
    -532.0 / 5148,
    -503.0 / 5148,
    -296.0 / 5148,
    0.0,
    296.0 / 5148,
    503.0 / 5148,
    532.0 / 5148,
    294.0 / 5148,
    -300.0 / 5148,
};
const double ZDerivativeCalculator::SavitskyGolay1st13[13] = {
    1133.0 / 24024,
    -660.0 / 24024,
    -1578.0 / 24024,
    -1796.0 / 24024,
    -1489.0 / 24024,
    -832.0 / 24024,
    0.0,
    832.0 / 24024,
    1489.0 / 24024,
    1796.0 / 24024,
    1578.0 / 24024,
    660.0 / 24024,
    -1133.0 / 24024,
};

int ForceSpanRange(ZDerivativeAlgorithm::Enum algorithm, int span)
{
    const ZDerivativeCalculatorNs::SpanRange range = ZDerivativeCalculatorNs::RangeOf(algorithm);
    int forced = std::clamp(span, range.minimum, range.maximum);
    // An odd span must stay odd after limiting, and within the range: an even
    // result steps up, or down when it sits on an even maximum.
    if (range.odd && forced % 2 == 0)
        forced = forced + 1 <= range.maximum ? forced + 1 : forced - 1;
    if (forced != span) {
        qCDebug(lcBase).noquote() << QStringLiteral("%1 Forcing span = %2")
                                         .arg(ZDerivativeCalculator::GetDerivativeString(algorithm))
                                         .arg(forced);
    }
    return forced;
}

QString ZDerivativeCalculator::GetDerivativeString(ZDerivativeAlgorithm::Enum algorithm)
{
    switch (algorithm) {
    case ZDerivativeAlgorithm::Legacy:
        return QStringLiteral("Talvo Legacy");
    case ZDerivativeAlgorithm::Averaging:
        return QStringLiteral("Averaging");
    case ZDerivativeAlgorithm::SavitskyGolay:
        return QStringLiteral("Savitsky-Golay");
    case ZDerivativeAlgorithm::Duvazud:
        return QStringLiteral("Duvazud");
    case ZDerivativeAlgorithm::CalculatorLegacy:
        return QStringLiteral("Talvo Calculator Legacy");
    }
    return QStringLiteral("unknown");
}

const double* ZDerivativeCalculator::SavitskyGolayTable(int points)
{
    switch (points) {
    case 5:
        return SavitskyGolay1st5;
    case 7:
        return SavitskyGolay1st7;
    case 9:
        return SavitskyGolay1st9;
    case 11:
        return SavitskyGolay1st11;
    case 13:
        return SavitskyGolay1st13;
    default:
        return nullptr;
    }
}

void ZDerivativeCalculator::SetDerivativeAlgorithm(ZDerivativeAlgorithm::Enum algorithm)
{
    if (algorithm == mAlgorithm)
        return;
    mAlgorithm = algorithm;
    Reset();
}

void ZDerivativeCalculator::SetDerivativeOrder(ZDerivativeOrder::Enum order)
{
    if (order == mOrder)
        return;
    mOrder = order;
    Reset();
}

void ZDerivativeCalculator::SetDerivativeSpan(int span)
{
    if (span >= 2 && span != mSpan) {
        mSpan = span;
        mAlignmentIndex = (mForceAlignment && span % 2 == 1) ? span / 2 : 0;
    }
    Reset();
}

void ZDerivativeCalculator::SetForceAlignment(bool force)
{
    mForceAlignment = force;
    mAlignmentIndex = (force && mSpan % 2 == 1) ? mSpan / 2 : 0;
}

void ZDerivativeCalculator::SetEnablePrefill(bool prefill)
{
    mPrefill = prefill;
}

void ZDerivativeCalculator::Reset()
{
    mHistory.clear();
    mSpan = ForceSpanRange(mAlgorithm, mSpan);
}

bool ZDerivativeCalculator::CalculateDerivative(const ZPointEx<double>& in, ZPointEx<double>& out)
{
    mHistory.push_back(in);
    const int count = static_cast<int>(mHistory.size());

    int points = mSpan;
    if (count < mSpan) {
        // Prefill: windows of the span's parity, from 3 (odd) or 2 (even) points.
        const bool oddSpan = mSpan % 2 == 1;
        if (!mPrefill || count < (oddSpan ? 3 : 2) || (count % 2 == 1) != oddSpan)
            return false;
        points = count;
    }

    const ZPointEx<double>* window = mHistory.data() + (count - points);
    const int last = points - 1;
    const double width = window[last].x() - window[0].x();

    const double x = (mAlignmentIndex >= 1 && mAlignmentIndex <= last)
        ? window[mAlignmentIndex].x()
        : (window[0].x() + window[last].x()) / 2;
    double slope = 0.0;
    switch (mAlgorithm) {
    case ZDerivativeAlgorithm::Averaging: {
        const int half = points / 2;
        const int terms = (points + 1) / 2;
        double later = 0.0;
        for (int k = half; k <= last; ++k)
            later += window[k].y();
        double earlier = 0.0;
        const int earlierLast = (points % 2 == 1) ? half : half - 1;
        for (int k = 0; k <= earlierLast; ++k)
            earlier += window[k].y();
        slope = (later / terms - earlier / terms) / (half * width / last);
        break;
    }
    case ZDerivativeAlgorithm::SavitskyGolay: {
        if (points < 5 || points > 13 || mSpan % 2 == 0)
            return false;
        // The table of the window's own size: the span's once the window is full.
        const double* table = SavitskyGolayTable(points);
        double sum = 0.0;
        for (int k = 0; k <= last; ++k)
            sum += table[k] * window[k].y();
        slope = sum / (width / last);
        break;
    }
    case ZDerivativeAlgorithm::Duvazud: {
        if (points < 3 || points > 13 || mSpan % 2 == 0)
            return false;
        // Secants of pairs symmetric about the centre; the innermost pair weighs most.
        const int centre = last / 2;
        double weighted = 0.0;
        for (int j = 1; j <= centre; ++j) {
            const ZPointEx<double>& before = window[centre - j];
            const ZPointEx<double>& after = window[centre + j];
            weighted += (centre + 1 - j) * (after.y() - before.y()) / (after.x() - before.x());
        }
        slope = weighted / (centre * (centre + 1) / 2);
        break;
    }
    case ZDerivativeAlgorithm::CalculatorLegacy: {
        const double centreX = window[points / 2].x();
        double products = 0.0;
        double squares = 0.0;
        for (int k = 0; k <= last; ++k) {
            const double offset = window[k].x() - centreX;
            products += offset * window[k].y();
            squares += offset * offset;
        }
        slope = products / squares;
        break;
    }
    case ZDerivativeAlgorithm::Legacy:
    default:
        slope = (window[last].y() - window[0].y()) / width;
        break;
    }
    out = ZPointEx<double>(x, slope);

    if (count >= mSpan)
        mHistory.erase(mHistory.begin(), mHistory.begin() + (count - mSpan + 1));
    return true;
}

bool ZDerivativeCalculator::Finalize(ZPointEx<double>& out)
{
    const std::size_t needed = mOrder == ZDerivativeOrder::Second ? 5 : 3;
    if (mHistory.size() < needed)
        return false;
    mHistory.erase(mHistory.begin());

    const int span = mSpan;
    mSpan = static_cast<int>(mHistory.size());
    const ZPointEx<double> newest = mHistory.back();
    mHistory.pop_back();
    const bool produced = CalculateDerivative(newest, out);
    mSpan = span;
    return produced;
}
