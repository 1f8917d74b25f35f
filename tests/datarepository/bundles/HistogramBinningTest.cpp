#include "datacommon/values/ZDataValue.h"
#include "datarepository/bundles/ZHistogramBinning.h"

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <limits>

namespace HistogramBinningTestNs {

QVector<ZDataValue> Values(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double n : numbers)
        values.append(ZDataValue(n));
    return values;
}

TEST(HistogramBinningTest, BinsAreCentredOnMultiplesOfTheWidth)
{
    struct Case
    {
        double smallest;
        double width;
        double lowest;
    };
    const Case cases[] = { { 2.3, 1.0, 1.5 }, { 2.6, 1.0, 2.5 }, { -2.3, 1.0, -2.5 }, { -2.6, 1.0, -3.5 },
        { 0.5, 1.0, 0.5 }, { 0.0, 2.0, -1.0 }, { 0.2, 1.0, -0.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smallest);
        EXPECT_DOUBLE_EQ(ZHistogramBinning::NaturalLowestBinValue(c.smallest, c.width), c.lowest);
    }
}

TEST(HistogramBinningTest, OnlyPositiveFiniteWidthsAreUsable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : { 0.0, -1.0, -0.0, nan, inf, -inf })
        EXPECT_FALSE(ZHistogramBinning::IsUsableBinWidth(bad)) << bad;
    for (double good : { 1e-12, 0.5, 1e9 })
        EXPECT_TRUE(ZHistogramBinning::IsUsableBinWidth(good)) << good;
}

TEST(HistogramBinningTest, BinCountsBeyondWhatCanBeHeldAreRefused)
{
    EXPECT_EQ(ZHistogramBinning::BinCount(0.5, 0.5, 1.0), 1u);
    EXPECT_EQ(ZHistogramBinning::BinCount(0.5, 1.5, 1.0), 1u);
    EXPECT_EQ(ZHistogramBinning::BinCount(-0.5, 9.0, 1.0), 10u);
    // A huge range, an infinite value or a tiny width would need more bins than memory holds.
    EXPECT_EQ(ZHistogramBinning::BinCount(0.0, 1e12, 1.0), 0u);
    EXPECT_EQ(ZHistogramBinning::BinCount(0.0, std::numeric_limits<double>::infinity(), 1.0), 0u);
    EXPECT_EQ(ZHistogramBinning::BinCount(0.0, 1.0, 1e-300), 0u);
    EXPECT_EQ(ZHistogramBinning::BinCount(0.0, double(ZHistogramBinning::sMaxBinCount), 1.0),
        ZHistogramBinning::sMaxBinCount);
}

TEST(HistogramBinningTest, ExtremesSkipExcludedAndImaginaryValues)
{
    QVector<ZDataValue> values = Values({ 3.0, -7.0, 5.0 });
    values[1].SetFlags(values[1].GetFlags() | ZDataValue::Excluded);
    ZDataValue imaginary(100.0);
    imaginary.SetFlags(ZDataValue::ImaginaryKind);
    values.append(imaginary);
    double smallest = 0.0;
    double largest = 0.0;
    ASSERT_TRUE(ZHistogramBinning::FindExtremes(values.constData(), values.size(), smallest, largest));
    EXPECT_DOUBLE_EQ(smallest, 3.0);
    EXPECT_DOUBLE_EQ(largest, 5.0);

    // Nothing found: the extremes keep what they held.
    QVector<ZDataValue> excluded = Values({ 1.0 });
    excluded[0].SetFlags(excluded[0].GetFlags() | ZDataValue::Excluded);
    EXPECT_FALSE(ZHistogramBinning::FindExtremes(excluded.constData(), excluded.size(), smallest, largest));
    EXPECT_FALSE(ZHistogramBinning::FindExtremes(nullptr, 0, smallest, largest));
    EXPECT_DOUBLE_EQ(smallest, 3.0);
}

TEST(HistogramBinningTest, CountingLeavesOutTheTopEdgeNaNAndExcludedValues)
{
    QVector<ZDataValue> values
        = Values({ 0.5, 1.5, 0.7, 2.6, std::numeric_limits<double>::quiet_NaN(), 0.9 });
    values[5].SetFlags(values[5].GetFlags() | ZDataValue::Excluded);
    QVector<int> counts(2, 0);
    const quint64 largest
        = ZHistogramBinning::CountValues(values.constData(), values.size(), 0.5, 1.0, counts, nullptr);
    // 0.5 and 0.7 in bin 0, 1.5 in bin 1; 2.6 lies beyond the bins.
    EXPECT_EQ(counts, QVector<int>({ 2, 1 }));
    EXPECT_EQ(largest, 2u);

    // Stacked: the largest height of a bin with values includes its offset.
    QVector<int> stacked(2, 0);
    const QVector<ZDataValue> offsets = Values({ 5.0, 5.0 });
    const QVector<ZDataValue> two = Values({ 0.6, 1.6, 1.7 });
    EXPECT_EQ(ZHistogramBinning::CountValues(two.constData(), two.size(), 0.5, 1.0, stacked, &offsets), 7u);
}

} // namespace HistogramBinningTestNs
