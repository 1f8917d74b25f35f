#include "datarepository/statistics/ZDataStats.h"

#include "datarepository/statistics/ZDataStatsCalculation.h"
#include "doubles/FakeDataInfo.h"
#include "doubles/LockedDataRead.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/enums/StatisticType.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QDomDocument>
#include <QDomElement>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace DataStatsTestNs {

using Stat = ZData::StatisticType;

struct Report
{
    bool complete = false;
    int percent = 0;
    QList<ZPhysicalQuantity> statistics;

    bool Computed(int slot) const { return statistics.at(slot).GetValidFlag(); }
    double Value(int slot) const { return statistics.at(slot).GetNumber(); }
};

QVector<ZDataValue> Values(std::initializer_list<double> numbers)
{
    QVector<ZDataValue> values;
    for (double number : numbers)
        values.append(ZDataValue(number));
    return values;
}

ZDataValue Marked(double number, quint32 attributes)
{
    ZDataValue value(number);
    value.SetFlags(value.GetFlags() | attributes);
    return value;
}

// Exact mean and sample standard deviation, two passes in long double.
void Exact(const QVector<ZDataValue>& values, double& mean, double& deviation)
{
    long double sum = 0.0L;
    for (const ZDataValue& value : values)
        sum += value.GetNumber();
    const long double m = sum / values.size();
    long double squares = 0.0L;
    for (const ZDataValue& value : values)
        squares += (value.GetNumber() - m) * (value.GetNumber() - m);
    mean = double(m);
    deviation = double(std::sqrt(squares / (values.size() - 1)));
}

// One input's statistics over a data read whose reports are recorded.
class DataStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMainQueue.AdoptThread(QThread::currentThread());
        read.dataInfo = &info;
        stats.SetInputs(&read, 0, nullptr);
    }

    // Waits for a final report and answers the last one.
    Report WaitForFinal()
    {
        EXPECT_TRUE(LvTest::SpinUntil(
            [&] { return reports.Count() > 0 && reports.At(reports.Count() - 1).complete; }));
        return reports.Count() > 0 ? reports.At(reports.Count() - 1) : Report();
    }

    void Append(const QVector<ZDataValue>& more)
    {
        const unsigned int first = read.GetDataSize();
        read.Append(more);
        ZData::ZDataChangedEventArgs args(
            first, read.GetDataSize() - 1, ZData::DataValueChangeAction::Appended);
        read.DataValuesChanged.Fire(read, args);
    }

    _ThreadWithMessageQueueQT mMainQueue;
    FakeDataInfo info;
    LockedDataRead read;
    LvTest::ZEventSpy<ZData::IDataRead&, ZData::ZDataStatsEventArgs&, Report> reports {
        read.StatsCalculationComplete,
        [](ZData::IDataRead&, ZData::ZDataStatsEventArgs& args) {
            return Report { args.mInfo.mComplete, args.mInfo.mPercentComplete, args.mInfo.mStatistics };
        }
    };
    ZDataStats stats;
};

TEST_F(DataStatsTest, SummarisesTheValues)
{
    read.Replace(Values({ 1, 2, 3, 4 }));
    stats.CalculateStatistics(ZDataStats::Full, QString());
    const Report report = WaitForFinal();
    EXPECT_EQ(report.percent, 100);
    EXPECT_DOUBLE_EQ(report.Value(Stat::Minimum), 1.0);
    EXPECT_DOUBLE_EQ(report.Value(Stat::Maximum), 4.0);
    EXPECT_DOUBLE_EQ(report.Value(Stat::Mean), 2.5);
    EXPECT_NEAR(report.Value(Stat::StandardDeviation), std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_DOUBLE_EQ(report.Value(Stat::Count), 4.0);
    EXPECT_DOUBLE_EQ(report.Value(Stat::ExaminedCount), 4.0);
    EXPECT_FALSE(report.Computed(Stat::AreaUnderCurve));
    EXPECT_TRUE(stats.IsComplete());
}

TEST_F(DataStatsTest, OneValueHasNoStandardDeviation)
{
    read.Replace(Values({ 7 }));
    stats.CalculateStatistics(ZDataStats::Full, QString());
    const Report report = WaitForFinal();
    EXPECT_DOUBLE_EQ(report.Value(Stat::Mean), 7.0);
    EXPECT_FALSE(report.Computed(Stat::StandardDeviation));
    EXPECT_DOUBLE_EQ(report.Value(Stat::Count), 1.0);
}

TEST_F(DataStatsTest, ExcludedValuesNeverCountAndPreviewValuesOnlyWhenAskedFor)
{
    struct Case
    {
        bool usePreview;
        double count;
        double maximum;
    };
    const Case cases[] = { { false, 2.0, 2.0 }, { true, 3.0, 50.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usePreview);
        reports.Clear();
        ZDataStats own;
        LvTest::ZEventSpy<ZData::IDataRead&, ZData::ZDataStatsEventArgs&, bool> finals(
            read.StatsCalculationComplete,
            [](ZData::IDataRead&, ZData::ZDataStatsEventArgs& args) { return args.mInfo.mComplete; });
        read.Replace({ ZDataValue(1.0), ZDataValue(2.0), Marked(99.0, ZDataValue::Excluded),
            Marked(50.0, ZDataValue::Preview), ZDataValue() });
        own.SetInputs(&read, 0, nullptr);
        own.SetUsePreviewDataForStats(c.usePreview);
        own.CalculateStatistics(ZDataStats::Full, QString());
        ASSERT_TRUE(LvTest::SpinUntil([&] { return own.IsComplete(); }));
        EXPECT_DOUBLE_EQ(own.GetCurrentStatistics().at(Stat::Count).GetNumber(), c.count);
        EXPECT_DOUBLE_EQ(own.GetCurrentStatistics().at(Stat::Maximum).GetNumber(), c.maximum);
        EXPECT_DOUBLE_EQ(own.GetCurrentStatistics().at(Stat::ExaminedCount).GetNumber(), 5.0);
    }
}

TEST_F(DataStatsTest, AppendedPointsContinueFromTheRunningStateWithoutLosingPrecision)
{
    // Large values with small spread: a difference of running sums of
    // squares would lose every digit of the deviation.
    QVector<ZDataValue> all;
    for (int i = 0; i < 30000; ++i)
        all.append(ZDataValue(1e9 + (i % 7) * 0.001));
    read.Replace(all.mid(0, 25000));
    stats.CalculateStatistics(ZDataStats::Full, QString());
    WaitForFinal();

    reports.Clear();
    read.ClearBlockStarts();
    Append(all.mid(25000));
    const Report report = WaitForFinal();
    // Only the new points were read.
    for (unsigned int start : read.BlockStarts())
        EXPECT_GE(start, 25000u);
    double mean = 0.0;
    double deviation = 0.0;
    Exact(all, mean, deviation);
    EXPECT_DOUBLE_EQ(report.Value(Stat::Count), 30000.0);
    EXPECT_NEAR(report.Value(Stat::Mean), mean, 1e-6);
    EXPECT_NEAR(report.Value(Stat::StandardDeviation), deviation, deviation * 1e-9);
}

TEST_F(DataStatsTest, UserEnteredDataFollowEveryAppend)
{
    info.group = ZData::DataParameter::DataGroup::UserEnteredData;
    read.Replace(Values({ 1, 2 }));
    stats.CalculateStatistics(ZDataStats::Full, QString());
    WaitForFinal();
    for (double expected : { 3.0, 4.0 }) {
        SCOPED_TRACE(expected);
        reports.Clear();
        Append(Values({ 10 }));
        EXPECT_DOUBLE_EQ(WaitForFinal().Value(Stat::Count), expected);
    }
}

TEST_F(DataStatsTest, LiveDataReportProgressPerBlockThenTheFinalList)
{
    info.collecting = true;
    QVector<ZDataValue> values;
    for (int i = 0; i < 25000; ++i)
        values.append(ZDataValue(double(i)));
    read.Replace(values);
    stats.CalculateStatistics(ZDataStats::Full, QString());
    WaitForFinal();
    ASSERT_GE(reports.Count(), 4);
    const int expected[] = { 40, 80, 100 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(reports.At(i).complete);
        EXPECT_EQ(reports.At(i).percent, expected[i]);
    }
    EXPECT_TRUE(reports.At(3).complete);
    EXPECT_EQ(reports.At(3).percent, 100);
    stats.DeleteStatisticsThread();
}

TEST_F(DataStatsTest, DeletingEveryPointReportsACountOfZeroAtOnce)
{
    read.Replace(Values({ 1, 2 }));
    stats.CalculateStatistics(ZDataStats::Full, QString());
    WaitForFinal();
    reports.Clear();
    read.Replace({});
    ZData::ZDataChangedEventArgs args(0, 1, ZData::DataValueChangeAction::Deleted);
    read.DataValuesChanged.Fire(read, args);
    ASSERT_GE(reports.Count(), 1);
    const Report report = reports.At(0);
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.percent, 100);
    EXPECT_TRUE(report.Computed(Stat::Count));
    EXPECT_DOUBLE_EQ(report.Value(Stat::Count), 0.0);
    EXPECT_TRUE(report.Computed(Stat::ExaminedCount));
    EXPECT_DOUBLE_EQ(report.Value(Stat::ExaminedCount), 0.0);
}

TEST_F(DataStatsTest, SwitchedOffStatisticsComputeNothing)
{
    read.Replace(Values({ 1, 2 }));
    stats.DoNotCalculateStats(true);
    stats.CalculateStatistics(ZDataStats::Full, QString());
    EXPECT_EQ(stats.GetStatisticsThread(), nullptr);
    EXPECT_FALSE(stats.IsComplete());

    stats.DoNotCalculateStats(false);
    stats.CalculateStatistics(ZDataStats::Full, QString());
    EXPECT_DOUBLE_EQ(WaitForFinal().Value(Stat::Count), 2.0);
}

TEST_F(DataStatsTest, OpenedStatisticsAreCompleteWithoutComputing)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Statistics"));
    stats.Open(element);
    EXPECT_TRUE(stats.IsComplete());
    EXPECT_EQ(stats.GetPercentComplete(), 100);
    EXPECT_EQ(stats.GetStatisticsThread(), nullptr);
}

TEST_F(DataStatsTest, MinimumAndMaximumInline)
{
    read.Replace({ ZDataValue(3.0), Marked(-8.0, ZDataValue::Excluded), ZDataValue(5.0) });
    QList<ZPhysicalQuantity> list;
    stats.CalculateStatsInline(list);
    ASSERT_EQ(list.size(), Stat::NumberOfStatistics);
    // Inline, nothing is skipped: the excluded value counts.
    EXPECT_DOUBLE_EQ(list.at(Stat::Minimum).GetNumber(), -8.0);
    EXPECT_DOUBLE_EQ(list.at(Stat::Maximum).GetNumber(), 5.0);
    EXPECT_FALSE(list.at(Stat::Mean).GetValidFlag());
}

// ---- The area under the data -------------------------------------------------------------------

TEST(DataStatsAreaTest, TrapezoidsAndZeroCrossings)
{
    struct Case
    {
        double x0, y0, x1, y1;
        double area;
        const char* what;
    };
    const Case cases[] = {
        { 0, 2, 1, 2, 2.0, "same sign" },
        { 0, -1, 1, 1, 0.0, "crossing at 0.5" },
        { 0, -1, 1, 3, 1.0, "crossing at 0.25" },
        { 2, -1, 2, 1, 0.0, "equal x across zero" },
        { 0, -2, 1, -2, -2.0, "below zero" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double area = 0.0;
        ZDataStatsCalculation::CalculateArea(
            area, ZDataValue(c.y1), ZDataValue(c.y0), ZDataValue(c.x1), ZDataValue(c.x0), true);
        EXPECT_NEAR(area, c.area, 1e-12);
    }
    double untouched = 5.0;
    ZDataStatsCalculation::CalculateArea(
        untouched, ZDataValue(1.0), ZDataValue(1.0), ZDataValue(1.0), ZDataValue(0.0), false);
    ZDataStatsCalculation::CalculateArea(
        untouched, ZDataValue(1.0), ZDataValue(), ZDataValue(1.0), ZDataValue(0.0), true);
    EXPECT_DOUBLE_EQ(untouched, 5.0);
}

TEST_F(DataStatsTest, AreaRunsOverTheIndependentValues)
{
    LockedDataRead xs;
    FakeDataInfo xInfo;
    xs.dataInfo = &xInfo;
    xs.Replace(Values({ 0, 1, 2 }));
    read.Replace(Values({ 2, 2, 4 }));
    ZDataStats own;
    own.SetInputs(&read, 0, &xs);
    own.CalculateStatistics(ZDataStats::Full, QString());
    ASSERT_TRUE(LvTest::SpinUntil([&] { return own.IsComplete(); }));
    EXPECT_TRUE(own.GetCurrentStatistics().at(Stat::AreaUnderCurve).GetValidFlag());
    EXPECT_DOUBLE_EQ(own.GetCurrentStatistics().at(Stat::AreaUnderCurve).GetNumber(), 5.0);
}

} // namespace DataStatsTestNs
