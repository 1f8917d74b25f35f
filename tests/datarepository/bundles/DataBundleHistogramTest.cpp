#include "StorageTestSupport.h"
#include "base/threads/_ThreadWithMessageQueueQT.h"
#include "datacommon/values/ZStatisticsInfo.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/api/ZBundleEventArgs.h"
#include "datarepository/bundles/IDataBundleHistogram.h"
#include "datarepository/bundles/ZDataBundleHistogram.h"
#include "doubles/TestBundleOwner.h"
#include "doubles/TestDataBundle.h"
#include "doubles/TestRepository.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QThread>
#include <QUuid>

#include <cmath>

namespace DataBundleHistogramTestNs {

using Error = ZData::DataError;
using Histogram = ZData::IDataBundleHistogram;

class DataBundleHistogramTest : public LvTest::StorageStagingFixture
{
protected:
    void SetUp() override
    {
        LvTest::StorageStagingFixture::SetUp();
        mMainQueue.AdoptThread(QThread::currentThread());
    }
    void TearDown() override
    {
        for (Histogram* histogram : mHistograms)
            mScope.Repository().ReleaseBundleInterface(histogram);
        LvTest::StorageStagingFixture::TearDown();
    }

    // A histogram of a new sensor's run of those values.
    Histogram& HistogramOf(const QVector<double>& numbers)
    {
        auto* sensor = new BundleMeasurement();
        mScope.Repository().Install(sensor);
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (int i = 0; i < numbers.size(); ++i) {
            times.append(ZDataValue(double(i)));
            values.append(ZDataValue(numbers.at(i)));
        }
        const ExperimentUID run(QUuid::createUuid());
        sensor->AddTimedRunSet(1, times, values, run);
        Histogram& histogram = NewHistogram();
        histogram.ConnectInputToData(0, sensor->Token(run));
        return histogram;
    }
    Histogram& NewHistogram()
    {
        Histogram* histogram = mScope.Repository().CreateDataBundleHistogram(&mOwner);
        EXPECT_NE(histogram, nullptr);
        mHistograms.append(histogram);
        return *histogram;
    }
    static QVector<double> Counts(const Histogram& histogram)
    {
        QVector<double> counts;
        for (unsigned int bin = 0; bin < histogram.GetAlignedDataSize(); ++bin) {
            ZDataValue x;
            ZDataValue y;
            histogram.GetDataPoint(bin, x, y);
            counts.append(y.GetNumber());
        }
        return counts;
    }
    static double Stat(const ZStatisticsInfo& info, int entry)
    {
        return info.mStatistics.at(entry).GetNumber();
    }
    static bool Valid(const ZStatisticsInfo& info, int entry)
    {
        return info.mStatistics.at(entry).GetValidFlag();
    }

    _ThreadWithMessageQueueQT mMainQueue;
    RepositoryTestScope mScope;
    TestBundleOwner mOwner;
    QVector<Histogram*> mHistograms;
};

TEST_F(DataBundleHistogramTest, AHistogramHasTwoFixedInputsThatStandForItsMeasurement)
{
    Histogram& histogram = HistogramOf({ 1.0, 2.0 });
    EXPECT_EQ(histogram.GetBundleType(), unsigned(ZData::BundleType::Histogram));
    EXPECT_EQ(histogram.GetNumberOfInputs(), 2u);
    EXPECT_EQ(histogram.AddDataInput(ZDataToken::EMPTY_TOKEN), -1);
    EXPECT_EQ(histogram.GetNumberOfInputs(), 2u);
    ASSERT_NE(histogram.GetDataSourceAccess(0), nullptr);
    EXPECT_EQ(histogram.GetDataSourceAccess(1), histogram.GetDataSourceAccess(0));
    EXPECT_EQ(histogram.GetDataSourceAccess(2), nullptr);
    EXPECT_EQ(histogram.GetInputDataInfo(0), nullptr);
    EXPECT_NE(histogram.GetInputDataInfo(1), nullptr);
    EXPECT_EQ(histogram.GetSourceTypeOfInput(1), ZData::DataSourceType::ClockTimer);
    EXPECT_EQ(int(histogram.GetCurrentUnitForInput(1)), 256);
    EXPECT_EQ(histogram.SetUnitForInput(1, ZData::UnitType::Meters), Error::NoError);
    ZDataValue out;
    EXPECT_EQ(histogram.EvaluateAt(ZDataValue(1.0), out), Error::InvalidOperation);
}

TEST_F(DataBundleHistogramTest, BinsFollowTheDataAndTheTopEdgeIsNotCounted)
{
    struct Case
    {
        const char* name;
        QVector<double> values;
        double width;
        double lowest;
        QVector<double> counts;
    };
    const Case cases[] = {
        { "single value", { 2.3 }, 1.0, 1.5, { 1 } },
        { "top edge", { 0.5, 1.5 }, 1.0, 0.5, { 1 } },
        { "zero inside half a bin", { 0.0 }, 2.0, -1.0, { 1 } },
        { "equal values", { 1.5, 1.5, 1.5 }, 1.0, 1.5, { 3 } },
        { "spread", { -0.2, 0.1, 1.0, 2.9 }, 1.0, -0.5, { 2, 1, 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Histogram& histogram = HistogramOf(c.values);
        EXPECT_TRUE(histogram.SetBinSize(c.width));
        histogram.RequestBinData();
        EXPECT_DOUBLE_EQ(histogram.GetMinimumBinValue(), c.lowest);
        EXPECT_EQ(Counts(histogram), c.counts);
    }
    Histogram& one = HistogramOf({ 2.3 });
    ZDataValue x;
    ZDataValue y;
    ASSERT_EQ(one.GetDataPoint(0, x, y), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 2.0);
    ASSERT_EQ(one.GetNonAdjustedDataPoint(0, x, y), Error::NoError);
    EXPECT_DOUBLE_EQ(x.GetNumber(), 2.5);
    EXPECT_EQ(one.GetDataPoint(1, x, y), Error::InvalidIndex);
    EXPECT_TRUE(x.IsEmpty());
    // As text the bin shows its lower edge, read from the bin inputs.
    ZStringValue xText;
    ZStringValue yText;
    ASSERT_EQ(one.GetDataPoint(0, xText, yText), Error::NoError);
    EXPECT_DOUBLE_EQ(xText.GetText().toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(yText.GetText().toDouble(), 1.0);
    const ZStatisticsInfo single = one.GetStatistics(0);
    EXPECT_TRUE(Valid(single, 2));
    EXPECT_DOUBLE_EQ(Stat(single, 2), 2.3);
    EXPECT_TRUE(Valid(single, 7));
    EXPECT_FALSE(Valid(single, 3));
}

TEST_F(DataBundleHistogramTest, AnEmptyInputGivesAnEmptyHistogramAndNoDivisionByZero)
{
    Histogram& histogram = HistogramOf({});
    histogram.SetNormalization(true);
    histogram.RequestBinData();
    EXPECT_EQ(histogram.GetAlignedDataSize(), 0u);
    ZDataValue x;
    ZDataValue y;
    EXPECT_EQ(histogram.GetDataPoint(0, x, y), Error::InvalidIndex);
    EXPECT_EQ(histogram.GetCurrentDataPoint(x, y), Error::InvalidIndex);
    unsigned int count = 10;
    QVector<ZDataValue> xs;
    QVector<ZDataValue> ys;
    EXPECT_EQ(histogram.GetDataPointRangeAtIndex(0, count, xs, ys), Error::InvalidIndex);
    const ZStatisticsInfo stats = histogram.GetStatistics(0);
    EXPECT_DOUBLE_EQ(Stat(stats, 4), 0.0);
    EXPECT_FALSE(Valid(stats, 2));
    EXPECT_FALSE(Valid(stats, 7));
    EXPECT_TRUE(stats.mModes.isEmpty());
    const ZStatisticsInfo counts = histogram.GetStatistics(1);
    EXPECT_FALSE(std::isnan(Stat(counts, 1)));
    EXPECT_DOUBLE_EQ(Stat(counts, 1), 0.0);
}

TEST_F(DataBundleHistogramTest, UnusableBinWidthsAndBinCountsAreRefused)
{
    Histogram& histogram = HistogramOf({ 0.2, 0.4 });
    for (double bad : { 0.0, -1.0, std::nan("") })
        EXPECT_FALSE(histogram.SetBinSize(bad)) << bad;
    EXPECT_DOUBLE_EQ(histogram.GetBinSize(), 1.0);
    histogram.RequestBinData();
    EXPECT_EQ(Counts(histogram), QVector<double>({ 2 }));

    // A range that would need billions of bins bins nothing, and says so.
    Histogram& wide = HistogramOf({ 0.0, 1e12 });
    EXPECT_EQ(wide.GetAlignedDataSize(), 0u);
    ZDataValue x;
    ZDataValue y;
    EXPECT_EQ(wide.GetDataPoint(0, x, y), Error::InvalidIndex);
}

TEST_F(DataBundleHistogramTest, StackedOffsetsAndNormalisationShapeTheCounts)
{
    Histogram& stacked = HistogramOf({ 0.1, 1.1, 1.2 });
    stacked.SetHistogramMode(Histogram::Stacked);
    stacked.SetOffset({ ZDataValue(5.0), ZDataValue(5.0) });
    stacked.RequestBinData();
    EXPECT_EQ(Counts(stacked), QVector<double>({ 6, 7 }));
    EXPECT_DOUBLE_EQ(Stat(stacked.GetStatistics(1), 1), 7.0);
    // A new mode clears the offsets.
    stacked.SetHistogramMode(Histogram::Overlay);
    EXPECT_EQ(Counts(stacked), QVector<double>({ 1, 2 }));

    Histogram& normal = HistogramOf({ 0.1, 1.1, 1.2, 1.3 });
    LvTest::ZEventSpy changes(normal.BundleDataChangedEvent);
    normal.SetNormalization(true);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(Counts(normal), QVector<double>({ 0.25, 0.75 }));
    EXPECT_DOUBLE_EQ(Stat(normal.GetStatistics(1), 1), 0.75);
}

TEST_F(DataBundleHistogramTest, TiedBinsAreAllMostProbable)
{
    Histogram& histogram = HistogramOf({ 0.1, 0.2, 2.1, 2.2, 1.1 });
    const ZStatisticsInfo stats = histogram.GetStatistics(0);
    EXPECT_EQ(stats.mModes, QVector<double>({ 0.0, 2.0 }));
    EXPECT_DOUBLE_EQ(Stat(stats, 5), 2.0);
    EXPECT_DOUBLE_EQ(Stat(stats, 4), 5.0);
}

TEST_F(DataBundleHistogramTest, TheBinRangeOnlyWidensUntilTheWidthChanges)
{
    Histogram& histogram = HistogramOf({ 2.3 });
    LvTest::ZEventSpy lows(histogram.HistogramMinimumBinValueChangedEvent);
    histogram.SetMaximumBinValue(10.0);
    histogram.RequestBinData();
    EXPECT_EQ(histogram.GetAlignedDataSize(), 9u);
    EXPECT_EQ(lows.Count(), 0);
    histogram.SetBinSize(1.0);
    EXPECT_DOUBLE_EQ(histogram.GetMaximumBinValue(), 10.0);
    histogram.SetBinSize(2.0);
    histogram.RequestBinData();
    EXPECT_FALSE(histogram.IsMaximumBinValueSet() && histogram.GetMaximumBinValue() == 10.0);
    EXPECT_DOUBLE_EQ(histogram.GetMaximumBinValue(), 2.3);
    EXPECT_EQ(lows.Count(), 1);
}

TEST_F(DataBundleHistogramTest, SettingsAreSavedAndOpenedAsBundleHistogramProperties)
{
    Histogram& histogram = HistogramOf({ 0.1, 0.3 });
    histogram.SetBinSize(0.5);
    histogram.SetHistogramMode(Histogram::Stacked);
    histogram.SetNormalization(true);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Bundle"));
    document.appendChild(element);
    histogram.Save(element);
    const QDomElement properties = element.firstChildElement(QStringLiteral("BundleHistogramProperties"));
    ASSERT_FALSE(properties.isNull());
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleHistogramBinWidth")), QStringLiteral("0.5"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleHistogramBinMode")), QStringLiteral("2"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleHistogramNormalization")), QStringLiteral("TRUE"));
    EXPECT_EQ(properties.attribute(QStringLiteral("BundleHistogramDoNOTBinData")), QStringLiteral("FALSE"));
    EXPECT_TRUE(properties.hasAttribute(QStringLiteral("BundleHistogramMinimumBinValue")));

    Histogram& opened = HistogramOf({ 0.1, 0.3 });
    opened.SetDoNotBinData(false);
    opened.Open(element);
    EXPECT_DOUBLE_EQ(opened.GetBinSize(), 0.5);
    EXPECT_EQ(opened.GetHistogramMode(), Histogram::Stacked);
    EXPECT_TRUE(opened.GetNormalization());

    // Missing keys: normalisation goes off, do-not-bin stays; a bad width is refused.
    QDomElement sparse = document.createElement(QStringLiteral("Bundle"));
    QDomElement child = document.createElement(QStringLiteral("BundleHistogramProperties"));
    child.setAttribute(QStringLiteral("BundleHistogramBinWidth"), QStringLiteral("-3"));
    sparse.appendChild(child);
    opened.SetDoNotBinData(true);
    opened.Open(sparse);
    EXPECT_FALSE(opened.GetNormalization());
    EXPECT_TRUE(opened.GetDoNotBinData());
    EXPECT_DOUBLE_EQ(opened.GetBinSize(), 0.5);
}

TEST_F(DataBundleHistogramTest, TheNearestBarReportsItsCountAsValue)
{
    Histogram& histogram = HistogramOf({ 0.1, 1.1, 1.2, 1.3, 1.4 });
    histogram.SetHistogramMode(Histogram::Stacked);
    histogram.RequestBinData();
    LvTest::ZEventSpy found(histogram.FindNearestPointCompleteEvent);
    // The middle of bar 1 (count 4) stands at y 2.
    histogram.StartFindNearestDataPoint(1.0, 2.0, 1.0, 1.0, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return found.Count() == 1; }));
    const ZData::ZFindNearestPointEventArgs& args = found.Last().args;
    EXPECT_EQ(args.mIndex, 1);
    EXPECT_FALSE(args.mFound);
    EXPECT_DOUBLE_EQ(args.mValueY, 4.0);
    EXPECT_DOUBLE_EQ(args.mPositionY, 2.0);
    EXPECT_DOUBLE_EQ(args.mPositionX, 1.0);
}

TEST_F(DataBundleHistogramTest, ADataSetChangeOfTheSourceBinsAgainAndReachesConsumersAsInputOne)
{
    auto* sensor = new BundleMeasurement();
    mScope.Repository().Install(sensor);
    const ExperimentUID first(QUuid::createUuid());
    const ExperimentUID second(QUuid::createUuid());
    sensor->AddTimedRunSet(1, { ZDataValue(0.0) }, { ZDataValue(0.2) }, first);
    sensor->AddTimedRunSet(
        2, { ZDataValue(0.0), ZDataValue(1.0) }, { ZDataValue(0.2), ZDataValue(3.3) }, second);
    Histogram& histogram = NewHistogram();
    histogram.ConnectInputToData(0, sensor->Token(first));
    histogram.ConnectInputToData(0, sensor->Token(first));
    EXPECT_EQ(Counts(histogram), QVector<double>({ 1 }));
    LvTest::ZEventSpy changed(histogram.InputDataSetChangedEvent);
    histogram.ChangeInputDataConnection(0, second);
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Counts(histogram) == QVector<double>({ 1, 0, 0, 1 }); }));
    ASSERT_FALSE(changed.IsEmpty());
    for (const auto& record : changed)
        EXPECT_EQ(record.args.mInputIndex, 1u);
}

TEST_F(DataBundleHistogramTest, DoNotBinLeavesTheBinsAsTheyAre)
{
    Histogram& histogram = HistogramOf({ 0.1, 1.1 });
    histogram.SetDoNotBinData(true);
    histogram.SetBinSize(0.25);
    histogram.RequestBinData();
    EXPECT_EQ(Counts(histogram), QVector<double>({ 1, 1 }));
}

} // namespace DataBundleHistogramTestNs
