#include "datarepository/bundles/ZHistogramBinning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZHistogramBinningNs {

inline bool IsCounted(const ZDataValue& value)
{
    return (value.GetFlags() & ZDataValue::Excluded) == 0 && !value.IsImaginary();
}

} // namespace ZHistogramBinningNs

bool ZHistogramBinning::IsUsableBinWidth(double width)
{
    return std::isfinite(width) && width > 0.0;
}

double ZHistogramBinning::NaturalLowestBinValue(double smallest, double width)
{
    const double half = width / 2.0;
    if (-half < smallest && smallest < half)
        return -half;
    if (smallest > 0.0)
        return std::floor((smallest + half) / width) * width - half;
    return std::floor((smallest - half) / width) * width + half;
}

unsigned int ZHistogramBinning::BinCount(double lowest, double highest, double width)
{
    const double bins = std::ceil((highest - lowest) / width);
    if (!std::isfinite(bins) || bins > double(sMaxBinCount))
        return 0;
    return bins < 1.0 ? 1u : unsigned(bins);
}

bool ZHistogramBinning::FindExtremes(const ZDataValue* values, int count, double& smallest, double& largest)
{
    double low = std::numeric_limits<double>::max();
    double high = -low;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if ((values[i].GetFlags() & ZDataValue::Excluded) != 0)
            continue;
        found = true;
        if (values[i].IsImaginary())
            continue;
        const double v = values[i].GetNumber();
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (found) {
        smallest = low;
        largest = high;
    }
    return found;
}

quint64 ZHistogramBinning::CountValues(const ZDataValue* values, int count, double lowest, double width,
    QVector<int>& counts, const QVector<ZDataValue>* offsets)
{
    const unsigned int bins = unsigned(counts.size());
    int* bin = counts.data();
    for (int i = 0; i < count; ++i) {
        if (!ZHistogramBinningNs::IsCounted(values[i]))
            continue;
        const double position = (values[i].GetNumber() - lowest) / width;
        // Also refuses NaN, and values below the first bin.
        if (!(position >= 0.0 && position < double(bins)))
            continue;
        ++bin[unsigned(position)];
    }
    quint64 largest = 0;
    const bool withOffsets = offsets && offsets->size() >= counts.size();
    for (unsigned int k = 0; k < bins; ++k) {
        if (bin[k] == 0)
            continue;
        double height = double(bin[k]);
        if (withOffsets)
            height += offsets->at(int(k)).GetNumber();
        if (height > double(largest))
            largest = quint64(height);
    }
    return largest;
}
