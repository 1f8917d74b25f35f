#include "datarepository/BundleEditTestSupport.h"
#include "datarepository/ParameterManagerTestSupport.h"
#include "datarepository/doubles/ScaledParameterExpression.h"
#include "support/SpinUntil.h"

#include "calculator/api/ZExpressionDataDependencyInfo.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/bundles/IDataBundlenD.h"
#include "datarepository/calculations/ZDataParameterCalculationMeasurement.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/parameters/ZDataParameterManager.h"

#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ParameterCalculationMeasurementTestNs {

using Type = ZData::DataSourceType;

// The total of its one input's rows: a trial's value over the values of its runs.
class TotalExpression : public ScaledParameterExpression
{
public:
    using ScaledParameterExpression::ScaledParameterExpression;
    int32_t OnEvaluate(const ExperimentUID&, unsigned int index, ZData::IDataBundlenD* bundle,
        QVector<ZDataValue>*, bool, ZDataPoint2D& point) override
    {
        if (!bundle || bundle->GetNumberOfInputs() == 0)
            return 3;
        double total = 0.0;
        for (unsigned int row = 0; row <= index; ++row) {
            ZDataValue value;
            if (bundle->GetDataFromInput(0, row, value) != ZData::DataError::NoError)
                return 3;
            total += value.GetNumber();
        }
        point = ZDataPoint2D(ZDataValue(0.0), ZDataValue(total));
        return 2;
    }
};

// Trials 1 (runs 1 and 2), 2 (run 3) and 3 (no runs); a run parameter
// "Mass" (run n reads n x 10) and a trial parameter "Height" (trial 1 1.5,
// trial 2 2.5, none for trial 3), each shown as a parameter measurement of
// a real repository.
class ParameterCalculationMeasurementTest : public LvTest::BundleEditFixture
{
protected:
    void SetUp() override
    {
        LvTest::BundleEditFixture::SetUp();
        mManager = ZDataParameterManager::Instance();
        ASSERT_NE(mManager, nullptr);
        for (unsigned int trial = 1; trial <= 3; ++trial)
            mTrials[trial] = ParameterManagerTestSupport::AddTrial(*mManager, trial);
        const unsigned int trialOfRun[] = { 0, 1, 1, 2 };
        for (unsigned int run = 1; run <= 3; ++run)
            mRuns[run] = ParameterManagerTestSupport::AddRun(*mManager, run, mTrials[trialOfRun[run]]);
        mManager->ReconstructTrialNumberToRunNumberMap();
        const auto user = ZData::DataParameter::Attribute::UserParameter;
        ASSERT_EQ(mManager->AddRunParameter(mMass, QStringLiteral("Mass"), user), 0u);
        ASSERT_EQ(mManager->AddTrialParameter(mHeight, QStringLiteral("Height"), user), 0u);
        for (unsigned int run = 1; run <= 3; ++run)
            SetRunValue(run, mMass, run * 10);
        SetTrialValue(1, mHeight, 1.5);
        SetTrialValue(2, mHeight, 2.5);
        ASSERT_FALSE(Repository().AddParameterReferenceMeasurement(mMass).GetDataSourceID().isNull());
        ASSERT_FALSE(Repository().AddParameterReferenceMeasurement(mHeight).GetDataSourceID().isNull());
    }
    void TearDown() override
    {
        // The calculations let go of the expressions before these go.
        for (ZDataParameterCalculationMeasurement* calculation : mCalculations)
            calculation->SetCalculationExpression(nullptr, true, false);
        LvTest::BundleEditFixture::TearDown();
    }

    TestRepository& Repository() { return mScope.Repository(); }
    void SetRunValue(unsigned int run, const ExperimentUID& parameter, const QVariant& value)
    {
        QVariant copy(value);
        ASSERT_EQ(mManager->SetRunParameterValue(run, parameter, copy), 0u);
    }
    void SetTrialValue(unsigned int trial, const ExperimentUID& parameter, const QVariant& value)
    {
        QVariant copy(value);
        ASSERT_EQ(mManager->SetTrialParameterValue(trial, parameter, copy), 0u);
    }
    // The table's column of the parameter: run values, or trial values.
    QVariantList Column(const ExperimentUID& parameter, bool trials)
    {
        QVariantList values;
        for (unsigned int n = 1; n <= 3; ++n) {
            QVariant value;
            if (trials)
                mManager->GetTrialParameterValue(value, n, parameter);
            else
                mManager->GetRunParameterValue(value, n, parameter);
            values.append(value.isValid() ? QVariant(value.toDouble()) : QVariant());
        }
        return values;
    }
    // A registered parameter calculation made through the repository, as
    // the tables make it (its parameter first), with its expression attached.
    ScaledParameterExpression& NewExpression(const ExperimentUID& input)
    {
        mExpressions.push_back(std::make_unique<ScaledParameterExpression>(input));
        return *mExpressions.back();
    }
    ZDataParameterCalculationMeasurement* AddCalculation(
        Type::Enum type, ScaledParameterExpression& expression)
    {
        const ExperimentUID parameter(QUuid::createUuid());
        const auto attributes = ZData::DataParameter::Attribute::Enum(
            ZData::DataParameter::Attribute::UserParameter | ZData::DataParameter::Attribute::ReadOnly);
        if (type == Type::TrialParameterCalculation)
            EXPECT_EQ(mManager->AddTrialParameter(parameter, QStringLiteral("Result"), attributes), 0u);
        else
            EXPECT_EQ(mManager->AddRunParameter(parameter, QStringLiteral("Result"), attributes), 0u);
        auto* calculation = dynamic_cast<ZDataParameterCalculationMeasurement*>(
            Repository().CreateCalculationMeasurement(QStringLiteral("Result"), type, parameter));
        if (!calculation)
            return nullptr;
        EXPECT_TRUE(Repository().AddDataSource(calculation));
        mCalculations.append(calculation);
        calculation->SetCalculationExpression(&expression, true, false);
        return calculation;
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
            numbers.append(value.IsEmpty() ? -1.0 : value.GetNumber());
        }
        return numbers;
    }

    ZDataParameterManager* mManager = nullptr;
    ExperimentUID mTrials[4];
    ExperimentUID mRuns[4];
    const ExperimentUID mMass = ParameterManagerTestSupport::Id(0x500);
    const ExperimentUID mHeight = ParameterManagerTestSupport::Id(0x600);
    QList<ZDataParameterCalculationMeasurement*> mCalculations;
    std::vector<std::unique_ptr<ScaledParameterExpression>> mExpressions;
};

TEST_F(ParameterCalculationMeasurementTest, RunResultsGoIntoTheTableAndFollowTheirInputs)
{
    ScaledParameterExpression& expression = NewExpression(mMass);
    ZDataParameterCalculationMeasurement* calculation
        = AddCalculation(Type::RunParameterCalculation, expression);
    ASSERT_NE(calculation, nullptr);
    const ExperimentUID id = calculation->GetDataSourceEUID();
    EXPECT_EQ(calculation->GetDataSourceType(), Type::RunParameterCalculation);
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        return Column(id, false) == QVariantList({ 20.0, 40.0, 60.0 });
    })) << Column(id, false).size();

    // Seen as a parameter measurement: one entry per run reading the table,
    // the per-trial set of trial 1 with its two runs, the reference sets kept.
    QList<ExperimentUID> entries;
    calculation->GetDataSetIDList(entries, ZData::DataSetFilter::AllButAuto);
    EXPECT_EQ(entries, QList<ExperimentUID>({ mRuns[1], mRuns[2], mRuns[3] }));
    ZDataValue value;
    EXPECT_EQ(calculation->GetValueForRun(2, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 40.0);
    ZData::IDataInfo* info = calculation->GetDataInfo(mRuns[3]);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDataGroupNumber(), 3u);
    EXPECT_NE(calculation->GetDataSet(ZData::RunParamReferenceDataSetID), nullptr);
    EXPECT_EQ(calculation->GetDataSet(ZData::TrialParamReferenceDataSetID), nullptr);
    EXPECT_EQ(Values(calculation->GetDataSet(mTrials[1])), (QVector<double> { 20.0, 40.0 }));
    EXPECT_EQ(calculation->GetNumberOfDataSets(ZData::DataSetFilter::Enum(0x10000)), 3u);

    // A new input value is computed again and written over the old result.
    SetRunValue(2, mMass, 25);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id, false) == QVariantList({ 20.0, 50.0, 60.0 }); }));
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        return Values(calculation->GetDataSet(mTrials[1])) == QVector<double> { 20.0, 50.0 };
    }));
    EXPECT_NE(calculation->GetDataSet(ZData::RunParamReferenceDataSetID), nullptr);

    // Removing every computed set leaves the reference and per-trial sets.
    calculation->RemoveAllDataSets(false);
    EXPECT_NE(calculation->GetDataSet(ZData::RunParamReferenceDataSetID), nullptr);
    EXPECT_NE(calculation->GetDataSet(mTrials[1]), nullptr);
}

// Only an aggregate data set goes as one: given the identifier of the
// reference data set, a run's computed data set or a trial's data set,
// nothing is deleted, and the calculation goes on writing its results.
TEST_F(ParameterCalculationMeasurementTest, DeletingAnAggregateLeavesTheOtherDataSetsAlone)
{
    ScaledParameterExpression& expression = NewExpression(mMass);
    ZDataParameterCalculationMeasurement* calculation
        = AddCalculation(Type::RunParameterCalculation, expression);
    ASSERT_NE(calculation, nullptr);
    const ExperimentUID id = calculation->GetDataSourceEUID();
    ASSERT_TRUE(LvTest::SpinUntil([&] { return Column(id, false) == QVariantList({ 20.0, 40.0, 60.0 }); }));

    const ExperimentUID others[] = { ZData::RunParamReferenceDataSetID, mRuns[1], mTrials[1] };
    for (const ExperimentUID& other : others) {
        SCOPED_TRACE(other.toString().toStdString());
        ZDataSet* set = calculation->GetDataSet(other);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(calculation->DeleteAggregateDataSet(other), 16u);
        EXPECT_EQ(calculation->GetDataSet(other), set);
    }
    SetRunValue(1, mMass, 15);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id, false) == QVariantList({ 30.0, 40.0, 60.0 }); }));
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        return Values(calculation->GetDataSet(mTrials[1])) == QVector<double> { 30.0, 40.0 };
    }));
}

// A run reads the value its trial has of a trial parameter, and a new trial
// value is computed again for each run of the trial.
TEST_F(ParameterCalculationMeasurementTest, RunResultsReadTheTrialValuesOfTheirTrials)
{
    ScaledParameterExpression& expression = NewExpression(mMass);
    expression.mFactor = 1.0;
    expression.AddInput(mHeight);
    ZDataParameterCalculationMeasurement* calculation
        = AddCalculation(Type::RunParameterCalculation, expression);
    ASSERT_NE(calculation, nullptr);
    const ExperimentUID id = calculation->GetDataSourceEUID();
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id, false) == QVariantList({ 15.0, 30.0, 75.0 }); }));

    SetTrialValue(1, mHeight, 2.0);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return Column(id, false) == QVariantList({ 20.0, 40.0, 75.0 }); }));
}

TEST_F(ParameterCalculationMeasurementTest, TrialResultsGoIntoTheTableAndAnEmptyResultClearsTheValue)
{
    ScaledParameterExpression& expression = NewExpression(mHeight);
    ZDataParameterCalculationMeasurement* calculation
        = AddCalculation(Type::TrialParameterCalculation, expression);
    ASSERT_NE(calculation, nullptr);
    const ExperimentUID id = calculation->GetDataSourceEUID();
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        return Column(id, true) == QVariantList({ 3.0, 5.0, QVariant() });
    }));
    EXPECT_EQ(calculation->GetIndependentVariableType(), ZData::IndependentVariableType::Enum(8));
    EXPECT_NE(calculation->GetDataSet(ZData::TrialParamReferenceDataSetID), nullptr);
    EXPECT_EQ(calculation->GetNumberOfDataSets(ZData::DataSetFilter::Enum(0x10000)), 1u);
    // The trial form reads the trial whose number is the run number.
    ZDataValue value;
    EXPECT_EQ(calculation->GetValueForRun(2, value), ZData::DataError::NoError);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 5.0);

    // An input that loses its value clears the result in the table.
    SetTrialValue(2, mHeight, QVariant());
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        return Column(id, true) == QVariantList({ 3.0, QVariant(), QVariant() });
    }));
}

// A trial calculation over a run parameter reads each trial's runs at once.
TEST_F(ParameterCalculationMeasurementTest, TrialResultsOverARunParameterReadTheRunsOfEachTrial)
{
    mExpressions.push_back(std::make_unique<TotalExpression>(mMass));
    ScaledParameterExpression& expression = *mExpressions.back();
    ZDataParameterCalculationMeasurement* calculation
        = AddCalculation(Type::TrialParameterCalculation, expression);
    ASSERT_NE(calculation, nullptr);
    const ExperimentUID id = calculation->GetDataSourceEUID();
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        return Column(id, true) == QVariantList({ 30.0, 30.0, QVariant() });
    })) << Column(id, true).value(0).toDouble()
        << " " << Column(id, true).value(1).toDouble();

    // A run's new value changes its trial's result.
    SetRunValue(1, mMass, 15);
    EXPECT_TRUE(LvTest::SpinUntil([&] {
        return Column(id, true) == QVariantList({ 35.0, 30.0, QVariant() });
    }));
}

TEST_F(ParameterCalculationMeasurementTest, AnInternalCalculationKeepsRefusedValuesInItsReferenceSet)
{
    // Its parameter is not in the tables: the table refuses every result.
    auto* calculation = new ZDataParameterCalculationMeasurement(
        ExperimentUID(QUuid::createUuid()), Type::RunParameterCalculation);
    ASSERT_TRUE(Repository().AddDataSource(calculation));
    mCalculations.append(calculation);
    ZDataSet* reference = calculation->GetDataSet(ZData::RunParamReferenceDataSetID);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(calculation->GetPersistent());
    calculation->SetInternal(true);
    EXPECT_FALSE(calculation->GetPersistent());
    EXPECT_TRUE(calculation->GetInternal());

    ScaledParameterExpression& expression = NewExpression(mMass);
    expression.mFactor = 3.0;
    calculation->SetCalculationExpression(&expression, true, false);
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        return calculation->IsCalculationIdle() && Values(reference) == QVector<double> { 30.0, 60.0, 90.0 };
    })) << Values(reference).size();
    EXPECT_EQ(Values(reference, true), (QVector<double> { 1.0, 2.0, 3.0 }));
    EXPECT_EQ(Column(calculation->GetDataSourceEUID(), false),
        QVariantList({ QVariant(), QVariant(), QVariant() }));

    // A visible one drops what the table refuses.
    calculation->SetInternal(false);
    EXPECT_TRUE(calculation->GetPersistent());
    expression.mFactor = 4.0;
    calculation->ReevaluateExpression(false);
    EXPECT_TRUE(LvTest::SpinUntil([&] { return calculation->IsCalculationIdle(); }));
    EXPECT_EQ(Values(calculation->GetDataSet(ZData::RunParamReferenceDataSetID)).contains(120.0), false);
}

TEST_F(ParameterCalculationMeasurementTest, TheRepositoryMakesOnlyCalculationKinds)
{
    EXPECT_EQ(Repository().CreateCalculationMeasurement(QStringLiteral("x"), Type::CrossRun, ExperimentUID()),
        nullptr);
    EXPECT_EQ(Repository().CreateCalculationMeasurement(
                  QStringLiteral("x"), Type::SensorMeasurement, ExperimentUID()),
        nullptr);
    ZData::IDataMeasurement* plain = Repository().CreateCalculationMeasurement(
        QStringLiteral("Plain"), Type::Calculation, ExperimentUID());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetDataSourceType(), Type::Calculation);
    EXPECT_EQ(plain->GetLongName(), QStringLiteral("Plain"));
    delete dynamic_cast<ZDataSource*>(plain);

    // Without a parameter the tables get no column: an internal calculation
    // of the calculator keeps its results to itself.
    ZData::IDataMeasurement* made = Repository().CreateCalculationMeasurement(
        QStringLiteral("Ratio"), Type::TrialParameterCalculation, ExperimentUID());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDataSourceType(), Type::TrialParameterCalculation);
    EXPECT_FALSE(made->GetDataSourceEUID().isNull());
    EXPECT_EQ(made->GetLongName(), QStringLiteral("Ratio"));
    QString name;
    EXPECT_NE(mManager->GetDataParameterName(made->GetDataSourceEUID(), name), 0u);
    delete dynamic_cast<ZDataSource*>(made);
}

} // namespace ParameterCalculationMeasurementTestNs
