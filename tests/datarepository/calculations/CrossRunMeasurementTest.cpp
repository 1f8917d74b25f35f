#include "datarepository/BundleEditTestSupport.h"
#include "support/SpinUntil.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datarepository/calculations/ZCrossRunCalculationExpression.h"
#include "datarepository/calculations/ZCrossRunMeasurement.h"
#include "datarepository/dataset/ZDataSet.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

namespace CrossRunMeasurementTestNs {

using Group = ZData::DataParameter::DataGroup::Enum;

// A sensor whose runs carry their own numbers; row i is at time 10 + i.
class CrossRunSensor : public LvTest::CachedBundleMeasurement
{
public:
    // As a sensor's: its cross-run sets get number storages.
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    ZDataSet* AddRun(unsigned int number, const QVector<double>& numbers)
    {
        auto* independent = new ZDataCache(true);
        auto* dependent = new ZDataCache(true);
        QVector<ZDataValue> times;
        QVector<ZDataValue> values;
        for (int i = 0; i < numbers.size(); ++i) {
            times.append(ZDataValue(10.0 + i));
            values.append(ZDataValue(numbers.at(i)));
        }
        independent->AddDataRange(times);
        dependent->AddDataRange(values);
        auto* set
            = new ZDataSet(ExperimentUID(QUuid::createUuid()), number, ZData::DataParameter::DataGroup::Run,
                false, ZData::IndependentVariableType::Time, independent, dependent, this);
        AddDataSetToList(set);
        return set;
    }
};

// Runs of one sensor and the repository's cross-run measurements over them,
// computed through real bundles on calculation threads.
class CrossRunMeasurementTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mSensor = new CrossRunSensor();
        mScope.Repository().Install(mSensor);
        mSensor->AddRun(1, { 1.0, 10.0, 4.0 });
        mSensor->AddRun(2, { 2.0, 20.0, 4.0 });
        mSensor->AddRun(3, { 6.0, 30.0, 4.0 });
    }
    ZDataSet* CrossRunSet(Group group)
    {
        const unsigned int number
            = group == ZData::DataParameter::DataGroup::CrossRunMean ? 10000000u : 10000001u;
        ZData::IDataInfo* info = mSensor->GetDataInfo(group, number);
        return info ? mSensor->GetDataSet(info->GetDataSetID()) : nullptr;
    }
    static QVector<double> Values(ZDataSet* set, bool independent = false)
    {
        QVector<double> numbers;
        for (unsigned int i = 0; set && i < set->GetDataSize(); ++i) {
            ZDataValue value;
            if (independent)
                set->GetIndependentValueAtIndex(i, value);
            else
                set->GetDataAtIndex(i, value);
            numbers.append(value.GetNumber());
        }
        return numbers;
    }
    // Both statistics reach the expected values (compared to 1e-9).
    bool StatisticsBecome(const QVector<double>& mean, const QVector<double>& deviation)
    {
        const auto near = [](const QVector<double>& a, const QVector<double>& b) {
            if (a.size() != b.size())
                return false;
            for (int i = 0; i < a.size(); ++i) {
                if (!(std::fabs(a.at(i) - b.at(i)) < 1e-9))
                    return false;
            }
            return true;
        };
        const bool reached = LvTest::SpinUntil([&] {
            return near(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean)), mean)
                && near(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunStandardDeviation)),
                    deviation);
        });
        EXPECT_EQ(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean)), mean);
        EXPECT_EQ(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunStandardDeviation)), deviation);
        return reached;
    }
    QList<ZCrossRunMeasurement*> CrossRuns()
    {
        return mScope.Repository().GetCrossRunMeasurements(SourceID());
    }
    ExperimentUID SourceID() const { return mSensor->GetDataSourceEUID(); }

    CrossRunSensor* mSensor = nullptr;
};

TEST_F(CrossRunMeasurementTest, ThePairWritesMeanAndDeviationIntoTheSourcesCrossRunSets)
{
    mSensor->UpdateCrossRunInfo({ 1, 2, 3 });

    const QList<ZCrossRunMeasurement*> pair = CrossRuns();
    ASSERT_EQ(pair.size(), 2);
    ASSERT_NE(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean), nullptr);
    ASSERT_NE(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunStandardDeviation), nullptr);
    EXPECT_EQ(pair.at(0)->GetLongName(), QStringLiteral("CrossRun"));
    EXPECT_EQ(pair.at(1)->GetLongName(), QStringLiteral("CrossRunSD"));
    EXPECT_TRUE(pair.at(0)->mComputeMean);
    EXPECT_FALSE(pair.at(1)->mComputeMean);
    for (ZCrossRunMeasurement* crossRun : pair) {
        EXPECT_EQ(crossRun->GetDataSourceType(), ZData::DataSourceType::CrossRun);
        EXPECT_TRUE(crossRun->GetInternal());
        // The values live with the source: the cross-run measurements hold no set.
        QList<ExperimentUID> own;
        crossRun->GetDataSetIDList(own, ZData::DataSetFilter::All);
        EXPECT_TRUE(own.isEmpty());
    }
    // 1, 2 and 6 give a mean of 3 and a deviation of sqrt(7); equal values spread 0.
    EXPECT_TRUE(StatisticsBecome({ 3.0, 20.0, 4.0 }, { std::sqrt(7.0), 10.0, 0.0 }));
    // The rows keep the runs' times.
    EXPECT_EQ(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean), true),
        QVector<double>({ 10.0, 11.0, 12.0 }));

    // A second update reuses the pair and recomputes over the new runs.
    mSensor->UpdateCrossRunInfo({ 3 });
    EXPECT_EQ(CrossRuns().size(), 2);
    EXPECT_TRUE(StatisticsBecome({ 6.0, 30.0, 4.0 }, { 0.0, 0.0, 0.0 }));
}

TEST_F(CrossRunMeasurementTest, RunsTheSourceDoesNotHaveAreSkipped)
{
    mSensor->UpdateCrossRunInfo({ 1, 7, 2 });
    EXPECT_TRUE(StatisticsBecome({ 1.5, 15.0, 4.0 }, { std::sqrt(0.5), std::sqrt(50.0), 0.0 }));

    QList<ZExpressionDataDependencyInfo> dependencies;
    ZCrossRunCalculationExpression(CrossRuns().at(0)).GetExpressionDataDependencies(dependencies);
    ASSERT_EQ(dependencies.size(), 2);
    EXPECT_EQ(dependencies.at(0).dataSetId,
        mSensor->GetDataInfo(ZData::DataParameter::DataGroup::Run, 1)->GetDataSetID());
    EXPECT_EQ(dependencies.at(1).dataSetId,
        mSensor->GetDataInfo(ZData::DataParameter::DataGroup::Run, 2)->GetDataSetID());
}

TEST_F(CrossRunMeasurementTest, WithoutIncludedRunsTheExpressionNamesTheSourceOnly)
{
    ZCrossRunMeasurement* mean
        = mScope.Repository().CreateCrossRunMeasurement(SourceID(), QStringLiteral("Stats"));
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(CrossRuns().at(1)->GetLongName(), QStringLiteral("StatsSD"));
    QList<ZExpressionDataDependencyInfo> dependencies;
    ZCrossRunCalculationExpression(mean).GetExpressionDataDependencies(dependencies);
    ASSERT_EQ(dependencies.size(), 1);
    EXPECT_EQ(dependencies.at(0).sourceId, SourceID());
    EXPECT_EQ(dependencies.at(0).dataSetId, ZData::NullSetID);
    EXPECT_EQ(dependencies.at(0).inputIndex, -1);
}

TEST_F(CrossRunMeasurementTest, OnlyADataMeasurementGetsAPair)
{
    EXPECT_EQ(mScope.Repository().CreateCrossRunMeasurement(
                  ExperimentUID(QUuid::createUuid()), QStringLiteral("X")),
        nullptr);
    mScope.Repository().UpdateCrossRunDataSource(ZData::NullSetID, { 1 });
    mScope.Repository().UpdateSingleCrossRunDataSource(ExperimentUID(), 1, true);
    int crossRuns = 0;
    for (ZDataSource* source : mScope.Repository().GetDataSourceList())
        crossRuns += source->GetDataSourceType() == ZData::DataSourceType::CrossRun ? 1 : 0;
    EXPECT_EQ(crossRuns, 0);
}

TEST_F(CrossRunMeasurementTest, ASingleRunEditsTheListWithoutRecomputing)
{
    mSensor->UpdateCrossRunInfo({ 1, 2 });
    ASSERT_TRUE(StatisticsBecome({ 1.5, 15.0, 4.0 }, { std::sqrt(0.5), std::sqrt(50.0), 0.0 }));

    const struct
    {
        int run;
        bool include;
        QVector<int> expected;
    } steps[] = {
        { 1, true, { 1, 2 } }, // already included
        { 5, false, { 1, 2 } }, // not included
        { 3, true, { 1, 2, 3 } },
        { 1, false, { 2, 3 } },
    };
    for (const auto& step : steps) {
        mSensor->UpdateSingleCrossRun(step.run, step.include);
        for (ZCrossRunMeasurement* crossRun : CrossRuns())
            EXPECT_EQ(crossRun->GetIncludedRuns(), step.expected) << step.run << step.include;
    }
    // Nothing was computed again: the values are still those of runs 1 and 2.
    EXPECT_TRUE(StatisticsBecome({ 1.5, 15.0, 4.0 }, { std::sqrt(0.5), std::sqrt(50.0), 0.0 }));
}

TEST_F(CrossRunMeasurementTest, RecordingAndDeletionPassTheCrossRunMeasurementBy)
{
    mSensor->UpdateCrossRunInfo({ 1, 2, 3 });
    ASSERT_TRUE(StatisticsBecome({ 3.0, 20.0, 4.0 }, { std::sqrt(7.0), 10.0, 0.0 }));
    ZCrossRunMeasurement* mean = CrossRuns().at(0);
    ZDataSet* set = CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean);
    mean->DeleteDataSet(set->GetDataSetID(), false, ZData::DeleteRunReason::UserDeletedRun);
    EXPECT_EQ(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean), set);
    EXPECT_EQ(
        mean->AddSpecialDataSet(ZData::DataParameter::DataGroup::Run, 9, ZData::NullSetID, QString(),
            ZData::IndependentVariableType::Time, false, new ZDataCache(true), new ZDataCache(true), 0.0),
        ZData::NullSetID);
    ExperimentUID id;
    EXPECT_EQ(
        mean->CreatePredictionDataSet(id, QStringLiteral("P%1"), 1, ZData::IndependentVariableType::Time),
        nullptr);

    // Cleaning up stops the computation; the source keeps its values.
    mean->CleanUpCrossRunForDeletion();
    EXPECT_EQ(mean->GetCalculationExpression(), nullptr);
    EXPECT_EQ(Values(CrossRunSet(ZData::DataParameter::DataGroup::CrossRunMean)),
        QVector<double>({ 3.0, 20.0, 4.0 }));
}

} // namespace CrossRunMeasurementTestNs
