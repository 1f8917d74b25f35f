#include "parameters/ParameterMeasurementTestSupport.h"

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/dataset/ZAggregateDataSet.h"
#include "datarepository/doubles/TestDataMeasurement.h"
#include "datarepository/parameters/ZDataParameterMeasurementSupport.h"

#include <QDomDocument>

#include <memory>

namespace ParameterMeasurementSupportTestNs {

using Support = ZDataParameterMeasurementSupport;
using ZData::DataSourceType;

class ParameterMeasurementSupportTest : public ParameterMeasurementTestSupport::ParameterTablesFixture
{
protected:
    std::unique_ptr<TestDataMeasurement> Measurement(
        const ExperimentUID& parameter, DataSourceType::Enum type)
    {
        return std::make_unique<TestDataMeasurement>(parameter, type);
    }
    // The set goes into the measurement's list, which owns it from here on.
    ZDataSet* Keep(TestDataMeasurement& measurement, ZDataSet* set)
    {
        measurement.AddDataSetToList(set);
        return set;
    }
};

TEST_F(ParameterMeasurementSupportTest, ReferenceSetsHoldOnePointPerRunOrTrial)
{
    auto runParameter = Measurement(mMass, DataSourceType::RunParameterMeasurement);
    auto trialParameter = Measurement(mHeight, DataSourceType::TrialParameterMeasurement);
    const auto cache = ZData::DataParameterCacheType::ParameterMeasurement;

    // By run: the runs of each trial, and a preset reference (at 0) for trial 3 without runs.
    ZDataSet* runs
        = Keep(*runParameter, Support::CreateDataParameterReferenceDataSet(runParameter.get(), true, cache));
    EXPECT_EQ(runs->GetDataSetID(), ZData::RunParamReferenceDataSetID);
    EXPECT_EQ(runs->GetDataGroup(), ZData::DataParameter::DataGroup::RunControlParameter);
    EXPECT_EQ(Independents(runs), (QVector<double> { 1, 2, 3, 0 }));
    EXPECT_EQ(Texts(runs).mid(0, 3), (QStringList { "10", "20", "30" }));

    // A trial parameter by trial: every trial the tables hold a value for
    // (trial 2's is empty).
    ZDataSet* byTrial = Keep(
        *trialParameter, Support::CreateDataParameterReferenceDataSet(trialParameter.get(), false, cache));
    EXPECT_EQ(byTrial->GetDataSetID(), ZData::TrialParamReferenceDataSetID);
    EXPECT_EQ(Independents(byTrial), (QVector<double> { 1, 2, 3 }));
    EXPECT_EQ(Texts(byTrial), (QStringList { "1.5", "", "2.25" }));

    // By run: one copy per run of the trial, one for a trial without runs.
    ZDataSet* byRun = Keep(*trialParameter,
        Support::CreateDataParameterReferenceDataSet(trialParameter.get(), QUuid::createUuid(), true, cache));
    EXPECT_EQ(Independents(byRun), (QVector<double> { 1, 1, 2, 3 }));

    // A filter lists its own trials in its own order; the owner refills the set.
    byTrial->SetDataFilter(1, { 3, 1 });
    Support::RefreshDataParameterReferenceDataSet(trialParameter.get(), byTrial);
    EXPECT_EQ(Independents(byTrial), (QVector<double> { 3, 1 }));
}

TEST_F(ParameterMeasurementSupportTest, RunReferenceSetOfAMeasurementThatFollowsRuns)
{
    auto sensor = Measurement(QUuid::createUuid(), DataSourceType::SensorMeasurement);
    ZDataSet* set = Keep(*sensor,
        Support::CreateReferenceDataSet(sensor.get(), ZData::DataParameter::DataGroup::Run,
            ZDataMeasurement::RunParameterReferenceNumber, QUuid::createUuid()));
    EXPECT_EQ(set->GetDataGroupNumber(), ZDataMeasurement::RunParameterReferenceNumber);
    EXPECT_EQ(Independents(set), (QVector<double> { 1, 2, 3, 0 }));

    // Trial 3 gains run 4: the preset reference gives way to the run.
    ParameterManagerTestSupport::AddRun(*mManager, 4, mTrials[3]);
    mManager->ReconstructTrialNumberToRunNumberMap();
    Support::RefreshRunReferenceDataSet(sensor.get(), set);
    EXPECT_EQ(Independents(set), (QVector<double> { 1, 2, 3, 4 }));
}

TEST_F(ParameterMeasurementSupportTest, PerTrialSetsOfARunParameter)
{
    auto runParameter = Measurement(mMass, DataSourceType::RunParameterMeasurement);
    const auto cache = ZData::DataParameterCacheType::ParameterMeasurement;
    ZDataSet* first = Keep(
        *runParameter, Support::CreateRunParameterTrialDataSet(runParameter.get(), mTrials[1], 1, cache));
    EXPECT_EQ(first->GetName(), QStringLiteral("Trial 1"));
    EXPECT_EQ(first->GetDataGroup(), ZData::DataParameter::DataGroup::Trial);
    EXPECT_EQ(first->GetDataGroupNumber(), 1u);
    EXPECT_EQ(Texts(first), (QStringList { "10", "20" }));

    ZDataSet* empty = Keep(
        *runParameter, Support::CreateRunParameterTrialDataSet(runParameter.get(), mTrials[3], 3, cache));
    EXPECT_EQ(empty->GetDataSize(), 0u);

    auto trialParameter = Measurement(mHeight, DataSourceType::TrialParameterMeasurement);
    EXPECT_EQ(Support::CreateRunParameterTrialDataSet(trialParameter.get(), mTrials[1], 1, cache), nullptr);
}

TEST_F(ParameterMeasurementSupportTest, AggregateOperationsAndTheirCodes)
{
    auto trialParameter = Measurement(mHeight, DataSourceType::TrialParameterMeasurement);
    ZAggregateDataSet* fresh
        = Support::CreateAggregateDataSet(trialParameter.get(), ZData::NullDataSourceID, 4, true);
    trialParameter->AddDataSetToList(fresh);
    EXPECT_FALSE(fresh->GetDataSetID().isNull());
    EXPECT_FALSE(fresh->IsDataSetVisible());
    EXPECT_EQ(fresh->GetDataGroupNumber(), 4u);
    EXPECT_EQ(fresh->GetDataGroup(), ZData::DataParameter::DataGroup::ParameterAggregate);
    const ExperimentUID id = fresh->GetDataSetID();
    const ExperimentUID unknown = QUuid::createUuid();

    struct Case
    {
        const char* what;
        unsigned int result;
        unsigned int expected;
    };
    const Case cases[] = {
        { "empty add list, unknown aggregate",
            Support::AddDataSetsToAggregateDataSet(trialParameter.get(), unknown, {}), 0 },
        { "empty removal list",
            Support::RemoveDataSetsFromAggregateDataSet(trialParameter.get(), id, {}, false), 17 },
        { "unknown aggregate",
            Support::AddDataSetToAggregateDataSet(trialParameter.get(), unknown, mTrials[1]), 16 },
        { "trial data of a trial parameter",
            Support::AddGroupDataSetsToAggregateDataSet(
                trialParameter.get(), id, ZData::DataParameter::DataGroup::Trial),
            0 },
        { "contains trial 1", Support::AggregateDataSetContainsDataSet(trialParameter.get(), id, mTrials[1]),
            0 },
        { "removal of all listed",
            Support::RemoveDataSetsFromAggregateDataSet(trialParameter.get(), id, { mTrials[1] }, false),
            17 },
        { "no longer contains trial 1",
            Support::AggregateDataSetContainsDataSet(trialParameter.get(), id, mTrials[1]), 16 },
        { "removed flag", Support::SetAggregateDataSetRemoved(trialParameter.get(), id, true), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_TRUE(fresh->IsDataSetRemoved());

    // A run parameter without per-trial sets has nothing to gather.
    auto runParameter = Measurement(mMass, DataSourceType::RunParameterMeasurement);
    ZAggregateDataSet* aggregate
        = Support::CreateAggregateDataSet(runParameter.get(), QUuid::createUuid(), 1, false);
    runParameter->AddDataSetToList(aggregate);
    EXPECT_EQ(Support::AddGroupDataSetsToAggregateDataSet(
                  runParameter.get(), aggregate->GetDataSetID(), ZData::DataParameter::DataGroup::Trial),
        15u);
}

TEST_F(ParameterMeasurementSupportTest, SavesOnlyAggregatesThatAreSaved)
{
    auto trialParameter = Measurement(mHeight, DataSourceType::TrialParameterMeasurement);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Source"));
    Support::SaveAggregateDataSets(trialParameter.get(), element);
    EXPECT_TRUE(element.firstChildElement().isNull());

    for (unsigned int number : { 2u, 1u }) {
        ZAggregateDataSet* set
            = Support::CreateAggregateDataSet(trialParameter.get(), QUuid::createUuid(), number, false);
        trialParameter->AddDataSetToList(set);
        if (number == 2)
            set->SetDataSetIsRemoved(true);
    }
    Support::SaveAggregateDataSets(trialParameter.get(), element);
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("DataSet")).size(), 1);
}

} // namespace ParameterMeasurementSupportTestNs
